/*
 * GUI tests for Tfrm_Main and the widgets around it: the startup chooser, window geometry and the
 * settings saved on close, the menu and toolbar layout, header sorting, quick search, master-data
 * filters, font keys, column widths, cell colours, following changes made through a second
 * database connection, the detail panel's cut values, toolbar captions and pictures, and the
 * reports. Tfrm_Main's constructor shows the database chooser modally, so chooserPress must
 * schedule its handler through onNextModal before the window is built. DocumentListTest::open does
 * this, then sets geometry in Beall before show so the window takes those values. KerekForditas is
 * tested apart as an application-wide event filter.
 */
#include "app/dokumentumdelegate.h"
#include "app/inditas.h"
#include "app/kerekforditas.h"
#include "app/reszletpanel.h"
#include "app/tfrm_main.h"
#include "masterdata/tfrm_torzs.h"
#include "reports/jelentesteszt.h"
#include "support/testsupport.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "ui/inifile.h"
#include "ui/tablemodel.h"
#include "ui/tfrm_adatbazisnyitbde.h"
#include "ui/vagottcimke.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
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
    // The handler runs when the next modal widget appears; a failed ASSERT inside it only leaves
    // the lambda.
    onNextModal([=](QWidget* w) {
        auto* dlg = qobject_cast<Tfrm_AdatbazisNyitBDE*>(w);
        ASSERT_NE(dlg, nullptr);
        if (seen)
            for (int i = 0; i < dlg->ListBox1->count(); ++i)
                *seen << dlg->ListBox1->item(i)->text();
        if (title) *title = dlg->windowTitle();
        // The row is selected before the click; Button1 accepts the selection and Button2 cancels,
        // as the tests below use them.
        dlg->ListBox1->setCurrentRow(row);
        QTest::mouseClick(dlg->findChild<QPushButton*>(button), Qt::LeftButton);
    });
}

TEST_F(MainWindowTest, FirstStartShowsTheChooserAndOpensTheTestDatabase) {
    QStringList names;
    QString title;
    // On a first start the chooser offers the two default entries, and row 0 opens the test
    // database with its sample data.
    chooserPress("Button1", 0, &names, &title);
    Tfrm_Main w;
    ASSERT_FALSE(w.vege());
    EXPECT_EQ(names, (QStringList{"1. Teszt adatbázis", "2. Éles adatbázis"}));
    EXPECT_EQ(title, "Velmora program adatbázis választás");
    EXPECT_EQ(w.windowTitle(), "Velmora: [Minta Iroda Kft.]");
    // Both rights come from the user of the opened sample database.
    EXPECT_TRUE(Beall.Rendszergazda);
    EXPECT_TRUE(Beall.Torzsszerkeszt);
    ASSERT_NE(w.Tbl(), nullptr);
    EXPECT_GT(w.Tbl()->recordCount(), 0);

    // Geometry is set after construction but before show, so show uses these values rather than
    // those read from the ini file.
    Beall.TeljesKep = false;
    Beall.Bal = 20;
    Beall.Felul = 30;
    Beall.Szeles = 800; // wider than the window's least width, which the detail panel sets
    Beall.Magas = 500;
    w.show();
    EXPECT_EQ(w.Tbl()->indexFieldNames(), "doksi_id");
    EXPECT_EQ(w.frameGeometry().size(), QSize(800, 500));
    // Closing saves the settings and asks about archiving; ScriptedDialogs has no answers queued,
    // and the ini file is still written.
    w.close();
    // No archive yet (the default last day is 10 days back): asked; "No" still writes the file.
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Kerdes),
              QStringList{"Az adatbázis több mint 5 napja nem lett archiválva. Archiváljam most?"});

    ui::IniFile ini(IniFajl);
    EXPECT_EQ(ini.readString("Alapertek", "TeljesKep"), "0");
    EXPECT_EQ(ini.readInteger("Alapertek", "Szeles", 0), 800);
    EXPECT_EQ(ini.readInteger("Alapertek", "Betumeret", 0), 9);
    EXPECT_TRUE(ini.valueExists("Archiv", "MentesDatum"));
}

// A cancelled start writes only the two default entries, so the ini file holds no Alapertek or
// Archiv section.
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

// The dialog is used alone: its OK button checks the folder of the selected entry and shows the
// message instead of accepting, while a double click accepts without that check.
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

// The first entry points at an empty folder; declining the offer of a new database falls back to
// the default Data folder with an error message and leaves the empty folder untouched.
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

// A wheel notch is 120 units of angle delta: positive becomes Key_Up, negative Key_Down, and
// partial deltas add up, so two -60 steps give one Key_Down.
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
        // The pixel delta is left empty, so only the angle delta (0, dy) carries the movement.
        QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(&target, &e);
    };
    wheel(120);
    wheel(-120);
    wheel(-60); // half a notch: nothing yet
    wheel(-60);
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(target.keys, (QList<int>{Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}));
}

