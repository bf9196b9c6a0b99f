/*
 * Checks ui::IniFile against files in a temporary folder, comparing both what the class reads back
 * and the exact bytes it leaves on disk. writeRaw and readRaw bypass the class, so a test can
 * start from a hand-made file, including one in an older code page, and inspect the result. The
 * cases cover case-insensitive lookup that keeps spelling and order, and number, flag and date
 * parsing with defaults. They also cover key deletion, encoding and the error raised for a path
 * that cannot be written.
 */
#include "support/testsupport.h"
#include "ui/inifile.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

using namespace testing_support;
using ui::IniError;
using ui::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    TempFolder dir;
    QString path = dir.sub("Velmora.ini");

    // Writes the bytes unchanged; the file is closed when f goes out of scope.
    void writeRaw(const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns an empty array when the file cannot be opened, for example before anything was
    // written.
    QByteArray readRaw() {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, SectionsAndKeysKeepTheirOrderAndMatchWithoutCase) {
    writeRaw("; megjegyzés\n[Adatbazis]\nConStr1=Egy;/a;\n\n[frm_Datum]\nLeft=3\n");
    IniFile ini(path);
    // Section names match regardless of case, so both writes land in the existing section. The
    // second write replaces ConStr1's value but keeps its spelling, and the new key follows it.
    ini.writeString("ADATBAZIS", "ConStr2", "Kettő;/b;");
    ini.writeString("adatbazis", "constr1", "Első;/a;");
    // A new section is appended after the others, with a blank line before it.
    ini.writeInteger("Alapertek", "Betumeret", 10);

    EXPECT_EQ(ini.sections(), (QStringList{"Adatbazis", "frm_Datum", "Alapertek"}));
    EXPECT_EQ(ini.keys("adatbazis"), (QStringList{"ConStr1", "ConStr2"}));
    EXPECT_EQ(ini.readString("Adatbazis", "CONSTR1"), "Első;/a;");
    EXPECT_TRUE(ini.sectionExists("FRM_DATUM"));
    EXPECT_FALSE(ini.valueExists("frm_Datum", "Top"));
    // The comment and the blank line between sections survive, keys keep their spelling.
    EXPECT_EQ(readRaw(), QByteArray("; megjegyzés\n[Adatbazis]\nConStr1=Első;/a;\nConStr2=Kettő;/b;\n\n"
                                    "[frm_Datum]\nLeft=3\n\n[Alapertek]\nBetumeret=10\n"));
}

TEST_F(IniFileTest, SeveralObjectsOnOneFileSeeEachOthersWrites) {
    // Two objects on one path: a write through either one must be visible to the other at once.
    IniFile a(path), b(path);
    a.writeString("S", "K", "egy");
    EXPECT_EQ(b.readString("S", "K"), "egy");
    b.writeString("S", "K", "kettő");
    EXPECT_EQ(a.readString("S", "K"), "kettő");
}

struct ValueCase {
    const char* stored; // nullptr: the key is missing
    int integer;        // read with default -7
    bool boolean;       // read with default true
};

class IniValueTest : public IniFileTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(IniValueTest, IntegersAndBooleansFallBackToTheirDefault) {
    const ValueCase& c = GetParam();
    IniFile ini(path);
    // Another key keeps the section present, so the missing case tests a missing key rather than a
    // missing section.
    ini.writeString("Alapertek", "Masik", "1");
    if (c.stored) ini.writeString("Alapertek", "Ertek", QString::fromUtf8(c.stored));
    EXPECT_EQ(ini.readInteger("Alapertek", "Ertek", -7), c.integer);
    EXPECT_EQ(ini.readBool("Alapertek", "Ertek", true), c.boolean);
}

// Surrounding spaces are ignored, so ' 640 ' gives 640, but any other non-integer text, empty
// included, gives the default. As a flag, 0 is false and any other integer is true, while
// unparsable text keeps the default true.
INSTANTIATE_TEST_SUITE_P(Cases, IniValueTest,
                         ::testing::Values(ValueCase{nullptr, -7, true},  //
                                           ValueCase{"0", 0, false},      //
                                           ValueCase{"1", 1, true},       //
                                           ValueCase{"2", 2, true},       //
                                           ValueCase{"-1", -1, true},     //
                                           ValueCase{" 640 ", 640, true}, //
                                           ValueCase{"", -7, true},       //
                                           ValueCase{"igen", -7, true},   //
                                           ValueCase{"12px", -7, true},   //
                                           ValueCase{"1.5", -7, true}));

TEST_F(IniFileTest, WritesIntegersBooleansAndDatesInTheirTextForm) {
    IniFile ini(path);
    ini.writeInteger("A", "Szam", -42);
    ini.writeBool("A", "Igaz", true);
    ini.writeBool("A", "Hamis", false);
    ini.writeDate("A", "Datum", QDate(2026, 3, 4));
    // Flags are stored as 1 and 0. A date is stored as a four-digit year, a two-digit month and a
    // two-digit day, each followed by a dot, with a space between the parts.
    EXPECT_EQ(readRaw(), QByteArray("[A]\nSzam=-42\nIgaz=1\nHamis=0\nDatum=2026. 03. 04.\n"));
    EXPECT_FALSE(ini.readBool("A", "Hamis", true));
    // An empty QDate as the default shows that the value really comes from the file.
    EXPECT_EQ(ini.readDate("A", "Datum", {}), QDate(2026, 3, 4));
}

TEST_F(IniFileTest, DatesThatDoNotParseGiveTheDefault) {
    const QDate def(2000, 1, 2);
    IniFile ini(path);
    // Only the dotted year, month, day order parses, with or without the spaces. Dashes, day-first
    // order, month 13 and empty text all give the default.
    const struct {
        const char* stored;
        QDate expected;
    } cases[] = {{"2026. 12. 11.", QDate(2026, 12, 11)},
                 {"2026.12.11", QDate(2026, 12, 11)},
                 {"2026-12-11", def},
                 {"11.12.2026", def},
                 {"2026. 13. 01.", def},
                 {"", def}};
    for (const auto& c : cases) {
        ini.writeString("Archiv", "MentesDatum", QString::fromUtf8(c.stored));
        EXPECT_EQ(ini.readDate("Archiv", "MentesDatum", def), c.expected) << c.stored;
    }
    // A key that was never written also gives the default.
    EXPECT_EQ(ini.readDate("Archiv", "Nincs", def), def);
}

TEST_F(IniFileTest, DeleteKeyRemovesOnlyThatKey) {
    writeRaw("[Adatbazis]\nUtvonal=/regi\nConStr1=x\n[Masik]\nUtvonal=marad\n");
    IniFile ini(path);
    // Deletion matches section and key regardless of case and leaves the same key in other
    // sections alone.
    ini.deleteKey("adatbazis", "UTVONAL");
    EXPECT_FALSE(ini.valueExists("Adatbazis", "Utvonal"));
    EXPECT_EQ(ini.readString("Adatbazis", "Utvonal", "nincs"), "nincs");
    EXPECT_EQ(ini.readString("Adatbazis", "ConStr1"), "x");
    EXPECT_EQ(ini.readString("Masik", "Utvonal"), "marad");
    ini.deleteKey("Adatbazis", "NincsIlyen"); // nothing to delete is no failure
}

TEST_F(IniFileTest, WritesUtf8AndReadsAnOlderWindows1250File) {
    // "Éles adatbázis" and "árvíztűrő" in the Central European code page: ő and ű have no
    // Latin-1 form, so only a real windows-1250 reading gives them back.
    writeRaw("[Adatbazis]\r\nConStr1=1. \xC9les adatb\xE1zis;/adat;\r\nSzo=\xE1rv\xEDzt\xFBr\xF5\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Adatbazis", "ConStr1"), "1. Éles adatbázis;/adat;");
    EXPECT_EQ(ini.readString("Adatbazis", "Szo"), "árvíztűrő");

    // After a write the whole file is UTF-8 with plain line feeds, the lines read from the older
    // file included.
    ini.writeString("Adatbazis", "ConStr2", "2. Tűzőgép;/ő;");
    EXPECT_EQ(readRaw(), QString("[Adatbazis]\nConStr1=1. Éles adatbázis;/adat;\nSzo=árvíztűrő\n"
                                 "ConStr2=2. Tűzőgép;/ő;\n")
                             .toUtf8());
    // A new object reads the rewritten file back as UTF-8.
    EXPECT_EQ(IniFile(path).readString("Adatbazis", "Szo"), "árvíztűrő");
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenRaisesTheError) {
    // The parent of the file is a plain file, so no folder can hold it (root ignores modes).
    writeRaw("nem mappa");
    IniFile ini(path + "/Velmora.ini");
    EXPECT_EQ(ini.readInteger("frm_Datum", "Left", 10), 10); // reading a missing file is fine
    // Each write raises IniError instead of returning normally.
    EXPECT_THROW(ini.writeInteger("frm_Datum", "Left", 1), IniError);
    EXPECT_THROW(ini.writeString("S", "K", "v"), IniError);
}

TEST_F(IniFileTest, AValueStaysOnOneLine) {
    IniFile ini(path);
    // The line break inside the value must not start a line of its own. The section therefore
    // still has just K and L, and L reads back unchanged.
    ini.writeString("S", "K", "egy\r\nkettő");
    ini.writeString("S", "L", "x");
    EXPECT_EQ(ini.keys("S"), (QStringList{"K", "L"}));
    EXPECT_EQ(ini.readString("S", "L"), "x");
}

} // namespace
