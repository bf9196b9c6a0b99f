// The query cursor: the statements the windows issue (detailed search, notes report, loan
// report), parameters, typed values, Hungarian UPPER and data-changing statements.
#include "data/dberror.h"
#include "data/hungarian.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/table.h"
#include "dbhelpers.h"
#include "support/testsupport.h"

#include <QDate>
#include <QMap>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using data::DbError;
using data::Query;
using dbtest::count;
using dbtest::run;

// The loan report's stored text; each variant appends one line.
const char* const kLoanReport =
    "SELECT\n"
    " mozgas.mozgas,\n"
    " mozgas.doksi,\n"
    " doksi.doksi_id,\n"
    " mozgas.dat_kiadva,\n"
    " mozgas.dat_visszakell,\n"
    " mozgas.dat_vissza,\n"
    " mozgas.elv_alkalmazott,\n"
    " a1.alkalmazott_nev AS elv_alkalmazott_nev,\n"
    " mozgas.elv_osztaly,\n"
    " osztaly.osztaly_nev AS elv_osztaly_nev,\n"
    " mozgas.elv_valaki,\n"
    " mozgas.kiad_alkalmazott,\n"
    " a2.alkalmazott_nev AS kiad_alkalmazott_nev,\n"
    " mozgas.vissza_alkalmazott,\n"
    " a3.alkalmazott_nev AS vissza_alkalmazott_nev,\n"
    " mozgas.kesz\n"
    "FROM mozgas\n"
    "LEFT OUTER JOIN doksi ON (mozgas.doksi = doksi.doksi)\n"
    "LEFT OUTER JOIN alkalmazott AS a1 ON (mozgas.elv_alkalmazott = a1.alkalmazott)\n"
    "LEFT OUTER JOIN osztaly ON (mozgas.elv_osztaly = osztaly.osztaly)\n"
    "LEFT OUTER JOIN alkalmazott AS a2 ON (mozgas.kiad_alkalmazott = a2.alkalmazott)\n"
    "LEFT OUTER JOIN alkalmazott AS a3 ON (mozgas.vissza_alkalmazott = a3.alkalmazott)\n";

// Each test gets a fresh temporary database filled by SetUp, so every expected list below follows
// from these few rows alone. Some rows point at keys that do not exist: loan 3 at document 99 and
// employee 77, document 3 at employee 99. The left joins must keep them and show nulls.
class QueryTest : public ::testing::Test {
protected:
    // The rows are laid out for the later checks. Three documents (D-1, D-3, A-4) have valtozat 1.
    // Loans 1, 2 and 5 were issued in March 2024, loan 3 on the day before, and loan 4 on the day
    // after.
    void SetUp() override {
        run(db(),
            QString::fromUtf8(
                "INSERT INTO alkalmazott VALUES (1, 'Kovács Anna'), (2, 'Nagy Béla'), (3, 'Tóth Ödön')"));
        run(db(), QString::fromUtf8("INSERT INTO osztaly VALUES (1, 'Pénzügy'), (2, 'Jogi')"));
        // The subjects test accent and case handling: "turo" is the unaccented twin of "tűrő", and
        // "O''Brien" stores a single quote. Document 1 carries text in several searchable columns,
        // and tarolo is NULL for three of the five rows.
        run(db(),
            QString::fromUtf8(
                "INSERT INTO doksi (doksi, doksi_id, valtozat, tema, kulcsszavak, szerzo, figy_szoveg, "
                "dat_be, "
                "alkalmazott, tarolo) VALUES "
                "(1, 'D-1', 1, 'Árvíztűrő tükörfúrógép', 'gép', 'Kiss', NULL, '2024-01-10', 1, 1), "
                "(2, 'D-2', 2, 'turo', NULL, NULL, NULL, '2024-01-11', 2, NULL), "
                "(3, 'D-3', 1, 'Jelentés', NULL, 'Tűrő Ágnes', NULL, NULL, 99, 2), "
                "(4, 'A-4', 1, 'Levél', NULL, NULL, 'tűrőképesség ellenőrzése', '2024-02-01', NULL, NULL), "
                "(5, 'B-5', 3, 'O''Brien ügye', NULL, NULL, NULL, '2024-02-02', 3, NULL)"));
        // Loan 3 is the orphan row. Loan 4 names an outside party instead of an employee, and
        // loans 2 and 5 are the only ones returned (kesz 'I').
        run(db(),
            "INSERT INTO mozgas (mozgas, doksi, dat_kiadva, dat_visszakell, dat_vissza, elv_alkalmazott, "
            "elv_osztaly, elv_valaki, kiad_alkalmazott, vissza_alkalmazott, kesz) VALUES "
            "(1, 1, '2024-03-01', '2024-04-01', NULL, 1, NULL, NULL, 2, NULL, 'N'), "
            "(2, 2, '2024-03-31', '2024-04-30', '2024-04-02', NULL, 2, NULL, 3, 2, 'I'), "
            "(3, 99, '2024-02-29', '2024-03-29', NULL, 77, NULL, NULL, 2, NULL, 'N'), "
            "(4, 3, '2024-04-01', '2024-05-01', NULL, NULL, NULL, 'Külső Kft', 1, NULL, 'N'), "
            "(5, 4, '2024-03-15', '2024-04-15', '2024-03-20', 3, NULL, NULL, 1, 1, 'I')");
        // Document 1's notes are inserted out of date order, so a DESC sort must reorder them to
        // harmadik, második, első instead of echoing insertion order.
        run(db(), QString::fromUtf8("INSERT INTO doksi_megj (doksi_megj, doksi, datum, rovid) VALUES "
                                    "(1, 1, '2024-01-05', 'első'), (2, 1, '2024-03-05', 'harmadik'), "
                                    "(3, 2, '2024-02-01', 'más'), (4, 1, '2024-02-05', 'második')"));
    }
    data::Database& db() { return tdb.db(); }

