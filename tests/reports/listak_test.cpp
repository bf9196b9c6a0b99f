/*
 * Tests the document lists, the loan-movement reports, the owner block, the period dialog and the
 * notes report. Each Listak case fills a temporary database with sample data for a fixed day,
 * calls the report commands with a null parent, and reads the pages that Elkapo catches in call
 * order. Checks find text items by their left edge relative to kMargo and by their top, then
 * compare them with values read straight from the tables or from brute-force filtering of every
 * row the kMozgasSql query returns. Elkapo is a fixture member, so it stays hooked for the whole
 * case.
 */
#include "jelentesteszt.h"

#include "data/query.h"
#include "data/sample.h"
#include "data/table.h"
#include "reports/dokumentumlista.h"
#include "reports/megjegyzesnyomtat.h"
#include "reports/mozgasjelentes.h"
#include "reports/tfrm_idoszak.h"
#include "ui/szoveg.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>

using namespace jelentesteszt;
using namespace testing_support;

namespace {

// Converts a field value to text through ui::SzovegVagy, with an empty QString as the fallback.
QString szoveg(const QVariant& v) {
    return ui::SzovegVagy(v, QString());
}

class Listak : public ::testing::Test {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    TempDatabase tdb;
    Elkapo elkapo;
    // A fixed day keeps the sample data and the date-based reports (proposed period, overdue days)
    // the same on every run.
    const QDate ma{2026, 3, 10};

    void SetUp() override { data::fillSampleOffice(tdb.db(), 120, 7, ma); }

    // Texts of the column whose left edge is `bal` mm from the margin, over every page, body only.
    static QStringList oszlopSzovegek(const std::vector<Oldal>& oldalak, double bal, double fent = 40.1) {
        QStringList l;
        for (const Oldal& o : oldalak)
            for (const Elem& e : oszlop(o, kMargo + bal))
                if (e.hely.top() >= fent && e.hely.top() < kLapMagas - kMargo - 14.6) l << e.szoveg;
        return l;
    }

    void tulajdonos(const QVariantMap& ertekek) {
        // Edits whatever row the freshly opened cursor is on, so it needs the owner row that the
        // sample data provides.
        data::Table t(tdb.db(), QStringLiteral("tulajdonos.DB"));
        t.open();
        t.edit();
        for (auto it = ertekek.begin(); it != ertekek.end(); ++it)
            t.setValue(it.key(), it.value());
        t.post();
        t.close();
    }

    // Every movement as the query gives it, for brute-force answers.
    std::vector<std::map<QString, QVariant>> mozgasok() {
        // Every field of every row is copied into a map, so the expected lists can filter on any
        // column.
        data::Query q(tdb.db());
        q.setSql(kMozgasSql);
        q.open();
        std::vector<std::map<QString, QVariant>> l;
        for (int i = 0; i < q.recordCount(); ++i) {
            std::map<QString, QVariant> s;
            for (const QString& f : q.fieldNames())
                s[f] = q.valueAt(i, f);
            l.push_back(s);
        }
        return l;
    }
};

} // namespace

