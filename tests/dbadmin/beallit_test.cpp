// The settings dialog: Beall's three fields and the login requirement in `beallit`.
#include "data/table.h"
#include "dbadmin/tfrm_beallit.h"
#include "support/testsupport.h"
#include "ui/ablak.h"
#include "ui/beall.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Runs every test twice: with the `beallit` table holding its first row, and with it empty.
class Beallitasok : public ::testing::TestWithParam<bool> {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    TempDatabase tdb{GetParam()}; // with or without the initial `beallit` row

    // Known starting values, so the dialog's fields and any write-back can be checked.
    void SetUp() override {
        Beall.Rendszergazda = true;
        Beall.TeljesKep = true;
        Beall.AdatbazisMappa = "/adat/regi";
        Beall.MentesUtvonal = "/mentes/regi";
    }
    // The `beallit` rows as "key:vanbelep".
    QStringList sorok() {
        data::Table t(tdb.db(), "beallit.DB");
        t.open();
        QStringList out;
        // Each row as "key:vanbelep"; with an empty table the list is empty.
        for (t.first(); !t.eof(); t.next())
            out << t.value("beallit").toString() + ":" + t.value("vanbelep").toString();
        return out;
    }
    void futtat(std::function<void(Tfrm_Beallit&)> action) {
        // The settings open modally inside BeallitParancs. A wrong window is rejected so the test
        // cannot hang.
        onNextModal([action](QWidget* w) {
            auto* d = qobject_cast<Tfrm_Beallit*>(w);
            if (!d) {
                ADD_FAILURE() << "expected the settings, got " << w->objectName().toStdString();
                if (auto* x = qobject_cast<QDialog*>(w)) x->reject();
                return;
            }
            action(*d);
            if (d->isVisible()) d->reject();
        });
        dbadmin::BeallitParancs(nullptr, tdb.db());
    }
};

TEST_P(Beallitasok, OkStoresEverything) {
    const QStringList elotte = sorok();
    // The first browse button takes "/adat/uj". The second gets an empty answer, which counts as
    // cancel and leaves its field unchanged.
    dialogs.folders = {"/adat/uj", ""}; // the second browser is cancelled
    futtat([](Tfrm_Beallit& d) {
        EXPECT_EQ(d.windowTitle(), "Beállítások");
        EXPECT_EQ(d.PageControl1->tabText(0), "Általános");
        EXPECT_TRUE(d.CheckBox1->isChecked());
        EXPECT_EQ(d.Edit2->text(), "/adat/regi");
        EXPECT_EQ(d.Edit1->text(), "/mentes/regi");
        EXPECT_EQ(d.Label2->text(), "adatbázis elérési útvonala");
        EXPECT_EQ(d.Label1->text(), "adatbázis mentési útvonala");
        EXPECT_FALSE(d.DBCheckBox1->isChecked());
        EXPECT_FALSE(d.Button1->isDefault());
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(d.Edit2->text(), "/adat/uj");
        QTest::mouseClick(d.BitBtn2, Qt::LeftButton);
        EXPECT_EQ(d.Edit1->text(), "/mentes/regi");
        d.Edit1->setText("/mentes/uj");
        d.CheckBox1->setChecked(false);
        // Ticking the login box must be stored as "I" in the row's vanbelep field.
        d.DBCheckBox1->click();
        EXPECT_TRUE(d.DBCheckBox1->isChecked());
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(Beall.TeljesKep);
    EXPECT_EQ(Beall.AdatbazisMappa, "/adat/uj");
    EXPECT_EQ(Beall.MentesUtvonal, "/mentes/uj");
    // Beall.VanBelepes is not switched on while running; only the table row changes.
    EXPECT_FALSE(Beall.VanBelepes); // takes effect at the next start
    // One row, the login now required; an empty table got its first row.
    EXPECT_EQ(sorok(),
              QStringList{(elotte.isEmpty() ? QStringLiteral("1") : elotte[0].section(':', 0, 0)) + ":I"});
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Hiba).isEmpty());
}

TEST_P(Beallitasok, CancelKeepsBeallAndTheRow) {
    const QStringList elotte = sorok();
    // Both Esc and the cancel button must discard every edited field and leave the table rows as
    // they were.
    for (const bool esc : {true, false}) {
        futtat([esc](Tfrm_Beallit& d) {
            d.CheckBox1->setChecked(false);
            d.Edit1->setText("/x");
            d.Edit2->setText("/y");
            d.DBCheckBox1->click();
            if (esc)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                QTest::mouseClick(d.Button2, Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_TRUE(Beall.TeljesKep);
        EXPECT_EQ(Beall.AdatbazisMappa, "/adat/regi");
        EXPECT_EQ(Beall.MentesUtvonal, "/mentes/regi");
        EXPECT_EQ(sorok(), elotte);
    }
}

TEST_P(Beallitasok, NeedsTheAdministratorRight) {
    Beall.Rendszergazda = false;
    // Without the administrator right, only the error message is shown. If the dialog opened, this
    // call would block.
    dbadmin::BeallitParancs(nullptr, tdb.db()); // no dialog opens: it would wait here
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba), QStringList{"Nincs jogosultság a művelethez."});
}

TEST_P(Beallitasok, EnterMovesOnAndPathsAreColoured) {
    futtat([](Tfrm_Beallit& d) {
        d.Edit2->setFocus();
        // Enter in the path field moves focus to its browse button instead of closing the dialog.
        QTest::keyClick(d.Edit2, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d.BitBtn1);
        EXPECT_FALSE(d.isHidden());
        d.Edit1->setFocus();
        EXPECT_EQ(d.Edit1->palette().color(QPalette::Base), ui::BeviteliSzin);
        d.reject();
    });
}

// The parameter is turned into readable test names: with the initial row, or with an empty table.
INSTANTIATE_TEST_SUITE_P(SorralEsUresen, Beallitasok, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "KezdoSorral" : "UresTablaval"; });

} // namespace
