// The six master-data edit dialogs, opened from their list windows.
#include "torzsteszt.h"

#include "ui/inifile.h"

#include <QLabel>

using namespace torzsteszt;

namespace {

// The widget Tab moves to: labels sit in the focus chain too but take no focus.
QWidget* nextTabStop(QWidget* w) {
    // Walks the focus chain from w until it wraps back to w, returning the first enabled widget
    // that accepts Tab focus. Labels and other NoFocus widgets are skipped. Returns nullptr if
    // nothing qualifies.
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled()) return n;
    return nullptr;
}

// Fixture for the edit dialogs. tarolt gives the expected stored form of a typed name: upper case
// only where the configuration has nagybetus (only the storage places, as checked in
// tfrm_torzs_test).
class TorzsSzerkeszt : public TorzsTeszt {
protected:
    // Text typed into the name field and how it must be stored.
    QString tarolt(const QString& gepelt) const { return b().nagybetus ? gepelt.toUpper() : gepelt; }
};

// Each TEST_P runs once per entry of kEsetek, with the instance named by esetNev.
INSTANTIATE_TEST_SUITE_P(Hat, TorzsSzerkeszt, ::testing::ValuesIn(kEsetek), esetNev);

// nyitva is checked after the trigger, so a dialog that never opened cannot pass silently. The
// ASSERT inside the lambda only leaves the lambda.
TEST_P(TorzsSzerkeszt, DialogFieldsAndButtonsAreAsDescribed) {
    auto w = ablak();
    bool nyitva = false;
    szerkesztoben(
        [this](Tfrm_Torzs_Szerkeszt& d) {
            EXPECT_EQ(d.objectName(), b().szerkesztoNev);
            EXPECT_EQ(d.windowTitle(), b().szerkesztoCim);
            EXPECT_NE(qobject_cast<Tfrm_Torzs*>(d.parentWidget()), nullptr);
            ASSERT_EQ(d.DBEdits.size(), b().mezok.size());
            data::Table t(tdb.db(), b().tabla);
            t.open();
            for (int i = 0; i < d.DBEdits.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(d.DBEdits[i]->objectName(), QStringLiteral("DBEdit%1").arg(i + 1));
                EXPECT_EQ(d.Cimkek[i]->text(), b().mezok[i].cimke);
                EXPECT_EQ(d.Cimkek[i]->buddy(), d.DBEdits[i]);
                // The edit's limit equals the column width in the table, so typed text can never
                // exceed the field.
                EXPECT_EQ(d.DBEdits[i]->maxLength(), t.fieldDef(b().mezok[i].mezo).width);
                // Tab goes through the edits in order, and the last edit leads to OK.
                EXPECT_EQ(nextTabStop(d.DBEdits[i]),
                          i + 1 < d.DBEdits.size() ? static_cast<QWidget*>(d.DBEdits[i + 1]) : d.btnOK);
            }
            EXPECT_EQ(nextTabStop(d.btnOK), d.btnMegsem);
            EXPECT_EQ(d.btnOK->text(), "OK");
            EXPECT_EQ(d.btnMegsem->text(), "Mégsem");
            EXPECT_FALSE(d.btnOK->isDefault());
            EXPECT_FALSE(d.btnOK->autoDefault());
            EXPECT_FALSE(d.btnMegsem->isDefault());
            EXPECT_EQ(d.focusWidget(), d.DBEdits[0]);
            // Fixed size.
            EXPECT_EQ(d.minimumSize(), d.maximumSize());
            // Entry colour while focused.
            EXPECT_EQ(d.DBEdits[0]->palette().color(QPalette::Base), ui::BeviteliSzin);
            // Moves focus to the last edit. With a single field, last and first are the same
            // widget, so the colour swap can only be checked when there are at least two fields.
            d.DBEdits.last()->setFocus();
            if (d.DBEdits.size() > 1) {
                EXPECT_EQ(d.DBEdits.last()->palette().color(QPalette::Base), ui::BeviteliSzin);
                EXPECT_NE(d.DBEdits[0]->palette().color(QPalette::Base), ui::BeviteliSzin);
            }
        },
        &nyitva);
    w->aUj->trigger();
    EXPECT_TRUE(nyitva);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
}