    // Walks the cursor from first() to eof and collects one field. Nulls become "<null>" so they
    // stay distinct from an empty string. The cursor is left at the end; in the first test its
    // current row is then still the last row.
    static QStringList walk(data::Cursor& c, const QString& field) {
        QStringList out;
        for (c.first(); !c.eof(); c.next()) {
            const QVariant v = c.value(field);
            out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        return out;
    }

    testing_support::TempDatabase tdb;
};

TEST_F(QueryTest, RunsSeveralLinesWithSemicolonAndNamesInAnyCase) {
    Query q(db());
    // Keywords, table and column names are in mixed case, the statement spans lines and ends with
    // a semicolon; all of these must be accepted as written.
    q.setSql("select DOKSI_ID, Tema\n  from Doksi\n where VALTOZAT = 1\n order by Doksi.doksi_id;\n");
    q.open();
    EXPECT_TRUE(q.isOpen());
    // Only D-1, D-3 and A-4 have valtozat 1.
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(walk(q, "doksi_id"), QStringList({"A-4", "D-1", "D-3"}));
    // After walk() reached eof, the current record is the last row, D-3, which is also record
    // number 3.
    EXPECT_EQ(q.value("tema").toString(), QString::fromUtf8("Jelentés")); // result names in any case too
    EXPECT_EQ(q.recNo(), 3);
    // valueAt reads row 0 by position without moving the current record, so recNo stays at 3.
    EXPECT_EQ(q.valueAt(0, "TEMA").toString(), QString::fromUtf8("Levél"));
    EXPECT_EQ(q.recNo(), 3);
    // An unknown field name is an error, not a null value.
    EXPECT_THROW(q.value("nincs"), DbError);
    q.close();
    EXPECT_FALSE(q.isOpen());
}

TEST_F(QueryTest, ValuesComeBackTyped) {
    Query q(db());
    q.setSql("SELECT doksi, dat_be, dat_be AS erkezett, valtozat AS v, tema, NULL AS semmi, count(*) AS n\n"
             "FROM doksi WHERE doksi = 1 GROUP BY doksi");
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    // The key comes back as a 64-bit integer.
    EXPECT_EQ(q.value("doksi").typeId(), QMetaType::LongLong);
    // dat_be is stored as the text '2024-01-10' but is returned as a QDate.
    EXPECT_EQ(q.value("dat_be").typeId(), QMetaType::QDate);
    EXPECT_EQ(q.value("dat_be").toDate(), QDate(2024, 1, 10));
    // The type follows the source column, not the output name, so the alias erkezett still yields
    // a date.
    EXPECT_EQ(q.value("erkezett").toDate(), QDate(2024, 1, 10)); // an alias is still a date
    EXPECT_EQ(q.value("v").typeId(), QMetaType::LongLong);
    EXPECT_EQ(q.value("tema").typeId(), QMetaType::QString);
    EXPECT_TRUE(q.value("semmi").isNull());
    EXPECT_EQ(q.value("n").toLongLong(), 1);
    // Field names keep the select list's order and use the aliases.
    EXPECT_EQ(q.fieldNames(), QStringList({"doksi", "dat_be", "erkezett", "v", "tema", "semmi", "n"}));
    EXPECT_EQ(q.fieldDef("dat_be").type, data::FieldType::Date);
}

// A large result of a join or computed columns is not held in memory: it is read back in pages,
// the same rows in the same order, typed as a small one's.
TEST_F(QueryTest, ALargeComputedResultIsReadInPagesWithTheSameRows) {
    // The recursive CTE makes 70000 rows, each joined to document 1. szoveg repeats with period
    // 977, so ORDER BY szoveg scatters the x values and c.x breaks the ties. This makes the row
    // order differ from x order.
    const QString sql =
        QString::fromUtf8("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 70000)\n"
                          "SELECT c.x, c.x * 2 AS ketszer, 'é' || (c.x % 977) AS szoveg, d.dat_be, d.tema\n"
                          "FROM c JOIN doksi d ON d.doksi = 1 ORDER BY szoveg, c.x");
    Query q(db());
    q.setSql(sql);
    q.open();
    ASSERT_EQ(q.recordCount(), 70000);
    // ketszer has no declared type, yet the query reports it as an integer.
    EXPECT_EQ(q.fieldDef("ketszer").type, data::FieldType::Integer); // computed numbers are numbers
    EXPECT_EQ(q.fieldDef("dat_be").type, data::FieldType::Date);
    EXPECT_EQ(q.valueAt(69999, "dat_be").toDate(), QDate(2024, 1, 10));
    // While the large result is open it occupies exactly one temporary table.
    EXPECT_EQ(count(db(), "SELECT count(*) FROM sqlite_temp_master"), 1);

    // The same statement stepped on its own: every row, in order, at scattered and at all
    // positions of one stretch (forward and back across pages).
    sqlite3_stmt* st = nullptr;
    // The reference list: the same SQL stepped directly through SQLite, giving x and szoveg for
    // every row in SQLite's order.
    const QByteArray u = sql.toUtf8();
    ASSERT_EQ(sqlite3_prepare_v2(db().handle(), u.constData(), -1, &st, nullptr), SQLITE_OK);
    std::vector<std::pair<qint64, QString>> varhato;
    while (sqlite3_step(st) == SQLITE_ROW)
        varhato.emplace_back(sqlite3_column_int64(st, 0),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))));
    sqlite3_finalize(st);
    ASSERT_EQ(varhato.size(), 70000u);
    // Positions checked: every 997th row, then 500 rows walked backwards from 41000 to 40501
    // (reading back across page boundaries), and finally the last row.
    std::vector<int> helyek;
    for (int i = 0; i < 70000; i += 997)
        helyek.push_back(i);
    for (int i = 41000; i > 40500; --i)
        helyek.push_back(i);
    helyek.push_back(69999);
    for (int i : helyek) {
        EXPECT_EQ(q.valueAt(i, "x").toLongLong(), varhato[size_t(i)].first) << i;
        EXPECT_EQ(q.valueAt(i, "szoveg").toString(), varhato[size_t(i)].second) << i;
        EXPECT_EQ(q.valueAt(i, "ketszer").toLongLong(), 2 * varhato[size_t(i)].first) << i;
    }
    // last() must land on the same final row as the direct walk.
    q.last();
    EXPECT_EQ(q.value("x").toLongLong(), varhato.back().first);

    // Closing drops the temporary table; opening again reads the same.
    q.close();
    // After close() no temporary table is left behind.
    EXPECT_EQ(count(db(), "SELECT count(*) FROM sqlite_temp_master"), 0);
    // Reopening rebuilds the paged result; a row far from the start must match again.
    q.open();
    EXPECT_EQ(q.valueAt(12345, "x").toLongLong(), varhato[12345].first);
}

