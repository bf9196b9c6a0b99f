#pragma once

#include "adatbazislista.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTableView;
class QToolBar;

// The database list: the entries of Velmora.ini's [Adatbazis] in memory, edited, sorted by a
// clicked column title and tested. AdatbazisokMutat writes them back when the window closes.
class Tfrm_AdatbazisokBDE : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_AdatbazisokBDE(QWidget* parent = nullptr);

    // Fills the list and sorts it by name; the first row becomes current.
    void Betolt(const QVector<dbadmin::AdatbazisBejegyzes>& sorok);
    // The rows in the order the window shows them.
    const QVector<dbadmin::AdatbazisBejegyzes>& Sorok() const;
    // Adds an entry (a restored database, for one) and makes it current. A full list refuses
    // it with a message and returns false.
    bool UjBejegyzes(const QString& nev, const QString& utvonal);
    // Current row (-1 when the list is empty) and its folder.
    int AktualisSor() const;
    QString AktualisUtvonal() const;
    void SorraAll(int sor);
    // Sorts by a column as a click on its title does.
    void Rendez(int oszlop);

    // A window command by name ("aUj", "aTeszt" ...), nullptr when there is none.
    QAction* parancs(const QString& nev) const { return parancsok_.value(nev); }
    // The order of the toolbar and of the pop-up menu ("-" is a separator).
    static QStringList ParancsSorrend();

    QLabel* Panel1;
    QToolBar* ToolBar1;
    QTableView* DBGrid1;
    QStatusBar* StatusBar1;
    QLabel* Szamlalo;
    QLabel* Sugo;
    QMenu* PopupMenu1;

    // The name column takes 23%, the folder column 77% of the grid width less this.
    static constexpr int kFoglalt = 40;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ParancsokEpit();
    void aUjExecute();
    void aSzerkesztExecute();
    void aTorolExecute();
    void aTesztExecute();
    void aArchivalExecute();
    void aVisszaallitExecute();
    bool tele();
    // Opens the entry dialog on `b`; true when it ended with OK.
    bool szerkeszt(dbadmin::AdatbazisBejegyzes& b);
    void SzamlaloFrissit();

    dbadmin::AdatbazisLista* lista_;
    QHash<QString, QAction*> parancsok_;
    bool megjelent_ = false;
};

namespace dbadmin {

// The command "Adatbázisok": shows the database list modally and writes the list back into
// the configuration file however the window closes.
void AdatbazisokMutat(QWidget* parent);

} // namespace dbadmin
