/*
 * Drives the database chooser through one modal dialog per case. A hook registered with
 * onNextModal inspects the dialog, picks a row and sends a key, and AdatbazisValasztas returns the
 * outcome.
 */
#include "support/testsupport.h"
#include "ui/tfrm_adatbazisnyitbde.h"

#include <QDir>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The chooser serves the maintenance tool as well; start-up tests cover only its first row.
TEST(AdatbazisValasztas, ReturnsTheChosenPositionOrMinusOne) {
    ScriptedDialogs dialogs;
    TempFolder dir;
    QDir().mkpath(dir.sub("Data"));
    QDir().mkpath(dir.sub("Data_eles"));
    const QStringList entries = {"1. Teszt;" + dir.sub("Data") + ";",
                                 "2. Éles;" + dir.sub("Data_eles") + ";"};

    const struct {
        int row;
        Qt::Key key;
        int expected;
    } cases[] = {{1, Qt::Key_Return, 1}, {0, Qt::Key_Return, 0}, {1, Qt::Key_Escape, -1}};
    for (const auto& c : cases) {
        QStringList names;
        int preselected = -1;
        QString title;
        onNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<Tfrm_AdatbazisNyitBDE*>(w);
            ASSERT_NE(dlg, nullptr);
            title = dlg->windowTitle();
            preselected = dlg->ListBox1->currentRow();
            for (int i = 0; i < dlg->ListBox1->count(); ++i)
                names << dlg->ListBox1->item(i)->text();
            dlg->ListBox1->setCurrentRow(c.row);
            QTest::keyClick(dlg->ListBox1, c.key); // Enter: the default OK button
        });
        // Return accepts through the default button and yields the chosen row, while Escape yields
        // -1. The list shows only the part of each entry before its first semicolon, row 0 starts
        // selected, and the third argument becomes the title.
        EXPECT_EQ(AdatbazisValasztas("1. Teszt\n2. Éles", entries, "Velmora_Upd"), c.expected) << c.row;
        EXPECT_EQ(names, (QStringList{"1. Teszt", "2. Éles"}));
        EXPECT_EQ(preselected, 0);
        EXPECT_EQ(title, "Velmora_Upd");
    }
    // No message box was shown in any of the cases.
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace
