// The "Súgó" menu's targets and the two information windows.
#include "support/testsupport.h"
#include "ui/beall.h"
#include "ui/informacio.h"
#include "ui/inifile.h"
#include "ui/tfrm_nevjegy.h"
#include "ui/tfrm_readme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Creates the parent folders and writes a one-byte file. Only when rights are given does it add
// them to the existing permissions, after closing the file.
void fajl(const QString& path, QFileDevice::Permissions jog = {}) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    if (jog) f.setPermissions(f.permissions() | jog);
}

TEST(SugoFajl, ProgramFolderFirstThenTheInstalledCopy) {
    TempFolder tmp;
    const QString program = tmp.sub("program"), bin = tmp.sub("usr/bin");
    QDir().mkpath(program);
    // Without pages beside the program: the installed layout's share folder.
    EXPECT_EQ(ui::SugoFajl(program, bin), tmp.sub("usr/share/velmora/Help/index.htm"));
    fajl(program + "/Help/index.htm");
    // Once pages exist beside the program, they win over the installed copy.
    EXPECT_EQ(ui::SugoFajl(program, bin), program + "/Help/index.htm");
}

TEST(SugoFajl, F1OpensTheProgramFoldersPagesAlsoInThePortableLayout) {
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    fajl(ProgramMappa + "/Help/index.htm");
    // Portable: the configuration file beside the program makes it the data folder too.
    ui::IniFile(ProgramMappa + "/Velmora.ini").writeInteger("Alapertek", "Betumeret", 9);
    ASSERT_TRUE(HordozhatoEllenoriz());
    fajl(AdatMappa + "/Data/Help/index.htm"); // never the data folder's
    // Help is recorded as one opened target, built from the program folder even though the data
    // folder holds pages as well.
    ui::Sugo();
    EXPECT_EQ(dialogs.opened, QStringList{QDir(ProgramMappa).filePath("Help/index.htm")});
}

TEST(ShellCelok, WebPageAndMail) {
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    ui::Honlap();
    ui::Level();
    // Each call opens exactly one target: the first is a web page and the second a mail link.
    ASSERT_EQ(dialogs.opened.size(), 2);
    EXPECT_EQ(ui::ShellCel(dialogs.opened[0]).scheme(), "https");
    EXPECT_EQ(dialogs.opened[1], "mailto:info@quorvel.hu?subject=Velmora%20program");
    EXPECT_EQ(ui::ShellCel(dialogs.opened[1]).scheme(), "mailto");
}

TEST(Ujdonsag, StartsOnlyAnExistingProgram) {
    struct Eset {
        const char* nev;
        bool letrehoz;
        QFileDevice::Permissions jog;
        bool indul;
    };
    const Eset esetek[] = {
        {"nincs", false, {}, false},
        {"nem futtatható", true, {}, false},
        {"futtatható", true, QFileDevice::ExeOwner, true},
    };
    // Each case gets fresh folders and a fresh record of opened targets, so nothing carries over
    // between cases. The program starts only when the file exists and has the owner's execute
    // right.
    for (const Eset& e : esetek) {
        TempProgramFolders folders;
        ScriptedDialogs dialogs;
        if (e.letrehoz) fajl(ProgramMappa + "/Ujdonsag", e.jog);
        fajl(ProgramMappa + "/Ujdonsag.exe", QFileDevice::ExeOwner); // not the Linux program's name
        ui::Ujdonsag();
        EXPECT_EQ(dialogs.opened, e.indul ? QStringList{ProgramMappa + "/Ujdonsag"} : QStringList{}) << e.nev;
    }
}

TEST(Readme, FixedTextInOrderAndOnlyItsPlaceIsStored) {
    TempProgramFolders folders;
    Beall.Betumeret = 12;
    Tfrm_Readme w;
    EXPECT_EQ(w.windowTitle(), "Fontos információk");
    EXPECT_TRUE(w.Memo1->isReadOnly());
    EXPECT_TRUE(QFontInfo(w.Memo1->font()).fixedPitch());
    const QString t = w.Memo1->toPlainText();
    QStringList sorrend = {"Velmora program", "Fontos információk", "rendszergazda",
                           "kelvoru",         "kis- és nagybetű",   "1. Felhasználási feltételek",
                           "2. Hardver",      "hálózati",           "több példány",
                           "Elérhetőség"};
    qsizetype hol = -1;
    // Each phrase must be found after the previous one. hol keeps the furthest position so far, so
    // a missing phrase (index -1) fails its own check without resetting the search for the next
    // phrase.
    for (const QString& s : sorrend) {
        const qsizetype i = t.indexOf(s, hol + 1);
        EXPECT_GT(i, hol) << s.toStdString();
        hol = std::max(hol, i);
    }
    w.show();
    QApplication::processEvents();
    EXPECT_NE(w.Memo1->font().pointSize(), 12); // keeps its own font
    w.move(120, 80);
    // Closing stores Left and Top but no Width.
    w.close();
    const ui::IniFile ini(IniFajl);
    EXPECT_TRUE(ini.valueExists("frm_Readme", "Left"));
    EXPECT_TRUE(ini.valueExists("frm_Readme", "Top"));
    EXPECT_FALSE(ini.valueExists("frm_Readme", "Width"));
}

TEST(Nevjegy, VersionOnItsOwnLineUnderTheName) {
    TempProgramFolders folders;
    Beall.Betumeret = 10;
    Tfrm_Nevjegy w;
    EXPECT_EQ(w.windowTitle(), "Névjegy");
    // The name and the version sit on separate lines of one right-aligned label.
    EXPECT_EQ(w.ProductName->text(), "Velmora\nV4.0.1.136");
    EXPECT_TRUE(w.ProductName->alignment() & Qt::AlignRight);
    EXPECT_EQ(w.Elerhetoseg->text(), "Elérhetőség");
    EXPECT_TRUE(w.OKButton->isDefault());
    w.show();
    QApplication::processEvents();
    // The dialog's font follows the configured size of 10, and equal minimum and maximum sizes
    // keep the window from being resized.
    EXPECT_EQ(w.font().pointSize(), 10);
    EXPECT_EQ(w.minimumSize(), w.maximumSize()); // fixed size
    // Return acts on the default OK button and hides the window.
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    // Nothing is stored.
    EXPECT_FALSE(ui::IniFile(IniFajl).sectionExists("frm_Nevjegy"));
}

} // namespace
