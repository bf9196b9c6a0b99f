#pragma once

#include <QString>
#include <QVector>

// What tells the six master-data lists and their edit dialogs apart. One list window class
// and one edit dialog class read everything window-specific from here.

struct TorzsOszlop {
    QString mezo;
    QString cim;
    int arany = 100; // per cent of (grid width - 40 pixels)
};

struct TorzsMezo {
    QString cimke;
    QString mezo;
};

struct TorzsBeallitas {
    QString tabla;     // table file name, "alkalmazott.DB"
    QString kulcsMezo; // autoincrement key
    QString nevMezo;   // name field; the list is ordered by its index
    QString ablakNev;  // list window name, also its geometry section
    QString cim;       // caption and title of the list
    QVector<TorzsOszlop> oszlopok;
    QString torlesFelirat;    // caption of aTorol
    bool nagybetus = false;   // the name is typed in upper case
    bool racsFokusz = false;  // the grid, not the search box, gets the focus on opening
    QString szerkesztoCim;    // caption of the edit dialog
    QVector<TorzsMezo> mezok; // edit dialog fields in tab order
    QString szerkesztoNev;    // edit dialog window name
};

extern const TorzsBeallitas TorzsAlkalmazottBeallitas;
extern const TorzsBeallitas TorzsTipusBeallitas;
extern const TorzsBeallitas TorzsTaroloBeallitas;
extern const TorzsBeallitas TorzsOsztalyBeallitas;
extern const TorzsBeallitas TorzsTeruletBeallitas;
extern const TorzsBeallitas TorzsUgyfelBeallitas;