// UPPER and lower must map the Hungarian letters too, including the double-acute ő and ű, not only
// ASCII.
TEST_F(QueryTest, UpperTurnsHungarianAccentsIntoCapitals) {
    Query q(db());
    q.setSql("SELECT UPPER('árvíztűrő tükörfúrógép') AS nagy, upper(tema) AS t, lower('ŐSZ') AS kicsi\n"
             "FROM doksi WHERE doksi = 1");
    q.open();
    EXPECT_EQ(q.value("nagy").toString(), QString::fromUtf8("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"));
    EXPECT_EQ(q.value("t").toString(), QString::fromUtf8("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"));
    EXPECT_EQ(q.value("kicsi").toString(), QString::fromUtf8("ősz"));
}

// The detailed search, built the way the search window builds it.
TEST_F(QueryTest, DetailedSearchFindsTheTextAnywhereIgnoringCase) {
    // Builds the LIKE pattern the way the search window does. The text is uppercased with upperHu,
    // wrapped in %, single quotes are doubled, and then the whole is quoted. Example: "o'b"
    // becomes '%O''B%'.
    auto search = [&](const QString& text) {
        QString p = QLatin1Char('%') + data::upperHu(text) + QLatin1Char('%');
        p.replace(QLatin1Char('\''), QStringLiteral("''"));
        p = QLatin1Char('\'') + p + QLatin1Char('\'');
        Query q(db());
        // Each column is uppercased and compared with the pattern; the terms are joined by OR. A
        // NULL column simply fails to match, so a row is found if any non-null column contains the
        // text.
        q.setSql("SELECT * FROM doksi\nWHERE (UPPER(doksi_id) LIKE " + p + ") OR (UPPER(tema) LIKE " + p +
                 ") OR (UPPER(kulcsszavak) LIKE " + p + ") OR (UPPER(szerzo) LIKE " + p +
                 ") OR (UPPER(figy_szoveg) LIKE " + p + ")\nORDER BY doksi_id, tema;");
        q.open();
        return walk(q, "doksi_id");
    };
    struct Case {
        const char* text;
        QStringList found;
    };
    // "tűrő" finds A-4 through figy_szoveg, D-1 through tema and D-3 through szerzo. "turo" finds
    // only D-2, because ű and u are different letters. "ÜGY" matches "O'Brien ügye" regardless of
    // case.
    const Case cases[] = {
        {"tűrő", {"A-4", "D-1", "D-3"}}, // subject, warning text and author; "turo" is another word
        {"TŰRŐ", {"A-4", "D-1", "D-3"}},
        {"turo", {"D-2"}},
        {"gép", {"D-1"}},
        {"o'b", {"B-5"}},
        {"ÜGY", {"B-5"}},
        {"d-", {"D-1", "D-2", "D-3"}},
        {"nincs ilyen", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(QString::fromUtf8(c.text)), c.found) << c.text;

    Query all(db());
    all.setSql("SELECT * FROM doksi\nORDER BY doksi_id, tema");
    all.open();
    // SELECT * gives the columns in the order the schema definition lists them.
    EXPECT_EQ(all.fieldNames(), data::findTable("doksi")->fieldNames());
    EXPECT_EQ(walk(all, "doksi_id"), QStringList({"A-4", "B-5", "D-1", "D-2", "D-3"}));
}

TEST_F(QueryTest, NotesReportTakesAnIntegerParameter) {
    Query q(db());
    q.setSql("SELECT\n doksi_megj.*,\n doksi.doksi_id,\n doksi.tema\nFROM doksi_megj\n"
             " INNER JOIN doksi ON (doksi_megj.doksi = doksi.doksi)\nWHERE doksi_megj.doksi = :pdoksi\n"
             "ORDER BY doksi_megj.datum DESC;");
    // The parameter is named without its colon and given as an int.
    q.setParam("pdoksi", 1);
    q.open();
    // doksi_megj.* expands to the note table's five columns, followed by the two joined document
    // columns.
    EXPECT_EQ(q.fieldNames(),
              QStringList({"doksi_megj", "doksi", "datum", "rovid", "megjegyzes", "doksi_id", "tema"}));
    // Document 1's three notes, newest date first.
    EXPECT_EQ(walk(q, "rovid"),
              QStringList({"harmadik", QString::fromUtf8("második"), QString::fromUtf8("első")}));
    q.first();
    EXPECT_EQ(q.value("datum").toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(q.value("doksi_id").toString(), QStringLiteral("D-1"));

    q.close();
    // Parameter names match regardless of case, and a qint64 value is also accepted.
    q.setParam("PDOKSI", qint64(2));
    q.open();
    EXPECT_EQ(walk(q, "rovid"), QStringList({QString::fromUtf8("más")}));
    q.close();
    // Document 42 has no notes, so there are zero rows and first() leaves eof set.
    q.setParam("pdoksi", 42);
    q.open();
    EXPECT_EQ(q.recordCount(), 0);
    q.first();
    EXPECT_TRUE(q.eof());
}

TEST_F(QueryTest, LoanReportVariantsJoinNamesAndKeepOrphans) {
    // line is the clause appended to the report, period says whether :d1/:d2 must be bound, and
    // loans holds the expected loan keys in ascending order.
    struct Variant {
        const char* line;
        bool period;
        QList<qint64> loans;
    };
    // BETWEEN includes both ends, so loan 1 (03-01) and loan 2 (03-31) are in while loans 3 and 4,
    // one day outside, are out. Open loans are 1, 3 and 4; only loan 2 went to department 2.
    const Variant variants[] = {
        {"WHERE dat_kiadva BETWEEN :d1 AND :d2;", true, {1, 2, 5}}, // both days included
        {"WHERE mozgas.kesz = 'N';", false, {1, 3, 4}},
        {"WHERE mozgas.elv_osztaly = 2;", false, {2}},
    };
    const QStringList names = {"mozgas",
                               "doksi",
                               "doksi_id",
                               "dat_kiadva",
                               "dat_visszakell",
                               "dat_vissza",
                               "elv_alkalmazott",
                               "elv_alkalmazott_nev",
                               "elv_osztaly",
                               "elv_osztaly_nev",
                               "elv_valaki",
                               "kiad_alkalmazott",
                               "kiad_alkalmazott_nev",
                               "vissza_alkalmazott",
                               "vissza_alkalmazott_nev",
                               "kesz"};
    // Per loan: doksi_id, elv_alkalmazott_nev, elv_osztaly_nev, kiad_alkalmazott_nev, vissza_alkalmazott_nev
    const QMap<qint64, QStringList> joined = {
        {1, {"D-1", QString::fromUtf8("Kovács Anna"), "<null>", QString::fromUtf8("Nagy Béla"), "<null>"}},
        {2, {"D-2", "<null>", "Jogi", QString::fromUtf8("Tóth Ödön"), QString::fromUtf8("Nagy Béla")}},
        {3, {"<null>", "<null>", "<null>", QString::fromUtf8("Nagy Béla"), "<null>"}},
        {4, {"D-3", "<null>", "<null>", QString::fromUtf8("Kovács Anna"), "<null>"}},
        {5,
         {"A-4", QString::fromUtf8("Tóth Ödön"), "<null>", QString::fromUtf8("Kovács Anna"),
          QString::fromUtf8("Kovács Anna")}},
    };
    for (const Variant& v : variants) {
        Query q(db());
        // kLoanReport ends in a newline, so the WHERE clause starts on its own line.
        q.setSql(QString::fromUtf8(kLoanReport) + QString::fromUtf8(v.line));
        if (v.period) {
            // Date parameters are compared against dates stored as text. The name "D2" still binds
            // :d2.
            q.setParam("d1", QDate(2024, 3, 1));
            q.setParam("D2", QDate(2024, 3, 31));
        }
        q.open();
        EXPECT_EQ(q.fieldNames(), names) << v.line;
        QList<qint64> got;
        for (q.first(); !q.eof(); q.next()) {
            const qint64 key = q.value("mozgas").toLongLong();
            got << key;
            QStringList row;
            for (const char* f : {"doksi_id", "elv_alkalmazott_nev", "elv_osztaly_nev",
                                  "kiad_alkalmazott_nev", "vissza_alkalmazott_nev"}) {
                const QVariant x = q.value(f);
                row << (x.isNull() ? QStringLiteral("<null>") : x.toString());
            }
            // Loan 3's document and receiver do not exist, but the LEFT OUTER JOINs keep the row
            // with nulls in those name columns.
            EXPECT_EQ(row, joined.value(key)) << v.line << " loan " << key;
            // A date column read through the joins still comes back typed as a date.
            EXPECT_EQ(q.value("dat_kiadva").typeId(), QMetaType::QDate) << v.line;
        }
        // The report has no ORDER BY, so the keys are sorted before they are compared.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, v.loans) << v.line;
    }
}

TEST_F(QueryTest, ExecuteReturnsTheNumberOfChangedRows) {
    struct Case {
        const char* sql;
        int changed;
    };
    // Expected counts: three documents have valtozat 1. "1 = 0" matches nothing. Document 1 has
    // three notes. The name copy changes all five documents, including those whose tarolo has no
    // master row.
    const Case cases[] = {
        {"UPDATE doksi SET ervenyes = 'N'\nWHERE valtozat = 1;", 3},
        {"update DOKSI set kimeno = 'I' where 1 = 0", 0},
        {"INSERT INTO tipus (tipus_nev) VALUES ('Levél');", 1},
        {"DELETE FROM doksi_megj WHERE doksi = 1", 3},
        // The maintenance tool's name copy: no master row gives an empty name.
        {"UPDATE doksi SET tarolo_nev = (SELECT tarolo_nev FROM tarolo WHERE tarolo.tarolo = doksi.tarolo)",
         5},
    };
    // The storage rows are inserted before the cases run, so the name copy finds names for tarolo
    // 1 and 2.
    run(db(), QString::fromUtf8("INSERT INTO tarolo VALUES (1, 'Pince'), (2, 'Padlás')"));
    for (const Case& c : cases) {
        Query q(db());
        q.setSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(q.execute(), c.changed) << c.sql;
    }
    EXPECT_EQ(count(db(), "SELECT count(*) FROM doksi WHERE ervenyes = 'N'"), 3);
    // Only document 2's note survives the delete.
    EXPECT_EQ(count(db(), "SELECT count(*) FROM doksi_megj"), 1);
    // Document 1 (tarolo 1) gets Pince and document 3 (tarolo 2) gets Padlás. The rest have no
    // matching master row, so the subquery gives NULL.
    EXPECT_EQ(dbtest::column(db(), "SELECT coalesce(tarolo_nev, '<null>') FROM doksi ORDER BY doksi"),
              QStringList({"Pince", "<null>", QString::fromUtf8("Padlás"), "<null>", "<null>"}));

    Query withParam(db());
    withParam.setSql(
        "UPDATE mozgas SET kesz = 'I'\nWHERE dat_kiadva BETWEEN :d1 AND :d2 AND doksi = :pdoksi");
    withParam.setParam("d1", QDate(2024, 3, 1));
    withParam.setParam("d2", QDate(2024, 3, 31));
    withParam.setParam("pdoksi", 1);
    // A data-changing statement takes parameters too. Only loan 1 is for document 1 and issued in
    // March.
    EXPECT_EQ(withParam.execute(), 1);
    EXPECT_EQ(dbtest::column(db(), "SELECT kesz FROM mozgas WHERE mozgas = 1"), QStringList({"I"}));
}

// The maintenance tool adds the name columns to an older layout with CHAR(n).
TEST_F(QueryTest, AlterTableAddsACharColumn) {
    struct Case {
        const char* sql;
        const char* column;
        int width;
    };
    // The cases cover lower case with the optional COLUMN word, a quoted name, a spaced VARCHAR,
    // and comments. In the comment case the "CHAR(9)" inside a comment must be ignored, so the
    // width comes from CHAR(2).
    const Case cases[] = {
        {"ALTER TABLE doksi ADD proba_nev CHAR(50)", "proba_nev", 50},
        {"alter table Doksi add column \"Masik\" varchar ( 3 ) ;", "Masik", 3},
        {"ALTER TABLE doksi -- CHAR(9)\nADD harmadik CHAR(2) /* két betű */;", "harmadik", 2},
    };
    for (const Case& c : cases) {
        Query add(db());
        add.setSql(QString::fromUtf8(c.sql));
        add.execute();
        const QString column = QString::fromUtf8(c.column);
        // Whatever width was declared, the column's stored type is TEXT.
        EXPECT_EQ(
            dbtest::scalar(db(), "SELECT type FROM pragma_table_info('doksi') WHERE name = '" + column + "'")
                .toString(),
            QStringLiteral("TEXT"))
            << c.sql;
        // The value has exactly width characters, each the two-byte ő (U+0151), so the limit is
        // expected to count characters rather than UTF-8 bytes.
        run(db(),
            QStringLiteral("UPDATE doksi SET \"%1\" = '%2'").arg(column, QString(c.width, QChar(0x0151))));
        // One character over the declared width must be refused with a DbError.
        Query tooLong(db());
        tooLong.setSql(
            QStringLiteral("UPDATE doksi SET \"%1\" = '%2'").arg(column, QString(c.width + 1, 'x')));
        EXPECT_THROW(tooLong.execute(), DbError) << c.sql;
    }
    Query q(db());
    q.setSql("UPDATE doksi SET proba_nev = (SELECT alkalmazott_nev FROM alkalmazott WHERE "
             "alkalmazott.alkalmazott = "
             "doksi.alkalmazott)");
    // Every row is updated. Document 3's employee 99 does not exist and document 4 has none, so
    // both names come out NULL.
    EXPECT_EQ(q.execute(), 5);
    EXPECT_EQ(dbtest::column(db(), "SELECT coalesce(proba_nev, '<null>') FROM doksi ORDER BY doksi"),
              QStringList({QString::fromUtf8("Kovács Anna"), QString::fromUtf8("Nagy Béla"), "<null>",
                           "<null>", QString::fromUtf8("Tóth Ödön")}));
}

TEST_F(QueryTest, EngineErrorsArriveAsDbErrorWithText) {
    // The cases are a misspelled keyword, a missing table, a missing column in a SELECT, a missing
    // column in an UPDATE, and a statement cut off after WHERE.
    for (const char* sql : {"SELEC * FROM doksi", "SELECT * FROM nincs", "SELECT nincs FROM doksi",
                            "UPDATE doksi SET nincs = 1", "SELECT * FROM doksi WHERE"}) {
        Query q(db());
        q.setSql(sql);
        try {
            // The UPDATE goes through execute(); the others through open().
            if (QByteArray(sql).startsWith("UPDATE"))
                q.execute();
            else
                q.open();
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const DbError& e) {
            EXPECT_FALSE(e.message().isEmpty()) << sql;
        }
        // A failed open or execute leaves the query closed.
        EXPECT_FALSE(q.isOpen()) << sql;
    }
}

// A too deep expression is refused in words a user can read; other engine texts stay as written.
TEST_F(QueryTest, TooDeepExpressionGetsAHungarianMessage) {
    // Passing -1 to sqlite3_limit only reads the current limit.
    const int limit = sqlite3_limit(db().handle(), SQLITE_LIMIT_EXPR_DEPTH, -1);
    ASSERT_GT(limit, 0);
    // limit + 10 additions make an expression deeper than SQLite allows.
    QString deep = QStringLiteral("SELECT 1");
    for (int i = 0; i < limit + 10; ++i)
        deep += QStringLiteral(" + 1");
    // The second case drops the leading "SELECT " (7 characters) and nests the same chain inside
    // an IN list. The depth message must still be the translated one.
    const std::pair<QString, QString> cases[] = {
        {deep, QString::fromUtf8("A kifejezés túl bonyolult (legfeljebb %1 mélység).").arg(limit)},
        {"SELECT * FROM doksi WHERE doksi IN (" + deep.mid(7) + ")",
         QString::fromUtf8("A kifejezés túl bonyolult (legfeljebb %1 mélység).").arg(limit)},
        {"SELECT nincs FROM doksi", "no such column: nincs"},
    };
    for (const auto& [sql, message] : cases) {
        Query q(db());
        q.setSql(sql);
        try {
            q.open();
            ADD_FAILURE() << "accepted: " << sql.left(60).toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), message);
        }
    }
}