// The lists follow the main window's table: its filter, its order; its current row stays.
TEST_F(Listak, DokumentumListakATablaSzuroje) {
    data::Table doksi(tdb.db(), QStringLiteral("doksi.DB"));
    doksi.setIndexFieldNames(QStringLiteral("tema"));
    // Takes the key of the first storage row; filtering on it must give a strict subset of the 120
    // documents, as asserted below.
    const int tarolo = [&] {
        data::Table t(tdb.db(), QStringLiteral("tarolo.DB"));
        t.open();
        t.first();
        return ui::SzamVagy(t.value(QStringLiteral("tarolo")), 0);
    }();
    doksi.setFilter(QStringLiteral("tarolo=") + QString::number(tarolo));
    doksi.setFiltered(true);
    doksi.open();
    ASSERT_GT(doksi.recordCount(), 0);
    ASSERT_LT(doksi.recordCount(), 120);
    // A cursor in the middle lets the check after the three reports tell whether its current row
    // was kept.
    doksi.moveTo(doksi.recordCount() / 2);
    const qint64 aktualis = doksi.currentRowId();

    QStringList idk, temak, bent;
    for (int i = 0; i < doksi.recordCount(); ++i) {
        // IDs too long for 17.5 mm print smaller, whole.
        idk << szoveg(doksi.valueAt(i, QStringLiteral("doksi_id")));
        temak << szoveg(doksi.valueAt(i, QStringLiteral("tema")));
        bent << szoveg(doksi.valueAt(i, QStringLiteral("bent")));
    }

    // Elkapo stores the reports in call order: index 0 is the simple list for preview, 1 the same
    // list sent to the printer, and 2 the detailed list.
    ListaNyomtat(nullptr, tdb.db(), doksi, false);
    ListaNyomtat(nullptr, tdb.db(), doksi, true);
    ReszletesNyomtat(nullptr, tdb.db(), doksi);
    ASSERT_EQ(elkapo.kesz.size(), 3u);
    EXPECT_EQ(doksi.currentRowId(), aktualis);

    const auto& lista = elkapo.kesz[0];
    EXPECT_FALSE(lista.nyomtatora);
    EXPECT_TRUE(elkapo.kesz[1].nyomtatora);
    EXPECT_FALSE(elkapo.kesz[2].nyomtatora);
    EXPECT_EQ(lista.cim, QStringLiteral("Egyszerű lista"));
    // The margin column must hold every filtered ID in the same order as the table's tema index.
    EXPECT_EQ(oszlopSzovegek(lista.oldalak, 0), idk);
    for (const Oldal& o : lista.oldalak)
        for (const Elem& e : oszlop(o, kMargo))
            if (e.hely.top() > 40.1 && e.hely.top() < 272.4) {
                // An ID that is too long is printed at a smaller size, between 6 and 9 pt, so that
                // it still fits in 17.5 mm.
                EXPECT_LE(SzovegSzeles(e.szoveg, e.betu), 17.5);
                EXPECT_GE(e.betu.pointSizeF(), 6.0);
                EXPECT_LE(e.betu.pointSizeF(), 9.0);
            }
    // Subjects cut at 50.6 mm, each the beginning of the stored one.
    const QStringList t = oszlopSzovegek(lista.oldalak, 18.5);
    // Exactly one subject line per document, so none was wrapped.
    ASSERT_EQ(t.size(), temak.size());
    for (int i = 0; i < t.size(); ++i)
        EXPECT_TRUE(temak[i].startsWith(t[i]) && !t[i].isEmpty()) << i;
    // The column at 178.6 mm repeats each row's stored "bent" value unchanged.
    EXPECT_EQ(oszlopSzovegek(lista.oldalak, 178.6), bent);
    lablecMindenOldalon(lista.oldalak, QStringLiteral("qrLista"));
    // Column titles of the page header, plain 9 pt at 23.8 mm.
    const auto cim = elem(lista.oldalak[0], QStringLiteral("beérkezett"));
    ASSERT_TRUE(cim);
    EXPECT_NEAR(cim->hely.left(), kMargo + 70.1, 1e-9);
    EXPECT_NEAR(cim->hely.top(), kMargo + 23.8, 1e-9);
    EXPECT_FALSE(cim->betu.italic());

    const auto& reszletes = elkapo.kesz[2];
    EXPECT_EQ(reszletes.cim, QStringLiteral("Részletes lista"));
    // Six documents per page, rounded up: 13 rows, for example, give (13 + 5) / 6 = 3 pages.
    EXPECT_EQ(reszletes.oldalak.size(), size_t((idk.size() + 5) / 6));
    EXPECT_EQ(oszlopSzovegek(reszletes.oldalak, 0).filter(QRegularExpression(QStringLiteral("^D"))).size(),
              0);
    lablecMindenOldalon(reszletes.oldalak, QStringLiteral("qrReszletes"));
    kepekMent(lista.oldalak, QStringLiteral("egyszeru"));
    kepekMent(reszletes.oldalak, QStringLiteral("reszletes"));
}

