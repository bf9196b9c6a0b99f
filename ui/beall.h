#pragma once

#include <QDate>
#include <QRect>
#include <QString>

// Program-wide settings and run state, shared by every window.
struct TBeall {
    QString NyelviFajl;
    int Betumeret = 0;
    bool TeljesKep = false;
    QString AdatbazisMappa;
    int Bal = 0, Felul = 0, Magas = 0, Szeles = 0;
    bool Torzsszerkeszt = false;
    bool Rendszergazda = false;
    QString MentesUtvonal;
    QDate MentesDatum;
    QString FelhasznaloNev;
    bool VanBelepes = false;
    bool SzurTarolo = false, SzurOsztaly = false, SzurUgyfel = false, SzurTipus = false, SzurTerulet = false,
         SzurKiadva = false;
    int TaroloKod = 0, OsztalyKod = 0, UgyfelKod = 0, TipusKod = 0, TeruletKod = 0;
    QString BentErtek;
};

extern TBeall Beall;

// Folders and the configuration file, fixed once at start (UtvonalakBeallit).
extern QString ProgramMappa;
extern QString AdatMappa;
extern QString IniFajl;
// Desktop work area read at start; restored windows are kept inside its right/bottom edges.
extern QRect MunkaTerulet;

// Fixes ProgramMappa (folder of `executablePath`), AdatMappa (common data folder + "Velmora",
// or ProgramMappa when that cannot be told) and IniFajl. Reads the work area when a screen exists.
void UtvonalakBeallit(const QString& executablePath);
// Portable layout: a Velmora.ini beside the program makes the program folder the data folder.
// Returns true when it switched.
bool HordozhatoEllenoriz();

// Joins folder and name with the platform separator.
QString UtvonalOsszefuz(const QString& folder, const QString& name);