// ---- the document list and its commands ----------------------------------------------------

class DocumentListTest : public MainWindowTest {
protected:
    // Opens the main window on the sample database, shown and active.
    void open() {
        chooserPress("Button1");
        w = std::make_unique<Tfrm_Main>();
        ASSERT_FALSE(w->vege());
        Beall.TeljesKep = false;
        Beall.Bal = Beall.Felul = 0;
        Beall.Szeles = 1000;
        Beall.Magas = 700;
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // Valid only after open() has succeeded, since Tbl() is dereferenced.
    data::Table& tbl() { return *w->Tbl(); }
    // Null when the grid holds a model other than ui::CursorModel.
    ui::CursorModel* model() { return qobject_cast<ui::CursorModel*>(w->DBGrid1->model()); }
    void trigger(const char* command) {
        QAction* a = w->parancs(QString::fromLatin1(command));
        ASSERT_NE(a, nullptr) << command;
        a->trigger();
    }
    // Reports the checked state of the named command's action.
    bool ticked(const char* command) { return w->parancs(QString::fromLatin1(command))->isChecked(); }
    // First position whose value satisfies `pred`, -1 when none.
    int firstWhere(const QString& field, const std::function<bool(const QVariant&)>& pred) {
        for (int p = 0; p < tbl().recordCount(); ++p)
            if (pred(tbl().valueAt(p, field))) return p;
        return -1;
    }
    // The first character goes to the grid as a typed key, the rest to whatever has the focus.
    void typeInGrid(const QString& text) {
        // The event carries only text with key code 0, so the grid reacts to the typed character;
        // Shift is added for an upper-case first letter.
        QKeyEvent key(QEvent::KeyPress, 0, text.at(0).isUpper() ? Qt::ShiftModifier : Qt::NoModifier,
                      text.left(1));
        QApplication::sendEvent(w->DBGrid1, &key);
        // After the first character the focus has moved to the search box, so the rest is typed
        // there.
        if (text.size() > 1) QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    }
    // Formats the status counter as "count / record number", the number being 1-based, so position
    // p is passed as p + 1.
    QString counter(int count, int recNo) { return QStringLiteral("%1 / %2").arg(count).arg(recNo); }

    std::unique_ptr<Tfrm_Main> w;
};

// Menus and toolbars as "name" / "-" / "Title[items]".
QStringList describe(const QList<QAction*>& actions) {
    // Recurses into submenus, so a submenu appears as its title followed by its items joined by
    // commas inside brackets.
    QStringList out;
    for (QAction* a : actions) {
        if (a->isSeparator())
            out << "-";
        else if (QMenu* m = a->menu())
            out << m->title() + "[" + describe(m->actions()).join(',') + "]";
        else
            out << a->objectName();
    }
    return out;
}

TEST_F(DocumentListTest, MenusAndToolbarsHoldTheBuiltCommandsInOrder) {
    open();
    // The same six filter commands sit in the "Szűrés" submenu of the search menu and behind the
    // "Szűr" toolbar button.
    const QString szuro = "[aSzurTarolo,aSzurOsztaly,aSzurUgyfel,aSzurTipus,aSzurTerulet,aSzurKiadva]";
    EXPECT_EQ(
        describe(w->menuBar()->actions()),
        (QStringList{
            "Dokumentumok[aUj,aSzerkeszt,aTorol,-,aNyomtatkep,aNyomtat,aExcel,-,aKiad,aVisszavesz,-,aCsatolt,"
            "aMegjegyzes,aMegjegyzesUj,-,aBezar]",
            "Nézet[aBetuNovel,aBetuCsokkent]", "Keresés[aKeresReszletes,-,Szűrés" + szuro + "]",
            "Törzsadatok[aTorzsTipus,aTorzsAlkalmazott,aTorzsTarolo,aTorzsOsztaly,aTorzsTerulet,"
            "aTorzsUgyfel]",
            "Eszközök[aFigyelmeztet]",
            "Nyomtatások[aNyomReszletes,-,aNyomMozgIdoszak,aNyomCsakKint,aNyomLejart,aNyomOsztaly]",
            "Rendszer[aTulajdonos,-,aFelhasznalo,aSQL,aArchiv,-,aBeallit,aAdatbazis]",
            "Súgó[aSugo,aFontos,-,aHonlap,aLevel,aUjdonsag,-,aNevjegy]"}));
    EXPECT_EQ(
        describe(w->ToolBar1->actions()),
        (QStringList{"aBetuNovel", "aBetuCsokkent", "-", "aBeallit", "-", "aFelhasznalo", "aSQL", "aArchiv", "-",
                     "aTulajdonos", "-", "aSugo", "-", "aHonlap", "aLevel", "aUjdonsag", "-", "aBezar"}));
    EXPECT_EQ(
        describe(w->ToolBar2->actions()),
        (QStringList{"aKeresReszletes", "Szűr" + szuro, "-", "aUj", "aSzerkeszt", "aTorol", "-", "aNyomtat",
                     "-", "aCsatolt", "aMegjegyzes", "-", "aFigyelmeztet", "-", "aKiad", "aVisszavesz"}));
    EXPECT_EQ(describe(w->PopupMenu1->actions()),
              (QStringList{"aUj", "aSzerkeszt", "aTorol", "-", "aKeres", "aKeresReszletes", "-",
                           "Nyomtat[aNyomtat,aNyomtatkep,aExcel]", "-", "aFigyelmeztet", "-", "aKiad",
                           "aVisszavesz"}));
    // "Nyomtat" prints and drops down the print menu.
    auto* nyomtat = qobject_cast<QToolButton*>(w->ToolBar2->widgetForAction(w->parancs("aNyomtat")));
    ASSERT_NE(nyomtat, nullptr);
    ASSERT_NE(nyomtat->menu(), nullptr);
    EXPECT_EQ(describe(nyomtat->menu()->actions()), (QStringList{"aNyomtat", "aNyomtatkep", "aExcel"}));
    // "Megj..." runs its command and drops down the notes menu.
    auto* megj = qobject_cast<QToolButton*>(w->ToolBar2->widgetForAction(w->parancs("aMegjegyzes")));
    ASSERT_NE(megj, nullptr);
    ASSERT_NE(megj->menu(), nullptr);
    EXPECT_EQ(megj->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(describe(megj->menu()->actions()), (QStringList{"aMegjegyzes", "aMegjegyzesUj"}));

    // The second ToolBar2 action is the filter drop-down, which opens its menu on any click,
    // unlike the split button of aMegjegyzes.
    QAction* szur = w->ToolBar2->actions().value(1);
    ASSERT_NE(szur, nullptr);
    auto* button = qobject_cast<QToolButton*>(w->ToolBar2->widgetForAction(szur));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(szur->toolTip(), "Szűr");
    // Position 2 of the third menu is the filter submenu, whose status tip matches the toolbar
    // button's tooltip.
    EXPECT_EQ(w->menuBar()->actions().value(2)->menu()->actions().value(2)->statusTip(), "Szűr");
}

TEST_F(DocumentListTest, SettingsNeedTheRightAndF1OpensTheProgramFoldersHelp) {
    open();
    Beall.Rendszergazda = false;
    // Without the administrator right the command shows only the error message; a settings dialog
    // would block the test here.
    trigger("aBeallit"); // no dialog: it would wait here
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba), QStringList{"Nincs jogosultság a művelethez."});
    QDir().mkpath(ProgramMappa + "/Help");
    // An empty index.htm is enough; F1 records its full path in dialogs.opened instead of opening
    // it.
    QFile(ProgramMappa + "/Help/index.htm").open(QIODevice::WriteOnly);
    QTest::keyClick(w.get(), Qt::Key_F1);
    EXPECT_EQ(dialogs.opened, QStringList{QDir(ProgramMappa).filePath("Help/index.htm")});
}

