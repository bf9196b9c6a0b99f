// Hungarian ordering and letter case, in C++ and inside SQLite (collation HU, upper, lower,
// hu_prefix), which must agree: the indexes order by one, the cursors compare with the other.
#include "data/collation.h"
#include "data/hungarian.h"
#include "dbhelpers.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unordered_map>

namespace {

struct Less {
    const char* a;
    const char* b;
};

// Each pair is a < b in the Hungarian alphabet: the double letters are letters of their own,
// after the single one, and an accent weighs less than any letter.
const Less kAlphabet[] = {
    {"cz", "cs"}, {"cs", "d"},       {"czz", "csa"},  {"gz", "gy"},       {"gy", "h"},      {"nz", "ny"},
    {"sz", "t"},  {"sv", "sz"},      {"zz", "zs"},    {"o", "ö"},         {"oz", "ö"},      {"ö", "p"},
    {"u", "ü"},   {"uz", "ü"},       {"ü", "v"},      {"a", "á"},         {"ába", "abc"},   {"e", "é"},
    {"éa", "eb"}, {"Zebra", "zsák"}, {"korz", "kör"}, {"Cukor", "csiga"}, {"alma", "Álom"}, {"ő", "p"},
};

TEST(HungarianCollation, OrdersByTheHungarianAlphabet) {
    for (const auto& c : kAlphabet) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_LT(data::compareHu(a, b), 0) << c.a << " < " << c.b;
        EXPECT_GT(data::compareHu(b, a), 0) << c.b << " > " << c.a;
        // The sort key and the UTF-8 comparison feed the index and the SQL collation.
        EXPECT_LT(data::hu::sortKey(a), data::hu::sortKey(b)) << c.a << " < " << c.b;
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        EXPECT_LT(data::hu::compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size())), 0)
            << c.a << " < " << c.b;
    }
}

TEST(HungarianCollation, IgnoresLetterCaseButNotAccents) {
    const std::pair<const char*, const char*> same[] = {{"ABC", "abc"},     {"Árvíz", "ÁRVÍZ"}, {"őz", "ŐZ"},
                                                        {"csiga", "CSIGA"}, {"Csiga", "csiga"}, {"", ""}};
    for (const auto& [a, b] : same) {
        EXPECT_EQ(data::compareHu(QString::fromUtf8(a), QString::fromUtf8(b)), 0) << a << " = " << b;
        EXPECT_EQ(data::hu::sortKey(QString::fromUtf8(a)), data::hu::sortKey(QString::fromUtf8(b))) << a;
    }
    const std::pair<const char*, const char*> differ[] = {{"arviz", "árvíz"}, {"ö", "ő"}, {"u", "ú"}};
    for (const auto& [a, b] : differ)
        EXPECT_NE(data::compareHu(QString::fromUtf8(a), QString::fromUtf8(b)), 0) << a << " vs " << b;
}

TEST(HungarianCollation, SortsAWordListLikeADictionary) {
    QStringList words = {"Zebra", "csiga", "Cukor", "dinnye", "alma", "Álom", "öröm",  "Oroszlán",
                         "gyár",  "Gumi",  "szél",  "Sas",    "zsír", "ügy",  "Uborka"};
    const QStringList expected = {"alma", "Álom", "Cukor", "csiga",  "dinnye", "Gumi",  "gyár", "Oroszlán",
                                  "öröm", "Sas",  "szél",  "Uborka", "ügy",    "Zebra", "zsír"};
    std::sort(words.begin(), words.end(),
              [](const QString& a, const QString& b) { return data::compareHu(a, b) < 0; });
    EXPECT_EQ(words, expected);
}

TEST(HungarianCase, UpperAndLowerMapEveryAccentedLetter) {
    const QString lower = QString::fromUtf8("árvíztűrő tükörfúrógép éáőűöüóúí");
    const QString upper = QString::fromUtf8("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP ÉÁŐŰÖÜÓÚÍ");
    EXPECT_EQ(data::upperHu(lower), upper);
    EXPECT_EQ(data::lowerHu(upper), lower);
    EXPECT_EQ(data::upperHu(QString()), QString());
    EXPECT_EQ(data::upperHu(QStringLiteral("a1-b_2%")), QStringLiteral("A1-B_2%"));

    const QByteArray u = data::hu::upperUtf8(lower.toUtf8().constData(), int(lower.toUtf8().size()));
    EXPECT_EQ(QString::fromUtf8(u), upper);
    const QByteArray l = data::hu::lowerUtf8(upper.toUtf8().constData(), int(upper.toUtf8().size()));
    EXPECT_EQ(QString::fromUtf8(l), lower);
}

// What the full-text index narrows by rests on two facts of the search form, checked for every
// code point: a character and its upper case share a form (the upper-cased LIKE), and so do
// two characters the prefix test takes as equal.
TEST(HungarianCase, TheSearchFormKeepsWhatTheSearchesTakeAsEqual) {
    QString minden;
    for (char32_t c = 1; c <= 0x10FFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF) minden += QString::fromUcs4(&c, 1);
    const QList<uint> eredeti = minden.toUcs4();
    const QList<uint> forma = data::hu::searchForm(minden).toUcs4();
    const QList<uint> nagyForma = data::hu::searchForm(data::upperHu(minden)).toUcs4();
    ASSERT_EQ(forma.size(), eredeti.size()); // one code point for one
    EXPECT_EQ(nagyForma, forma);
    // Equal under the prefix test means the same case fold: each character shares its form
    // with its fold.
    QString folds;
    for (uint c : eredeti) {
        const char32_t f = char32_t(u_foldCase(UChar32(c), U_FOLD_CASE_DEFAULT));
        folds += QString::fromUcs4(&f, 1);
    }
    EXPECT_EQ(data::hu::searchForm(folds).toUcs4(), forma);
    // And the prefix test agrees that they are equal.
    EXPECT_TRUE(data::startsWithHu(minden, folds));
}

// Where the search form merges no characters the test itself keeps apart, the index's
// candidates are the hits: checked against the classes of every code point.
TEST(HungarianCase, TheSearchFormIsExactOnlyWhereItMergesNothingMore) {
    std::unordered_map<UChar32, std::set<UChar32>> felsok, foldok;
    const auto forma = [](UChar32 c) { return u_toupper(u_foldCase(c, U_FOLD_CASE_DEFAULT)); };
    for (UChar32 x = 0; x <= 0x10FFFF; ++x) {
        felsok[forma(x)].insert(u_toupper(x));
        foldok[forma(x)].insert(u_foldCase(x, U_FOLD_CASE_DEFAULT));
    }
    int pontosFelso = 0, pontosFold = 0;
    for (UChar32 x = 1; x <= 0x10FFFF; ++x) {
        if (U_IS_SURROGATE(x)) continue;
        const char32_t c = char32_t(x), u = char32_t(u_toupper(x));
        const bool felso = data::hu::searchFormExactForUpper(QString::fromUcs4(&u, 1));
        ASSERT_EQ(felso, felsok[forma(UChar32(u))] == std::set<UChar32>{UChar32(u)}) << x;
        const bool fold = data::hu::searchFormExactForFold(QString::fromUcs4(&c, 1));
        ASSERT_EQ(fold, foldok[forma(x)].size() == 1) << x;
        pontosFelso += felso;
        pontosFold += fold;
    }
    EXPECT_GT(pontosFelso, 0x10000);
    EXPECT_GT(pontosFold, 0x10000);

    struct Eset {
        const char* szoveg;
        bool felso, fold;
    };
    // K: the Kelvin sign folds to k but is its own upper case; ẞ folds to ß; ı upper-cases to I
    // but folds to itself.
    const Eset esetek[] = {
        {"bér", true, true},    {"SZE-2024", true, true}, {"kód", false, true}, {"straße", false, true},
        {"iroda", true, false}, {"σοφία", true, true},    {"", true, true},
    };
    for (const Eset& e : esetek) {
        const QString t = QString::fromUtf8(e.szoveg);
        EXPECT_EQ(data::hu::searchFormExactForUpper(data::upperHu(t)), e.felso) << e.szoveg;
        EXPECT_EQ(data::hu::searchFormExactForFold(t), e.fold) << e.szoveg;
    }
    // A lone surrogate is never taken as exact.
    EXPECT_FALSE(data::hu::searchFormExactForUpper(QString(QChar(0xD800))));
}

