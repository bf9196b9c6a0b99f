// The filter language: which rows a filter text lets through, checked by running the
// translated condition on real rows, and the same texts on a Table cursor.
#include "data/collation.h"
#include "data/dberror.h"
#include "data/filter.h"
#include "data/schema.h"
#include "data/table.h"
#include "dbhelpers.h"
#include "support/testsupport.h"

#include <QDate>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using data::DbError;

// Every field except key and id is pasted into the INSERT verbatim, so the text "NULL" stores SQL
// NULL and quoting inside a value must already be doubled, as in 'O''Brien levele'.
struct Row {
    int key;
    const char* id;
    const char* valtozat; // SQL literal
    const char* tema;     // SQL literal
    const char* datBe;    // SQL literal
    const char* tarolo;   // SQL literal
    const char* bent;     // SQL literal
};

// doksi_id is unique here so a result reads as a list of ids.
const Row kRows[] = {
    {1, "AB-1", "1", "'Alma'", "'2024-03-01'", "3", "'I'"},
    {2, "ab-2", "2", "'abrosz'", "'2024-03-02'", "3", "'N'"},
    {3, "X-3", "1", "'ABC könyv'", "NULL", "4", "'I'"},
    {4, "X-4", "10", "'O''Brien levele'", "'2024-03-01'", "3", "'I'"},
    {5, "Y-5", "NULL", "'ÁRVÍZ'", "'2023-12-31'", "NULL", "'N'"},
    {6, "Z-6", "3", "''", "NULL", "4", "NULL"},
    {7, "Z-7", "3", "NULL", "NULL", "NULL", "'I'"},
    {8, "ab", "1", "'a*b'", "NULL", "5", "'I'"},
    {9, "50%", "1", "'a_b'", "NULL", "5", "'I'"},
    {10, "AB", "1", "'árvíz'", "NULL", "5", "'I'"},
};

// The key fills %1 first; the six-argument arg then fills %2 to %7 in a single pass, so a value
// that itself contains a percent sign is never substituted again. Only the id goes through
// dbtest::lit, so it is always stored as text.
QString insertSql(const Row& r) {
    return QStringLiteral("INSERT INTO doksi (doksi, doksi_id, valtozat, tema, dat_be, tarolo, bent) "
                          "VALUES (%1, %2, %3, %4, %5, %6, %7)")
        .arg(r.key)
        .arg(dbtest::lit(QString::fromUtf8(r.id)), QString::fromUtf8(r.valtozat), QString::fromUtf8(r.tema),
             QString::fromUtf8(r.datBe), QString::fromUtf8(r.tarolo), QString::fromUtf8(r.bent));
}

QStringList ids(std::initializer_list<const char*> l) {
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out;
}

// Rows are listed in key order, which is the order that the ORDER BY doksi in select and a Table
// walk give back.
QStringList allIds() {
    QStringList out;
    for (const Row& r : kRows)
        out << QString::fromUtf8(r.id);
    return out;
}

struct Case {
    const char* filter;
    bool caseInsensitive;
    QStringList expected; // doksi_id in key order
};

// Built once and shared by FilterTranslation and TableFilter, so the SQL translation and the
// cursor are held to the same lists. Worked example: in "(bent='N') or (tarolo=4) and
// (valtozat=3)", the AND pair keeps only key 6, and bent='N' adds keys 2 and 5, giving ab-2, Y-5,
// Z-6. An empty text matches both '' and NULL: tema='' yields Z-6 and Z-7.
const std::vector<Case>& passingCases() {
    static const std::vector<Case> cases = {
        {"", false, allIds()},
        {"   ", false, allIds()},
        {"(tarolo=3) and (bent='I')", false, ids({"AB-1", "X-4"})},
        {"(TAROLO=3) AND (Bent='I')", false, ids({"AB-1", "X-4"})},
        {"( tarolo = 3 )   and   ( bent = 'I' )", false, ids({"AB-1", "X-4"})},
        {"(tarolo=3) and (bent='I') and (valtozat=10)", false, ids({"X-4"})},
        {"doksi=5", false, ids({"Y-5"})},
        {"(bent='I')", false, ids({"AB-1", "X-3", "X-4", "Z-7", "ab", "50%", "AB"})},
        {"valtozat=10", false, ids({"X-4"})},
        {"valtozat=-1", false, {}},
        // Prefix on a case-insensitive cursor: any case, but an accent is another letter.
        {"(doksi_id='AB*') or (tema='AB*')", true, ids({"AB-1", "ab-2", "X-3", "ab", "AB"})},
        {"(doksi_id='AB*') or (tema='AB*')", false, ids({"AB-1", "X-3", "AB"})},
        {"(doksi_id='ab*') or (tema='ab*')", false, ids({"ab-2", "ab"})},
        {"(tema='ár*')", true, ids({"Y-5", "AB"})},
        // Whole-text equality: no prefix.
        {"(doksi_id='ab') or (tema='ab')", true, ids({"ab", "AB"})},
        {"(doksi_id='ab') or (tema='ab')", false, ids({"ab"})},
        {"tema='árvíz'", true, ids({"Y-5", "AB"})},
        {"tema='árvíz'", false, ids({"AB"})},
        {"tema='arviz'", true, {}},
        // A doubled quote is one quote.
        {"tema='O''Brien levele'", false, ids({"X-4"})},
        {"tema='o''brien*'", true, ids({"X-4"})},
        // Only a final single * is special; SQL wildcards are ordinary characters.
        {"tema='a*b'", false, ids({"ab"})},
        {"tema='a_b'", false, ids({"50%"})},
        {"tema='a_*'", false, ids({"50%"})},
        {"doksi_id='50*'", false, ids({"50%"})},
        {"doksi_id='5%*'", false, {}},
        {"doksi_id='%'", false, {}},
        // An empty text matches an empty field.
        {"tema=''", false, ids({"Z-6", "Z-7"})},
        {"valtozat=''", false, ids({"Y-5"})},
        {"dat_be='2024-03-01'", false, ids({"AB-1", "X-4"})},
        {"dat_be='2024. 03. 01.'", false, ids({"AB-1", "X-4"})},
        // AND binds tighter than OR.
        {"(bent='N') or (tarolo=4) and (valtozat=3)", false, ids({"ab-2", "Y-5", "Z-6"})},
        {"((bent='N') or (tarolo=4)) and (valtozat=3)", false, ids({"Z-6"})},
        {"((tarolo=3) or (tarolo=4)) and (bent='I')", false, ids({"AB-1", "X-3", "X-4"})},
    };
    return cases;
}

// Each text must throw when translated. A lone bare term such as doksi=5 is accepted, but terms
// joined by and/or must each be bracketed, so the first two entries are refused. The others cover
// an unknown field, an unclosed quote, a missing value, unbalanced brackets, values of the wrong
// type, a star on a numeric field and an impossible calendar date.
const char* const kBadFilters[] = {
    "tarolo=3 and bent='I'",
    "(tarolo=3) and bent='I'",
    "nincs=1",
    "tema='abc",
    "tarolo=",
    "tarolo=3)",
    "(tarolo=3",
    "tarolo='x'",
    "dat_be='tegnap'",
    "tarolo=12a",
    "valtozat='1*'",
    "dat_be=5",
    "tarolo==3",
    "tema=abc",
    "and",
    "tarolo=3 tema='x'",
    "tarolo=1.5",
    "(tarolo=3) or",
    "()",
    "dat_be='2024-02-30'",
};

