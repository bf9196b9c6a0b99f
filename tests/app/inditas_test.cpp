/*
 * Tests the startup settings code: BeallitasokBetolt reads the ConStr entries from the ini file,
 * hands their names to a Valaszto callback and fills Beall from the chosen entry and the Alapertek
 * and Archiv sections, while BeallitasokMent writes window and archive state back.
 * HordozhatoEllenoriz moves AdatMappa and IniFajl into ProgramMappa when an ini file sits there.
 * AlapAdatbazisokLetrehoz builds the two default databases only when no ConStr entry exists yet,
 * and UresMappaKezel offers a database for an empty folder. Each test gets its own
 * TempProgramFolders and ScriptedDialogs, which record every message shown and answer questions
 * from a scripted list.
 */
#include "app/inditas.h"
#include "data/database.h"
#include "data/table.h"
#include "support/testsupport.h"
#include "ui/beall.h"
#include "ui/inifile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Records what BeallitasokBetolt passes to its Valaszto and returns answer: a list position, where
// -1 cancels the start.
struct Chooser {
    int answer = 0;
    // The names arrive as one newline-joined string and are split back here, so each element is
    // one offered entry.
    QStringList names;
    QStringList entries;
    QString title;
    int calls = 0;
    // The callback captures this, so the Chooser must outlive the BeallitasokBetolt call that uses
    // it.
    inditas::Valaszto fn() {
        return [this](const QString& n, const QStringList& e, const QString& t) {
            ++calls;
            names = n.split('\n');
            entries = e;
            title = t;
            return answer;
        };
    }
};

class StartupTest : public ::testing::Test {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    // Only the data folder is created; tests that need the default database folder beneath it make
    // it themselves.
    void SetUp() override { QDir().mkpath(AdatMappa); }
    QString dataFolder(const QString& name) { return UtvonalOsszefuz(AdatMappa, name); }
};

TEST_F(StartupTest, FirstStartWritesDefaultEntriesAndReadsDefaults) {
    ui::IniFile ini(IniFajl);
    Chooser c;
    // With the Data folder present the chosen default entry is accepted without the missing-folder
    // message, which lets the last check expect no dialogs at all.
    QDir().mkpath(dataFolder("Data"));
    ASSERT_TRUE(inditas::BeallitasokBetolt(ini, Beall, c.fn()));

    ui::IniFile reread(IniFajl);
    // Entries are stored as "name;folder;" and the defaults point at Data and Data_eles under
    // AdatMappa.
    EXPECT_EQ(reread.readString("Adatbazis", "ConStr1"), "1. Teszt adatbázis;" + dataFolder("Data") + ";");
    EXPECT_EQ(reread.readString("Adatbazis", "ConStr2"),
              "2. Éles adatbázis;" + dataFolder("Data_eles") + ";");
    EXPECT_EQ(c.names, (QStringList{"1. Teszt adatbázis", "2. Éles adatbázis"}));
    EXPECT_EQ(c.title, "Velmora program adatbázis választás");

    EXPECT_EQ(Beall.AdatbazisMappa, dataFolder("Data"));
    EXPECT_EQ(Beall.Betumeret, 9);
    EXPECT_TRUE(Beall.TeljesKep);
    EXPECT_EQ(Beall.Bal, 5);
    EXPECT_EQ(Beall.Felul, 5);
    EXPECT_EQ(Beall.Magas, 400);
    EXPECT_EQ(Beall.Szeles, 640);
    EXPECT_EQ(Beall.MentesUtvonal, dataFolder("Archiv")); // missing folder: default, no message
    // With no stored archive date the default is ten days before today.
    EXPECT_EQ(Beall.MentesDatum, QDate::currentDate().addDays(-10));
    EXPECT_TRUE(dialogs.shown.empty());
}

// An older Utvonal key replaces any existing ConStr1 with an entry pointing at its folder, is
// removed, and no second default entry is added beside it.
TEST_F(StartupTest, OlderUtvonalBecomesFirstEntryAndNoSecondIsAdded) {
    {
        ui::IniFile ini(IniFajl);
        ini.writeString("Adatbazis", "Utvonal", "/srv/iroda");
        ini.writeString("Adatbazis", "ConStr1", "Régi;/regi;");
    }
    ui::IniFile ini(IniFajl);
    Chooser c;
    ASSERT_TRUE(inditas::BeallitasokBetolt(ini, Beall, c.fn()));
    ui::IniFile reread(IniFajl);
    EXPECT_EQ(reread.readString("Adatbazis", "ConStr1"), "1. Éles adatbázis;/srv/iroda;");
    EXPECT_FALSE(reread.valueExists("Adatbazis", "Utvonal"));
    EXPECT_FALSE(reread.valueExists("Adatbazis", "ConStr2"));
    // /srv/iroda does not exist: the default folder is used, with the message.
    EXPECT_EQ(dialogs.texts(), QStringList{"Nem létező adatbázis mappa, alapértelmezés visszaállítva."});
    EXPECT_EQ(Beall.AdatbazisMappa, dataFolder("Data"));
}

