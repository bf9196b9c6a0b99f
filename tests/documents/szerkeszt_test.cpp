// The document editor and the list's new / edit / delete commands, driven as a user would.
#include "data/sample.h"
#include "data/table.h"
#include "documents/dokumentum.h"
#include "documents/tfrm_szerkeszt.h"
#include "masterdata/tfrm_torzs.h"
#include "support/testsupport.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/inifile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// Tests drive the document editor and the list's edit and delete commands through real key
// presses, mouse clicks and modal windows, then read back what was stored. Each test registers a
// handler with onNextModal before the call that opens a modal window. That call blocks, and the
// handler acts on the window while it is open and must close it. The fixture's table stands in for
// the main window's list. Stored values are always checked through fresh cursors, so they reflect
// what reached the database rather than the list's own buffer.
const QDate kMa(2024, 3, 15);

// Types text one character at a time; QTest::keyClicks takes ASCII only.
void gepel(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // The key code comes from the upper-case form, so 'a' and 'A' both send the key whose code
        // equals 'A'. The event text carries the real character, so 'ö' or '-' still arrive as
        // typed.
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        const Qt::KeyboardModifiers mod = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), mod);
    }
}

// ScriptedDialogs records each message shown in `shown` and answers questions from `answers`.
// TempDatabase supplies the database and its folder.
class SzerkesztTeszt : public ::testing::Test {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    TempDatabase tdb;
    // The list the editor works on. A test that adds rows through other cursors calls nyit again,
    // so the list sees them.
    std::unique_ptr<data::Table> doksi;

    // Every test starts with the list open; on a fresh database it is empty.
    void SetUp() override { nyit(); }

    void TearDown() override {
        // A case that failed before its modal window opened leaves its polling helper behind.
        for (QTimer* t : qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->isActive()) delete t;
    }

    // The main window's document table: opened after the rows a test adds.
    void nyit() {
        // Replacing the pointer destroys the previous cursor before the new one is used.
        doksi = std::make_unique<data::Table>(tdb.db(), QStringLiteral("doksi.DB"));
        doksi->open();
    }

    // A document written by a cursor of its own; returns its key.
    qint64 dokumentum(const QString& id, const QString& tema = {}) {
        // A separate cursor on the same table, so the list's position and state are untouched.
        data::Table t(tdb.db(), QStringLiteral("doksi"));
        t.open();
        t.insert();
        t.setValue(QStringLiteral("doksi_id"), id);
        if (!tema.isEmpty()) t.setValue(QStringLiteral("tema"), tema);
        // These fixed dates and the "N" flag are what later tests expect to find unchanged after
        // editing or cancelling.
        t.setValue(QStringLiteral("dat_be"), QDate(2020, 1, 2));
        t.setValue(QStringLiteral("dat_rogzit"), QDate(2020, 1, 3));
        t.setValue(QStringLiteral("bent"), QStringLiteral("N"));
        t.post();
        // The key is read after post, so it is the value the database assigned.
        return t.value(QStringLiteral("doksi")).toLongLong();
    }

    // A field as stored now, read by a fresh cursor.
    QVariant tarolt(qint64 kulcs, const QString& mezo, const QString& tabla = QStringLiteral("doksi")) {
        data::Table t(tdb.db(), tabla);
        t.open();
        // The lookup uses the column named like the table as the key. A missing row yields a
        // marker string rather than an empty QVariant, so a missing row never passes as a null
        // field.
        if (!t.locate(tabla, QVariant(kulcs))) return QStringLiteral("<nincs>");
        return t.value(mezo);
    }

    int sorok(const QString& tabla) {
        data::Table t(tdb.db(), tabla);
        t.open();
        // Counted by a fresh cursor, so a row left unposted in the list's buffer is not included.
        return t.recordCount();
    }

    // Runs the editor through the entry operation; `action` must close it. False when no
    // editor opened.
    bool szerkeszt(bool uj, std::function<void(Tfrm_Szerkeszt&)> action) {
        bool megnyilt = false;
        // The handler must be queued before DokumentumSzerkeszt, because that call does not return
        // until the editor closes.
        onNextModal([&](QWidget* w) {
            auto* e = qobject_cast<Tfrm_Szerkeszt*>(w);
            if (!e) {
                ADD_FAILURE() << "expected the editor, got " << w->objectName().toStdString();
                // Any other dialog is rejected so the blocking call returns and the test fails
                // instead of hanging.
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                return;
            }
            megnyilt = true;
            // Key and focus assertions inside action need the editor to be the active window
            // first.
            EXPECT_TRUE(QTest::qWaitForWindowActive(e));
            action(*e);
            if (e->isVisible()) {
                ADD_FAILURE() << "the editor was left open";
                e->reject();
            }
        });
        // uj selects a new row versus editing the current one; kMa is passed as today's date for
        // the defaults.
        DokumentumSzerkeszt(nullptr, tdb.db(), *doksi, uj, kMa);
        // Whether saved, cancelled or refused, the list must be back in Browse once the editor has
        // closed.
        EXPECT_EQ(doksi->state(), data::Table::State::Browse);
        return megnyilt;
    }