// The translated condition run against an in-memory doksi table.
class FilterTranslation : public ::testing::Test {
protected:
    // Every test starts from a fresh in-memory connection that holds only the kRows rows, in a
    // table built from the doksi definition's own create statements.
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
        data::hu::registerSqlFunctions(h);
        for (const QString& s : data::createStatements(*doksi))
            dbtest::run(h, s);
        for (const Row& r : kRows)
            dbtest::run(h, insertSql(r));
    }
    void TearDown() override { sqlite3_close(h); }

    // An unknown field yields nullopt, which is how "nincs=1" ends up refused. It is static
    // because translateFilter receives it as a plain function pointer.
    static std::optional<data::FilterColumn> resolve(const QString& field) {
        const data::FieldDef* f = data::findTable(QStringLiteral("doksi"))->field(field);
        if (!f) return std::nullopt;
        return data::FilterColumn{QLatin1Char('"') + f->name + QLatin1Char('"'), f->type};
    }

    // The WHERE clause is added only for a non-empty condition, so an empty or blank filter
    // returns every row.
    QStringList select(const QString& filter, bool ci) {
        const data::SqlCondition c = data::translateFilter(filter, &FilterTranslation::resolve, ci);
        QString sql = QStringLiteral("SELECT doksi_id FROM doksi");
        if (!c.isEmpty()) sql += QStringLiteral(" WHERE ") + c.sql;
        sql += QStringLiteral(" ORDER BY doksi");
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
        EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(h) << "\n" << sql.toStdString();
        // A one-item sentinel list makes the comparison fail visibly instead of stepping a
        // statement that was never prepared.
        if (rc != SQLITE_OK) return {QStringLiteral("<bad sql>")};
        // The number of placeholders must equal the number of binds, so each filter value reaches
        // SQLite as a parameter rather than as spliced text.
        EXPECT_EQ(sqlite3_bind_parameter_count(st), c.binds.size()) << sql.toStdString();
        for (int i = 0; i < c.binds.size(); ++i) {
            const QVariant& v = c.binds[i];
            // Null binds NULL, Int and LongLong bind as integers, and everything else, dates and
            // patterns included, binds as UTF-8 text.
            if (v.isNull()) {
                sqlite3_bind_null(st, i + 1);
            } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            } else {
                const QByteArray u = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because u is destroyed at the end
                // of each loop pass.
                sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            }
        }
        QStringList out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }

    const data::TableDef* doksi = data::findTable(QStringLiteral("doksi"));
    sqlite3* h = nullptr;
};

TEST_F(FilterTranslation, LetsThroughExactlyTheMatchingRows) {
    for (const Case& c : passingCases())
        EXPECT_EQ(select(QString::fromUtf8(c.filter), c.caseInsensitive), c.expected)
            << c.filter << (c.caseInsensitive ? " (case-insensitive)" : "");
}

// A null QString is the empty case; the blank "   " case in passingCases shows that whitespace
// alone also gives no condition.
TEST_F(FilterTranslation, EmptyFilterIsNoCondition) {
    EXPECT_TRUE(data::translateFilter(QString(), &FilterTranslation::resolve, false).isEmpty());
}

// Translation is tried case-insensitively. The message must carry the fixed prefix and the whole
// offending text, so the user sees which filter failed.
TEST_F(FilterTranslation, RefusesTextOutsideTheGrammarNamingIt) {
    for (const char* bad : kBadFilters) {
        const QString text = QString::fromUtf8(bad);
        try {
            data::translateFilter(text, &FilterTranslation::resolve, true);
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Hibás szűrőfeltétel: "))) << e.what();
            EXPECT_TRUE(e.message().contains(text)) << e.what();
        }
    }
}

// Each bracket is a level of the parser: far beyond what a window builds, the text is
// refused rather than followed until the stack runs out.
TEST_F(FilterTranslation, RefusesBracketsNestedTooDeep) {
    // Depth 64 passes and depth 65 is refused, so the limit is 64. The unclosed 100000-deep text
    // must fail with the depth message, not with an unbalanced-bracket message, so the depth is
    // checked as brackets open.
    auto nested = [](int depth, bool closed) {
        return QString(depth, '(') + QStringLiteral("doksi=5") + (closed ? QString(depth, ')') : QString());
    };
    EXPECT_EQ(select(nested(64, true), false), ids({"Y-5"}));
    for (const QString& deep : {nested(65, true), nested(100000, true), nested(100000, false)}) {
        try {
            data::translateFilter(deep, &FilterTranslation::resolve, false);
            ADD_FAILURE() << "accepted " << deep.count('(') << " brackets";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Hibás szűrőfeltétel: túl mély zárójelezés"));
        }
    }
}