TEST_F(QueryTest, ReopeningShowsChangesMadeThroughATable) {
    Query q(db());
    q.setSql("SELECT tema FROM doksi WHERE doksi = 2");
    q.open();
    ASSERT_EQ(q.value("tema").toString(), QStringLiteral("turo"));
    data::Table t(db(), "doksi.DB");
    t.open();
    // The change goes through a Table on the same database while the query stays open.
    ASSERT_TRUE(t.locate("doksi", 2));
    t.edit();
    t.setValue("tema", QStringLiteral("új"));
    t.post();
    q.close();
    // Only reopening re-reads; the open query showed the old value until it was closed.
    q.open();
    EXPECT_EQ(q.value("tema").toString(), QString::fromUtf8("új"));
}

} // namespace

namespace {

// The search window's other two methods: the whole table in identifier order, narrowed by a
// case-insensitive row filter on the query itself.
TEST_F(QueryTest, OneTableQueryTakesARowFilterAndKeepsItsOrder) {
    Query q(db());
    q.setSql("SELECT * FROM doksi\nORDER BY doksi_id, tema");
    // The row filter compares values ignoring case.
    q.setFilterCaseInsensitive(true);
    struct Case {
        const char* filter;
        QStringList found;
    };
    // A trailing * matches the start of a value. Without it, the whole value must match, ignoring
    // case: 'TURO' finds D-2's "turo". A doubled quote stands for one quote inside the pattern.
    const Case cases[] = {
        {"(doksi_id='d*') or (tema='d*')", {"D-1", "D-2", "D-3"}},
        {"(doksi_id='árv*') or (tema='árv*')", {"D-1"}},
        {"(doksi_id='TURO') or (tema='TURO')", {"D-2"}},
        {"(doksi_id='o''brien*') or (tema='o''brien*')", {"B-5"}},
        {"(doksi_id='x*') or (tema='x*')", {}},
    };
    // Unfiltered, all five documents come back in identifier order.
    q.open();
    EXPECT_EQ(walk(q, "doksi_id"), QStringList({"A-4", "B-5", "D-1", "D-2", "D-3"}));
    for (const Case& c : cases) {
        // The filter is applied to the already open query. recordCount then counts only the
        // matching rows.
        q.setFilter(QString::fromUtf8(c.filter));
        q.setFiltered(true);
        EXPECT_EQ(walk(q, "doksi_id"), c.found) << c.filter;
        EXPECT_EQ(q.recordCount(), c.found.size());
    }
    // Set before opening, the filter applies from the start; values keep their types.
    Query again(db());
    again.setSql("SELECT * FROM doksi ORDER BY doksi_id, tema;");
    again.setFilterCaseInsensitive(true);
    again.setFilter("(doksi_id='a*') or (tema='a*')");
    again.setFiltered(true);
    again.open();
    EXPECT_EQ(walk(again, "doksi_id"), QStringList({"A-4"})); // "Árvíztűrő": an accent counts
    // The first filtered row is A-4, and its date still comes back as a QDate.
    EXPECT_EQ(again.valueAt(0, "dat_be"), QVariant(QDate(2024, 2, 1)));
    EXPECT_EQ(again.fieldNames(), data::findTable("doksi")->fieldNames());
}

TEST_F(QueryTest, OneTableOrderFollowsTheHungarianAlphabet) {
    Query q(db());
    // The Hungarian order is Árvíztűrő, Jelentés, Levél, O'Brien, turo.
    q.setSql("SELECT * FROM doksi ORDER BY tema");
    q.open();
    // "Árvíztűrő" sorts with the a's, not after "turo" as bytes would have it.
    EXPECT_EQ(walk(q, "doksi_id"), QStringList({"D-1", "D-3", "A-4", "B-5", "D-2"}));
    // DESC reverses the order; doksi is only a tie-break and changes nothing here.
    q.setSql("SELECT * FROM doksi ORDER BY tema DESC, doksi");
    q.open();
    EXPECT_EQ(walk(q, "doksi_id"), QStringList({"D-2", "B-5", "A-4", "D-3", "D-1"}));
    // A term may name the table or its alias.
    for (const char* sql :
         {"SELECT * FROM doksi ORDER BY doksi.tema", "SELECT * FROM doksi.DB d ORDER BY d.tema",
          "SELECT * FROM doksi AS d WHERE d.doksi > 0 ORDER BY \"d\".tema ASC"}) {
        q.setSql(sql);
        q.open();
        EXPECT_EQ(walk(q, "doksi_id"), QStringList({"D-1", "D-3", "A-4", "B-5", "D-2"})) << sql;
    }
    // With a WHERE the rows are sorted outside SQLite: the same order, nulls first, numbers by value.
    const std::pair<const char*, QStringList> filtered[] = {
        {"ORDER BY tema", {"D-1", "D-3", "A-4", "B-5", "D-2"}},
        {"ORDER BY tema DESC, doksi", {"D-2", "B-5", "A-4", "D-3", "D-1"}},
        {"ORDER BY dat_be", {"D-3", "D-1", "D-2", "A-4", "B-5"}},
        {"ORDER BY valtozat DESC, doksi_id", {"B-5", "D-2", "A-4", "D-1", "D-3"}},
    };
    // Expected orders: D-3's dat_be is NULL and comes first. valtozat 3, then 2, then the three 1s
    // ordered by doksi_id (A-4, D-1, D-3).
    for (const auto& [order, found] : filtered) {
        q.setSql(QStringLiteral("SELECT * FROM doksi WHERE doksi > 0 ") + QLatin1String(order));
        q.open();
        EXPECT_EQ(walk(q, "doksi_id"), found) << order;
    }
}

// The statement's shape is read from its tokens: what a literal, a quoted name or a comment
// says never changes which rows come back, their order, or whether the rows stay in the file.
TEST_F(QueryTest, LiteralsNamesAndCommentsLeaveTheShapeAlone) {
    // These two subjects read like SQL clauses; the cases below must treat them as plain data.
    run(db(),
        "INSERT INTO doksi (doksi, doksi_id, tema) VALUES (6, 'L-6', 'ORDER BY x'), (7, 'L-7', 'a JOIN b')");
    struct Case {
        const char* sql;
        QStringList found;
        // True when the statement counts as a single-table query, so setFiltered(true) must accept
        // it; otherwise it must throw.
        bool oneTable; // takes a row filter
    };
    // Some cases hide clause words in a string ('x'' ORDER BY tema'), in a quoted alias ("ORDER
    // BY"), or in comments. One case uses a subquery with its own ORDER BY and LIMIT 1, which
    // picks D-1. The query with aliased columns and ORDER BY 1 is not a one-table query.
    const Case cases[] = {
        {"SELECT * FROM doksi WHERE tema = 'ORDER BY x'", {"L-6"}, true},
        {"SELECT * FROM doksi WHERE tema = 'a JOIN b';", {"L-7"}, true},
        {"SELECT * FROM doksi WHERE tema IN ('a JOIN b', 'ORDER BY x') ORDER BY tema DESC",
         {"L-6", "L-7"},
         true},
        {"SELECT * FROM doksi -- , alkalmazott JOIN\nWHERE doksi > 5 /* ORDER BY doksi_id DESC */\nORDER BY "
         "tema",
         {"L-7", "L-6"},
         true},
        {"SELECT * FROM \"doksi\" WHERE [tema] = 'ORDER BY x' -- ORDER BY", {"L-6"}, true},
        {"SELECT * FROM doksi WHERE tema = 'x'' ORDER BY tema' OR doksi = 7", {"L-7"}, true},
        {"SELECT doksi_id AS \"ORDER BY\" , doksi_id FROM doksi WHERE doksi > 5 ORDER BY 1 DESC",
         {"L-7", "L-6"},
         false},
        {"SELECT * FROM doksi WHERE doksi IN (SELECT doksi FROM doksi ORDER BY doksi LIMIT 1) OR tema = 'a "
         "JOIN b' "
         "ORDER BY doksi_id",
         {"D-1", "L-7"},
         true},
    };
    for (const Case& c : cases) {
        Query q(db());
        q.setSql(QString::fromUtf8(c.sql));
        q.open();
        EXPECT_EQ(walk(q, "doksi_id"), c.found) << c.sql;
        // Each query is then filtered to doksi 7. The result is L-7 alone when L-7 was among its
        // rows, and empty otherwise.
        q.setFilter("doksi=7");
        if (c.oneTable) {
            EXPECT_NO_THROW(q.setFiltered(true)) << c.sql;
            EXPECT_EQ(walk(q, "doksi_id"), c.found.contains("L-7") ? QStringList({"L-7"}) : QStringList())
                << c.sql;
        } else {
            EXPECT_THROW(q.setFiltered(true), DbError) << c.sql;
        }
    }
}

// Every SELECT sorts text columns of ours in the Hungarian alphabet, whichever way a term
// names the column; a term with its own COLLATE keeps it.
TEST_F(QueryTest, JoinOrderFollowsTheHungarianAlphabet) {
    const char* const names[] = {"Ábel", "Zoltán", "Csaba", "Cecília", "Ödön", "Oszkár"};
    // Loans 11 to 16 go to employees 11 to 16 and alternate between document 1 (Ábel, Csaba, Ödön)
    // and document 2 (Zoltán, Cecília, Oszkár).
    for (int i = 0; i < 6; ++i) {
        run(db(), QStringLiteral("INSERT INTO alkalmazott VALUES (%1, '%2')")
                      .arg(11 + i)
                      .arg(QString::fromUtf8(names[i])));
        run(db(), QStringLiteral("INSERT INTO mozgas (mozgas, doksi, elv_alkalmazott, kiad_alkalmazott) "
                                 "VALUES (%1, %2, %1, 1)")
                      .arg(11 + i)
                      .arg(i % 2 + 1));
    }
    // Hungarian order: Ábel sorts with the a's, Cs after C (so Cecília before Csaba), and Ö after
    // O.
    const QStringList hungarian = QString::fromUtf8("Ábel Cecília Csaba Oszkár Ödön Zoltán").split(' ');
    QStringList reversed = hungarian;
    std::reverse(reversed.begin(), reversed.end());
    // Byte order puts the accented capitals after Z.
    const QStringList bytes = QString::fromUtf8("Cecília Csaba Oszkár Zoltán Ábel Ödön").split(' ');
    // mozgas > 10 keeps only the six loans added above.
    const QString loans = QString::fromUtf8(kLoanReport) + "WHERE mozgas.mozgas > 10\nORDER BY ";
    const QString plain = "SELECT alkalmazott_nev AS elv_alkalmazott_nev FROM mozgas, alkalmazott "
                          "WHERE alkalmazott = elv_alkalmazott AND mozgas > 10 ORDER BY ";
    // Ordering by document first gives D-1's Ábel, Csaba, Ödön, then D-2's Cecília, Oszkár,
    // Zoltán. An explicit COLLATE BINARY must be kept. The plain cases join with a comma instead
    // of JOIN.
    const std::pair<QString, QStringList> cases[] = {
        {loans + "a1.alkalmazott_nev", hungarian},
        {loans + "\"A1\".alkalmazott_nev DESC, mozgas.mozgas", reversed},
        {loans + "elv_alkalmazott_nev", hungarian},
        {loans + "doksi.doksi_id, a1.alkalmazott_nev",
         QString::fromUtf8("Ábel Csaba Ödön Cecília Oszkár Zoltán").split(' ')},
        {loans + "a1.alkalmazott_nev COLLATE BINARY", bytes},
        {plain + "alkalmazott_nev", hungarian},
        {plain + "elv_alkalmazott_nev;", hungarian},
        {plain + "alkalmazott.alkalmazott_nev DESC", reversed},
    };
    for (const auto& [sql, expected] : cases) {
        Query q(db());
        q.setSql(sql);
        q.open();
        EXPECT_EQ(walk(q, "elv_alkalmazott_nev"), expected) << sql.mid(sql.indexOf("ORDER BY")).toStdString();
    }
}

TEST_F(QueryTest, RowFilterOnAJoinIsRefused) {
    Query q(db());
    q.setSql(QString::fromUtf8(kLoanReport));
    q.open();
    // After the join has been opened, asking for a row filter is refused.
    EXPECT_THROW(q.setFiltered(true), DbError);
    Query before(db());
    before.setSql(QString::fromUtf8(kLoanReport));
    before.setFilter("mozgas=1");
    before.setFiltered(true);
    // A filter set before opening is accepted at first; the refusal comes at open().
    EXPECT_THROW(before.open(), DbError);
}

} // namespace