    // Acts on the master list once it runs modally.
    static void listan(std::function<void(Tfrm_Torzs&)> action) {
        // The action is captured by value because this handler runs later, after listan has
        // returned. Callers queue it just before the click that opens the list.
        onNextModal([action](QWidget* w) {
            auto* lista = qobject_cast<Tfrm_Torzs*>(w);
            if (!lista) {
                ADD_FAILURE() << "expected a master list, got " << w->objectName().toStdString();
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                return;
            }
            action(*lista);
            // Rejecting an action that left the list open lets the editor's button handler
            // continue.
            if (lista->isVisible()) lista->reject();
        });
    }
};

TEST_F(SzerkesztTeszt, NewDocumentSavedUntouchedHoldsTheDefaults) {
    // The font size setting drives the editor's fonts, as the size checks below show.
    Beall.Betumeret = 13;
    ASSERT_TRUE(szerkeszt(true, [](Tfrm_Szerkeszt& e) {
        EXPECT_EQ(e.objectName(), "frm_Szerkeszt");
        EXPECT_EQ(e.windowTitle(), "Szerkesztés");
        EXPECT_EQ(e.PageControl1->currentIndex(), 0);
        EXPECT_EQ(e.PageControl1->tabText(0), "Adatok");
        EXPECT_EQ(e.PageControl1->tabText(1), "Megjegyzés");
        EXPECT_EQ(e.focusWidget(), e.DBEdit1);
        EXPECT_EQ(e.DBEdit3->font().pointSize(), 13);
        EXPECT_TRUE(e.DBEdit1->font().bold());
        // The ID field is bold and larger than the configured size, while the other fields use the
        // size as set.
        EXPECT_GT(e.DBEdit1->font().pointSize(), 13);
        EXPECT_EQ(e.DBMemo1->font().pointSize(), 13);
        const QFontMetrics fm(e.DBMemo1->font());
        EXPECT_EQ(fm.horizontalAdvance("iiii"), fm.horizontalAdvance("MMMM")); // fixed pitch
        EXPECT_EQ(e.DBEdit2->text(), "1");
        EXPECT_EQ(e.DateTimePicker1->date(), kMa);
        EXPECT_EQ(e.DateTimePicker2->date(), kMa);
        EXPECT_EQ(e.DateTimePicker1->displayFormat(), "yyyy. MM. dd.");
        EXPECT_TRUE(e.DBCheckBox1->isChecked());
        EXPECT_FALSE(e.DBCheckBox2->isChecked());
        EXPECT_TRUE(e.DBCheckBox3->isChecked());
        // Button1 saves without any field having been touched.
        QTest::mouseClick(e.Button1, Qt::LeftButton);
    }));
    ASSERT_EQ(doksi->recordCount(), 1);
    const qint64 k = doksi->value("doksi").toLongLong();
    EXPECT_GT(k, 0);
    // Fields missing from this map are expected to be null, because QVariantMap::value returns an
    // invalid QVariant for an absent key.
    const QVariantMap vart{{"valtozat", qint64(1)}, {"dat_be", kMa}, {"dat_rogzit", kMa},
                           {"ervenyes", "I"},       {"kimeno", "N"}, {"bent", "I"}};
    for (const QString& f : doksi->fieldNames()) {
        // The key is assigned by the database and is checked above only as positive.
        if (f == "doksi") continue;
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(tarolt(k, f), vart.value(f));
    }
    // Where the window stood is kept for next time.
    EXPECT_TRUE(ui::IniFile(IniFajl).valueExists("frm_Szerkeszt", "Left"));
}

TEST_F(SzerkesztTeszt, TypedValuesAreStoredWithinTheFieldWidths) {
    const struct {
        // Member pointers let one loop reach each editor field. szelesseg is the expected
        // maxLength and also the stored length.
        QLineEdit* Tfrm_Szerkeszt::*edit;
        const char* mezo;
        int szelesseg;
    } mezok[] = {
        {&Tfrm_Szerkeszt::DBEdit1, "doksi_id", 15},
        {&Tfrm_Szerkeszt::DBEdit3, "tema", 100},
        {&Tfrm_Szerkeszt::DBEdit9, "kulcsszavak", 255},
        {&Tfrm_Szerkeszt::DBEdit5, "szerzo", 255},
    };
    ASSERT_TRUE(szerkeszt(true, [&](Tfrm_Szerkeszt& e) {
        for (const auto& m : mezok) {
            SCOPED_TRACE(m.mezo);
            EXPECT_EQ((e.*m.edit)->maxLength(), m.szelesseg);
            (e.*m.edit)->setFocus();
            // Five characters over the limit are typed; the field must drop them, so exactly
            // szelesseg characters are stored.
            gepel(e.*m.edit, QString(m.szelesseg + 5, QChar('x')));
        }
        // Lower case typed into the ID is shown and stored upper case.
        e.DBEdit1->clear();
        gepel(e.DBEdit1, "ab-12x");
        EXPECT_EQ(e.DBEdit1->text(), "AB-12X");
        // Selecting all first makes the typed "7" replace the default "1".
        e.DBEdit2->selectAll();
        gepel(e.DBEdit2, "7");
        e.DateTimePicker1->setDate(QDate(2023, 12, 31));
        e.DateTimePicker2->setDate(QDate(2024, 1, 5));
        // These clicks turn DBCheckBox2 from unchecked to checked and DBCheckBox1 from checked to
        // unchecked. They are stored as kimeno "I" and ervenyes "N".
        QTest::mouseClick(e.DBCheckBox2, Qt::LeftButton);
        QTest::mouseClick(e.DBCheckBox1, Qt::LeftButton);
        // "Bent van?" only shows its value.
        QTest::mouseClick(e.DBCheckBox3, Qt::LeftButton);
        EXPECT_TRUE(e.DBCheckBox3->isChecked());
        // Neither a click nor Space may toggle it, so it is still stored as "I".
        QTest::keyClick(e.DBCheckBox3, Qt::Key_Space);
        EXPECT_TRUE(e.DBCheckBox3->isChecked());
        EXPECT_EQ(e.DBCheckBox3->focusPolicy(), Qt::NoFocus);
        e.PageControl1->setCurrentIndex(1);
        e.DBMemo1->setFocus();
        gepel(e.DBMemo1, "alma");
        // In the memo, Return inserts a line break instead of moving on, which is why the stored
        // note is "alma\nkörte".
        QTest::keyClick(e.DBMemo1, Qt::Key_Return);
        gepel(e.DBMemo1, "körte");
        EXPECT_EQ(e.focusWidget(), e.DBMemo1);
        // Button3 saves from the notes page.
        QTest::mouseClick(e.Button3, Qt::LeftButton);
    }));
    ASSERT_EQ(doksi->recordCount(), 1);
    const qint64 k = doksi->value("doksi").toLongLong();
    for (const auto& m : mezok) {
        // The ID was cleared and retyped above, so it is checked separately.
        if (QLatin1String(m.mezo) == "doksi_id") continue;
        EXPECT_EQ(tarolt(k, m.mezo), QString(m.szelesseg, QChar('x'))) << m.mezo;
    }
    EXPECT_EQ(tarolt(k, "doksi_id"), "AB-12X");
    // The integer field is read back as qint64.
    EXPECT_EQ(tarolt(k, "valtozat"), qint64(7));
    EXPECT_EQ(tarolt(k, "dat_be"), QDate(2023, 12, 31));
    EXPECT_EQ(tarolt(k, "dat_rogzit"), QDate(2024, 1, 5));
    EXPECT_EQ(tarolt(k, "kimeno"), "I");
    EXPECT_EQ(tarolt(k, "ervenyes"), "N");
    EXPECT_EQ(tarolt(k, "bent"), "I");
    EXPECT_EQ(tarolt(k, "megjegyzes"), "alma\nkörte");
}

TEST_F(SzerkesztTeszt, EditChangesOnlyTheCurrentRowWhichStaysCurrent) {
    dokumentum("A-1", "alma");
    const qint64 b = dokumentum("B-2", "barack");
    dokumentum("C-3", "citrom");
    // Sorted by subject, the edited row moves to its new place and stays current.
    doksi.reset();
    nyit();
    // Sorted by subject, the rows stand as alma, barack, citrom, so position 1 (zero-based) is
    // barack.
    doksi->setIndexFieldNames("tema");
    doksi->moveTo(1);
    ASSERT_TRUE(szerkeszt(false, [](Tfrm_Szerkeszt& e) {
        EXPECT_EQ(e.DBEdit1->text(), "B-2");
        EXPECT_EQ(e.DBEdit3->text(), "barack");
        EXPECT_EQ(e.DateTimePicker1->date(), QDate(2020, 1, 2));
        EXPECT_EQ(e.DateTimePicker2->date(), QDate(2020, 1, 3));
        EXPECT_FALSE(e.DBCheckBox3->isChecked());
        e.DBEdit3->selectAll();
        gepel(e.DBEdit3, "dinnye");
        e.Button1->setFocus();
        // After renaming barack to dinnye, the order becomes alma, citrom, dinnye and the row
        // moves to position 2.
        QTest::keyClick(e.Button1, Qt::Key_Return); // Enter on a focused button presses it
    }));
    EXPECT_EQ(doksi->position(), 2);
    EXPECT_EQ(doksi->value("doksi").toLongLong(), b);
    EXPECT_EQ(tarolt(b, "tema"), "dinnye");
    EXPECT_EQ(tarolt(b, "dat_be"), QDate(2020, 1, 2));
    // Editing an existing row does not apply the new-row default to the empty version field.
    EXPECT_EQ(tarolt(b, "valtozat"), QVariant());
    EXPECT_EQ(tarolt(b, "bent"), "N");
    // The edit changed one row and added none.
    EXPECT_EQ(sorok("doksi"), 3);
}

TEST_F(SzerkesztTeszt, EmptyDateShowsTodayAndStaysEmptyUnlessChanged) {
    const qint64 k = dokumentum("U-1");
    {
        // The fresh cursor stands on the only row, the one just written, so edit() clears that
        // row's dates.
        data::Table t(tdb.db(), QStringLiteral("doksi"));
        t.open();
        t.edit();
        t.clear("dat_be");
        t.clear("dat_rogzit");
        t.post();
    }
    // The list is reopened so it sees the null dates.
    nyit();
    ASSERT_TRUE(szerkeszt(false, [](Tfrm_Szerkeszt& e) {
        // Both pickers show today for the empty dates.
        EXPECT_EQ(e.DateTimePicker1->date(), kMa);
        EXPECT_EQ(e.DateTimePicker2->date(), kMa);
        e.DateTimePicker2->setDate(QDate(2022, 2, 2));
        QTest::mouseClick(e.Button1, Qt::LeftButton);
    }));
    // The untouched picker leaves its field null even though it displayed today, while the changed
    // one is stored.
    EXPECT_EQ(tarolt(k, "dat_be"), QVariant());
    EXPECT_EQ(tarolt(k, "dat_rogzit"), QDate(2022, 2, 2));
}

