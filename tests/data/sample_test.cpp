/*
 * Checks that data::fillSampleOffice builds a self-consistent sample office database. The fixture
 * fills a fresh temporary database with 200 documents from seed 7 as of kToday. Each test then
 * runs SQL counts that must be zero (offending rows) or positive (the feature is present). scalar
 * and text read the first column of the first result row. A separate test shows that the generator
 * is deterministic per seed by comparing row digests.
 */
#include "data/database.h"
#include "data/sample.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

// The SQL literals below hard-code this date and dates derived from it, so they must change
// together with it.
const QDate kToday(2026, 3, 15);

// Returns -1 when prepare fails or no row comes back. A failed prepare is only a non-fatal EXPECT
// failure, so the test carries on and then fails on the -1.
qint64 scalar(data::Database& db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.handle()) << "\n"
        << sql;
    qint64 v = -1;
    if (st && sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

// Same pattern for text: an empty string means a failed prepare, no row, or a NULL value.
std::string text(data::Database& db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    std::string v;
    if (st && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return v;
}

class SampleOffice : public ::testing::Test {
protected:
    // Every test gets its own freshly filled database, so tests cannot see each other's data.
    void SetUp() override { data::fillSampleOffice(tdb.db(), 200, 7, kToday); }
    qint64 count(const std::string& sql) { return scalar(tdb.db(), sql); }
    testing_support::TempDatabase tdb{true};
};

TEST_F(SampleOffice, LoansMatchTheDocumentsInOrOutState) {
    // ASSERT stops here, because every later count assumes the full set of 200 documents.
    ASSERT_EQ(count("SELECT count(*) FROM doksi"), 200);
    const qint64 out = count("SELECT count(*) FROM doksi WHERE bent = 'N'");
    EXPECT_GT(out, 0);
    EXPECT_EQ(count("SELECT count(*) FROM doksi WHERE bent IS NULL OR bent NOT IN ('I', 'N')"), 0);
    // Finished loans must outnumber documents currently out, so the sample has a lending history
    // and not only open loans.
    EXPECT_GT(count("SELECT count(*) FROM mozgas WHERE kesz = 'I'"), out);

    // Out: exactly one open loan, named by doksi.mozgas, with the borrower and issue date copied.
    EXPECT_EQ(count("SELECT count(*) FROM doksi d WHERE bent = 'N' AND "
                    "(SELECT count(*) FROM mozgas m WHERE m.doksi = d.doksi AND m.kesz = 'N') <> 1"),
              0);
    // An out document's doksi.mozgas must point at its open loan. kivitte must equal the
    // borrower's name, where coalesce tries the employee, then the department, then the free-text
    // elv_valaki.
    EXPECT_EQ(
        count("SELECT count(*) FROM doksi d WHERE bent = 'N' AND NOT EXISTS (SELECT 1 FROM mozgas m "
              "WHERE m.mozgas = d.mozgas AND m.doksi = d.doksi AND m.kesz = 'N' AND m.dat_vissza IS NULL "
              "AND m.dat_kiadva = d.dat_kivitte AND d.kivitte = coalesce("
              "(SELECT alkalmazott_nev FROM alkalmazott WHERE alkalmazott = m.elv_alkalmazott), "
              "(SELECT osztaly_nev FROM osztaly WHERE osztaly = m.elv_osztaly), m.elv_valaki))"),
        0);
    // In: no open loan and no lending fields.
    EXPECT_EQ(
        count("SELECT count(*) FROM doksi d WHERE bent = 'I' AND (mozgas IS NOT NULL OR kivitte IS NOT "
              "NULL OR dat_kivitte IS NOT NULL OR EXISTS (SELECT 1 FROM mozgas m WHERE m.doksi = d.doksi "
              "AND m.kesz = 'N'))"),
        0);
    // Every loan belongs to a document, lies between its arrival and today, and loans of one
    // document follow each other without overlapping.
    EXPECT_EQ(
        count("SELECT count(*) FROM mozgas m LEFT JOIN doksi d ON d.doksi = m.doksi WHERE d.doksi IS NULL "
              "OR m.dat_kiadva < d.dat_be OR m.dat_kiadva > '2026-03-15' OR m.dat_visszakell <= m.dat_kiadva "
              "OR m.kiad_alkalmazott IS NULL"),
        0);
    // A returned loan needs a return date between issue and today, and a receiving employee.
    EXPECT_EQ(count("SELECT count(*) FROM mozgas WHERE kesz = 'I' AND (dat_vissza IS NULL OR dat_vissza < "
                    "dat_kiadva OR dat_vissza > '2026-03-15' OR vissza_alkalmazott IS NULL)"),
              0);
    // Pairs of one document's loans where a starts no later than b must have a returned strictly
    // before b starts. An open a or a same-day handover (a back 03-05, b out 03-05) counts as an
    // overlap.
    EXPECT_EQ(
        count("SELECT count(*) FROM mozgas a JOIN mozgas b ON a.doksi = b.doksi AND a.mozgas <> b.mozgas "
              "AND a.dat_kiadva <= b.dat_kiadva AND (a.dat_vissza IS NULL OR a.dat_vissza >= b.dat_kiadva)"),
        0);
    // Comparisons yield 0 or 1 in SQLite, so the sum counts the recipient columns that are set,
    // and exactly one must be set.
    EXPECT_EQ(
        count("SELECT count(*) FROM mozgas WHERE (elv_alkalmazott IS NOT NULL) + (elv_osztaly IS NOT NULL) "
              "+ (elv_valaki IS NOT NULL) <> 1"),
        0);
}

TEST_F(SampleOffice, DocumentsCarryTheirMastersNamesAndTheExtras) {
    for (const char* master : {"alkalmazott", "tarolo", "osztaly", "ugyfel", "tipus", "terulet"}) {
        const std::string m = master;
        // IS NOT treats two NULLs as equal, and the d.<master> IS NULL term is what rejects
        // documents without a master key.
        EXPECT_EQ(count("SELECT count(*) FROM doksi d LEFT JOIN " + m + " x ON x." + m + " = d." + m +
                        " WHERE x." + m + "_nev IS NOT d." + m + "_nev OR d." + m + " IS NULL"),
                  0)
            << m;
    }
    EXPECT_GE(count("SELECT count(*) FROM alkalmazott"), 20);
    EXPECT_GE(count("SELECT count(*) FROM ugyfel WHERE telefon LIKE '+36 %' AND length(cim_irsz) = 4"), 60);

    // Arrival falls within the three years before today, and recording happens 0 to 5 days after
    // arrival and never after today.
    EXPECT_EQ(count("SELECT count(*) FROM doksi WHERE dat_be < '2023-03-15' OR dat_rogzit < dat_be OR "
                    "julianday(dat_rogzit) - julianday(dat_be) > 5 OR dat_rogzit > '2026-03-15'"),
              0);
    // Some documents must have later versions that share a doksi_id with a version 1.
    EXPECT_GT(count("SELECT count(*) FROM doksi WHERE valtozat > 1 AND doksi_id IN "
                    "(SELECT doksi_id FROM doksi WHERE valtozat = 1)"),
              0);
    // Reminders must exist both overdue and still upcoming, relative to today.
    EXPECT_GT(count("SELECT count(*) FROM doksi WHERE dat_figy < '2026-03-15' AND figy_szoveg IS NOT NULL"),
              0);
    EXPECT_GT(count("SELECT count(*) FROM doksi WHERE dat_figy > '2026-03-15' AND figy_szoveg IS NOT NULL"),
              0);
    EXPECT_GT(count("SELECT count(*) FROM doksi_megj n JOIN doksi d USING (doksi) WHERE n.datum >= d.dat_be "
                    "AND length(n.rovid) BETWEEN 1 AND 50 AND n.megjegyzes <> ''"),
              0);
    EXPECT_EQ(
        count("SELECT count(*) FROM doksi_megj n LEFT JOIN doksi d USING (doksi) WHERE d.doksi IS NULL"), 0);
    EXPECT_GT(count("SELECT count(*) FROM megj WHERE doknev LIKE '/home/iroda/Dokumentumok/%'"), 0);
}

TEST(SampleOfficeSeed, SameSeedSameOfficeOtherSeedOtherOffice) {
    auto digest = [](unsigned seed) {
        testing_support::TempDatabase tdb;
        data::fillSampleOffice(tdb.db(), 60, seed, kToday);
        // The ordered subquery feeds rows in doksi order, so identical data gives an identical
        // string.
        return text(tdb.db(),
                    "SELECT group_concat(doksi_id || '|' || tema || '|' || dat_be || '|' || bent, ';') "
                    "FROM (SELECT * FROM doksi ORDER BY doksi)");
    };
    const std::string a = digest(3);
    // An empty digest would make the equality check pass trivially.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, digest(3));
    EXPECT_NE(a, digest(4));
}

} // namespace
