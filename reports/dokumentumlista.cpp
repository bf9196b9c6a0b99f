/*
 * Defines two printed document lists as Jelentes layouts over a table cursor, and prints or
 * previews them. EgyszeruLista gives each document one row of seven columns, and ReszletesLista
 * gives it a six-line block of labels, fields and two computed fields. Both take their page frame
 * from LapKeret and close each row with a thin strip along its bottom. ListaNyomtat and
 * ReszletesNyomtat wrap the document table in a KurzorForras and pass the owner data read by
 * TulajdonosOlvas.
 */
#include "dokumentumlista.h"

#include "forras.h"
#include "tfrm_nyomtatasikep.h"

#include "data/table.h"

namespace reports {

namespace {

constexpr double kVekonyEzust = 0.26;

// Places the strip so that its lower edge meets the bottom of the band: in a band 6.6 high it
// starts at 6.34.
void alsoCsik(Sav& s) {
    s.csik(0, s.magassag - kVekonyEzust, kSavSzeles, kVekonyEzust);
}

} // namespace

Jelentes EgyszeruLista(std::shared_ptr<const Forras> forras, const Tulajdonos& t) {
    Jelentes j;
    j.cim = QStringLiteral("Egyszerű lista");
    j.azonosito = QStringLiteral("qrLista");
    j.forras = std::move(forras);
    LapKeret(j, t);

    struct Oszlop {
        const char* cim;
        const char* mezo;
        double bal, szeles;
        Qt::Alignment igazit;
    };
    // Each column starts one unit after the previous one ends: 18.5 + 50.6 + 1 = 70.1.
    static const Oszlop oszlopok[] = {
        {"ID", "doksi_id", 0, 17.5, Qt::AlignLeft},
        {"téma", "tema", 18.5, 50.6, Qt::AlignLeft},
        {"beérkezett", "dat_be", 70.1, 20.2, Qt::AlignLeft},
        {"osztály", "osztaly_nev", 91.3, 28.1, Qt::AlignLeft},
        {"terület", "terulet_nev", 120.4, 28.1, Qt::AlignLeft},
        {"típus", "tipus_nev", 149.5, 28.1, Qt::AlignLeft},
        {"bent?", "bent", 178.6, 9.6, Qt::AlignHCenter},
    };
    const QFont b9 = Betu(9);
    j.reszlet.magassag = 6.6;
    for (const Oszlop& o : oszlopok) {
        j.fejlec.felirat(o.bal, kOszlopCimFent, o.szeles, QString::fromUtf8(o.cim), b9, o.igazit);
        // Only the ID column, which starts at 0, gets the kAzonositoLegkisebb minimum; the other
        // columns get 0.
        j.reszlet.mezo(o.bal, 1.0, o.szeles, QString::fromLatin1(o.mezo), b9, o.igazit).legkisebbPont =
            o.bal == 0 ? kAzonositoLegkisebb : 0;
    }
    alsoCsik(j.reszlet);
    return j;
}

Jelentes ReszletesLista(std::shared_ptr<const Forras> forras, const Tulajdonos& t) {
    Jelentes j;
    j.cim = QStringLiteral("Részletes lista");
    j.azonosito = QStringLiteral("qrReszletes");
    j.forras = std::move(forras);
    LapKeret(j, t);

    const QFont dolt = Betu(9, false, true), sima = Betu(9), felkover = Betu(9, true);
    const struct {
        const char* cim;
        double bal;
    } cimek[] = {{"ID", 0},         {"téma", 18.5},     {"beérkezett", 74.1},
                 {"osztály", 95.2}, {"terület", 127.0}, {"típus", 158.8}};
    for (const auto& c : cimek)
        j.fejlec.felirat(c.bal, kOszlopCimFent, 17.5, QString::fromUtf8(c.cim), dolt);

    Sav& s = j.reszlet;
    s.magassag = 34.4;
    auto sor = [](int n) { return 1.3 + (n - 1) * 5.3; };
    auto cimke = [&](int n, double bal, const char* szoveg) {
        s.felirat(bal, sor(n), 17.5, QString::fromUtf8(szoveg), dolt);
    };
    auto mezo = [&](int n, double bal, double szeles, const char* m, const QFont& f) {
        s.mezo(bal, sor(n), szeles, QString::fromLatin1(m), f);
    };
    mezo(1, 0, 17.5, "doksi_id", felkover);
    // `back()` is the ID field that the previous call just added.
    s.elemek.back().legkisebbPont = kAzonositoLegkisebb;
    mezo(1, 18.5, 54.6, "tema", sima);
    // The date field stretches to one unit before the osztály column: 95.2 − 74.1 − 1 = 20.1.
    mezo(1, 74.1, 95.2 - 74.1 - 1.0, "dat_be", sima);
    mezo(1, 95.2, 30.8, "osztaly_nev", sima);
    mezo(1, 127.0, 30.8, "terulet_nev", sima);
    mezo(1, 158.8, 30.8, "tipus_nev", sima);
    cimke(2, 0, "változat");
    mezo(2, 18.5, 54.6, "valtozat", sima);
    cimke(2, 74.1, "ügyfél");
    mezo(2, 92.6, 54.6, "ugyfel_nev", sima);
    cimke(3, 0, "alkalmazott");
    mezo(3, 18.5, 54.6, "alkalmazott_nev", sima);
    cimke(3, 74.1, "kulcsszavak");
    mezo(3, 92.6, 54.6, "kulcsszavak", sima);
    cimke(4, 0, "rögzítve");
    mezo(4, 18.5, 54.6, "dat_rogzit", sima);
    cimke(4, 74.1, "szerző");
    mezo(4, 92.6, 54.6, "szerzo", sima);
    cimke(5, 0, "érvényes");
    mezo(5, 18.5, 54.6, "ervenyes", sima);
    cimke(6, 0, "tároló");
    mezo(6, 18.5, 54.6, "tarolo_nev", sima);
    cimke(6, 74.1, "kivitte");
    // Who has it and since when: only while the document is out.
    auto kint = [&sima](const char* m, double szeles) {
        // Takes the field name, width and font by value, because the report keeps this function
        // after ReszletesLista returns and its locals are gone.
        return [m = QString::fromLatin1(m), szeles, sima](const Kornyezet& k) {
            // Prints the value only when `bent` is "N"; any other value gives an empty field.
            return k.ertek(QStringLiteral("bent")).toString() == QLatin1String("N")
                       ? NyomtatottDatum(k.ertek(m), sima, szeles)
                       : QString();
        };
    };
    s.szamitott(92.6, sor(6), 22.8, kint("dat_kivitte", 22.8), sima);
    s.szamitott(116.4, sor(6), 30.8, kint("kivitte", 30.8), sima);
    alsoCsik(s);
    return j;
}

// `nyomtatora` sends the simple list straight to the printer; otherwise it opens the preview.
void ListaNyomtat(QWidget* parent, data::Database& db, const data::Table& doksi, bool nyomtatora) {
    const Jelentes j = EgyszeruLista(std::make_shared<KurzorForras>(doksi), TulajdonosOlvas(db));
    if (nyomtatora)
        Nyomtat(parent, j);
    else
        Elonezet(parent, j);
}

// The detailed list is only ever shown in the preview.
void ReszletesNyomtat(QWidget* parent, data::Database& db, const data::Table& doksi) {
    Elonezet(parent, ReszletesLista(std::make_shared<KurzorForras>(doksi), TulajdonosOlvas(db)));
}

} // namespace reports