TEST_F(SzerkesztTeszt, EveryWayOfCancellingDiscardsTypedPickedAndDatedChanges) {
    // Sample master rows give the osztaly list something to accept.
    data::fillSampleOffice(tdb.db(), 0, 1, kMa);
    const qint64 k = dokumentum("R-1", "régi");
    nyit();
    const struct {
        const char* nev;
        std::function<void(Tfrm_Szerkeszt&)> bezar;
    } modok[] = {
        {"Mégsem", [](Tfrm_Szerkeszt& e) { QTest::mouseClick(e.Button2, Qt::LeftButton); }},
        {"Mégsem on the notes page",
         [](Tfrm_Szerkeszt& e) {
             e.PageControl1->setCurrentIndex(1);
             // Button4 is the cancel button on the notes page, counterpart of Button2 on the first
             // page.
             QTest::mouseClick(e.Button4, Qt::LeftButton);
         }},
        {"Esc in an edit", [](Tfrm_Szerkeszt& e) { QTest::keyClick(e.DBEdit3, Qt::Key_Escape); }},
        {"Esc in a date picker",
         [](Tfrm_Szerkeszt& e) {
             e.DateTimePicker1->setFocus();
             QTest::keyClick(e.DateTimePicker1, Qt::Key_Escape);
         }},
        {"close box", [](Tfrm_Szerkeszt& e) { e.close(); }},
    };
    // Five ways of closing, each tried on a new row and on the existing one, makes ten editor runs
    // against the same row.
    for (const auto& m : modok) {
        for (const bool uj : {true, false}) {
            SCOPED_TRACE(std::string(m.nev) + (uj ? " / new" : " / existing"));
            ASSERT_TRUE(szerkeszt(uj, [&](Tfrm_Szerkeszt& e) {
                gepel(e.DBEdit3, "új");
                e.DateTimePicker1->setDate(QDate(2001, 1, 1));
                QTest::mouseClick(e.DBCheckBox2, Qt::LeftButton);
                // Queued before the click on BitBtn3, so the osztaly list that opens accepts its
                // current row.
                listan([](Tfrm_Torzs& l) { l.aElfogad->trigger(); });
                QTest::mouseClick(e.BitBtn3, Qt::LeftButton);
                // The pick must have reached the editor before closing, or the check below would
                // prove nothing.
                EXPECT_FALSE(e.DBEdit10->text().isEmpty());
                m.bezar(e);
            }));
            // A cancelled new row must not be stored, and the list must stand on the original row
            // again.
            EXPECT_EQ(sorok("doksi"), 1);
            EXPECT_EQ(doksi->recordCount(), 1);
            EXPECT_EQ(doksi->value("doksi").toLongLong(), k);
            EXPECT_EQ(tarolt(k, "tema"), "régi");
            EXPECT_EQ(tarolt(k, "dat_be"), QDate(2020, 1, 2));
            EXPECT_EQ(tarolt(k, "kimeno"), QVariant());
            EXPECT_EQ(tarolt(k, "osztaly"), QVariant());
            EXPECT_EQ(tarolt(k, "osztaly_nev"), QVariant());
        }
    }
    // Cancelling asks no question and shows no message.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SzerkesztTeszt, PickersCopyKeyAndNameMoveTheFocusAndKeepTheCopyAfterARename) {
    data::fillSampleOffice(tdb.db(), 0, 1, kMa);
    const struct {
        QPushButton* Tfrm_Szerkeszt::*gomb;
        QLineEdit* Tfrm_Szerkeszt::*nevMezo;
        const char* tabla;
        const char* nev;
        // The widget that must hold the focus after the picker closes. Following the entries shows
        // the focus order after each picker.
        QWidget* (*utana)(Tfrm_Szerkeszt&);
    } valasztok[] = {
        {&Tfrm_Szerkeszt::BitBtn1, &Tfrm_Szerkeszt::DBEdit7, "alkalmazott", "alkalmazott_nev",
         [](Tfrm_Szerkeszt& e) -> QWidget* { return e.DateTimePicker2; }},
        {&Tfrm_Szerkeszt::BitBtn2, &Tfrm_Szerkeszt::DBEdit8, "tarolo", "tarolo_nev",
         [](Tfrm_Szerkeszt& e) -> QWidget* { return e.BitBtn3; }},
        {&Tfrm_Szerkeszt::BitBtn3, &Tfrm_Szerkeszt::DBEdit10, "osztaly", "osztaly_nev",
         [](Tfrm_Szerkeszt& e) -> QWidget* { return e.BitBtn4; }},
        {&Tfrm_Szerkeszt::BitBtn4, &Tfrm_Szerkeszt::DBEdit11, "ugyfel", "ugyfel_nev",
         [](Tfrm_Szerkeszt& e) -> QWidget* { return e.BitBtn5; }},
        {&Tfrm_Szerkeszt::BitBtn5, &Tfrm_Szerkeszt::DBEdit12, "tipus", "tipus_nev",
         [](Tfrm_Szerkeszt& e) -> QWidget* { return e.BitBtn6; }},
        {&Tfrm_Szerkeszt::BitBtn6, &Tfrm_Szerkeszt::DBEdit13, "terulet", "terulet_nev",
         [](Tfrm_Szerkeszt& e) -> QWidget* { return e.DBEdit9; }},
    };
    // The picked key and name per table, filled inside the list handler and checked after saving.
    QMap<QString, int> valasztott;
    QMap<QString, QString> valasztottNev;
    ASSERT_TRUE(szerkeszt(true, [&](Tfrm_Szerkeszt& e) {
        for (const auto& v : valasztok) {
            SCOPED_TRACE(v.tabla);
            // An empty key opens the list on its first row; the last row is picked.
            listan([&](Tfrm_Torzs& l) {
                // The list opens in picking mode.
                EXPECT_TRUE(l.Valaszto());
                EXPECT_EQ(l.Table1()->position(), 0);
                l.Table1()->last();
                valasztott[v.tabla] = l.aktualisKod();
                valasztottNev[v.tabla] = l.aktualisNev();
                l.aElfogad->trigger();
            });
            QTest::mouseClick(e.*v.gomb, Qt::LeftButton);
            // The read-only field shows the name copied from the picked row.
            EXPECT_EQ((e.*v.nevMezo)->text(), valasztottNev[v.tabla]);
            EXPECT_EQ(e.focusWidget(), v.utana(e));
            // Closing the list without a pick changes nothing and the focus still moves on.
            e.DBEdit1->setFocus();
            listan([&](Tfrm_Torzs& l) {
                // The second opening starts on the row already picked, even though the key is now
                // set.
                EXPECT_EQ(l.aktualisKod(), valasztott[v.tabla]); // opens on the picked row
                l.Table1()->first();
                // Moving to the first row and then closing without accepting must leave the
                // earlier pick in place.
                l.aBezar->trigger();
            });
            QTest::mouseClick(e.*v.gomb, Qt::LeftButton);
            EXPECT_EQ((e.*v.nevMezo)->text(), valasztottNev[v.tabla]);
            EXPECT_EQ(e.focusWidget(), v.utana(e));
        }
        QTest::mouseClick(e.Button1, Qt::LeftButton);
    }));
    const qint64 k = doksi->value("doksi").toLongLong();
    for (const auto& v : valasztok) {
        SCOPED_TRACE(v.tabla);
        EXPECT_FALSE(valasztottNev[v.tabla].isEmpty());
        // The document stores the master's key in the column named like the table, alongside the
        // name.
        EXPECT_EQ(tarolt(k, v.tabla), qint64(valasztott[v.tabla]));
        EXPECT_EQ(tarolt(k, v.nev), valasztottNev[v.tabla]);
        EXPECT_EQ(tarolt(valasztott[v.tabla], v.nev, v.tabla), valasztottNev[v.tabla]);
        // Renaming the master row leaves the document's copy alone.
        data::Table t(tdb.db(), v.tabla);
        t.open();
        ASSERT_TRUE(t.locate(v.tabla, QVariant(qint64(valasztott[v.tabla]))));
        t.edit();
        // The name is changed in the master table only, and the document's stored copy is checked
        // again afterwards.
        t.setValue(v.nev, QStringLiteral("Átnevezett"));
        t.post();
        EXPECT_EQ(tarolt(k, v.nev), valasztottNev[v.tabla]);
    }
}