// A document that is out shows "N" and, in the detailed list, its issue date and recipient
// on line 6; one that is in leaves both blank. A long subject is cut, not wrapped.
TEST_F(Listak, KintLevoDokumentumEsHosszuTema) {
    data::Table doksi(tdb.db(), QStringLiteral("doksi.DB"));
    doksi.open();
    // The first row becomes an out document with a long subject; the second is in but keeps old
    // loan data, so the test can show that an in document hides them.
    doksi.first();
    doksi.edit();
    doksi.setValue(QStringLiteral("doksi_id"), QStringLiteral("KINT-1"));
    doksi.setValue(QStringLiteral("tema"), QStringLiteral("Nagyon hosszú téma ").repeated(5).trimmed());
    doksi.setValue(QStringLiteral("bent"), QStringLiteral("N"));
    doksi.setValue(QStringLiteral("dat_kivitte"), QDate(2026, 2, 1));
    doksi.setValue(QStringLiteral("kivitte"), QStringLiteral("Kovács Anna"));
    doksi.post();
    doksi.next();
    doksi.edit();
    doksi.setValue(QStringLiteral("doksi_id"), QStringLiteral("BENT-1"));
    doksi.setValue(QStringLiteral("bent"), QStringLiteral("I"));
    doksi.setValue(QStringLiteral("dat_kivitte"), QDate(2026, 1, 1));
    doksi.setValue(QStringLiteral("kivitte"), QStringLiteral("Régi Név"));
    doksi.post();
    // The filter is applied to the already open cursor; the count of 2 confirms that it took
    // effect.
    doksi.setFilter(QStringLiteral("(doksi_id='KINT-1') or (doksi_id='BENT-1')"));
    doksi.setFiltered(true);
    ASSERT_EQ(doksi.recordCount(), 2);

    ListaNyomtat(nullptr, tdb.db(), doksi, false);
    ReszletesNyomtat(nullptr, tdb.db(), doksi);
    const Oldal& lista = elkapo.kesz[0].oldalak.at(0);
    const Oldal& reszletes = elkapo.kesz[1].oldalak.at(0);
    const auto id = elem(lista, QStringLiteral("KINT-1"));
    // Guards the lookup by exact text: the short ID must fit whole in 17.5 mm at bold 9 pt, or
    // elem would miss it.
    ASSERT_EQ(Vag(QStringLiteral("KINT-1"), Betu(9, true), 17.5), QStringLiteral("KINT-1"));
    ASSERT_TRUE(id);
    // Same line: the "N" under "bent?", the subject cut within 50.6 mm, nothing under it.
    bool n = false;
    int temaSorok = 0;
    // n records whether the item in the "bent" column on the ID's line says "N"; each subject
    // piece at 18.5 mm is counted, and exactly one piece means the subject was cut, not wrapped.
    for (const Elem& e : lista.elemek) {
        if (std::abs(e.hely.left() - (kMargo + 178.6)) < 1e-9 &&
            std::abs(e.hely.top() - id->hely.top()) < 1e-9)
            n = e.szoveg == QLatin1String("N");
        if (std::abs(e.hely.left() - (kMargo + 18.5)) < 1e-9 &&
            e.szoveg.startsWith(QLatin1String("Nagyon"))) {
            ++temaSorok;
            EXPECT_LE(SzovegSzeles(e.szoveg, e.betu), 50.6);
            // The stored subject is 5 × 19 = 95 characters, trimmed to 94, so fewer than 90 shows
            // that it was shortened.
            EXPECT_LT(e.szoveg.size(), 90);
        }
    }
    EXPECT_TRUE(n);
    EXPECT_EQ(temaSorok, 1);

    const auto kint = elem(reszletes, QStringLiteral("Kovács Anna"));
    ASSERT_TRUE(kint);
    const auto kintId = elem(reszletes, QStringLiteral("KINT-1"));
    ASSERT_TRUE(kintId);
    EXPECT_NEAR(kint->hely.left(), kMargo + 116.4, 1e-9);
    EXPECT_NEAR(kint->hely.top() - kintId->hely.top(), 5 * 5.3, 1e-9);
    EXPECT_TRUE(kintId->betu.bold());
    // Dates are looked up through NyomtatottDatum with the same font and width as the report uses,
    // so the expected text matches however the date gets shortened.
    EXPECT_TRUE(elem(reszletes, NyomtatottDatum(QDate(2026, 2, 1), Betu(9), 22.8)));
    // Neither the old recipient nor the old date of the document that is in may appear.
    EXPECT_FALSE(elem(reszletes, QStringLiteral("Régi Név")));
    EXPECT_FALSE(elem(reszletes, NyomtatottDatum(QDate(2026, 1, 1), Betu(9), 22.8)));
}

