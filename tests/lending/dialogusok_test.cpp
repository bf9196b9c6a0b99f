// The two lending dialogs as the user sees them: controls, tab order, keys, colours, font
// size and stored position.
#include "kolcsonzesteszt.h"

#include "ui/ablak.h"
#include "ui/szoveg.h"

#include <QGroupBox>
#include <QLabel>

using namespace kolcsonzesteszt;

namespace {

// The widget Tab moves to: labels sit in the focus chain too but take no focus.
QWidget* nextTabStop(QWidget* w) {
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisible() && !n->focusProxy())
            return n;
    // Reached when a full lap finds no tab stop, or when the chain ends in null before getting
    // back to w.
    return nullptr;
}

QString cimke(QWidget* mezo) {
    for (QLabel* l : mezo->window()->findChildren<QLabel*>())
        if (l->buddy() == mezo) return l->text();
    return QStringLiteral("<none>");
}

// Item texts in the combo's own order, so a comparison with nevek also catches a reordered list.
QStringList elemek(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// True while the field's Base colour is ui::BeviteliSzin. kozos expects this only on the field
// that has the focus.
bool szinezett(QWidget* w) {
    return w->palette().color(QPalette::Base) == ui::BeviteliSzin;
}

class Dialogusok : public KolcsonzesTeszt {
protected:
    // Reads the column from every row that sorok returns for the table. The result is compared
    // item by item with a combo's entries.
    QStringList nevek(const QString& tabla, const QString& mezo) {
        QStringList out;
        for (const Sor& s : sorok(tdb.db(), tabla))
            out << s.at(mezo).toString(); // key order
        return out;
    }

    // Checks what both dialogs share: tab order from the first control round to it again,
    // Enter walking the same order, entry colouring, date pickers, buttons, fixed size.
    void kozos(QDialog& d, const std::vector<QWidget*>& sorrend, QPushButton* okGomb, QPushButton* megsem,
               const std::vector<QDateEdit*>& datumok) {
        // Equal minimum and maximum sizes mean the user cannot resize the dialog.
        EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "fixed size";
        EXPECT_EQ(okGomb->text(), "OK");
        EXPECT_EQ(megsem->text(), "Mégsem");
        // Neither button may be default or auto-default. Otherwise QDialog would press a button on
        // Enter in a field and close the dialog, which the Enter walk below forbids.
        for (QPushButton* b : {okGomb, megsem}) {
            EXPECT_FALSE(b->isDefault());
            EXPECT_FALSE(b->autoDefault());
        }
        // Each date picker is edited with arrows, with no calendar popup, and shows the shared
        // date format.
        for (QDateEdit* de : datumok) {
            EXPECT_FALSE(de->calendarPopup());
            EXPECT_EQ(de->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
            EXPECT_EQ(de->displayFormat(), ui::DatumFormatum());
        }
        // Each control's next tab stop must be the next entry, and the last wraps to the first
        // through the modulo. With 8 controls, entry 7 expects entry 0.
        for (size_t i = 0; i < sorrend.size(); ++i)
            EXPECT_EQ(nextTabStop(sorrend[i]), sorrend[(i + 1) % sorrend.size()])
                << sorrend[i]->objectName().toStdString();

        // The first control has the focus; Enter in a field moves along the tab order, and the
        // field is coloured while it has the focus.
        EXPECT_EQ(d.focusWidget(), sorrend.front());
        size_t i = 0;
        // Walks the fields that come before okGomb. okGomb must appear in sorrend after them, or
        // the index would run past the end.
        for (; sorrend[i] != okGomb; ++i) {
            QWidget* most = sorrend[i];
            SCOPED_TRACE(most->objectName().toStdString());
            // Focus must have arrived here from the Enter pressed on the previous field, or from
            // the dialog's opening focus for the first one.
            EXPECT_EQ(QApplication::focusWidget(), most);
            EXPECT_TRUE(szinezett(most));
            QTest::keyClick(most, Qt::Key_Return);
            // Enter moved the focus on, so the field has dropped its entry colour.
            EXPECT_FALSE(szinezett(most));
            EXPECT_TRUE(d.isVisible()) << "Enter in a field never closes the dialog";
        }
        EXPECT_EQ(QApplication::focusWidget(), okGomb);
        // Tab from OK goes to Mégsem, which is the last step of the tab order checked above.
        QTest::keyClick(okGomb, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), megsem);
        // Enter on a focused button presses it.
        QTest::keyClick(megsem, Qt::Key_Return);
        // Pressing Mégsem rejects the dialog. This is why every caller of kozos then expects the
        // operation to report failure.
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
};

TEST_F(Dialogusok, IssueDialogControlsOrderKeysAndLook) {
    // The font size and stored position are set before the dialog opens, and the callback checks
    // that the dialog picked both up.
    Beall.Betumeret = 13;
    ui::AblakHelyMent(QStringLiteral("frm_Kiadas"), 40, 55);
    bentLevore();
    bool nyitva = false;
    // The callback runs while the issue dialog is open, and nyitva shows afterwards whether it ran
    // at all.
    kiadasban(
        [this](Tfrm_Kiadas& d) {
            EXPECT_EQ(d.objectName(), "frm_Kiadas");
            EXPECT_EQ(d.windowTitle(), "Dokumentum kiadás");
            EXPECT_EQ(d.font().pointSize(), 13);
            EXPECT_EQ(d.pos(), QPoint(40, 55));
            EXPECT_EQ(d.GroupBox1->title(), "Kiadás");
            EXPECT_EQ(d.GroupBox2->title(), "Ki vitte el?");
            // Each control is paired with the caption of the label whose buddy it is.
            const std::vector<std::pair<QWidget*, QString>> cimkek{{d.DateTimePicker1, "kiadás"},
                                                                   {d.DateTimePicker2, "vissza.kell"},
                                                                   {d.DBLookupComboBox3, "kiad.alk."},
                                                                   {d.DBLookupComboBox2, "osztály"},
                                                                   {d.DBLookupComboBox1, "vagy alkalmazott"},
                                                                   {d.DBEdit3, "vagy külső személy"}};
            for (const auto& [w, c] : cimkek)
                EXPECT_EQ(cimke(w), c) << w->objectName().toStdString();
            // The dates and the issuing employee sit in the first group box, and the three
            // recipient fields in the second.
            for (QWidget* w :
                 std::initializer_list<QWidget*>{d.DateTimePicker1, d.DateTimePicker2, d.DBLookupComboBox3})
                EXPECT_TRUE(d.GroupBox1->isAncestorOf(w));
            for (QWidget* w :
                 std::initializer_list<QWidget*>{d.DBLookupComboBox2, d.DBLookupComboBox1, d.DBEdit3})
                EXPECT_TRUE(d.GroupBox2->isAncestorOf(w));

            // Employee names in the order nevek returns them. The assertion stops the test if the
            // table holds fewer than two.
            const QStringList alkalmazottak = nevek("alkalmazott", "alkalmazott_nev");
            ASSERT_GE(alkalmazottak.size(), 2);
            EXPECT_EQ(elemek(d.DBLookupComboBox1), alkalmazottak);
            EXPECT_EQ(elemek(d.DBLookupComboBox3), alkalmazottak);
            EXPECT_EQ(elemek(d.DBLookupComboBox2), nevek("osztaly", "osztaly_nev"));
            for (QComboBox* c : {d.DBLookupComboBox1, d.DBLookupComboBox2, d.DBLookupComboBox3}) {
                // No combo preselects a row, and none accepts typed text.
                EXPECT_EQ(c->currentIndex(), -1) << "no recipient chosen yet";
                EXPECT_FALSE(c->isEditable());
            }
            EXPECT_EQ(d.DBEdit3->maxLength(), 50);
            EXPECT_EQ(d.DBEdit3->text(), "");

            // The two read-only group boxes are not in this list. Labels are left out too, since
            // nextTabStop skips them.
            kozos(d,
                  {d.DateTimePicker1, d.DateTimePicker2, d.DBLookupComboBox3, d.DBLookupComboBox2,
                   d.DBLookupComboBox1, d.DBEdit3, d.Button1, d.Button2},
                  d.Button1, d.Button2, {d.DateTimePicker1, d.DateTimePicker2});
        },
        &nyitva);
    // kozos closed the dialog through Mégsem, so the issue reports failure.
    EXPECT_FALSE(kiad());
    EXPECT_TRUE(nyitva);
    // No message box was raised anywhere on the way.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
}

TEST_F(Dialogusok, TakeBackDialogControlsOrderKeysAndLook) {
    // A take-back needs an issued document. kiadOkkal issues it, and ra(k) makes it current again
    // before the second dialog.
    const qint64 k = bentLevore();
    ASSERT_TRUE(kiadOkkal());
    ra(k);
    // These settings are applied only after the issue, so the take-back dialog has to read them
    // when it opens.
    Beall.Betumeret = 14;
    ui::AblakHelyMent(QStringLiteral("frm_Visszavet"), 70, 25);
    bool nyitva = false;
    visszavetben(
        [this](Tfrm_Visszavet& d) {
            EXPECT_EQ(d.objectName(), "frm_Visszavet");
            EXPECT_EQ(d.windowTitle(), "Visszavét");
            EXPECT_EQ(d.font().pointSize(), 14);
            EXPECT_EQ(d.pos(), QPoint(70, 25));
            const std::vector<std::pair<QWidget*, QString>> cimkek{{d.DateTimePicker1, "visszaérkezés"},
                                                                   {d.DBLookupComboBox4, "vissza.alk."},
                                                                   {d.DBEdit1, "kiadás"},
                                                                   {d.DBEdit2, "vissza.kell"}};
            for (const auto& [w, c] : cimkek)
                EXPECT_EQ(cimke(w), c) << w->objectName().toStdString();
            EXPECT_EQ(elemek(d.DBLookupComboBox4), nevek("alkalmazott", "alkalmazott_nev"));
            EXPECT_EQ(d.DBLookupComboBox4->currentIndex(), -1);
            // The read-only issue and due dates of the open movement.
            EXPECT_EQ(d.DBEdit1->text(), "2026. 03. 10.");
            EXPECT_EQ(d.DBEdit2->text(), "2026. 04. 10.");
            // The issue and due-date fields are read-only, out of the tab chain and painted in the
            // window colour rather than the entry colour.
            for (QLineEdit* e : {d.DBEdit1, d.DBEdit2}) {
                EXPECT_TRUE(e->isReadOnly());
                EXPECT_FALSE(e->focusPolicy() & Qt::TabFocus);
                EXPECT_EQ(e->palette().color(QPalette::Base), d.palette().color(QPalette::Window));
            }
            // The return date defaults to the test day, which is the issue day here because
            // tesztNap is not changed.
            EXPECT_EQ(d.DateTimePicker1->date(), QDate(2026, 3, 10));
            // Only the picker, the combo and the two buttons are tab stops. The read-only date
            // fields are left out.
            kozos(d, {d.DateTimePicker1, d.DBLookupComboBox4, d.Button1, d.Button2}, d.Button1, d.Button2,
                  {d.DateTimePicker1});
        },
        &nyitva);
    // Again kozos ended with Mégsem, so nothing is taken back.
    EXPECT_FALSE(visszavesz());
    EXPECT_TRUE(nyitva);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
}

TEST_F(Dialogusok, EachDialogStoresItsPositionWhenClosed) {
    const qint64 k = bentLevore();
    // The issue dialog is moved and accepted.
    kiadasban([](Tfrm_Kiadas& d) {
        d.move(120, 90);
        ok(d, d.Button1);
    });
    // A successful issue is needed here, so the take-back below has an open movement to work on.
    ASSERT_TRUE(kiad());
    int left = 0, top = 0;
    // AblakHelyBetolt fills left and top with the position stored under the dialog's object name.
    ui::AblakHelyBetolt(QStringLiteral("frm_Kiadas"), left, top);
    EXPECT_EQ(QPoint(left, top), QPoint(120, 90));

    ra(k);
    visszavetben([](Tfrm_Visszavet& d) {
        d.move(33, 44);
        // The take-back is cancelled with Mégsem, not accepted.
        d.Button2->click();
    });
    // Even a cancelled dialog stores its position on close.
    EXPECT_FALSE(visszavesz());
    ui::AblakHelyBetolt(QStringLiteral("frm_Visszavet"), left, top);
    EXPECT_EQ(QPoint(left, top), QPoint(33, 44));
}

// A recipient, once chosen, can be changed with the keyboard but not emptied again.
TEST_F(Dialogusok, AChoiceCanBeChangedButNotEmptied) {
    const qint64 k = bentLevore();
    QVariant masodik;
    kiadasban([&](Tfrm_Kiadas& d) {
        QComboBox* c = d.DBLookupComboBox1;
        // The recipient is picked first, then changed to the next entry.
        valaszt(c, 0);
        valaszt(c, 1);
        masodik = c->itemData(1);
        // The current movement row follows the combo at once, before OK, and the looked-up name
        // comes with the key.
        EXPECT_EQ(mozgas->value("elv_alkalmazott"), masodik);
        EXPECT_EQ(mozgas->value("elv_alkalmazott_nev").toString(), c->itemText(1));
        // Up from the first entry stays on it; there is no empty entry to go back to.
        valaszt(c, 0);
        // Neither Up nor Home leaves entry 0, because the list has no blank entry before it.
        QTest::keyClick(c, Qt::Key_Up);
        QTest::keyClick(c, Qt::Key_Home);
        EXPECT_EQ(c->currentIndex(), 0);
        EXPECT_EQ(mozgas->value("elv_alkalmazott"), c->itemData(0));
        // The final choice, entry 1, is the one OK stores. masodik holds its key.
        valaszt(c, 1);
        ok(d, d.Button1);
    });
    ASSERT_TRUE(kiad());
    const auto m = mozgasai(k);
    ASSERT_EQ(m.size(), 1u);
    // Only the last choice reaches the stored movement.
    EXPECT_EQ(m[0].at("elv_alkalmazott"), masodik);
}

} // namespace