TEST_F(SzerkesztTeszt, AcceptingInAnEmptyMasterListWritesKeyZeroAndNoName) {
    // No sample data is loaded here, so the alkalmazott list is empty when accepted.
    ASSERT_TRUE(szerkeszt(true, [&](Tfrm_Szerkeszt& e) {
        listan([](Tfrm_Torzs& l) { l.aElfogad->trigger(); });
        QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
        QTest::mouseClick(e.Button1, Qt::LeftButton);
    }));
    const qint64 k = doksi->value("doksi").toLongLong();
    // The key is stored as 0, not left null, while the name stays null.
    EXPECT_EQ(tarolt(k, "alkalmazott"), qint64(0));
    EXPECT_EQ(tarolt(k, "alkalmazott_nev"), QVariant());
}

TEST_F(SzerkesztTeszt, ChangeByAnotherProgramRefusesTheSaveKeepsTheEditorAndThenCancels) {
    const qint64 k = dokumentum("K-1", "közös");
    nyit();
    ASSERT_TRUE(szerkeszt(false, [&](Tfrm_Szerkeszt& e) {
        e.DBEdit3->selectAll();
        gepel(e.DBEdit3, "enyém");
        gepel(e.DBEdit5, "Én");
        // The row is written under the editor while its changes are still unsaved.
        MasikProgramIr(tdb.folder(), "doksi", k, {{"tema", QStringLiteral("övék")}});
        QTest::mouseClick(e.Button1, Qt::LeftButton);
        // The refusal names each field the other program changed; here it changed only the
        // subject.
        ASSERT_EQ(
            dialogs.texts(ui::UzenetFajta::Hiba),
            QStringList{
                "A sort időközben egy másik felhasználó módosította.\nEzeket a mezőket ő is módosította: "
                "téma.\nA beírt értékek megmaradtak; az újabb mentés ezeket írja a sorba."});
        EXPECT_TRUE(e.isVisible());
        // The row stays in Edit, holding the typed values, and the editor stays open.
        EXPECT_EQ(doksi->state(), data::Table::State::Edit);
        EXPECT_EQ(e.DBEdit3->text(), "enyém");
        EXPECT_EQ(e.DBEdit5->text(), "Én");
        EXPECT_EQ(doksi->value("tema"), "enyém");
        // Cancelling after the refusal keeps the other program's value, and the typed author is
        // never stored.
        QTest::mouseClick(e.Button2, Qt::LeftButton);
    }));
    EXPECT_EQ(tarolt(k, "tema"), "övék");
    EXPECT_EQ(tarolt(k, "szerzo"), QVariant());
}