// An empty list is one page with header and footer; an empty owner table leaves ", ".
TEST_F(Listak, UresListaEsUresTulajdonos) {
    {
        data::Table t(tdb.db(), QStringLiteral("tulajdonos.DB"));
        t.open();
        // Removes the first row until none are left, emptying the owner table.
        while (t.recordCount() > 0) {
            t.first();
            t.remove();
        }
    }
    data::Table doksi(tdb.db(), QStringLiteral("doksi.DB"));
    // No document has this ID, so the list has no rows.
    doksi.setFilter(QStringLiteral("doksi_id='nincs ilyen'"));
    doksi.setFiltered(true);
    doksi.open();
    ListaNyomtat(nullptr, tdb.db(), doksi, false);
    ASSERT_EQ(elkapo.kesz.at(0).oldalak.size(), 1u);
    const Oldal& o = elkapo.kesz[0].oldalak[0];
    // With no owner row, the postal line is an empty postal code and an empty town joined as ", ".
    EXPECT_TRUE(elem(o, QStringLiteral(", ")));
    EXPECT_TRUE(elem(o, QStringLiteral("Egyszerű lista")));
    lablecMindenOldalon(elkapo.kesz[0].oldalak, QStringLiteral("qrLista"));
}

TEST_F(Listak, TulajdonosBlokk) {
    tulajdonos({{QStringLiteral("tulajdonos"), QStringLiteral("Minta Kft.")},
                {QStringLiteral("irsz"), QStringLiteral("7621")},
                {QStringLiteral("varos"), QStringLiteral("Pécs")},
                {QStringLiteral("cim"), QStringLiteral("Király u. 5.")},
                {QStringLiteral("telefon"), QStringLiteral("+36 72 123 456")}});
    const Tulajdonos t = TulajdonosOlvas(tdb.db());
    EXPECT_EQ(t.nev, QStringLiteral("Minta Kft."));
    // The postal code and the town are joined with ", " into one line.
    EXPECT_EQ(t.irszvaros, QStringLiteral("7621, Pécs"));
    EXPECT_EQ(t.cim, QStringLiteral("Király u. 5."));
    EXPECT_EQ(t.telefon, QStringLiteral("+36 72 123 456"));
    // An empty postal code still keeps the separator.
    EXPECT_EQ(IrszVaros({}, QStringLiteral("Pécs")), QStringLiteral(", Pécs"));
}

