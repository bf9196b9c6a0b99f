/*
 * Table-driven and plain gtest checks of the text helpers in ui/szoveg.h. Each test feeds edge
 * inputs (empty, null, out-of-range or malformed) and compares the result with an exact string,
 * number or date. The field cases run through one parametrised test, where each MezoCase row
 * carries its separators, text, field number and expected field.
 */
#include "ui/szoveg.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// One row: any single character of separators splits text, and n counts fields from 1.
struct MezoCase {
    const char* separators;
    const char* text;
    int n;
    const char* expected;
};

class SzovegMezoTest : public ::testing::TestWithParam<MezoCase> {};

TEST_P(SzovegMezoTest, Field) {
    const MezoCase& c = GetParam();
    EXPECT_EQ(SzovegMezo(QString::fromUtf8(c.separators), QString::fromUtf8(c.text), c.n),
              QString::fromUtf8(c.expected))
        << c.text << " field " << c.n;
}

// The rows show these rules. A trailing separator makes field 3 of the first text empty. Fields
// past the end and field 0 give empty text. "a;;c" keeps its empty middle field. A leading
// separator makes field 1 empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SzovegMezoTest,
    ::testing::Values(MezoCase{";", "1. Teszt adatbázis;/adat/Data;", 1, "1. Teszt adatbázis"},
                      MezoCase{";", "1. Teszt adatbázis;/adat/Data;", 2, "/adat/Data"},
                      MezoCase{";", "1. Teszt adatbázis;/adat/Data;", 3, ""},
                      MezoCase{";", "1. Teszt adatbázis;/adat/Data;", 4, ""},
                      MezoCase{";", "nincs elválasztó", 1, "nincs elválasztó"},
                      MezoCase{";", "nincs elválasztó", 2, ""}, MezoCase{";", "a;;c", 2, ""},
                      MezoCase{";", "a;;c", 3, "c"}, MezoCase{";,", "a,b;c", 2, "b"},
                      MezoCase{";,", "a,b;c", 3, "c"}, MezoCase{";", "", 1, ""}, MezoCase{";", "a;b", 0, ""},
                      MezoCase{";", ";x", 1, ""}));

TEST(Szoveg, SorokOsszefuz) {
    EXPECT_EQ(SorokOsszefuz("első\nmásodik", "|"), "első|második");
    // CRLF counts as one break, and a trailing break adds no empty last part, while an empty
    // middle line further down is kept.
    EXPECT_EQ(SorokOsszefuz("első\r\nmásodik\r\n", "|"), "első|második");
    EXPECT_EQ(SorokOsszefuz("", "|"), "");
    EXPECT_EQ(SorokOsszefuz("egy", "|"), "egy");
    EXPECT_EQ(SorokOsszefuz("a\n\nb", "|"), "a||b");
}

TEST(Szoveg, SzovegVagyNullAndEmpty) {
    EXPECT_EQ(SzovegVagy(QVariant(), "alap"), "alap");
    EXPECT_EQ(SzovegVagy(QVariant(QMetaType(QMetaType::QString)), "alap"), "alap"); // null text
    // Null and invalid variants take the default, but an empty, non-null text is returned as it
    // is.
    EXPECT_EQ(SzovegVagy(QVariant(QStringLiteral("")), "alap"), "");
    EXPECT_EQ(SzovegVagy(QVariant(qint64(42)), "alap"), "42");
    EXPECT_EQ(SzovegVagy(QVariant(QDate(2026, 3, 4)), ""), "2026. 03. 04.");
}

TEST(Szoveg, SzamVagy) {
    EXPECT_EQ(SzamVagy(QVariant(), 7), 7);
    // An empty text gives 0 rather than the default. Blanks around a number are trimmed, and
    // non-numeric text falls back to the default.
    EXPECT_EQ(SzamVagy(QVariant(QStringLiteral("")), 7), 0);
    EXPECT_EQ(SzamVagy(QVariant(QStringLiteral(" 12 ")), 7), 12);
    EXPECT_EQ(SzamVagy(QVariant(qint64(-3)), 7), -3);
    EXPECT_EQ(SzamVagy(QVariant(QStringLiteral("abc")), 7), 7);
}

TEST(Szoveg, KarakterCsere) {
    EXPECT_EQ(KarakterCsere(QVariant(), ';', ','), "");
    EXPECT_EQ(KarakterCsere(QVariant(QStringLiteral("a;b;c")), ';', ','), "a,b,c");
}

TEST(Szoveg, SzovegTorol) {
    // Every "&" goes, both of "&&" included, which leaves the two spaces around it. In the next
    // case "aabb" becomes "abb", then "bb", where "ab" no longer occurs.
    EXPECT_EQ(SzovegTorol("&", "&Fájl && &Mentés"), "Fájl  Mentés");
    // A longer part loses its first character per round until it no longer occurs.
    EXPECT_EQ(SzovegTorol("ab", "aabb"), "bb");
    // An empty part removes nothing.
    EXPECT_EQ(SzovegTorol("", "abc"), "abc");
    EXPECT_EQ(SzovegTorol("x", ""), "");
}

TEST(Szoveg, KarakterSzam) {
    EXPECT_EQ(KarakterSzam(';', "a;b;;c"), 3);
    EXPECT_EQ(KarakterSzam(';', ""), 0);
}

TEST(Szoveg, ErtekValaszt) {
    EXPECT_EQ(ErtekValaszt(true, 1, 2), 1);
    EXPECT_EQ(ErtekValaszt<QString>(false, "a", "b"), "b");
}

TEST(Szoveg, DatumSzovegAndBack) {
    EXPECT_EQ(DatumSzoveg(QDate(2026, 12, 11)), "2026. 12. 11.");
    EXPECT_EQ(DatumSzoveg(QStringLiteral("2024-01-05")), "2024. 01. 05.");
    EXPECT_EQ(DatumSzoveg(QVariant()), "");
    EXPECT_EQ(DatumSzoveg(QDate()), "");
    EXPECT_EQ(DatumSzoveg(QStringLiteral("nem dátum")), "");

    // SzovegDatum accepts the DatumSzoveg form, the form without spaces, missing leading zeros and
    // a missing final dot. Impossible days, other layouts and empty text give an invalid QDate.
    EXPECT_EQ(SzovegDatum("2026. 12. 11."), QDate(2026, 12, 11));
    EXPECT_EQ(SzovegDatum("2026.12.11."), QDate(2026, 12, 11)); // older files
    EXPECT_EQ(SzovegDatum("2026. 2. 3"), QDate(2026, 2, 3));
    EXPECT_FALSE(SzovegDatum("2026. 02. 30.").isValid());
    EXPECT_FALSE(SzovegDatum("12/11/2026").isValid());
    EXPECT_FALSE(SzovegDatum("").isValid());
}

} // namespace