TEST_F(DocumentListTest, TitleClickSortsHighlightsAndFocusesTheSearchBox) {
    open();
    // Header column 0 maps to the empty field name, which means key order, so clicking it sorts
    // back to that order.
    const QStringList fields = {"",           "doksi_id",   "valtozat", "tema", "dat_be", "alkalmazott_nev",
                                "dat_rogzit", "tarolo_nev", "tipus_nev"};
    QHeaderView* header = w->DBGrid1->horizontalHeader();
    ASSERT_EQ(header->count(), fields.size());
    for (int c = 0; c < fields.size(); ++c) {
        SCOPED_TRACE(c);
        w->DBGrid1->setFocus();
        // Clicks the middle of section c in the header's viewport coordinates.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
        EXPECT_EQ(w->RendezoMezo(), fields[c]);
        EXPECT_EQ(tbl().indexFieldNames(), fields[c]);
        EXPECT_EQ(model()->highlightedColumns(), QSet<int>{c});
        // Every sorting click also moves the focus to the search box, Edit1.
        EXPECT_TRUE(w->Edit1->hasFocus());
    }
    EXPECT_TRUE(dialogs.shown.empty());

    // A field without an index keeps order and highlight.
    w->Rendez("osztaly_nev");
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba), QStringList{"Erre a mezőre nem lehet sorbarendezni."});
    EXPECT_EQ(w->RendezoMezo(), "tipus_nev");
    EXPECT_EQ(tbl().indexFieldNames(), "tipus_nev");
    EXPECT_EQ(model()->highlightedColumns(), QSet<int>{8});
}

TEST_F(DocumentListTest, QuickSearchFindsTheFirstMatchOrStays) {
    open();
    struct Case {
        const char* field;
        QString typed;
        std::function<bool(const QVariant&)> match; // nullptr: nothing is found
    };
    // The letters are matched against the lower-cased field text, and a case with no match expects
    // the cursor to stay where it was.
    const Case cases[] = {
        {"tema", "Á", [](const QVariant& v) { return v.toString().toLower().startsWith("á"); }},
        {"valtozat", "1", [](const QVariant& v) { return v.toInt() == 1; }},
        {"valtozat", "2", [](const QVariant& v) { return v.toInt() == 2; }},
        {"tarolo_nev", "iratt", [](const QVariant& v) { return v.toString().startsWith("IRATTÁR"); }},
        {"dat_be", "2024. 01", nullptr}, // a partial date is no date
        {"", "a", nullptr},              // key order: nothing to search in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " in " + c.field);
        w->Rendez(c.field);
        // Starting on the last record means a found match must move the cursor back, and a failed
        // search leaves it on last.
        const int last = tbl().recordCount() - 1;
        tbl().moveTo(last);
        w->DBGrid1->setFocus();
        typeInGrid(c.typed);
        // The search box receives the typed text in lower case and keeps the focus.
        EXPECT_EQ(w->Edit1->text(), c.typed.toLower());
        EXPECT_TRUE(w->Edit1->hasFocus());
        const int expected = c.match ? firstWhere(c.field, c.match) : last;
        ASSERT_GE(expected, 0);
        if (c.match) {
            EXPECT_LT(expected, last); // else the search would prove nothing
        }
        EXPECT_EQ(tbl().position(), expected);
        EXPECT_EQ(w->panelSzamlalo->text(), counter(tbl().recordCount(), expected + 1));
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DocumentListTest, SearchBoxKeys) {
    open();
    w->Edit1->setText("abc");
    w->DBGrid1->setFocus();
    // Ctrl+F runs aKeres, which focuses the search box and selects its text; the selection is
    // checked only after pending events are processed.
    QTest::keyClick(w->DBGrid1, Qt::Key_F, Qt::ControlModifier); // aKeres
    EXPECT_TRUE(w->Edit1->hasFocus());
    QApplication::processEvents();
    EXPECT_EQ(w->Edit1->selectedText(), "abc");
    // Down in the search box hands the focus back to the grid.
    QTest::keyClick(w->Edit1, Qt::Key_Down);
    EXPECT_TRUE(w->DBGrid1->hasFocus());
    // Arrows keep their grid meaning.
    tbl().moveTo(0);
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(tbl().position(), 1);
    EXPECT_EQ(w->Edit1->text(), "abc");
    EXPECT_EQ(w->panelSzamlalo->text(), counter(tbl().recordCount(), 2));
    // The detail panel follows the current record.
    EXPECT_EQ(w->reszlet->ertek("doksi_id")->text(), tbl().valueAt(1, "doksi_id").toString());
}

TEST_F(DocumentListTest, StoragePlaceAndLentOutFiltersCombine) {
    open();
    int kod = -1;
    onNextModal([&](QWidget* m) {
        auto* list = qobject_cast<Tfrm_Torzs*>(m);
        ASSERT_NE(list, nullptr);
        // The picker opens in choosing mode; accepting row 2 makes that row's code the filter key.
        EXPECT_TRUE(list->Valaszto());
        list->Table1()->moveTo(2);
        kod = list->aktualisKod();
        list->aElfogad->trigger();
    });
    trigger("aSzurTarolo");
    trigger("aSzurKiadva");
    ASSERT_GT(kod, 0);
    // Each active filter adds a parenthesised clause, joined with "and", storage place first and
    // then the lent-out clause.
    EXPECT_EQ(w->SzuroSzoveg(), QString("(tarolo=%1) and (bent='I')").arg(kod));

    data::Table all(w->adatbazis(), "doksi");
    all.open();
    int expected = 0;
    // The expected count is taken from an unfiltered copy of the table, counting rows that pass
    // both clauses.
    for (int p = 0; p < all.recordCount(); ++p)
        expected += all.valueAt(p, "tarolo").toInt() == kod && all.valueAt(p, "bent").toString() == "I";
    // More than two matches are required so that moveTo(2) below lands on an existing row.
    ASSERT_GT(expected, 2);
    EXPECT_EQ(tbl().recordCount(), expected);
    tbl().moveTo(2);
    EXPECT_EQ(w->panelSzamlalo->text(), counter(expected, 3));

    EXPECT_TRUE(ticked("aSzurTarolo"));
    EXPECT_TRUE(ticked("aSzurKiadva"));
    for (const char* off : {"aSzurOsztaly", "aSzurUgyfel", "aSzurTipus", "aSzurTerulet"})
        EXPECT_FALSE(ticked(off));

    // Switching a filter off drops only its clause, and with none left the table is no longer
    // filtered at all.
    trigger("aSzurTarolo");
    EXPECT_EQ(w->SzuroSzoveg(), "(bent='I')");
    EXPECT_FALSE(ticked("aSzurTarolo"));
    trigger("aSzurKiadva");
    EXPECT_EQ(w->SzuroSzoveg(), "");
    EXPECT_FALSE(tbl().filtered());
    EXPECT_EQ(tbl().recordCount(), all.recordCount());
}

TEST_F(DocumentListTest, CancelledPickerChangesNothing) {
    open();
    trigger("aSzurKiadva");
    tbl().moveTo(3);
    const int count = tbl().recordCount();
    // Rejecting the picker leaves the flag, the other filters, the count and the current position
    // as they were.
    onNextModal([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });
    trigger("aSzurOsztaly");
    EXPECT_FALSE(Beall.SzurOsztaly);
    EXPECT_FALSE(ticked("aSzurOsztaly"));
    EXPECT_TRUE(ticked("aSzurKiadva"));
    EXPECT_EQ(w->SzuroSzoveg(), "(bent='I')");
    EXPECT_EQ(tbl().recordCount(), count);
    EXPECT_EQ(tbl().position(), 3);
    EXPECT_EQ(w->panelSzamlalo->text(), counter(count, 4));
}

TEST_F(DocumentListTest, FilterSwitchedOffAndOnOffersThePreviousKey) {
    open();
    int chosen = -1, offered = -1;
    onNextModal([&](QWidget* m) {
        auto* list = qobject_cast<Tfrm_Torzs*>(m);
        list->Table1()->moveTo(4);
        chosen = list->aktualisKod();
        list->aElfogad->trigger();
    });
    trigger("aSzurTipus");
    ASSERT_GT(chosen, 0);
    EXPECT_TRUE(ticked("aSzurTipus"));

    // Switching a filter off shows no picker.
    trigger("aSzurTipus"); // off: no list
    EXPECT_FALSE(ticked("aSzurTipus"));
    EXPECT_FALSE(tbl().filtered());

    onNextModal([&](QWidget* m) {
        // Switching it on again opens the picker on the key chosen before; rejecting it leaves the
        // filter off.
        offered = qobject_cast<Tfrm_Torzs*>(m)->aktualisKod();
        qobject_cast<QDialog*>(m)->reject();
    });
    trigger("aSzurTipus");
    EXPECT_EQ(offered, chosen);
    EXPECT_FALSE(ticked("aSzurTipus"));
}

TEST_F(DocumentListTest, FontSizeKeysStayBetween8And10) {
    struct Case {
        int stored;
        Qt::Key key;
        int expected;
    };
    // The databases are created once, before the loop writes the ini file.
    inditas::AlapAdatbazisokLetrehoz(); // the very first start, before the file exists
    // The stored size is applied as read, even 12; F11 raises it only below 10 and F12 lowers it
    // only above 8, so 10 stays 10, 12 goes to 11, 9 to 10 and 8 stays 8.
    for (const Case& c : {Case{10, Qt::Key_F11, 10}, Case{12, Qt::Key_F12, 11}, Case{9, Qt::Key_F11, 10},
                          Case{8, Qt::Key_F12, 8}}) {
        SCOPED_TRACE(c.stored);
        // The window reads the size at construction, so it is written before each open; reset
        // destroys the window before the next case.
        ui::IniFile(IniFajl).writeInteger("Alapertek", "Betumeret", c.stored);
        open();
        ASSERT_EQ(w->font().pointSize(), c.stored);
        QTest::keyClick(w->DBGrid1, c.key);
        EXPECT_EQ(Beall.Betumeret, c.expected);
        EXPECT_EQ(w->font().pointSize(), c.expected);
        w.reset();
    }
}

TEST_F(DocumentListTest, ColumnWidthsAreSharesOfTheGridWidthLess52Cut) {
    open();
    // Row numbers instead of the narrow indicator would not leave room for the shares.
    EXPECT_LE(w->DBGrid1->verticalHeader()->width(), ui::SorJelzoSzelesseg);
    // Column 0 stays 18 wide; the others take shares of the grid width less 52, rounded down, e.g.
    // for 200 the base is 148, giving 14, 10, 39, 14, 14, 14, 16 and 20, and for 1052 the base is
    // 1000.
    const struct {
        int width;
        QList<int> sections;
    } cases[] = {
        {200, {18, 14, 10, 39, 14, 14, 14, 16, 20}},
        {1052, {18, 100, 70, 270, 100, 100, 100, 110, 140}},
    };
    for (const auto& c : cases) {
        w->DBGrid1->resize(c.width, w->DBGrid1->height());
        QList<int> got;
        for (int i = 0; i < 9; ++i)
            got << w->DBGrid1->horizontalHeader()->sectionSize(i);
        EXPECT_EQ(got, c.sections) << c.width;
    }
}

// The drawn grid: lent-out rows, the sorted column and the "!" column.
TEST_F(DocumentListTest, CellColours) {
    open();
    w->Rendez("tema");
    const int lent = firstWhere("bent", [](const QVariant& v) { return v.toString() == "N"; });
    const int normal = firstWhere("bent", [](const QVariant& v) { return v.toString() == "I"; });
    const int warned = firstWhere("dat_figy", [](const QVariant& v) { return !v.isNull(); });
    const int unwarned = firstWhere("dat_figy", [](const QVariant& v) { return v.isNull(); });
    ASSERT_TRUE(lent >= 0 && normal >= 0 && warned >= 0 && unwarned >= 0);
    const QColor lightBlue(230, 242, 255);

    auto cell = [&](int row, int col) {
        const QModelIndex i = model()->index(row, col);
        w->DBGrid1->scrollTo(i);
        // The cell is scrolled into view first, so its visual rectangle lies within the grabbed
        // viewport.
        return w->DBGrid1->viewport()->grab().toImage().copy(w->DBGrid1->visualRect(i));
    };
    // The background is sampled 4 pixels from the right edge and 1 from the top, where text does
    // not reach.
    auto background = [](const QImage& img) { return QColor(img.pixel(img.width() - 4, 1)); };
    auto has = [](const QImage& img, const std::function<bool(QColor)>& pred) {
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (pred(QColor(img.pixel(x, y)))) return true;
        return false;
    };
    auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 120 && c.green() < 120; };
    auto yellow = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 100; };

    // The current row is moved off the lent-out row so the selection colour does not mix into its
    // checks; the normal row may still be current, hence the guard below.
    tbl().moveTo(normal == 0 ? 1 : 0);
    if (tbl().position() == lent) tbl().moveTo(normal);
    // Background checks compare exact colours, while text checks only look for any matching pixel.
    EXPECT_EQ(background(cell(lent, 3)), ui::RendezesSzin); // sorted column keeps its colour
    EXPECT_TRUE(has(cell(lent, 3), blue));
    EXPECT_EQ(background(cell(lent, 1)), lightBlue);
    EXPECT_TRUE(has(cell(lent, 1), blue));
    EXPECT_EQ(background(cell(lent, 0)), lightBlue);
    if (normal != tbl().position()) {
        EXPECT_EQ(background(cell(normal, 3)), ui::RendezesSzin);
        EXPECT_NE(background(cell(normal, 1)), lightBlue);
        EXPECT_FALSE(has(cell(normal, 1), blue));
    }

    tbl().moveTo(lent); // selected: yellow text
    EXPECT_TRUE(has(cell(lent, 1), yellow));
    EXPECT_TRUE(has(cell(lent, 3), yellow));

    auto warningYellow = [](QColor c) {
        return c.red() > 240 && c.green() > 190 && c.green() < 230 && c.blue() < 40;
    };
    auto grey = [](QColor c) { return c == QColor(160, 160, 160); };
    EXPECT_TRUE(has(cell(warned, 0), warningYellow));
    EXPECT_FALSE(has(cell(unwarned, 0), warningYellow));
    EXPECT_TRUE(has(cell(unwarned, 0), grey));
}

} // namespace