// SQLite refuses an expression tree deeper than its limit (1000); a chain of terms longer than
// that must stay shallow.
TEST_F(FilterTranslation, LongChainsOfTermsRun) {
    // Calling sqlite3_limit with -1 reads the limit without changing it. At the default of 1000,
    // the chains have 1100 terms.
    const int n = sqlite3_limit(h, SQLITE_LIMIT_EXPR_DEPTH, -1) + 100;
    // A term that contains %1 gets i%10+1, so the keys cycle through 1 to 10 and every row is
    // named.
    auto chain = [](int n, const char* op, const QString& term) {
        QStringList terms;
        for (int i = 1; i <= n; ++i)
            terms << (term.contains(QLatin1String("%1")) ? term.arg(i % 10 + 1) : term);
        return terms.join(QLatin1String(op));
    };
    // The AND chain repeats one prefix case-insensitively: Alma, abrosz, ABC könyv, a*b and a_b
    // start with a, while árvíz, ÁRVÍZ and O'Brien do not, because an accented letter is a
    // different letter.
    const std::pair<QString, QStringList> cases[] = {
        {chain(n, " or ", "(doksi=%1)"), allIds()},
        {chain(n, " or ", "((doksi=%1) and (bent='I'))"),
         ids({"AB-1", "X-3", "X-4", "Z-7", "ab", "50%", "AB"})},
        {chain(n, " AND ", "(tema='a*')"), ids({"AB-1", "ab-2", "X-3", "ab", "50%"})},
    };
    for (const auto& [filter, expected] : cases)
        EXPECT_EQ(select(filter, true), expected) << filter.left(60).toStdString();
}

// The dot form accepts one-digit parts, an optional final dot and surrounding spaces.
// Day-month-year order, trailing junk and dates that do not exist are all refused.
TEST(FilterDates, ParsesIsoAndHungarianShortForm) {
    EXPECT_EQ(data::parseDateText("2024-03-01"), QDate(2024, 3, 1));
    EXPECT_EQ(data::parseDateText("2024. 03. 01."), QDate(2024, 3, 1));
    EXPECT_EQ(data::parseDateText("2024.3.1."), QDate(2024, 3, 1));
    EXPECT_EQ(data::parseDateText(" 2024. 12. 31 "), QDate(2024, 12, 31));
    for (const char* bad : {"", "tegnap", "2024-02-30", "01.03.2024", "2024-3-1x", "2024. 13. 01."})
        EXPECT_FALSE(data::parseDateText(QString::fromUtf8(bad)).isValid()) << bad;
}

// The same filters on a Table cursor over the real database.
class TableFilter : public ::testing::Test {
protected:
    // Rows are inserted before open, so the cursor reads them on its first fetch.
    void SetUp() override {
        for (const Row& r : kRows)
            dbtest::run(tdb.db(), insertSql(r));
        table.open();
    }
    QStringList walk() {
        QStringList out;
        for (table.first(); !table.eof(); table.next())
            out << table.value("doksi_id").toString();
        return out;
    }
    testing_support::TempDatabase tdb;
    // Members initialise in declaration order, so tdb must stay above table, which uses tdb.db().
    data::Table table{tdb.db(), QStringLiteral("doksi.DB")};
};

// One cursor is reused for every case. Because it stays filtered, each new setFilter takes effect
// at once, and the case mode is set before the text.
TEST_F(TableFilter, RowsOutsideTheFilterLeaveCountAndWalk) {
    for (const Case& c : passingCases()) {
        table.setFilterCaseInsensitive(c.caseInsensitive);
        table.setFilter(QString::fromUtf8(c.filter));
        table.setFiltered(true);
        EXPECT_EQ(table.recordCount(), c.expected.size()) << c.filter;
        EXPECT_EQ(walk(), c.expected) << c.filter << (c.caseInsensitive ? " (case-insensitive)" : "");
    }
}

// Setting the text alone leaves the count at all ten rows; only setFiltered(true) brings it into
// force.
TEST_F(TableFilter, FilterTextIsInForceOnlyWhileFiltered) {
    table.setFilter(QStringLiteral("(tarolo=3) and (bent='I')"));
    EXPECT_EQ(table.recordCount(), int(std::size(kRows)));
    table.setFiltered(true);
    EXPECT_TRUE(table.filtered());
    EXPECT_EQ(walk(), ids({"AB-1", "X-4"}));
    table.setFiltered(false);
    EXPECT_EQ(table.recordCount(), int(std::size(kRows)));
    // Changing the text of a filtered cursor applies at once.
    table.setFiltered(true);
    table.setFilter(QStringLiteral("doksi=2"));
    EXPECT_EQ(walk(), ids({"ab-2"}));
}