// Each loan report holds exactly the movements its condition names, in issue-date order (the
// overdue list by due date), against a walk over every movement.
TEST_F(Listak, KolcsonzesiJelentesek) {
    const auto mind = mozgasok();
    ASSERT_GT(mind.size(), 10u);
    QDate tol, ig;
    // The expected values show the proposal going back one month: from 2026-03-10 to 2026-02-10,
    // and from 2026-03-31 to 2026-02-28, since February has no 31st.
    JavasoltIdoszak(ma, tol, ig);
    EXPECT_EQ(tol, QDate(2026, 2, 10));
    QDate rovid, x;
    JavasoltIdoszak(QDate(2026, 3, 31), rovid, x);
    EXPECT_EQ(rovid, QDate(2026, 2, 28));

    // The department of some movement that has one.
    int osztaly = 0;
    QString osztalyNev;
    // The loop keeps the last movement that has a department.
    for (const auto& m : mind)
        if (!m.at(QStringLiteral("elv_osztaly")).isNull()) {
            osztaly = m.at(QStringLiteral("elv_osztaly")).toInt();
            osztalyNev = szoveg(m.at(QStringLiteral("elv_osztaly_nev")));
        }
    ASSERT_NE(osztaly, 0);

    // Five reports are caught in order: period, out items, department, overdue, then the reversed
    // period.
    MozgasIdoszak(nullptr, tdb.db(), tol, ig);
    MozgasKint(nullptr, tdb.db());
    MozgasOsztaly(nullptr, tdb.db(), osztaly, osztalyNev);
    MozgasLejart(nullptr, tdb.db(), ma);
    MozgasIdoszak(nullptr, tdb.db(), ig, tol); // reversed: nothing
    ASSERT_EQ(elkapo.kesz.size(), 5u);

    using Sor = std::map<QString, QVariant>;
    // Builds the expected list: keeps the movements that pass the condition, sorts them stably by
    // the date field named by rend and then by movement key, and formats each as "issue date|ID".
    auto vart = [&](const std::function<bool(const Sor&)>& kell, const QString& rend) {
        std::vector<Sor> l;
        for (const auto& m : mind)
            if (kell(m)) l.push_back(m);
        std::stable_sort(l.begin(), l.end(), [&](const Sor& a, const Sor& b) {
            const QDate da = a.at(rend).toDate(), db = b.at(rend).toDate();
            if (da != db) return da < db;
            return a.at(QStringLiteral("mozgas")).toLongLong() < b.at(QStringLiteral("mozgas")).toLongLong();
        });
        QStringList s;
        for (const auto& m : l)
            s << NyomtatottDatum(m.at(QStringLiteral("dat_kiadva")), Betu(9), 22.8) + QLatin1Char('|') +
                     szoveg(m.at(QStringLiteral("doksi_id")));
        return s;
    };
    // Reads each body item in the date column at 18.5 mm and pairs it with the margin item on the
    // same top, giving "date|ID", or "date|" when no ID is printed.
    auto kapott = [&](size_t i) {
        const QStringList d = oszlopSzovegek(elkapo.kesz[i].oldalak, 18.5);
        QStringList ids;
        // The ID column may be empty (a deleted document): read the row's ID by its line.
        QStringList s;
        for (const Oldal& o : elkapo.kesz[i].oldalak)
            for (const Elem& e : oszlop(o, kMargo + 18.5)) {
                if (e.hely.top() < 40.1 || e.hely.top() >= kLapMagas - kMargo - 14.6) continue;
                QString id;
                for (const Elem& f : oszlop(o, kMargo))
                    if (std::abs(f.hely.top() - e.hely.top()) < 1e-9) id = f.szoveg;
                s << e.szoveg + QLatin1Char('|') + id;
            }
        return s;
    };
    const auto kiadva = [](const Sor& m) { return m.at(QStringLiteral("dat_kiadva")).toDate(); };
    const QStringList idoszak =
        vart([&](const Sor& m) { return kiadva(m) >= tol && kiadva(m) <= ig; }, QStringLiteral("dat_kiadva"));
    EXPECT_FALSE(idoszak.isEmpty());
    EXPECT_EQ(kapott(0), idoszak);
    // Out items are the movements whose "kesz" is "N".
    EXPECT_EQ(kapott(1),
              vart([](const Sor& m) { return szoveg(m.at(QStringLiteral("kesz"))) == QLatin1String("N"); },
                   QStringLiteral("dat_kiadva")));
    EXPECT_EQ(kapott(2),
              vart([&](const Sor& m) { return m.at(QStringLiteral("elv_osztaly")).toInt() == osztaly; },
                   QStringLiteral("dat_kiadva")));
    // Overdue movements are not returned yet and have a valid due date before ma; they are sorted
    // by due date instead of issue date.
    const QStringList lejart = vart(
        [&](const Sor& m) {
            const QDate v = m.at(QStringLiteral("dat_visszakell")).toDate();
            return szoveg(m.at(QStringLiteral("kesz"))) == QLatin1String("N") && v.isValid() && v < ma;
        },
        QStringLiteral("dat_visszakell"));
    EXPECT_EQ(kapott(3), lejart);
    // A reversed period matches nothing but still produces one page with its frame.
    EXPECT_EQ(kapott(4), QStringList());
    EXPECT_EQ(elkapo.kesz[4].oldalak.size(), 1u);

    // Subtitles, titles, identifiers.
    EXPECT_TRUE(elem(elkapo.kesz[0].oldalak[0], QStringLiteral("2026.02.10 - 2026.03.10")));
    EXPECT_TRUE(elem(elkapo.kesz[1].oldalak[0], QStringLiteral("Csak kint lévő tételek")));
    EXPECT_TRUE(elem(elkapo.kesz[2].oldalak[0], QStringLiteral("Osztály: ") + osztalyNev));
    const auto alcim = elem(elkapo.kesz[0].oldalak[0], QStringLiteral("2026.02.10 - 2026.03.10"));
    // The subtitle sits 9.3 mm below the top margin at 10 pt.
    EXPECT_NEAR(alcim->hely.top(), kMargo + 9.3, 1e-9);
    EXPECT_DOUBLE_EQ(alcim->betu.pointSizeF(), 10);
    for (size_t i : {0u, 1u, 2u}) {
        EXPECT_EQ(elkapo.kesz[i].cim, QStringLiteral("Kiadások listája"));
        lablecMindenOldalon(elkapo.kesz[i].oldalak, QStringLiteral("qrMozgas"));
    }
    EXPECT_EQ(elkapo.kesz[3].cim, QStringLiteral("Lejárt határidejű tételek"));
    lablecMindenOldalon(elkapo.kesz[3].oldalak, QStringLiteral("qrLejart"));
    // Days overdue in the last column: each line's due day plus the days gives today.
    QStringList napok = oszlopSzovegek(elkapo.kesz[3].oldalak, 131.0);
    QStringList hatarok = oszlopSzovegek(elkapo.kesz[3].oldalak, 105.8);
    ASSERT_EQ(napok.size(), lejart.size());
    for (int i = 0; i < napok.size(); ++i) {
        EXPECT_GT(napok[i].toInt(), 0);
        // For example, a due date of 2026-03-05 with 5 days overdue gives 2026-03-10, which is ma.
        EXPECT_EQ(ui::SzovegDatum(hatarok[i]).addDays(napok[i].toInt()), ma);
    }
    kepekMent(elkapo.kesz[0].oldalak, QStringLiteral("idoszak"));
    kepekMent(elkapo.kesz[3].oldalak, QStringLiteral("lejart"));
}

