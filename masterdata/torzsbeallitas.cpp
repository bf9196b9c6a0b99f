/*
 * Builds the six constant list configurations when the program starts. Five of them start from
 * egyMezos, which derives the table file, key field, name field and window names from a single
 * table stem. tarolo then adds upper-case names and grid focus on opening. ugyfel swaps in a
 * four-column grid and a ten-field edit dialog.
 */
#include "torzsbeallitas.h"

namespace {

// The five one-field lists differ only in their names.
TorzsBeallitas egyMezos(const QString& tabla, const QString& cim, const QString& oszlopCim,
                        const QString& torlesFelirat, const QString& szerkesztoCim, const QString& ablak) {
    // Example: stem "tipus" and window "Tipus" give table "tipus.DB", key "tipus", name
    // "tipus_nev", list window "frm_TorzsTipus" and edit dialog "frm_TorzsTipus_Szerkeszt".
    TorzsBeallitas b;
    b.tabla = tabla + QStringLiteral(".DB");
    b.kulcsMezo = tabla;
    b.nevMezo = tabla + QStringLiteral("_nev");
    b.ablakNev = QStringLiteral("frm_Torzs") + ablak;
    b.cim = cim;
    // A single name column that takes the whole usable grid width.
    b.oszlopok = {{b.nevMezo, oszlopCim, 100}};
    b.torlesFelirat = torlesFelirat;
    b.szerkesztoCim = szerkesztoCim;
    b.mezok = {{oszlopCim, b.nevMezo}};
    b.szerkesztoNev = b.ablakNev + QStringLiteral("_Szerkeszt");
    return b;
}

TorzsBeallitas tarolo() {
    TorzsBeallitas b = egyMezos(QStringLiteral("tarolo"), QStringLiteral("Tárolók"), QStringLiteral("tároló"),
                                QStringLiteral("Sor törlése"), QStringLiteral("Tároló szerkesztés"),
                                QStringLiteral("Tarolo"));
    b.nagybetus = true;
    b.racsFokusz = true;
    return b;
}

TorzsBeallitas ugyfel() {
    TorzsBeallitas b = egyMezos(QStringLiteral("ugyfel"), QStringLiteral("Ügyfelek"),
                                QStringLiteral("ügyfél"), QStringLiteral("Sor törlése"),
                                QStringLiteral("Ügyfél szerkesztés"), QStringLiteral("Ugyfel"));
    // The four ratios add up to 100, so the columns fill the grid.
    b.oszlopok = {{QStringLiteral("ugyfel_nev"), QStringLiteral("ügyfél"), 40},
                  {QStringLiteral("telefon"), QStringLiteral("telefon"), 20},
                  {QStringLiteral("mobil"), QStringLiteral("mobil"), 20},
                  {QStringLiteral("kapcsolat"), QStringLiteral("kapcsolat"), 20}};
    // The edit dialog shows ten fields in this tab order; fax, e-mail, web page and address are
    // edited here but not shown in the grid.
    b.mezok = {{QStringLiteral("ügyfél"), QStringLiteral("ugyfel_nev")},
               {QStringLiteral("kapcsolattartó"), QStringLiteral("kapcsolat")},
               {QStringLiteral("telefon"), QStringLiteral("telefon")},
               {QStringLiteral("mobil"), QStringLiteral("mobil")},
               {QStringLiteral("fax"), QStringLiteral("fax")},
               {QStringLiteral("e-mail"), QStringLiteral("emil")},
               {QStringLiteral("honlap"), QStringLiteral("honlap")},
               {QStringLiteral("irsz."), QStringLiteral("cim_irsz")},
               {QStringLiteral("város"), QStringLiteral("cim_varos")},
               {QStringLiteral("cím"), QStringLiteral("cim_cim")}};
    return b;
}

} // namespace

// These objects are built during dynamic initialisation, so a static initialiser in another file
// must not read their contents, because the order between files is unspecified.
const TorzsBeallitas TorzsAlkalmazottBeallitas = egyMezos(
    QStringLiteral("alkalmazott"), QStringLiteral("Alkalmazottak"), QStringLiteral("alkalmazott"),
    QStringLiteral("Töröl"), QStringLiteral("Alkalmazott szerkesztés"), QStringLiteral("Alkalmazott"));
const TorzsBeallitas TorzsTipusBeallitas =
    egyMezos(QStringLiteral("tipus"), QStringLiteral("Típusok"), QStringLiteral("típus"),
             QStringLiteral("Sor törlése"), QStringLiteral("Típus szerkesztés"), QStringLiteral("Tipus"));
const TorzsBeallitas TorzsTaroloBeallitas = tarolo();
const TorzsBeallitas TorzsOsztalyBeallitas =
    egyMezos(QStringLiteral("osztaly"), QStringLiteral("Osztályok"), QStringLiteral("osztály"),
             QStringLiteral("Sor törlése"), QStringLiteral("Osztály szerkesztés"), QStringLiteral("Osztaly"));
const TorzsBeallitas TorzsTeruletBeallitas =
    egyMezos(QStringLiteral("terulet"), QStringLiteral("Területek"), QStringLiteral("terület"),
             QStringLiteral("Sor törlése"), QStringLiteral("Terület szerkesztés"), QStringLiteral("Terulet"));
const TorzsBeallitas TorzsUgyfelBeallitas = ugyfel();