// Keys run from ConStr1 to ConStr25: the missing ConStr2 is skipped without being written, and
// ConStr26 is never offered.
TEST_F(StartupTest, GapsAreSkippedAndEntriesPast25AreNeverRead) {
    TempFolder third;
    {
        ui::IniFile ini(IniFajl);
        ini.writeString("Adatbazis", "ConStr1", "Első;/nincs/ilyen;");
        ini.writeString("Adatbazis", "ConStr3", "Harmadik;" + third.path() + ";");
        ini.writeString("Adatbazis", "ConStr26", "Huszonhatodik;/x;");
    }
    ui::IniFile ini(IniFajl);
    Chooser c;
    // The answer is a position in the offered list, so 1 picks ConStr3 here, not ConStr2; the
    // missing folder of the unchosen ConStr1 brings no message.
    c.answer = 1;
    ASSERT_TRUE(inditas::BeallitasokBetolt(ini, Beall, c.fn()));
    EXPECT_EQ(c.names, (QStringList{"Első", "Harmadik"}));
    EXPECT_EQ(Beall.AdatbazisMappa, third.path());
    EXPECT_FALSE(ui::IniFile(IniFajl).valueExists("Adatbazis", "ConStr2"));
}

TEST_F(StartupTest, CancelledChoiceReadsNothingMore) {
    {
        ui::IniFile ini(IniFajl);
        ini.writeString("Alapertek", "Betumeret", "11");
    }
    ui::IniFile ini(IniFajl);
    Chooser c;
    c.answer = -1;
    EXPECT_FALSE(inditas::BeallitasokBetolt(ini, Beall, c.fn()));
    // Cancelling leaves Beall as the fixture gave it, so the stored font size 11 is never read.
    EXPECT_EQ(Beall.Betumeret, 0);
    EXPECT_TRUE(Beall.AdatbazisMappa.isEmpty());
}

// A non-numeric size and an unparsable date fall back to their defaults, while "0" reads as false
// and 3000 is kept as written.
TEST_F(StartupTest, UnreadableValuesTakeTheirDefaults) {
    QDir().mkpath(dataFolder("Data"));
    {
        ui::IniFile ini(IniFajl);
        ini.writeString("Alapertek", "Betumeret", "nagy");
        ini.writeString("Alapertek", "TeljesKep", "0");
        ini.writeString("Alapertek", "Bal", "3000");
        ini.writeString("Archiv", "MentesDatum", "tegnap");
    }
    ui::IniFile ini(IniFajl);
    Chooser c;
    ASSERT_TRUE(inditas::BeallitasokBetolt(ini, Beall, c.fn()));
    EXPECT_EQ(Beall.Betumeret, 9);
    EXPECT_FALSE(Beall.TeljesKep);
    EXPECT_EQ(Beall.Bal, 3000); // no check against the screen
    EXPECT_EQ(Beall.MentesDatum, QDate::currentDate().addDays(-10));
}

TEST_F(StartupTest, SaveWritesStateAndArchiveSettings) {
    Beall.TeljesKep = false;
    Beall.Betumeret = 10;
    Beall.MentesUtvonal = "/arch";
    Beall.MentesDatum = QDate(2026, 12, 1);
    ui::IniFile ini(IniFajl);
    // The four numbers land in Bal, Felul, Magas and Szeles, in that order, as the checks below
    // show.
    inditas::BeallitasokMent(ini, Beall, 7, 8, 500, 900);
    ui::IniFile reread(IniFajl);
    // Booleans are stored as "0" or "1" text.
    EXPECT_EQ(reread.readString("Alapertek", "TeljesKep"), "0");
    EXPECT_EQ(reread.readInteger("Alapertek", "Betumeret", 0), 10);
    EXPECT_EQ(reread.readInteger("Alapertek", "Bal", 0), 7);
    EXPECT_EQ(reread.readInteger("Alapertek", "Felul", 0), 8);
    EXPECT_EQ(reread.readInteger("Alapertek", "Magas", 0), 500);
    EXPECT_EQ(reread.readInteger("Alapertek", "Szeles", 0), 900);
    EXPECT_EQ(reread.readString("Archiv", "MentesUtvonal"), "/arch");
    EXPECT_EQ(reread.readDate("Archiv", "MentesDatum", {}), QDate(2026, 12, 1));
}