// The period report takes both end days; the elvitte column stacks employee, department and
// outside person on lines 1 to 3.
TEST_F(Listak, IdoszakMindketVegnapjaEsElvitteOszlop) {
    data::Table m(tdb.db(), QStringLiteral("mozgas.DB"));
    m.open();
    auto uj = [&](QDate nap, const QVariant& alk, const QVariant& osztaly, const QString& valaki) {
        m.insert();
        m.setValue(QStringLiteral("doksi"), 999999); // a document that is gone
        m.setValue(QStringLiteral("dat_kiadva"), nap);
        m.setValue(QStringLiteral("dat_visszakell"), nap.addMonths(1));
        m.setValue(QStringLiteral("elv_alkalmazott"), alk);
        m.setValue(QStringLiteral("elv_osztaly"), osztaly);
        m.setValue(QStringLiteral("elv_valaki"), valaki);
        m.setValue(QStringLiteral("kesz"), QStringLiteral("N"));
        m.post();
    };
    // The four movements fall one day before the period, on its first day, on its last day and one
    // day after it; only the middle two may show, which proves that both end days are included.
    const QDate tol(2030, 1, 1), ig(2030, 1, 31);
    uj(tol.addDays(-1), QVariant(), QVariant(), QStringLiteral("Előtte"));
    uj(tol, 1, QVariant(), QStringLiteral("Külső Péter"));
    uj(ig, QVariant(), QVariant(), QStringLiteral("Utolsó nap"));
    uj(ig.addDays(1), QVariant(), QVariant(), QStringLiteral("Utána"));
    m.close();
    MozgasIdoszak(nullptr, tdb.db(), tol, ig);
    const auto& o = elkapo.kesz.at(0).oldalak.at(0);
    const QStringList elvitte = oszlopSzovegek({o}, 74.1);
    EXPECT_TRUE(elvitte.contains(QStringLiteral("Külső Péter")));
    EXPECT_TRUE(elvitte.contains(QStringLiteral("Utolsó nap")));
    EXPECT_FALSE(elvitte.contains(QStringLiteral("Előtte")));
    EXPECT_FALSE(elvitte.contains(QStringLiteral("Utána")));
    // Employee on line 1, outside person on line 3 (8 mm lower), the deleted document's ID empty.
    const auto kulso = elem(o, QStringLiteral("Külső Péter"));
    const auto kiadas = elem(o, NyomtatottDatum(tol, Betu(9), 22.8));
    ASSERT_TRUE(kulso && kiadas);
    EXPECT_NEAR(kulso->hely.top() - kiadas->hely.top(), 8.0, 1e-9);
    // Document 999999 does not exist, so the ID cell on the issue date's line must be empty.
    for (const Elem& e : oszlop(o, kMargo))
        if (std::abs(e.hely.top() - kiadas->hely.top()) < 1e-9) EXPECT_TRUE(e.szoveg.isEmpty());
}