// Every third i, including i=0, names key 3, and the other terms name keys 10000+i, which do not
// exist, so only X-3 remains out of 5000 terms.
TEST_F(TableFilter, LongFilterRunsOnTheCursor) {
    QStringList terms;
    for (int i = 0; i < 5000; ++i)
        terms << QStringLiteral("(doksi=%1)").arg(i % 3 == 0 ? 3 : 10000 + i);
    table.setFilter(terms.join(QLatin1String(" or ")));
    table.setFiltered(true);
    EXPECT_EQ(walk(), ids({"X-3"}));
}

TEST_F(TableFilter, FilterAndOrderWorkTogether) {
    table.setFilterCaseInsensitive(true);
    table.setFilter(QStringLiteral("(doksi_id='AB*') or (tema='AB*')"));
    table.setFiltered(true);
    // The order is changed after the filter is applied, and the count is read afterwards, so the
    // two must combine.
    table.setIndexFieldNames(QStringLiteral("tema"));
    // tema order: 'a*b', 'ABC könyv', 'abrosz', 'Alma', 'árvíz'
    EXPECT_EQ(walk(), ids({"ab", "X-3", "ab-2", "AB-1", "AB"}));
    EXPECT_EQ(table.recordCount(), 5);
}

// Filtering is switched off at the start of each pass so every bad text is set on an unfiltered
// cursor. The block passes if any of its three calls throws DbError.
TEST_F(TableFilter, BadFilterIsAnErrorWhenApplied) {
    for (const char* bad : {"tarolo=3 and bent='I'", "nincs=1", "tema='abc"}) {
        table.setFiltered(false);
        EXPECT_THROW(
            {
                table.setFilter(QString::fromUtf8(bad));
                table.setFiltered(true);
                table.first();
            },
            DbError)
            << bad;
    }
}

// The UPDATE bypasses the cursor, so refresh is needed before the filter sees the new values. An
// empty cursor reports position -1, recNo 0 and row id 0.
TEST_F(TableFilter, FilterThatExcludesEveryRowLeavesAnEmptyCursor) {
    dbtest::run(tdb.db(), "UPDATE doksi SET bent = 'N'");
    table.refresh();
    table.setFilter(QStringLiteral("(bent='I')"));
    table.setFiltered(true);
    EXPECT_EQ(table.recordCount(), 0);
    table.first();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.position(), -1);
    EXPECT_EQ(table.recNo(), 0);
    EXPECT_TRUE(walk().isEmpty());
    EXPECT_EQ(table.currentRowId(), 0);
}

} // namespace

namespace {

// Switching a filter keeps the current row when it passes, else the first row becomes current.
TEST(FilterSwitch, KeepsTheCurrentRowWhenItPassesElseGoesToTheFirst) {
    // With tarolo = k%3, keys 1, 4 and 7 get 1, keys 2, 5 and 8 get 2, and keys 3, 6 and 9 get 0.
    testing_support::TempDatabase tdb;
    for (int k = 1; k <= 9; ++k)
        dbtest::run(tdb.db(), QStringLiteral("INSERT INTO doksi (doksi, tema, tarolo) VALUES (%1, 't%1', %2)")
                                  .arg(k)
                                  .arg(k % 3));
    data::Table t(tdb.db(), "doksi.DB");
    t.open();
    t.setFilter("(tarolo=1)"); // rows 1, 4, 7
    // Row 7 is made current while the cursor is still unfiltered; it passes (tarolo=1), so turning
    // the filter on keeps it.
    ASSERT_TRUE(t.locate("doksi", 7));
    t.setFiltered(true);
    EXPECT_EQ(t.currentRowId(), 7);
    // Row 7 fails (tarolo=2), so the cursor moves to the first passing row, key 2 at position 0.
    t.setFilter("(tarolo=2)"); // rows 2, 5, 8: 7 is gone
    EXPECT_EQ(t.currentRowId(), 2);
    EXPECT_EQ(t.position(), 0);
    ASSERT_TRUE(t.locate("doksi", 8));
    // Turning filtering off keeps the current row, even though the set of visible rows grows.
    t.setFiltered(false);
    EXPECT_EQ(t.currentRowId(), 8);
}

} // namespace