namespace {

// Another copy of the program on the same folder adds, changes and deletes documents while the
// list is open: the list shows it when a window becomes active or after a second of waiting,
// keeping its document, order and counter.
TEST_F(DocumentListTest, TheListFollowsAnotherCopyOfTheProgram) {
    open();
    w->Rendez("tema");
    tbl().moveTo(5);
    // Row ids survive a reload, while positions may shift when rows are added or removed.
    const qint64 current = tbl().currentRowId();
    const int before = tbl().recordCount();
    // A second connection on the same folder plays the other copy of the program.
    data::Database masik;
    masik.open(Beall.AdatbazisMappa);
    masik.exec(QStringLiteral(
        "INSERT INTO doksi (doksi_id, tema, bent) VALUES ('M-1', 'Ááááá másik példány', 'I')"));
    masik.exec(
        QStringLiteral("DELETE FROM doksi WHERE doksi = (SELECT max(doksi) FROM doksi WHERE doksi <> %1 "
                       "AND doksi_id <> 'M-1')")
            .arg(current));

    QEvent activate(QEvent::WindowActivate);
    // Activation makes the list read the table again, keeping the current row by id and updating
    // the counter.
    QApplication::sendEvent(w.get(), &activate);
    EXPECT_EQ(tbl().recordCount(), before);
    EXPECT_EQ(tbl().currentRowId(), current);
    EXPECT_EQ(w->panelSzamlalo->text(), counter(before, tbl().position() + 1));
    // Setting the search text runs the quick search on the tema order, which finds the inserted
    // row.
    w->Edit1->setText("ááááá"); // the quick search box
    EXPECT_EQ(tbl().value("doksi_id").toString(), "M-1");

    // While the user only waits.
    masik.exec(QStringLiteral("UPDATE doksi SET tema = 'Ááááá átírva' WHERE doksi_id = 'M-1'"));
    // No event is sent here; the list must pick up the change on its own within the three-second
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tbl().value("tema").toString() == "Ááááá átírva"; }, 3000));
    EXPECT_EQ(model()->data(model()->index(tbl().position(), 3)).toString(), "Ááááá átírva");
    EXPECT_TRUE(dialogs.shown.empty());
}

} // namespace