TEST(HungarianCase, PrefixTestIgnoresCaseOnly) {
    struct Case {
        const char* text;
        const char* prefix;
        bool starts;
    };
    const Case cases[] = {
        {"ABszolút", "ab", true}, {"aBc", "AB", true},  {"Árvíz", "ár", true}, {"ŐRZŐ", "őr", true},
        {"Árvíz", "ar", false},   {"ab", "abc", false}, {"xab", "ab", false},  {"bármi", "", true},
        {"ö", "ő", false},        {"ŰR", "űr", true},
    };
    for (const auto& c : cases) {
        const QString t = QString::fromUtf8(c.text), p = QString::fromUtf8(c.prefix);
        EXPECT_EQ(data::startsWithHu(t, p), c.starts) << c.text << " / " << c.prefix;
        const QByteArray tu = t.toUtf8(), pu = p.toUtf8();
        EXPECT_EQ(data::hu::startsWithUtf8(tu.constData(), int(tu.size()), pu.constData(), int(pu.size())),
                  c.starts)
            << c.text << " / " << c.prefix;
    }
}

TEST(HungarianCase, CharCountCountsCharactersNotBytes) {
    EXPECT_EQ(data::hu::charCount(QString::fromUtf8("őőő")), 3);
    EXPECT_EQ(data::hu::charCount(QString()), 0);
    EXPECT_EQ(data::hu::charCount(QString::fromUtf8("a\U0001F600b")), 3); // outside the BMP
}

// The same rules inside SQLite, as every connection registers them.
class HungarianSql : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
        data::hu::registerSqlFunctions(h);
        dbtest::run(h, "CREATE TABLE t (id INTEGER PRIMARY KEY, s TEXT)");
    }
    void TearDown() override { sqlite3_close(h); }
    void fill(const QStringList& values) {
        for (const QString& v : values)
            dbtest::run(h, "INSERT INTO t (s) VALUES (" + dbtest::lit(v) + ")");
    }
    sqlite3* h = nullptr;
};

TEST_F(HungarianSql, CollationHuOrdersAnIndexLikeCompareHu) {
    const QStringList words = {"Zebra", "csiga", "Cukor", "dinnye", "alma", "Álom", "öröm", "Oroszlán"};
    fill(words);
    dbtest::run(h, "CREATE INDEX t_s ON t (s COLLATE HU)");
    QStringList expected = words;
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return data::compareHu(a, b) < 0; });
    EXPECT_EQ(dbtest::column(h, "SELECT s FROM t ORDER BY s COLLATE HU"), expected);
    EXPECT_EQ(dbtest::column(h, "SELECT s FROM t INDEXED BY t_s ORDER BY s COLLATE HU"), expected);
    // Equality under the collation ignores case only.
    EXPECT_EQ(dbtest::scalar(h, "SELECT count(*) FROM t WHERE s = 'CSIGA' COLLATE HU").toLongLong(), 1);
    EXPECT_EQ(dbtest::scalar(h, "SELECT count(*) FROM t WHERE s = 'orom' COLLATE HU").toLongLong(), 0);
}

TEST_F(HungarianSql, UpperLowerAndPrefixFunctions) {
    EXPECT_EQ(dbtest::scalar(h, "SELECT upper('árvíztűrő tükörfúrógép')").toString(),
              QString::fromUtf8("ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"));
    EXPECT_EQ(dbtest::scalar(h, "SELECT UPPER('őz')").toString(), QString::fromUtf8("ŐZ"));
    EXPECT_EQ(dbtest::scalar(h, "SELECT lower('ÁRVÍZTŰRŐ')").toString(), QString::fromUtf8("árvíztűrő"));
    EXPECT_TRUE(dbtest::scalar(h, "SELECT upper(NULL)").isNull());
    EXPECT_EQ(dbtest::scalar(h, "SELECT hu_prefix('Árvíztűrő', 'ÁRV')").toLongLong(), 1);
    EXPECT_EQ(dbtest::scalar(h, "SELECT hu_prefix('Árvíztűrő', 'arv')").toLongLong(), 0);
    EXPECT_EQ(dbtest::scalar(h, "SELECT hu_prefix(NULL, 'a')").toLongLong(), 0);
}

} // namespace