// After a refused save the second OK stores what was typed here and keeps what the other program
// wrote into fields left alone here, dates included.
TEST_F(SzerkesztTeszt, SecondOkAfterAConflictKeepsTheOtherProgramsOtherChanges) {
    const qint64 k = dokumentum("K-1", "közös");
    nyit();
    ASSERT_TRUE(szerkeszt(false, [&](Tfrm_Szerkeszt& e) {
        e.DBEdit3->selectAll();
        gepel(e.DBEdit3, "enyém");
        // Besides the conflicting subject, the other program changes a date and the author,
        // neither of which is touched here.
        MasikProgramIr(tdb.folder(), "doksi", k,
                       {{"tema", QStringLiteral("övék")},
                        {"dat_be", QDate(2020, 5, 6)},
                        {"szerzo", QStringLiteral("Ők")}});
        QTest::mouseClick(e.Button1, Qt::LeftButton);
        ASSERT_EQ(dialogs.texts(ui::UzenetFajta::Hiba).size(), 1);
        // After the refusal, the editor shows the other program's values in the fields left alone.
        EXPECT_EQ(e.DateTimePicker1->date(), QDate(2020, 5, 6));
        EXPECT_EQ(e.DBEdit5->text(), "Ők");
        // The second OK is accepted and closes the editor.
        QTest::mouseClick(e.Button1, Qt::LeftButton);
        EXPECT_FALSE(e.isVisible());
    }));
    EXPECT_EQ(tarolt(k, "tema"), "enyém");
    // Result: the typed subject wins, and the other program's date and author survive.
    EXPECT_EQ(tarolt(k, "dat_be"), QVariant(QDate(2020, 5, 6)));
    EXPECT_EQ(tarolt(k, "szerzo"), "Ők");
}

TEST_F(SzerkesztTeszt, RefusedValueKeepsTheEditorOpenForCorrection) {
    ASSERT_TRUE(szerkeszt(true, [&](Tfrm_Szerkeszt& e) {
        gepel(e.DBEdit1, "x-1");
        e.DBEdit2->selectAll();
        // Text in the integer version field is refused when saving.
        gepel(e.DBEdit2, "két");
        QTest::mouseClick(e.Button1, Qt::LeftButton);
        ASSERT_EQ(dialogs.texts(ui::UzenetFajta::Hiba).size(), 1);
        // One error is shown, and its text contains "egész szám".
        EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Hiba)[0].contains("egész szám"));
        EXPECT_TRUE(e.isVisible());
        // The upper-cased ID typed before the refusal is kept.
        EXPECT_EQ(e.DBEdit1->text(), "X-1");
        // A refused new row stays in Insert, so correcting it and pressing OK again posts the same
        // row.
        EXPECT_EQ(doksi->state(), data::Table::State::Insert);
        e.DBEdit2->selectAll();
        gepel(e.DBEdit2, "2");
        QTest::mouseClick(e.Button1, Qt::LeftButton);
        EXPECT_FALSE(e.isVisible());
    }));
    ASSERT_EQ(doksi->recordCount(), 1);
    EXPECT_EQ(doksi->value("doksi_id"), "X-1");
    // One row results from the two attempts.
    EXPECT_EQ(doksi->value("valtozat"), qint64(2));
}