namespace {

// Scrolling to rows never read before, after another copy deleted some of them: the list is read
// again before the keys move it, so no blank row ever shows.
TEST_F(DocumentListTest, RowsDeletedElsewhereNeverShowBlankWhenScrolledTo) {
    open();
    tbl().first();
    data::Database masik;
    masik.open(Beall.AdatbazisMappa);
    const int before = tbl().recordCount();
    masik.exec(QStringLiteral("DELETE FROM doksi WHERE doksi IN (SELECT doksi FROM doksi ORDER BY doksi_id "
                              "COLLATE HU DESC LIMIT 5)"));
    w->DBGrid1->setFocus();
    QTest::keyClick(w->DBGrid1, Qt::Key_End, Qt::ControlModifier);
    // The count is already reduced when the cursor reaches the end, so the last twenty rows all
    // have text in column 1.
    EXPECT_EQ(tbl().recordCount(), before - 5);
    for (int p = tbl().recordCount() - 20; p < tbl().recordCount(); ++p)
        EXPECT_FALSE(model()->data(model()->index(p, 1)).toString().isEmpty()) << p;
    EXPECT_EQ(w->panelSzamlalo->text(), counter(before - 5, before - 5));
}

} // namespace

namespace {

// The same letter typed again searches again; other characters typed into the grid do nothing.
TEST_F(DocumentListTest, QuickSearchAgainWithTheSameLetterAndNothingForOtherKeys) {
    open();
    w->Rendez("tema");
    w->DBGrid1->setFocus();
    typeInGrid("b");
    const int first = tbl().position();
    ASSERT_TRUE(tbl().value("tema").toString().toLower().startsWith("b"));
    w->DBGrid1->setFocus();
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    ASSERT_EQ(tbl().position(), first + 2);
    typeInGrid("b");
    EXPECT_EQ(tbl().position(), first);

    w->DBGrid1->setFocus();
    QTest::keyClick(w->DBGrid1, Qt::Key_Down);
    // These characters neither move the cursor nor take the focus away from the grid.
    for (const char* key : {"-", "/", ".", "*"}) {
        QTest::keyClicks(w->DBGrid1, key);
        EXPECT_EQ(tbl().position(), first + 1) << key;
        EXPECT_TRUE(w->DBGrid1->hasFocus()) << key;
    }
}

} // namespace