TEST_F(StartupTest, PortableLayoutUsesTheProgramFolder) {
    // Without an ini file beside the program the normal layout stays; an empty file is enough to
    // switch.
    EXPECT_FALSE(HordozhatoEllenoriz());
    QFile f(UtvonalOsszefuz(ProgramMappa, "Velmora.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(HordozhatoEllenoriz());
    EXPECT_EQ(AdatMappa, ProgramMappa);
    EXPECT_EQ(IniFajl, UtvonalOsszefuz(ProgramMappa, "Velmora.ini"));
}

// The test database gets sample content, including an administrator user with both rights set to
// "I", while the live one has an empty doksi table, one beallit row with vanbelep "N" and one
// tulajdonos row.
TEST_F(StartupTest, VeryFirstStartCreatesTheTwoDefaultDatabases) {
    inditas::AlapAdatbazisokLetrehoz();
    ASSERT_TRUE(data::Database::exists(dataFolder("Data")));
    ASSERT_TRUE(data::Database::exists(dataFolder("Data_eles")));

    data::Database teszt;
    teszt.open(dataFolder("Data"));
    data::Table doksi(teszt, "doksi.DB");
    doksi.open();
    EXPECT_GE(doksi.recordCount(), 150);
    data::Table users(teszt, "felhasznalo.DB");
    users.open();
    ASSERT_TRUE(users.locate("felhasznalo", "rendszergazda"));
    EXPECT_EQ(users.value("rendszergazda").toString(), "I");
    EXPECT_EQ(users.value("torzsszerkeszt").toString(), "I");

    data::Database eles;
    eles.open(dataFolder("Data_eles"));
    data::Table ures(eles, "doksi.DB");
    ures.open();
    EXPECT_EQ(ures.recordCount(), 0);
    data::Table beallit(eles, "beallit.DB");
    beallit.open();
    ASSERT_EQ(beallit.recordCount(), 1);
    EXPECT_EQ(beallit.value("vanbelep").toString(), "N");
    data::Table tulaj(eles, "tulajdonos.DB");
    tulaj.open();
    EXPECT_EQ(tulaj.recordCount(), 1);
}

// Any ConStr key, even one past the defaults, marks a start as not the first.
TEST_F(StartupTest, NotTheFirstStartCreatesNothing) {
    ui::IniFile(IniFajl).writeString("Adatbazis", "ConStr3", "3. Másik;/valahol;");
    inditas::AlapAdatbazisokLetrehoz();
    EXPECT_FALSE(QDir(dataFolder("Data")).exists());
    EXPECT_FALSE(QDir(dataFolder("Data_eles")).exists());
}

// An empty configuration file beside the program: the first start makes the two databases
// there, and the chooser's entries point at them.
TEST_F(StartupTest, PortableFirstStartCreatesTheDatabasesBesideTheProgram) {
    QFile f(UtvonalOsszefuz(ProgramMappa, "Velmora.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The portable switch must happen before the databases are made, so that they land in
    // ProgramMappa and the entries written on load point there.
    ASSERT_TRUE(HordozhatoEllenoriz());
    inditas::AlapAdatbazisokLetrehoz();
    EXPECT_TRUE(data::Database::exists(UtvonalOsszefuz(ProgramMappa, "Data")));
    EXPECT_TRUE(data::Database::exists(UtvonalOsszefuz(ProgramMappa, "Data_eles")));
    ui::IniFile ini(IniFajl);
    TBeall beall;
    QString elso;
    ASSERT_TRUE(
        inditas::BeallitasokBetolt(ini, beall, [&](const QString&, const QStringList& e, const QString&) {
            elso = e.value(0);
            return 0;
        }));
    EXPECT_EQ(beall.AdatbazisMappa, UtvonalOsszefuz(ProgramMappa, "Data"));
    // Both default folders exist, so choosing the first entry shows no message.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StartupTest, EmptyFolderIsOfferedANewDatabase) {
    TempFolder empty;
    // Answers are used in order: "No" leaves the folder empty and returns false, "Yes" creates a
    // database and returns true, and each call asks once.
    dialogs.answers = {false};
    EXPECT_FALSE(inditas::UresMappaKezel(empty.path()));
    EXPECT_FALSE(data::Database::exists(empty.path()));
    dialogs.answers = {true};
    EXPECT_TRUE(inditas::UresMappaKezel(empty.path()));
    EXPECT_TRUE(data::Database::exists(empty.path()));
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Kerdes).size(), 2);
}

} // namespace
