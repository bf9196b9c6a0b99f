#include "app/inditas.h"
#include "app/kerekforditas.h"
#include "app/tfrm_main.h"
#include "support/testsupport.h"
#include "ui/beall.h"
#include "ui/inifile.h"
#include "ui/tfrm_adatbazisnyitbde.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
};

// Presses a button of the chooser as soon as it shows.
void chooserPress(const char* button, int row = 0, QStringList* seen = nullptr, QString* title = nullptr) {
    onNextModal([=](QWidget* w) {
        auto* dlg = qobject_cast<Tfrm_AdatbazisNyitBDE*>(w);
        ASSERT_NE(dlg, nullptr);
        if (seen)
            for (int i = 0; i < dlg->ListBox1->count(); ++i) *seen << dlg->ListBox1->item(i)->text();
        if (title) *title = dlg->windowTitle();
        dlg->ListBox1->setCurrentRow(row);
        QTest::mouseClick(dlg->findChild<QPushButton*>(button), Qt::LeftButton);
    });
}

TEST_F(MainWindowTest, FirstStartShowsTheChooserAndOpensTheTestDatabase) {
    QStringList names;
    QString title;
    chooserPress("Button1", 0, &names, &title);
    Tfrm_Main w;
    ASSERT_FALSE(w.vege());
    EXPECT_EQ(names, (QStringList{"1. Teszt adatbázis", "2. Éles adatbázis"}));
    EXPECT_EQ(title, "Velmora program adatbázis választás");
    EXPECT_EQ(w.windowTitle(), "Velmora: [Minta Iroda Kft.]");
    EXPECT_TRUE(Beall.Rendszergazda);
    EXPECT_TRUE(Beall.Torzsszerkeszt);
    ASSERT_NE(w.Tbl(), nullptr);
    EXPECT_GT(w.Tbl()->recordCount(), 0);

    Beall.TeljesKep = false;
    Beall.Bal = 20;
    Beall.Felul = 30;
    Beall.Szeles = 700;
    Beall.Magas = 500;
    w.show();
    EXPECT_EQ(w.Tbl()->indexFieldNames(), "doksi_id");
    EXPECT_EQ(w.size(), QSize(700, 500));
    w.close();

    ui::IniFile ini(IniFajl);
    EXPECT_EQ(ini.readString("Alapertek", "TeljesKep"), "0");
    EXPECT_EQ(ini.readInteger("Alapertek", "Szeles", 0), 700);
    EXPECT_EQ(ini.readInteger("Alapertek", "Betumeret", 0), 9);
    EXPECT_TRUE(ini.valueExists("Archiv", "MentesDatum"));
}

TEST_F(MainWindowTest, CancelledChooserEndsAndWritesOnlyTheDefaults) {
    chooserPress("Button2");
    Tfrm_Main w;
    EXPECT_TRUE(w.vege());
    EXPECT_TRUE(w.Megszakitva);
    w.close();
    ui::IniFile ini(IniFajl);
    EXPECT_EQ(ini.sections(), QStringList{"Adatbazis"});
    EXPECT_EQ(ini.keys("Adatbazis"), (QStringList{"ConStr1", "ConStr2"}));
}

TEST_F(MainWindowTest, ChooserOkRefusesAMissingFolderButDoubleClickAccepts) {
    Tfrm_AdatbazisNyitBDE dlg;
    dlg.setEntries({"Nincs"}, {"Nincs;/nincs/ilyen/mappa;"});
    QSignalSpy accepted(&dlg, &QDialog::accepted);
    dlg.Button1->click();
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(dialogs.texts(), QStringList{"Nem létező adatbázis mappa"});
    emit dlg.ListBox1->itemDoubleClicked(dlg.ListBox1->item(0));
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dlg.selectedIndex(), 0);
}

TEST_F(MainWindowTest, FolderWithoutDatabaseDeclinedFallsBackToTheDefault) {
    QDir().mkpath(AdatMappa);
    inditas::AlapAdatbazisokLetrehoz();
    TempFolder empty;
    {
        ui::IniFile ini(IniFajl);
        ini.writeString("Adatbazis", "ConStr1", "Üres;" + empty.path() + ";");
    }
    dialogs.answers = {false};
    chooserPress("Button1");
    Tfrm_Main w;
    ASSERT_FALSE(w.vege());
    EXPECT_EQ(Beall.AdatbazisMappa, UtvonalOsszefuz(AdatMappa, "Data"));
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba),
              QStringList{"Nem létező adatbázis mappa, alapértelmezés visszaállítva."});
    EXPECT_FALSE(data::Database::exists(empty.path()));
}

TEST(WheelTranslation, OneNotchIsOneArrowKeyForTheFocusedControl) {
    struct KeyLog : QWidget {
        QList<int> keys;
        void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
    } target;
    target.setFocusPolicy(Qt::StrongFocus);
    target.show();
    QApplication::setActiveWindow(&target);
    target.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&target));

    KerekForditas filter;
    qApp->installEventFilter(&filter);
    auto wheel = [&](int dy) {
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&target, &e);
    };
    wheel(120);
    wheel(-120);
    wheel(-60);  // half a notch: nothing yet
    wheel(-60);
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(target.keys, (QList<int>{Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}));
}

} // namespace