namespace {

// A value wider than its place is cut with "…" and shown whole as a tooltip; it never runs into
// the next caption, and fits whole again when there is room.
TEST_F(DocumentListTest, DetailPanelCutsLongValuesWithAnEllipsisAndATooltip) {
    open();
    // The long subject is written into the current record through the table's own edit and post.
    tbl().edit();
    const QString hosszu =
        QString::fromUtf8("Nagyon hosszú tárgy, amely semmiképpen sem fér el a részletek között ") +
        QString(25, QChar('x'));
    tbl().setValue("tema", hosszu);
    tbl().post();
    // The narrower window leaves the subject too little room in the detail panel.
    w->resize(760, 600);
    QApplication::processEvents();
    auto* tema = qobject_cast<ui::VagottCimke*>(w->reszlet->ertek("tema"));
    ASSERT_NE(tema, nullptr);
    EXPECT_EQ(tema->text(), hosszu);
    // The visible text is checked after an explicit repaint.
    tema->repaint();
    EXPECT_TRUE(tema->lathatoSzoveg().endsWith(QString::fromUtf8("…")));
    EXPECT_EQ(tema->toolTip(), hosszu);
    EXPECT_LE(tema->fontMetrics().horizontalAdvance(tema->lathatoSzoveg()), tema->contentsRect().width());
    // Plain QLabel captions must never be narrower than their text; only ui::VagottCimke values
    // get cut.
    for (QLabel* l : w->reszlet->findChildren<QLabel*>())
        if (!qobject_cast<ui::VagottCimke*>(l)) // captions stay whole
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();

    // A short value is shown whole and gets no tooltip.
    auto* id = qobject_cast<ui::VagottCimke*>(w->reszlet->ertek("doksi_id"));
    id->repaint();
    EXPECT_EQ(id->lathatoSzoveg(), id->text());
    EXPECT_TRUE(id->toolTip().isEmpty());
}

} // namespace