TEST_F(SzerkesztTeszt, EnterMovesOnExceptInTheMemoAndEntryFieldsAreColoured) {
    ASSERT_TRUE(szerkeszt(true, [](Tfrm_Szerkeszt& e) {
        // Return moves the focus to the next widget in this chain.
        const QList<QWidget*> lepesek{e.DBEdit1, e.DBEdit2, e.DBEdit3, e.DateTimePicker1, e.BitBtn1};
        for (int i = 0; i + 1 < lepesek.size(); ++i) {
            QTest::keyClick(lepesek[i], Qt::Key_Return);
            EXPECT_EQ(e.focusWidget(), lepesek[i + 1]) << i;
        }
        const QList<QWidget*> szinezett{e.DBEdit1, e.DBEdit2,         e.DBEdit3,         e.DBEdit9,
                                        e.DBEdit5, e.DateTimePicker1, e.DateTimePicker2, e.DBMemo1};
        for (QWidget* w : szinezett) {
            SCOPED_TRACE(w->objectName().toStdString());
            // Each widget's page is made current first; a widget on a hidden page cannot take the
            // focus.
            e.PageControl1->setCurrentWidget(w == e.DBMemo1 ? e.TabSheet2 : e.TabSheet1);
            w->setFocus();
            EXPECT_EQ(w->palette().color(QPalette::Base), ui::BeviteliSzin);
            // The focus goes to whichever page's cancel button is visible, so the widget loses it
            // and its colour must change back.
            e.Button2->isVisible() ? e.Button2->setFocus() : e.Button4->setFocus();
            EXPECT_NE(w->palette().color(QPalette::Base), ui::BeviteliSzin);
        }
        // The name fields are filled only by the pickers and can neither be typed into nor
        // focused.
        for (QLineEdit* nev : {e.DBEdit7, e.DBEdit8, e.DBEdit10, e.DBEdit11, e.DBEdit12, e.DBEdit13}) {
            EXPECT_TRUE(nev->isReadOnly());
            EXPECT_EQ(nev->focusPolicy(), Qt::NoFocus);
        }
        // Closing without saving leaves no row in the list.
        e.reject();
    }));
    EXPECT_EQ(doksi->recordCount(), 0);
}

TEST_F(SzerkesztTeszt, EditOnAnEmptyListOpensNothing) {
    // Were a window to open, this closes it and fails the test instead of hanging.
    onNextModal([](QWidget* w) {
        ADD_FAILURE() << "unexpected window " << w->objectName().toStdString();
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    // With no current row, editing opens no window and changes nothing. The handler stays queued,
    // and TearDown removes its helper.
    DokumentumSzerkeszt(nullptr, tdb.db(), *doksi, false, kMa);
    EXPECT_EQ(doksi->state(), data::Table::State::Browse);
    EXPECT_EQ(sorok("doksi"), 0);
    // Deleting on an empty list shows no question either.
    DokumentumTorol(nullptr, *doksi);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SzerkesztTeszt, DeleteAsksAndOnYesRemovesOnlyTheDocument) {
    const struct {
        bool igen;
        int marad;
    } esetek[] = {{false, 3}, {true, 2}};
    for (const auto& c : esetek) {
        SCOPED_TRACE(c.igen ? "Yes" : "No");
        // A fresh database per case, so the second case starts with three rows again.
        TempDatabase db;
        data::Table t(db.db(), QStringLiteral("doksi"));
        t.open();
        for (const char* id : {"A", "B", "C"}) {
            t.insert();
            t.setValue("doksi_id", QString::fromLatin1(id));
            t.post();
        }
        // The key of B, the middle row, is referenced below by one row in each of three other
        // tables.
        const qint64 b = t.valueAt(1, "doksi").toLongLong();
        for (const char* tabla : {"mozgas", "doksi_megj", "megj"}) {
            data::Table f(db.db(), QString::fromLatin1(tabla));
            f.open();
            f.insert();
            f.setValue("doksi", b);
            f.post();
        }
        // The list is put on B before the delete command.
        t.moveTo(1);
        dialogs.shown.clear();
        // The single scripted answer replies to the confirmation question.
        dialogs.answers = {c.igen};
        DokumentumTorol(nullptr, t);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, ui::UzenetFajta::Kerdes);
        EXPECT_EQ(dialogs.shown[0].title, "Megerősítés");
        EXPECT_EQ(dialogs.shown[0].text, "Valóban töröljem a sort?");
        // With the answer No the row count stays 3; with Yes B is gone and 2 remain.
        EXPECT_EQ(t.recordCount(), c.marad);
        // After a delete the list stands on the next row.
        EXPECT_EQ(t.value("doksi_id"), c.igen ? "C" : "B");
        for (const char* tabla : {"mozgas", "doksi_megj", "megj"}) {
            data::Table f(db.db(), QString::fromLatin1(tabla));
            f.open();
            // The referencing rows survive either way, so only the document row is removed.
            EXPECT_EQ(f.recordCount(), 1) << tabla;
        }
    }
}

} // namespace
