// Screen texts of the free SQL window written out and read back.
#include "dbadmin/tfrm_sql.h"
#include "support/testsupport.h"
#include "ui/beall.h"
#include "ui/inifile.h"
#include "ui/lokalizacio.h"

#include <QAction>
#include <QFile>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace dbadmin;
using namespace testing_support;

namespace {

class LokalizacioTest : public ::testing::Test {
protected:
    // The dump file sits in the data folder. sorok() returns no lines when the file is missing and
    // drops empty lines.
    QString langIni() const { return UtvonalOsszefuz(AdatMappa, "lang.ini"); }
    QStringList sorok() const {
        QFile f(langIni());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    TempProgramFolders folders;
    TempDatabase tdb;
    ScriptedDialogs dialogs;
};

// The expected dump: the section header, then 15 key=value lines in a fixed order.
const QStringList kDump = {"[frm_SQL]",
                           "Caption=SQL lekérdezés",
                           "tsSQL.Caption=SQL",
                           "tsEredmeny.Caption=Eredmény",
                           "aUj.Caption=Új SQL file",
                           "aUj.Hint=Új SQL",
                           "aMegnyit.Caption=Megnyit",
                           "aMegnyit.Hint=SQL megnyitása",
                           "aMent.Caption=Mentés",
                           "aMent.Hint=SQL mentése",
                           "aExport.Caption=Export",
                           "aExport.Hint=Export",
                           "aBezar.Caption=Bezár",
                           "aBezar.Hint=Bezár",
                           "aFuttat.Caption=Futtat",
                           "aFuttat.Hint=SQL lekérdezés"};

TEST_F(LokalizacioTest, KiirWritesTheFifteenKeysInOrderOnceAndKeepsEditedValues) {
    {
        // The window sits in its own block so it is destroyed before the file is read.
        Tfrm_SQL w(tdb.db());
        ui::SzovegekAlkalmaz(&w, {"Velmora", "kiir"});
    }
    // The second dump must give the same 15 lines with no key repeated.
    EXPECT_EQ(sorok(), kDump);
    ui::IniFile ini(langIni());
    ini.writeString("frm_SQL", "tsEredmeny.Caption", "Result");
    ini.writeString("frm_SQL", "aFuttat.Caption", "");
    {
        Tfrm_SQL w(tdb.db());
        ui::SzovegekAlkalmaz(&w, {"Velmora", "kiir"});
    }
    QStringList vart = kDump;
    vart[3] = "tsEredmeny.Caption=Result"; // an edited text stays
    EXPECT_EQ(sorok(), vart);              // an emptied one is filled again
}

// Only the exact lowercase "kiir" as the second element dumps. Another case, a missing element or
// "kiir" further along all leave the file uncreated.
TEST_F(LokalizacioTest, OnlyTheExactFirstArgumentDumps) {
    Tfrm_SQL w(tdb.db());
    for (const QStringList& args :
         {QStringList{"Velmora", "KIIR"}, QStringList{"Velmora"}, QStringList{"Velmora", "x", "kiir"}})
        ui::SzovegekAlkalmaz(&w, args);
    EXPECT_FALSE(QFile::exists(langIni()));
}

TEST_F(LokalizacioTest, ALanguageFileRenamesTheResultPageWhenTheWindowIsShown) {
    const QString fajl = UtvonalOsszefuz(AdatMappa, "angol.ini");
    ui::IniFile ini(fajl);
    ini.writeString("frm_SQL", "tsEredmeny.Caption", "Result");
    // An empty value is present and applied as empty. aUj's entry sits in another section and is
    // ignored.
    ini.writeString("frm_SQL", "aFuttat.Hint", "");
    ini.writeString("masik", "aUj.Caption", "New");
    Beall.NyelviFajl = "angol.ini"; // relative: from the data folder
    Tfrm_SQL w(tdb.db());
    // The language file's texts are applied when the window is shown.
    w.show();
    EXPECT_EQ(w.Pg1->tabText(1), "Result");
    EXPECT_EQ(w.aFuttat->statusTip(), "");  // present but empty: emptied
    EXPECT_EQ(w.aFuttat->text(), "Futtat"); // missing: unchanged
    EXPECT_EQ(w.aUj->text(), "Új SQL file");
    EXPECT_EQ(w.windowTitle(), "SQL lekérdezés");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(LokalizacioTest, WithoutALanguageFileNothingChanges) {
    // With no language file set, showing the window keeps the built-in texts and writes no dump.
    Beall.NyelviFajl.clear();
    Tfrm_SQL w(tdb.db());
    w.show();
    EXPECT_EQ(w.Pg1->tabText(1), "Eredmény");
    EXPECT_FALSE(QFile::exists(langIni()));
}

} // namespace
