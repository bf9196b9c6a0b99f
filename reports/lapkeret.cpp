/*
 * Builds the page header and footer shared by the list reports and reads the owner's details.
 * TulajdonosOlvas takes the first record of the owner table. LapKeret fills the report's fejlec
 * and lablec bands: a ruled title, an optional subtitle, the owner block on the right, silver
 * rules, and footer lines whose page number is computed during layout. It copies j.cim,
 * j.nyomtatva and j.azonosito into the items when called, so these must be set before.
 */
#include "lapkeret.h"

#include "data/table.h"
#include "ui/szoveg.h"

#include <algorithm>

namespace reports {

const QString kHonlap;

namespace {
constexpr double kFejlecMagas = 30.1;
constexpr double kLablecMagas = 14.6;
// About 0.53 mm.
constexpr double kEzustVastag = 2 * 25.4 / 96; // the 2 px of a screen
constexpr double kCimSzeles = 67.8;
constexpr double kTulajBal = 131.0;
constexpr double kTulajJobb = 189.5;

QString szoveg(const data::Table& t, const char* mezo) {
    return ui::SzovegVagy(t.value(QString::fromLatin1(mezo)), QString());
}
} // namespace

QString IrszVaros(const QString& irsz, const QString& varos) {
    // The separator is always added, even between empty parts.
    return irsz + QStringLiteral(", ") + varos;
}

Tulajdonos TulajdonosOlvas(data::Database& db) {
    Tulajdonos t;
    data::Table tabla(db, QStringLiteral("tulajdonos.DB"));
    tabla.setReadOnly(true);
    tabla.open();
    // With no record, the name, address and phone stay empty, and the postcode-and-town line holds
    // only the separator.
    if (tabla.recordCount() > 0) {
        tabla.first();
        t.nev = szoveg(tabla, "tulajdonos");
        t.irszvaros = IrszVaros(szoveg(tabla, "irsz"), szoveg(tabla, "varos"));
        t.cim = szoveg(tabla, "cim");
        t.telefon = szoveg(tabla, "telefon");
    } else {
        t.irszvaros = IrszVaros({}, {});
    }
    tabla.close();
    return t;
}

void LapKeret(Jelentes& j, const Tulajdonos& t, const QString& alcim, LablecRend rend) {
    Sav& f = j.fejlec;
    f.magassag = kFejlecMagas;
    // Title between two thin lines; a long title takes its rules along, up to the owner block.
    const QFont cimBetu = Betu(16, true);
    // The title's rules are at least 67.8 mm and at most 130 mm wide; a title measuring 90 mm gets
    // 90, and one measuring 150 mm gets 130.
    const double cimSzeles = std::min(kTulajBal - 1.0, std::max(kCimSzeles, SzovegSzeles(j.cim, cimBetu)));
    f.vonal(0, 0, cimSzeles);
    // The title item itself reaches the owner block, and only there is it cut.
    f.felirat(0, 1.0, kTulajBal - 1.0, j.cim, cimBetu);
    f.vonal(0, 8.3, cimSzeles);
    if (!alcim.isEmpty()) f.felirat(0, 9.3, kTulajBal - 1.0, alcim, Betu(10));

    // The owner block is 58.5 mm wide.
    const double tSzeles = kTulajJobb - kTulajBal;
    const QFont tb = Betu(10, true), tn = Betu(10);
    const double sor = SorMagas(tn);
    f.vonal(kTulajBal, 0, tSzeles);
    f.felirat(kTulajBal, 0.6, tSzeles, t.nev, tb, Qt::AlignRight);
    f.felirat(kTulajBal, 0.6 + sor, tSzeles, t.irszvaros, tn, Qt::AlignRight);
    f.felirat(kTulajBal, 0.6 + 2 * sor, tSzeles, t.cim, tn, Qt::AlignRight);
    f.felirat(kTulajBal, 0.6 + 3 * sor, tSzeles, t.telefon, tn, Qt::AlignRight);
    f.vonal(kTulajBal, 0.8 + 4 * sor, tSzeles);
    f.csik(0, kFejlecMagas - kEzustVastag, kSavSzeles, kEzustVastag);

    Sav& l = j.lablec;
    l.magassag = kLablecMagas;
    l.csik(0, 0, kSavSzeles, kEzustVastag);
    const QFont b8 = Betu(8);
    const double s8 = SorMagas(b8);
    const double y1 = 1.4, y2 = y1 + s8 + 0.5, y3 = y2 + s8 + 0.5;
    const QDateTime ido = j.nyomtatva;
    // The print time is fixed into the text here, so every page shows the same time.
    const QString idoSzoveg =
        ui::DatumSzoveg(ido.date()) + QLatin1Char(' ') + ido.toString(QStringLiteral("HH:mm"));
    // The page number comes from Kornyezet, so each page gets its own number during layout.
    auto oldal = [](const Kornyezet& k) { return QStringLiteral("oldal: ") + QString::number(k.oldal); };
    const double fel = kSavSzeles / 2;
    l.felirat(0, y1, fel, QStringLiteral("Velmora"), b8);
    l.felirat(fel, y1, fel, idoSzoveg, b8, Qt::AlignRight);
    l.felirat(fel, y2, fel, j.cim, b8, Qt::AlignRight);
    // The list layout puts the page number on the third footer line; the other layout puts it on
    // the second.
    if (rend == LablecRend::Lista) {
        l.szamitott(0, y3, 60, oldal, b8);
    } else {
        l.szamitott(0, y2, 60, oldal, b8);
    }
    if (!kHonlap.isEmpty()) l.felirat(60, y3, kSavSzeles - 120, kHonlap, b8, Qt::AlignHCenter);
    l.felirat(kSavSzeles - 60, y3, 60, j.azonosito, b8, Qt::AlignRight);
}

} // namespace reports
