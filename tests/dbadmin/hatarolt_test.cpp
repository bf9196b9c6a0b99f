// The export window as a user drives it.
#include "data/table.h"
#include "dbadmin/exportalas.h"
#include "dbadmin/kodlap1250.h"
#include "dbadmin/tfrm_hatarolt.h"
#include "support/testsupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace dbadmin;
using namespace testing_support;

namespace {

// Three documents in id order. The working folder is switched to the temp folder so that relative
// file names land there; TearDown restores it, otherwise later tests would keep working in a
// folder that has been deleted.
class HataroltTest : public ::testing::Test {
protected:
    void SetUp() override {
        t = std::make_unique<data::Table>(tdb.db(), QStringLiteral("doksi"));
        t->setIndexFieldNames(QStringLiteral("doksi_id"));
        t->open();
        for (const char* id : {"A1", "B2", "C3"}) {
            t->insert();
            t->setValue("doksi_id", id);
            t->setValue("tema", QStringLiteral("téma ") + id);
            t->post();
        }
        regi = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override { QDir::setCurrent(regi); }

    // Only the two fields A and B of the rules' examples.
    static void KetMezo(Tfrm_Hatarolt& w) {
        w.Button5->click();
        for (int i = 0; i < w.CheckListBox1->count(); ++i)
            if (w.CheckListBox1->item(i)->text() == "doksi_id" || w.CheckListBox1->item(i)->text() == "tema")
                w.CheckListBox1->item(i)->setCheckState(Qt::Checked);
    }

    TempProgramFolders folders;
    TempDatabase tdb;
    TempFolder dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<data::Table> t;
    QString regi;
};

TEST_F(HataroltTest, OpensWithEveryFieldCheckedAndTheDefaultChoices) {
    Tfrm_Hatarolt w(*t, QString());
    EXPECT_EQ(w.windowTitle(), "Határolt szöveg export");
    // The list holds 30 fields, starting with "doksi" and ending with "terulet_nev", and all of
    // them are checked at first.
    ASSERT_EQ(w.CheckListBox1->count(), 30);
    EXPECT_EQ(w.CheckListBox1->item(0)->text(), "doksi");
    EXPECT_EQ(w.CheckListBox1->item(29)->text(), "terulet_nev");
    EXPECT_EQ(w.Beallitas().mezok.size(), 30);
    EXPECT_EQ(w.hatarolok->checkedId(), 0);
    EXPECT_EQ(w.jelolok->checkedButton()->text(), "Semmi");
    // With no name passed in, the window proposes a generated name ending in File001.csv.
    EXPECT_TRUE(w.Edit1->text().endsWith("File001.csv"));
    // The stop button is only enabled while an export runs.
    EXPECT_FALSE(w.Button3->isEnabled());
    w.Button5->click();
    EXPECT_TRUE(w.Beallitas().mezok.isEmpty());
    // Button4 checks every field again.
    w.Button4->click();
    EXPECT_EQ(w.Beallitas().mezok.size(), 30);
}

TEST_F(HataroltTest, TheMainWindowsNameLandsInTheWorkingFolderAndIsReported) {
    Tfrm_Hatarolt w(*t, QStringLiteral("Velmora.csv"));
    KetMezo(w);
    // The name is relative, so the file is written into the working folder set in SetUp.
    w.Button1->click();
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Info), QStringList{"Velmora.csv file kész."});
    QFile f(QDir(dir.path()).filePath("Velmora.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kodlap1250().kodol("ID;téma;\r\nA1;téma A1;\r\nB2;téma B2;\r\nC3;téma C3;\r\n"));
    // After a finished export the progress bar returns to 0 and the stop button is disabled again.
    EXPECT_EQ(w.ProgressBar1->value(), 0);
    EXPECT_FALSE(w.Button3->isEnabled());
}

TEST_F(HataroltTest, ReplacedCharactersAreCountedInTheCompletionMessage) {
    t->first();
    t->edit();
    t->setValue("tema", QStringLiteral("Ωμέγα"));
    t->post();
    Tfrm_Hatarolt w(*t, QStringLiteral("ki.txt"));
    KetMezo(w);
    w.Button1->click();
    // Each of the five letters is outside the code page, so the completion message adds a line
    // with the count 5.
    EXPECT_EQ(
        dialogs.texts(ui::UzenetFajta::Info),
        QStringList{"ki.txt file kész.\r\n5 karakter nem írható a windows-1250 kódlapon, helyette „?” áll."});
}

TEST_F(HataroltTest, MegallitStopsBeforeTheNextRowAndTheHeaderIsStillWritten) {
    Tfrm_Hatarolt w(*t, QStringLiteral("ki.csv"));
    KetMezo(w);
    // Pressed as soon as the export first lets the window handle input.
    QTimer::singleShot(0, &w, [&] {
        EXPECT_TRUE(w.Button3->isEnabled());
        w.Button3->click();
    });
    w.Button1->click();
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Info), QStringList{"ki.csv file kész."});
    QFile f(QDir(dir.path()).filePath("ki.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kodlap1250().kodol("ID;téma;\r\n"));
    // Position 0 shows that no row was passed before the stop.
    EXPECT_EQ(t->position(), 0);
}

TEST_F(HataroltTest, ClosingDuringAnExportStopsItAndClosesOnceTheFileIsWritten) {
    Tfrm_Hatarolt w(*t, QStringLiteral("ki.csv"));
    w.show();
    // Closing mid-export does not abandon the file: the export completes its stop, writes the
    // file, reports, and only then hides the window.
    QTimer::singleShot(0, &w, [&] { w.Button2->click(); });
    w.Button1->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("ki.csv")));
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Info), QStringList{"ki.csv file kész."});
}