namespace {

// A command's caption is the same on a toolbar button as in the menu.
TEST_F(DocumentListTest, ToolbarButtonsShowTheCommandsWholeCaption) {
    open();
    int gombok = 0;
    for (QToolBar* bar : w->findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) {
            auto* gomb = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            // Only buttons that show text are compared, and more than seven such buttons must
            // exist.
            if (!gomb || a->isSeparator() || gomb->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
            EXPECT_EQ(gomb->text(), a->text()) << a->objectName().toStdString();
            ++gombok;
        }
    EXPECT_GE(gombok, 8);
    // The caption keeps its trailing dots on the button too.
    EXPECT_EQ(qobject_cast<QToolButton*>(w->ToolBar2->widgetForAction(w->parancs("aCsatolt")))->text(),
              "Csatolt...");
}

} // namespace

namespace {

// Every toolbar command has a picture from the icon theme; the warning command and the grid's "!"
// column show the same one.
TEST_F(DocumentListTest, ToolbarPicturesExistAndTheWarningPictureIsShared) {
    // The icon theme is set before the window is built, as the program does at start.
    ui::IkonTemaBeallit(); // as the program does at start
    open();
    for (QToolBar* bar : w->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator()) EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    const QImage parancs = w->parancs("aFigyelmeztet")->icon().pixmap(16, 16).toImage();
    // The warning command's 16-pixel picture must equal FigyelmeztetoKep(16), the picture of the
    // grid's "!" column.
    EXPECT_EQ(parancs, FigyelmeztetoKep(16).toImage());
}

} // namespace

// The list reports print the list as the window shows it (filter, order) and leave the current
// document current; the notes list offers its two print commands once the reports are built in.
TEST_F(DocumentListTest, ReportsFollowTheListAndTheNotesListPrints) {
    // Elkapo collects each finished report in kesz, in order, with its title, pages and whether it
    // went to the printer.
    jelentesteszt::Elkapo elkapo;
    open();
    w->Rendez("tema");
    trigger("aSzurKiadva");
    ASSERT_GT(tbl().recordCount(), 0);
    tbl().moveTo(tbl().recordCount() - 1);
    const qint64 current = tbl().currentRowId();
    QStringList ids;
    for (int p = 0; p < tbl().recordCount(); ++p)
        ids << tbl().valueAt(p, "doksi_id").toString();

    trigger("aNyomtatkep");
    // Ctrl+P sends the list to the printer, the second captured report, between the preview and
    // the detailed list.
    QTest::keyClick(w.get(), Qt::Key_P, Qt::ControlModifier);
    trigger("aNyomReszletes");
    ASSERT_EQ(elkapo.kesz.size(), 3u);
    EXPECT_EQ(tbl().currentRowId(), current);
    EXPECT_FALSE(elkapo.kesz[0].nyomtatora);
    EXPECT_TRUE(elkapo.kesz[1].nyomtatora);
    EXPECT_EQ(elkapo.kesz[2].cim, "Részletes lista");
    QStringList printed;
    // Only texts in the kMargo column whose top lies between 40 and 272 are taken, and they must
    // equal the list's doksi_id values in order.
    for (const auto& o : elkapo.kesz[1].oldalak)
        for (const auto& e : jelentesteszt::oszlop(o, reports::kMargo))
            if (e.hely.top() > 40 && e.hely.top() < 272) printed << e.szoveg;
    EXPECT_EQ(printed, ids);

    onNextModal([](QWidget* dlg) {
        // The notes window offers a preview with Ctrl+K and a print command, which add two more
        // captured reports.
        auto* a = dlg->findChild<QAction*>("aNyomtatKep");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
        a->trigger();
        dlg->findChild<QAction*>("aNyomtat")->trigger();
        dlg->close();
    });
    trigger("aMegjegyzes");
    ASSERT_EQ(elkapo.kesz.size(), 5u);
    EXPECT_EQ(elkapo.kesz[3].cim, "Megjegyzések");
    EXPECT_FALSE(elkapo.kesz[3].nyomtatora);
    EXPECT_TRUE(elkapo.kesz[4].nyomtatora);
}