// The period dialog: proposed days in, chosen days out on OK; Cancel changes nothing.
TEST_F(Listak, IdoszakBekeres) {
    QDate tol(2026, 2, 10), ig(2026, 3, 10);
    // The scripted handler checks the proposed days, changes only the lower one and clicks Button1
    // to accept.
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<Tfrm_Idoszak*>(w);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Időszak megadása"));
        EXPECT_EQ(d->eAlso->date(), QDate(2026, 2, 10));
        EXPECT_EQ(d->eFelso->date(), QDate(2026, 3, 10));
        d->eAlso->setDate(QDate(2025, 1, 1));
        d->Button1->click();
    });
    // On accept both days are written back: the changed lower one and the upper one as proposed.
    EXPECT_TRUE(IdoszakBeker(tol, ig));
    EXPECT_EQ(tol, QDate(2025, 1, 1));
    EXPECT_EQ(ig, QDate(2026, 3, 10));
    onNextModal([](QWidget* w) {
        static_cast<Tfrm_Idoszak*>(w)->eFelso->setDate(QDate(2020, 1, 1));
        // Escape rejects the dialog after the upper day was edited.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(IdoszakBeker(tol, ig));
    // A cancelled dialog leaves ig untouched despite the edit.
    EXPECT_EQ(ig, QDate(2026, 3, 10));
}

// The notes report: newest date first, the document's header once, the whole text.
TEST_F(Listak, Megjegyzesek) {
    data::Table doksi(tdb.db(), QStringLiteral("doksi.DB"));
    doksi.open();
    doksi.first();
    const int kod = ui::SzamVagy(doksi.value(QStringLiteral("doksi")), 0);
    const QString id = szoveg(doksi.value(QStringLiteral("doksi_id")));
    data::Table megj(tdb.db(), QStringLiteral("doksi_megj.DB"));
    megj.setFilter(QStringLiteral("doksi=") + QString::number(kod));
    megj.setFiltered(true);
    megj.open();
    // Removes the document's existing notes, so only the three added below are counted.
    while (megj.recordCount() > 0) {
        megj.first();
        megj.remove();
    }
    // The dates are out of order; newest first gives index 1 (2026-03-01), then 0 (2026-01-05),
    // then 2 (2025-12-24), the order checked below.
    const QDate napok[] = {{2026, 1, 5}, {2026, 3, 1}, {2025, 12, 24}};
    for (int i = 0; i < 3; ++i) {
        megj.insert();
        megj.setValue(QStringLiteral("doksi"), kod);
        megj.setValue(QStringLiteral("datum"), napok[i]);
        megj.setValue(QStringLiteral("rovid"), QStringLiteral("rövid %1").arg(i));
        megj.setValue(QStringLiteral("megjegyzes"),
                      i == 1 ? QStringLiteral("hosszú szöveg ").repeated(600) : QStringLiteral("egy sor"));
        megj.post();
    }
    MegjegyzesNyomtat(nullptr, tdb.db(), kod, false);
    // Key -5 has no notes; the true flag sends the report to the printer.
    MegjegyzesNyomtat(nullptr, tdb.db(), -5, true);
    ASSERT_EQ(elkapo.kesz.size(), 2u);
    const auto& r = elkapo.kesz[0];
    EXPECT_EQ(r.cim, QStringLiteral("Megjegyzések"));
    ASSERT_GE(r.oldalak.size(), 2u);
    lablecMindenOldalon(r.oldalak, QStringLiteral("qrMegjegyzes"));
    int fejek = 0;
    QStringList rovidek;
    for (const Oldal& o : r.oldalak)
        for (const Elem& e : o.elemek) {
            // The document's header is its ID at 12 pt.
            if (e.szoveg == id && e.betu.pointSizeF() == 12) ++fejek;
            if (e.szoveg.startsWith(QStringLiteral("rövid "))) rovidek << e.szoveg;
        }
    EXPECT_EQ(fejek, 1);
    EXPECT_EQ(rovidek, (QStringList{"rövid 1", "rövid 0", "rövid 2"}));
    int szavak = 0;
    for (const Oldal& o : r.oldalak)
        for (const Elem& e : o.elemek)
            if (e.szoveg.contains(QStringLiteral("hosszú")))
                szavak += int(e.szoveg.count(QStringLiteral("hosszú")));
    // All 600 words across every page means the long text was printed whole.
    EXPECT_EQ(szavak, 600);
    // A document without notes: one page, header and footer, printed straight away.
    EXPECT_TRUE(elkapo.kesz[1].nyomtatora);
    EXPECT_EQ(elkapo.kesz[1].oldalak.size(), 1u);
    lablecMindenOldalon(elkapo.kesz[1].oldalak, QStringLiteral("qrMegjegyzes"));
    kepekMent(r.oldalak, QStringLiteral("megjegyzes"));
}