TEST_F(HataroltTest, AnUnwritableFileIsReportedAndTheWindowStaysOpen) {
    // The "nincs" folder does not exist, so creating the file fails.
    Tfrm_Hatarolt w(*t, dir.sub("nincs/ki.csv"));
    w.show();
    w.Button1->click();
    const QStringList hibak = dialogs.texts(ui::UzenetFajta::Hiba);
    ASSERT_EQ(hibak.size(), 1);
    EXPECT_TRUE(hibak[0].startsWith("Hiba: ")) << hibak[0].toStdString();
    EXPECT_TRUE(w.isVisible());
    // After a failure Button1 is enabled again, so the user can retry.
    EXPECT_TRUE(w.Button1->isEnabled());
}

TEST_F(HataroltTest, OpenAfterwardsHandsTheFullPathToTheDesktopAndCloses) {
    Tfrm_Hatarolt w(*t, QStringLiteral("ki.xls"));
    w.show();
    // CheckBox4 makes the window hand the finished file's full path to the desktop, then close.
    w.CheckBox4->setChecked(true);
    w.Button1->click();
    EXPECT_EQ(dialogs.opened, QStringList{QDir(dir.path()).filePath("ki.xls")});
    EXPECT_TRUE(dialogs.texts().isEmpty()); // a spreadsheet has no completion message
    EXPECT_FALSE(w.isVisible());
}

TEST_F(HataroltTest, AnEmptyNameAsksForOneAndTheDefaultExtensionIsCsv) {
    Tfrm_Hatarolt w(*t, QString());
    w.Edit1->clear();
    // A cancelled file dialog returns an empty name, and the export is skipped without any
    // message.
    dialogs.files.push_back(QString()); // cancelled: nothing happens
    w.Button1->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    dialogs.files.push_back(dir.sub("valasztott"));
    w.Button1->click();
    // A chosen name without an extension gets .csv appended, and that name is shown in Edit1.
    EXPECT_EQ(w.Edit1->text(), dir.sub("valasztott.csv"));
    EXPECT_TRUE(QFile::exists(dir.sub("valasztott.csv")));
}

} // namespace