// The new name "Bódi Ödön" sorts between Abigél and Cecil, so after saving it must be the current
// row at position 1 in both the table and the grid.
TEST_P(TorzsSzerkeszt, NewRowIsSavedAndBecomesTheCurrentRowInNameOrder) {
    sor(QStringLiteral("Abigél"));
    sor(QStringLiteral("Cecil"));
    auto w = ablak();
    const QString gepelt = QStringLiteral("Bódi Ödön");
    szerkesztoben([&](Tfrm_Torzs_Szerkeszt& d) {
        EXPECT_EQ(d.DBEdits[0]->text(), "");
        gepel(d.DBEdits[0], gepelt);
        // The edit already shows the stored form while typing, so the case change happens as keys
        // arrive.
        EXPECT_EQ(d.DBEdits[0]->text(), tarolt(gepelt));
        for (int i = 1; i < d.DBEdits.size(); ++i)
            gepel(d.DBEdits[i], QStringLiteral("%1").arg(i));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    // Insert on the grid must open the same new-row dialog as aUj.
    QTest::keyClick(w->DBGrid1, Qt::Key_Insert);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(nevek(), (QStringList{"Abigél", tarolt(gepelt), "Cecil"}));
    EXPECT_EQ(w->Table1()->state(), data::Table::State::Browse);
    EXPECT_EQ(w->aktualisNev(), tarolt(gepelt));
    EXPECT_EQ(w->Table1()->position(), 1);
    EXPECT_EQ(racsSor(*w), 1);
    EXPECT_EQ(racsNevek(*w), (QStringList{"Abigél", tarolt(gepelt), "Cecil"}));
    // Every further field of the client dialog went into its own field.
    const int kulcs = w->aktualisKod();
    for (int i = 1; i < b().mezok.size(); ++i)
        EXPECT_EQ(ertek(kulcs, b().mezok[i].mezo).toString(), QString::number(i))
            << b().mezok[i].mezo.toStdString();
}

// Typing "bé" in the search box makes Béla current, and F2 there edits it. Renamed to Zsolt it
// moves from row 1 to row 2 but keeps its key.
TEST_P(TorzsSzerkeszt, ChangedRowKeepsItsKeyAndMovesToItsPlace) {
    sor(QStringLiteral("Abigél"));
    const int bela = sor(QStringLiteral("Béla"));
    sor(QStringLiteral("Cecil"));
    auto w = ablak();
    w->Edit1->setText(QStringLiteral("bé"));
    szerkesztoben([&](Tfrm_Torzs_Szerkeszt& d) {
        EXPECT_EQ(d.DBEdits[0]->text(), "Béla");
        d.DBEdits[0]->selectAll();
        gepel(d.DBEdits[0], QStringLiteral("Zsolt"));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    QTest::keyClick(w->Edit1, Qt::Key_F2);
    EXPECT_EQ(nevek(), (QStringList{"Abigél", "Cecil", tarolt("Zsolt")}));
    // Reading by the old key proves the row was updated in place, not saved as a new row.
    EXPECT_EQ(ertek(bela, b().nevMezo).toString(), tarolt("Zsolt"));
    EXPECT_EQ(w->aktualisKod(), bela);
    EXPECT_EQ(racsSor(*w), 2);
    EXPECT_EQ(racsNevek(*w), (QStringList{"Abigél", "Cecil", tarolt("Zsolt")}));
}

// Edit with no rows at all opens an empty dialog and saves a new row instead of failing.
TEST_P(TorzsSzerkeszt, EditingAnEmptyListStartsANewRow) {
    auto w = ablak();
    szerkesztoben([](Tfrm_Torzs_Szerkeszt& d) {
        EXPECT_EQ(d.DBEdits[0]->text(), "");
        gepel(d.DBEdits[0], QStringLiteral("első"));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    w->aSzerkeszt->trigger();
    EXPECT_EQ(nevek(), QStringList{tarolt("első")});
    EXPECT_EQ(w->aktualisNev(), tarolt("első"));
}

// Three ways of cancelling times two commands gives six dialogs. After each one the table must be
// back in Browse with the original two names in the table and the grid.
TEST_P(TorzsSzerkeszt, CancelLeavesTheTableAsItWas) {
    sor(QStringLiteral("Abigél"));
    sor(QStringLiteral("Béla"));
    auto w = ablak();
    using Mod = std::function<void(Tfrm_Torzs_Szerkeszt&)>;
    const Mod modok[] = {
        [](Tfrm_Torzs_Szerkeszt& d) { QTest::mouseClick(d.btnMegsem, Qt::LeftButton); },
        [](Tfrm_Torzs_Szerkeszt& d) { QTest::keyClick(d.DBEdits[0], Qt::Key_Escape); },
        [](Tfrm_Torzs_Szerkeszt& d) { d.close(); },
    };
    for (const Mod& mod : modok) {
        for (QAction* a : {w->aUj, w->aSzerkeszt}) {
            SCOPED_TRACE(a->objectName().toStdString());
            szerkesztoben([&](Tfrm_Torzs_Szerkeszt& d) {
                // selectAll makes the typing replace the existing name in edit mode; for a new row
                // the field is empty anyway.
                d.DBEdits[0]->selectAll();
                gepel(d.DBEdits[0], QStringLiteral("Elvetett"));
                mod(d);
                EXPECT_FALSE(d.isVisible());
                EXPECT_EQ(d.result(), QDialog::Rejected);
            });
            a->trigger();
            EXPECT_EQ(w->Table1()->state(), data::Table::State::Browse);
            EXPECT_EQ(nevek(), (QStringList{"Abigél", "Béla"}));
            EXPECT_EQ(racsNevek(*w), (QStringList{"Abigél", "Béla"}));
        }
    }
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
}

// The name is set on the table itself, one character past the width (width 30 gives 31 X's),
// bypassing maxLength so the save is refused. The dialog must stay open in Insert with the second
// field intact. Retyping the name through the edit then saves.
TEST_P(TorzsSzerkeszt, RefusedNewRowKeepsTheDialogOpenWithTheTypedText) {
    sor(QStringLiteral("Abigél"));
    auto w = ablak();
    bool nyitva = false;
    szerkesztoben(
        [&](Tfrm_Torzs_Szerkeszt& d) {
            gepel(d.DBEdits[0], QStringLiteral("Béla"));
            if (d.DBEdits.size() > 1) gepel(d.DBEdits[1], QStringLiteral("Kapcsolat"));
            // The edit stops at the field width; a value set past it is refused by the table.
            const int szeles = d.DBEdits[0]->maxLength();
            w->Table1()->setValue(b().nevMezo, QString(szeles + 1, QLatin1Char('X')));
            QTest::mouseClick(d.btnOK, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            ASSERT_EQ(dialogs.texts(ui::UzenetFajta::Hiba).size(), 1);
            EXPECT_TRUE(
                dialogs.texts(ui::UzenetFajta::Hiba)[0].startsWith("Hiányos, vagy hibás adatmegadás\r\n"));
            // The prefix "Hiányos, vagy hibás adatmegadás\r\n" is 33 characters, so a length above
            // 35 requires some detail text after it.
            EXPECT_GT(dialogs.texts(ui::UzenetFajta::Hiba)[0].size(), 35);
            EXPECT_EQ(w->Table1()->state(), data::Table::State::Insert);
            if (d.DBEdits.size() > 1) {
                EXPECT_EQ(d.DBEdits[1]->text(), "Kapcsolat");
            }
            // Corrected, the same dialog saves.
            d.DBEdits[0]->selectAll();
            gepel(d.DBEdits[0], QStringLiteral("Béla"));
            QTest::mouseClick(d.btnOK, Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        },
        &nyitva);
    w->aUj->trigger();
    EXPECT_TRUE(nyitva);
    EXPECT_EQ(nevek(), (QStringList{"Abigél", tarolt("Béla")}));
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Altalanos).isEmpty());
}

// Between opening the dialog and pressing OK, a second connection renames the same row to Benedek.
// The save is refused, the row stays in Edit, and the message names the field both sides changed.
// Cancelling keeps Benedek, and the next edit starts from it.
TEST_P(TorzsSzerkeszt, RowChangedByAnotherProgramIsRefusedAndCancelKeepsTheirChange) {
    sor(QStringLiteral("Abigél"));
    const int bela = sor(QStringLiteral("Béla"));
    auto w = ablak(bela);
    ASSERT_EQ(w->aktualisNev(), "Béla");
    data::Database masik;
    masik.open(tdb.folder());
    szerkesztoben([&](Tfrm_Torzs_Szerkeszt& d) {
        d.DBEdits[0]->selectAll();
        gepel(d.DBEdits[0], QStringLiteral("Bertalan"));
        {
            data::Table t(masik, b().tabla);
            t.open();
            // Looks the row up by key in a separate Table on the other connection and posts there,
            // so the change is stored before OK is pressed.
            ASSERT_TRUE(t.locate(b().kulcsMezo, QVariant(static_cast<qint64>(bela))));
            t.edit();
            t.setValue(b().nevMezo, QStringLiteral("Benedek"));
            t.post();
        }
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.DBEdits[0]->text(), tarolt("Bertalan"));
        EXPECT_EQ(w->Table1()->state(), data::Table::State::Edit);
        EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba),
                  QStringList{QStringLiteral(
                                  "Hiányos, vagy hibás adatmegadás\r\nA sort időközben egy másik felhasználó "
                                  "módosította.\nEzeket a mezőket ő is módosította: %1.\nA beírt értékek "
                                  "megmaradtak; az újabb mentés ezeket írja a sorba.")
                                  .arg(b().nevMezo)});
        QTest::mouseClick(d.btnMegsem, Qt::LeftButton);
    });
    w->aSzerkeszt->trigger();
    EXPECT_EQ(nevek(), (QStringList{"Abigél", "Benedek"}));
    // The list shows the stored row again, so the next edit starts from it.
    EXPECT_EQ(racsNevek(*w), (QStringList{"Abigél", "Benedek"}));
    EXPECT_EQ(w->aktualisNev(), "Benedek");
    szerkesztoben([](Tfrm_Torzs_Szerkeszt& d) {
        EXPECT_EQ(d.DBEdits[0]->text(), "Benedek");
        // End clears the selection and puts the cursor after the text, so the typed " Béla" is
        // appended instead of replacing Benedek.
        QTest::keyClick(d.DBEdits[0], Qt::Key_End); // the field opens with its text selected
        gepel(d.DBEdits[0], QStringLiteral(" Béla"));
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    w->aSzerkeszt->trigger();
    EXPECT_EQ(nevek(), (QStringList{"Abigél", tarolt("Benedek Béla")}));
}

// Return on each edit only moves focus on: after the last edit focus is on OK and nothing is
// stored yet. Return on OK saves and closes.
TEST_P(TorzsSzerkeszt, EnterMovesThroughTheFieldsToOkAndSavesThere) {
    auto w = ablak();
    bool nyitva = false;
    szerkesztoben(
        [&](Tfrm_Torzs_Szerkeszt& d) {
            gepel(d.DBEdits[0], QStringLiteral("Kis Péter"));
            for (int i = 0; i < d.DBEdits.size(); ++i) {
                EXPECT_EQ(d.focusWidget(), d.DBEdits[i]) << i;
                QTest::keyClick(d.focusWidget(), Qt::Key_Return);
                EXPECT_TRUE(d.isVisible());
            }
            EXPECT_EQ(d.focusWidget(), d.btnOK);
            EXPECT_TRUE(nevek().isEmpty());
            QTest::keyClick(d.focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(d.isVisible());
        },
        &nyitva);
    w->aUj->trigger();
    EXPECT_TRUE(nyitva);
    EXPECT_EQ(nevek(), QStringList{tarolt("Kis Péter")});
}

// Return on a focused Mégsem cancels, even though no button is default.
TEST_P(TorzsSzerkeszt, EnterOnAFocusedMegsemCancels) {
    auto w = ablak();
    szerkesztoben([&](Tfrm_Torzs_Szerkeszt& d) {
        gepel(d.DBEdits[0], QStringLiteral("Nem kell"));
        d.btnMegsem->setFocus();
        QTest::keyClick(d.btnMegsem, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    w->aUj->trigger();
    EXPECT_TRUE(nevek().isEmpty());
}

// The position is stored as Left/Top in the section named by szerkesztoNev, and Width is not
// stored because the dialog has a fixed size. Changing Left to 140 in the file puts the next
// dialog at (140, 77).
TEST_P(TorzsSzerkeszt, DialogPositionIsStoredUnderItsName) {
    auto w = ablak();
    szerkesztoben([](Tfrm_Torzs_Szerkeszt& d) {
        d.move(123, 77);
        QTest::mouseClick(d.btnMegsem, Qt::LeftButton);
    });
    w->aUj->trigger();
    ui::IniFile ini(IniFajl);
    EXPECT_EQ(ini.readInteger(b().szerkesztoNev, "Left", 0), 123);
    EXPECT_EQ(ini.readInteger(b().szerkesztoNev, "Top", 0), 77);
    EXPECT_FALSE(ini.valueExists(b().szerkesztoNev, "Width"));
    ini.writeInteger(b().szerkesztoNev, "Left", 140);
    QPoint hely;
    szerkesztoben([&](Tfrm_Torzs_Szerkeszt& d) {
        hely = d.pos();
        QTest::mouseClick(d.btnMegsem, Qt::LeftButton);
    });
    w->aUj->trigger();
    EXPECT_EQ(hely, QPoint(140, 77));
}

// Runs only the storage-place and client configurations, with its own folders, dialogs and
// database, and with the edit right switched on. "polc ő/12" becomes "POLC Ő/12" only where
// nagybetus is set; a second field is always stored as typed.
TEST(TorzsTarolo, StoragePlaceNamesComeOutInUpperCaseOthersAsTyped) {
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    TempDatabase tdb;
    Beall.Torzsszerkeszt = true;
    for (const TorzsBeallitas* b : {&TorzsTaroloBeallitas, &TorzsUgyfelBeallitas}) {
        Tfrm_Torzs w(*b, tdb.db(), -1, false);
        w.show();
        onNextModal([](QWidget* m) {
            auto* d = qobject_cast<Tfrm_Torzs_Szerkeszt*>(m);
            ASSERT_NE(d, nullptr);
            gepel(d->DBEdits[0], QStringLiteral("polc ő/12"));
            if (d->DBEdits.size() > 1) gepel(d->DBEdits[1], QStringLiteral("kis éva"));
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        });
        w.aUj->trigger();
        EXPECT_EQ(w.aktualisNev(), b->nagybetus ? "POLC Ő/12" : "polc ő/12");
        if (b->mezok.size() > 1) {
            EXPECT_EQ(w.Table1()->value(b->mezok[1].mezo).toString(), "kis éva");
        }
    }
}

} // namespace
