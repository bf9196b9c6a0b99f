// The six master-data list windows, driven through their named entry points and as windows.
#include "torzsteszt.h"

#include "ui/inifile.h"
#include "ui/tablemodel.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace torzsteszt;

namespace {

// No members of its own; it only gives the list-window tests their own name over the same kEsetek.
class TorzsLista : public TorzsTeszt {};

INSTANTIATE_TEST_SUITE_P(Hat, TorzsLista, ::testing::ValuesIn(kEsetek), esetNev);

TEST_P(TorzsLista, WindowCommandsAndControlsAreAsDescribed) {
    sor(QStringLiteral("Béla"));
    auto w = ablak();
    EXPECT_EQ(w->objectName(), b().ablakNev);
    EXPECT_EQ(w->windowTitle(), b().cim);
    // The caption label repeats the window title followed by two spaces.
    EXPECT_EQ(w->Label1->text(), b().cim + "  ");
    EXPECT_TRUE(w->Label1->font().bold());
    EXPECT_GT(w->Label1->font().pointSize(), w->Edit1->font().pointSize());
    EXPECT_EQ(w->findChild<QTableView*>("DBGrid1"), w->DBGrid1);
    EXPECT_EQ(w->findChild<QLineEdit*>("Edit1"), w->Edit1);
    EXPECT_EQ(w->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(w->DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);

    struct Parancs {
        QAction* a;
        const char* nev;
        QString felirat, sugo;
        QKeySequence gyors;
    };
    // Expected name, caption, status tip and shortcut for each action. aKeres and aElfogad have an
    // empty status tip, so their tool tip is checked only when a status tip is expected.
    const Parancs parancsok[] = {
        {w->aUj, "aUj", "Új sor", "Új sor", QKeySequence(Qt::Key_Insert)},
        {w->aSzerkeszt, "aSzerkeszt", "Szerkeszt", "Szerkeszt", QKeySequence(Qt::Key_F2)},
        {w->aTorol, "aTorol", b().torlesFelirat, "Sor törlése", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {w->aKeres, "aKeres", "Kereső", "", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {w->aBezar, "aBezar", "Bezár", "Bezár", QKeySequence(Qt::Key_Escape)},
        {w->aElfogad, "aElfogad", "Elfogad", "", QKeySequence(Qt::Key_Return)},
    };
    for (const Parancs& p : parancsok) {
        SCOPED_TRACE(p.nev);
        EXPECT_EQ(p.a->objectName(), p.nev);
        EXPECT_EQ(p.a->text(), p.felirat);
        EXPECT_EQ(p.a->statusTip(), p.sugo);
        if (!p.sugo.isEmpty()) {
            EXPECT_EQ(p.a->toolTip(), p.sugo);
        }
        EXPECT_EQ(p.a->shortcut(), p.gyors);
        // WindowShortcut lets the keys work from whichever child of the window has focus.
        EXPECT_EQ(p.a->shortcutContext(), Qt::WindowShortcut);
    }
    // The delete caption depends on the configuration: for example "Töröl" for employees and "Sor
    // törlése" for clients.
    EXPECT_EQ(TorzsAlkalmazottBeallitas.torlesFelirat, "Töröl");
    EXPECT_EQ(TorzsUgyfelBeallitas.torlesFelirat, "Sor törlése");

    // Toolbar: new, edit, delete, separator, accept, close; flat buttons with caption.
    const QList<QAction*> eszkoz = w->ToolBar1->actions();
    // Six toolbar entries: aKeres is not on the toolbar, only in the popup menu checked below.
    ASSERT_EQ(eszkoz.size(), 6);
    EXPECT_EQ(eszkoz[0], w->aUj);
    EXPECT_EQ(eszkoz[1], w->aSzerkeszt);
    EXPECT_EQ(eszkoz[2], w->aTorol);
    EXPECT_TRUE(eszkoz[3]->isSeparator());
    EXPECT_EQ(eszkoz[4], w->aElfogad);
    EXPECT_EQ(eszkoz[5], w->aBezar);
    auto* gomb = qobject_cast<QToolButton*>(w->ToolBar1->widgetForAction(w->aUj));
    ASSERT_NE(gomb, nullptr);
    EXPECT_TRUE(gomb->autoRaise());
    EXPECT_NE(gomb->toolButtonStyle(), Qt::ToolButtonIconOnly);

    const QList<QAction*> menu = w->PopupMenu1->actions();
    ASSERT_EQ(menu.size(), 8);
    EXPECT_EQ(menu[0], w->aUj);
    EXPECT_EQ(menu[1], w->aSzerkeszt);
    EXPECT_EQ(menu[2], w->aTorol);
    EXPECT_TRUE(menu[3]->isSeparator());
    EXPECT_EQ(menu[4], w->aKeres);
    EXPECT_TRUE(menu[5]->isSeparator());
    EXPECT_EQ(menu[6], w->aElfogad);
    EXPECT_EQ(menu[7], w->aBezar);
    // CustomContextMenu means the grid emits a signal instead of showing a default menu, so the
    // window supplies PopupMenu1 itself.
    EXPECT_EQ(w->DBGrid1->contextMenuPolicy(), Qt::CustomContextMenu);

    // Grid columns, their titles and the name column in the sort colour.
    const QAbstractItemModel* m = w->DBGrid1->model();
    ASSERT_EQ(m->columnCount(), b().oszlopok.size());
    for (int i = 0; i < b().oszlopok.size(); ++i)
        EXPECT_EQ(m->headerData(i, Qt::Horizontal).toString(), b().oszlopok[i].cim);
    // Only the name column, which is the sort column, gets the sort background; column 1 has no
    // background role at all.
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), ui::RendezesSzin);
    if (m->columnCount() > 1) {
        EXPECT_FALSE(m->index(0, 1).data(Qt::BackgroundRole).isValid());
    }

    // Initial focus: the grid for the storage places, the search box elsewhere.
    EXPECT_EQ(w->focusWidget(), b().racsFokusz ? static_cast<QWidget*>(w->DBGrid1) : w->Edit1);
}

// EXPECT_NO_THROW passes when fieldDef does not throw for the key, each grid column and each
// dialog field.
TEST_P(TorzsLista, ConfigurationNamesTheRealFields) {
    // Every field the window and its dialog show exists in the table with its label.
    data::Table t(tdb.db(), b().tabla);
    t.open();
    EXPECT_NO_THROW(t.fieldDef(b().kulcsMezo));
    for (const TorzsOszlop& o : b().oszlopok)
        EXPECT_NO_THROW(t.fieldDef(o.mezo)) << o.mezo.toStdString();
    for (const TorzsMezo& f : b().mezok)
        EXPECT_NO_THROW(t.fieldDef(f.mezo)) << f.mezo.toStdString();
    // The dialog's name is the window name plus "_Szerkeszt", and it is also the ini section the
    // dialog's position is stored under.
    EXPECT_EQ(b().szerkesztoNev, b().ablakNev + "_Szerkeszt");
    // nagybetus and racsFokusz are set only for the storage-place configuration.
    EXPECT_EQ(b().nagybetus, &b() == &TorzsTaroloBeallitas);
    EXPECT_EQ(b().racsFokusz, &b() == &TorzsTaroloBeallitas);
}

// Rows are inserted out of order, but the grid shows them sorted, and starting with Béla's key
// makes grid row 1 current. Return accepts: mutatNevvel returns the key and overwrites the name.
TEST_P(TorzsLista, PickReturnsTheChosenKeyAndName) {
    sor(QStringLiteral("Cecil"));
    sor(QStringLiteral("Abigél"));
    const int bela = sor(QStringLiteral("Béla"));
    listan([](Tfrm_Torzs& w) {
        EXPECT_TRUE(w.Valaszto());
        EXPECT_TRUE(w.aElfogad->isVisible());
        EXPECT_TRUE(w.aElfogad->isEnabled());
        EXPECT_EQ(racsNevek(w), (QStringList{"Abigél", "Béla", "Cecil"}));
        EXPECT_EQ(w.aktualisNev(), "Béla");
        EXPECT_EQ(racsSor(w), 1);
        QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    });
    QString nev = QStringLiteral("régi");
    EXPECT_EQ(GetParam().mutatNevvel(tdb.db(), bela, true, nev, nullptr), bela);
    EXPECT_EQ(nev, "Béla");

    // Moving in the grid picks another row; Mutat gives only the key.
    listan([](Tfrm_Torzs& w) {
        w.DBGrid1->setFocus();
        QTest::keyClick(w.DBGrid1, Qt::Key_Down);
        EXPECT_EQ(w.aktualisNev(), "Cecil");
        w.aElfogad->trigger();
    });
    // mutat returns only the key, so the name is read back from the table by that key.
    const int cecil = GetParam().mutat(tdb.db(), bela, true, nullptr);
    EXPECT_EQ(ertek(cecil, b().nevMezo).toString(), "Cecil");
}

// A negative key, 0, a deleted key and a key never used all start on row 0. The Hungarian order
// puts "Ádám Béla" and "Álmos" among the A's, not after Z. "Cecil" comes before "Csaba" because cs
// sorts as its own letter after c.
TEST_P(TorzsLista, UnknownKeyStartsOnTheFirstRowInHungarianOrder) {
    for (const char* n : {"Zoltán", "Álmos", "Csaba", "Abigél", "Cecil", "Ádám Béla"})
        sor(QString::fromUtf8(n));
    const int torolt = sor(QStringLiteral("Törölt"));
    {
        data::Table t(tdb.db(), b().tabla);
        t.open();
        ASSERT_TRUE(t.locate(b().kulcsMezo, QVariant(static_cast<qint64>(torolt))));
        t.remove();
    }
    const QStringList rend{"Abigél", "Ádám Béla", "Álmos", "Cecil", "Csaba", "Zoltán"};
    for (int kod : {-1, 0, torolt, 99999}) {
        SCOPED_TRACE(kod);
        listan([&](Tfrm_Torzs& w) {
            EXPECT_EQ(racsNevek(w), rend);
            EXPECT_EQ(w.aktualisNev(), "Abigél");
            EXPECT_EQ(racsSor(w), 0);
            w.aElfogad->trigger();
        });
        QString nev;
        const int k = GetParam().mutatNevvel(tdb.db(), kod, true, nev, nullptr);
        EXPECT_EQ(nev, "Abigél");
        EXPECT_EQ(ertek(k, b().nevMezo).toString(), "Abigél");
    }
}

// Accepting with no rows gives key 0 and clears the name. This happens whether acceptance comes
// from a double-click outside any row (-1) or from Return in the search box.
TEST_P(TorzsLista, AcceptingAnEmptyListGivesZeroAndEmptyName) {
    listan([](Tfrm_Torzs& w) {
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), 0);
        dupla(w, -1); // double-click on the empty grid accepts
    });
    QString nev = QStringLiteral("régi");
    EXPECT_EQ(GetParam().mutatNevvel(tdb.db(), 3, true, nev, nullptr), 0);
    EXPECT_EQ(nev, "");

    listan([](Tfrm_Torzs& w) { QTest::keyClick(w.Edit1, Qt::Key_Return); });
    EXPECT_EQ(GetParam().mutat(tdb.db(), -1, true, nullptr), 0);
}

// Four ways of leaving without accepting: each must give -1 and leave the caller's name as "régi".
TEST_P(TorzsLista, ClosingWithoutAcceptGivesMinusOneAndLeavesTheName) {
    sor(QStringLiteral("Béla"));
    const std::function<void(Tfrm_Torzs&)> modok[] = {
        [](Tfrm_Torzs& w) { QTest::keyClick(w.DBGrid1, Qt::Key_Escape); },
        [](Tfrm_Torzs& w) { QTest::keyClick(w.Edit1, Qt::Key_Escape); },
        [](Tfrm_Torzs& w) { QTest::mouseClick(w.ToolBar1->widgetForAction(w.aBezar), Qt::LeftButton); },
        [](Tfrm_Torzs& w) { w.close(); }, // the close box
    };
    for (const auto& mod : modok) {
        listan([&](Tfrm_Torzs& w) {
            mod(w);
            EXPECT_FALSE(w.isVisible());
        });
        QString nev = QStringLiteral("régi");
        EXPECT_EQ(GetParam().mutatNevvel(tdb.db(), -1, true, nev, nullptr), -1);
        EXPECT_EQ(nev, "régi");
    }
}

// With false as the third argument the window opens for maintenance: Valaszto() is false, accept
// is hidden and disabled, and Escape closes it with -1.
TEST_P(TorzsLista, MaintenanceNeverAcceptsAndDoubleClickEdits) {
    sor(QStringLiteral("Abigél"));
    sor(QStringLiteral("Béla"));
    bool szerkesztett = false;
    listan([&](Tfrm_Torzs& w) {
        EXPECT_FALSE(w.Valaszto());
        EXPECT_FALSE(w.aElfogad->isVisible());
        EXPECT_FALSE(w.aElfogad->isEnabled());
        EXPECT_FALSE(w.ToolBar1->widgetForAction(w.aElfogad)->isVisible());
        // Enter in the grid does nothing; in the search box it gives the grid the focus.
        QTest::keyClick(w.DBGrid1, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        w.Edit1->setFocus();
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.focusWidget(), w.DBGrid1);
        // A double-click edits the row under the mouse.
        szerkesztoben(
            [](Tfrm_Torzs_Szerkeszt& d) {
                EXPECT_EQ(d.DBEdits[0]->text(), "Béla");
                QTest::mouseClick(d.btnMegsem, Qt::LeftButton);
            },
            &szerkesztett);
        // Double-clicking grid row 1 opens the dialog on Béla, and cancelling it leaves the table
        // in Browse.
        dupla(w, 1);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Table1()->state(), data::Table::State::Browse);
        w.aElfogad->trigger(); // disabled: nothing happens
        EXPECT_TRUE(w.isVisible());
        QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_EQ(GetParam().mutat(tdb.db(), -1, false, nullptr), -1);
    EXPECT_TRUE(szerkesztett);
    EXPECT_EQ(nevek(), (QStringList{"Abigél", "Béla"}));
}

// Search matches name prefixes without regard to case, in Hungarian order. "á" finds "Ádám Béla"
// at row 1 (Abigél is row 0), and "ál" finds "Álmos". "álx" finds nothing, so the row stays. "CS"
// finds Csaba rather than Cecil.
TEST_P(TorzsLista, QuickSearchFollowsHungarianOrderAndIgnoresCase) {
    for (const char* n : {"Zoltán", "Álmos", "Csaba", "Abigél", "Cecil", "Ádám Béla"})
        sor(QString::fromUtf8(n));
    auto w = ablak();
    w->Edit1->setFocus();
    gepel(w->Edit1, QStringLiteral("á"));
    EXPECT_EQ(w->aktualisNev(), "Ádám Béla");
    EXPECT_EQ(racsSor(*w), 1);
    gepel(w->Edit1, QStringLiteral("l"));
    EXPECT_EQ(w->aktualisNev(), "Álmos");
    gepel(w->Edit1, QStringLiteral("x")); // no name begins with "álx": the row stays
    EXPECT_EQ(w->aktualisNev(), "Álmos");
    w->Edit1->setText(QStringLiteral("CS"));
    EXPECT_EQ(w->aktualisNev(), "Csaba");
    w->Edit1->setText(QStringLiteral("c"));
    EXPECT_EQ(w->aktualisNev(), "Cecil");

    // A letter typed in the grid restarts the search in lower case; Down goes back.
    w->DBGrid1->setFocus();
    // A letter typed in the grid replaces the search text with its lower-case form, puts the
    // cursor after it and moves focus to the box. "Z" finds Zoltán at row 5.
    gepel(w->DBGrid1, QStringLiteral("Z"));
    EXPECT_EQ(w->Edit1->text(), "z");
    EXPECT_EQ(w->Edit1->cursorPosition(), 1);
    EXPECT_EQ(w->focusWidget(), w->Edit1);
    EXPECT_EQ(w->aktualisNev(), "Zoltán");
    EXPECT_EQ(racsSor(*w), 5);
    QTest::keyClick(w->Edit1, Qt::Key_Down);
    EXPECT_EQ(w->focusWidget(), w->DBGrid1);
    // No name begins with "ő", so the box takes the letter but the current row stays on Zoltán.
    gepel(w->DBGrid1, QStringLiteral("Ő"));
    EXPECT_EQ(w->Edit1->text(), "ő");
    EXPECT_EQ(w->aktualisNev(), "Zoltán");
    // Other keys typed in the grid leave the box alone.
    w->DBGrid1->setFocus();
    gepel(w->DBGrid1, QStringLiteral("+"));
    EXPECT_EQ(w->Edit1->text(), "ő");
    // Ctrl+F focuses the box.
    QTest::keyClick(w->DBGrid1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w->focusWidget(), w->Edit1);
}

TEST_P(TorzsLista, EnterInTheSearchBoxOfAPickerAcceptsTheFoundRow) {
    for (const char* n : {"Abigél", "Ádám Béla", "Álmos"})
        sor(QString::fromUtf8(n));
    listan([](Tfrm_Torzs& w) {
        w.Edit1->setFocus();
        gepel(w.Edit1, QStringLiteral("ál"));
        QTest::keyClick(w.Edit1, Qt::Key_Return);
    });
    QString nev;
    GetParam().mutatNevvel(tdb.db(), -1, true, nev, nullptr);
    EXPECT_EQ(nev, "Álmos");
}

// Each column width is (grid width − 40) × arany / 100, using integer division. For example, a
// grid 460 wide and arany 60 give 420 × 60 / 100 = 252. A single column gets the full width minus
// 40.
TEST_P(TorzsLista, ColumnsFollowTheGridWidth) {
    sor(QStringLiteral("Béla"));
    auto w = ablak();
    for (const QSize meret : {QSize(500, 400), QSize(733, 420), QSize(900, 500)}) {
        w->resize(meret);
        QApplication::processEvents();
        const int alap = w->DBGrid1->width() - 40;
        for (int i = 0; i < b().oszlopok.size(); ++i)
            EXPECT_EQ(w->DBGrid1->columnWidth(i), alap * b().oszlopok[i].arany / 100) << i;
    }
    if (b().oszlopok.size() == 1) {
        EXPECT_EQ(w->DBGrid1->columnWidth(0), w->DBGrid1->width() - 40);
    }
}

// The outer frame size is what gets stored. Overwriting Width with 610 must size the next window
// to 610 while keeping the stored height.
TEST_P(TorzsLista, GeometryIsStoredUnderTheWindowName) {
    QSize keret;
    {
        auto w = ablak();
        w->resize(555, 444);
        keret = w->frameGeometry().size(); // what is stored: the window as the user sees it
        w->aBezar->trigger();
    }
    ui::IniFile ini(IniFajl);
    EXPECT_EQ(ini.readInteger(b().ablakNev, "Width", 0), keret.width());
    EXPECT_EQ(ini.readInteger(b().ablakNev, "Height", 0), keret.height());
    EXPECT_TRUE(ini.valueExists(b().ablakNev, "Left"));
    EXPECT_TRUE(ini.valueExists(b().ablakNev, "Top"));
    ini.writeInteger(b().ablakNev, "Width", 610);
    auto w = ablak();
    EXPECT_EQ(w->frameGeometry().width(), 610);
    EXPECT_EQ(w->frameGeometry().height(), keret.height());
}

// The font size from the settings applies to the window and to the grid.
TEST_P(TorzsLista, FontSizeOfTheSettingsIsApplied) {
    Beall.Betumeret = 13;
    auto w = ablak();
    EXPECT_EQ(w->font().pointSize(), 13);
    EXPECT_EQ(w->DBGrid1->font().pointSize(), 13);
}

// As a picker, at every font size the program offers, every command of the toolbar shows: none
// hides behind the overflow arrow.
TEST_P(TorzsLista, EveryToolbarCommandShowsAtEveryFontSize) {
    for (int meret : {8, 9, 10}) {
        Beall.Betumeret = meret;
        auto w = ablak(-1, true);
        w->resize(150, w->height()); // as narrow as a user could drag it, or a stored size
        QApplication::processEvents();
        for (QAction* a : w->ToolBar1->actions()) {
            if (a->isSeparator()) continue;
            QWidget* gomb = w->ToolBar1->widgetForAction(a);
            ASSERT_NE(gomb, nullptr) << a->text().toStdString();
            EXPECT_TRUE(gomb->isVisible()) << meret << " " << a->text().toStdString();
            EXPECT_TRUE(w->ToolBar1->rect().contains(gomb->geometry()))
                << meret << " " << a->text().toStdString();
        }
        w->aBezar->trigger();
    }
}

TEST_P(TorzsLista, WithoutTheRightNothingChangesButPickingWorks) {
    sor(QStringLiteral("Abigél"));
    const int bela = sor(QStringLiteral("Béla"));
    Beall.Torzsszerkeszt = false;
    listan([&](Tfrm_Torzs& w) {
        w.DBGrid1->setFocus();
        QTest::keyClick(w.DBGrid1, Qt::Key_Down);
        QTest::keyClick(w.DBGrid1, Qt::Key_Insert);
        QTest::keyClick(w.DBGrid1, Qt::Key_F2);
        QTest::keyClick(w.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        w.aUj->trigger();
        EXPECT_EQ(QApplication::activeModalWidget(), &w);
        EXPECT_EQ(w.Table1()->state(), data::Table::State::Browse);
        dupla(w, 1); // picks, needs no right
    });
    QString nev;
    EXPECT_EQ(GetParam().mutatNevvel(tdb.db(), -1, true, nev, nullptr), bela);
    EXPECT_EQ(nev, "Béla");
    const QString nincs = QStringLiteral("Nincs jogosultság a művelethez.");
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba), (QStringList{nincs, nincs, nincs, nincs}));
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Kerdes).isEmpty());
    EXPECT_EQ(nevek(), (QStringList{"Abigél", "Béla"}));

    // In maintenance a double-click would edit: refused as well.
    auto w = ablak();
    dupla(*w, 0);
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba).size(), 5);
    EXPECT_EQ(nevek(), (QStringList{"Abigél", "Béla"}));
}

// "bé" makes Béla current. The first answer "no" must leave all three rows; the second answer
// "yes" deletes Béla and keeps the grid row aligned with the table position.
TEST_P(TorzsLista, DeleteAsksAndRemovesTheCurrentRow) {
    sor(QStringLiteral("Abigél"));
    sor(QStringLiteral("Béla"));
    sor(QStringLiteral("Cecil"));
    auto w = ablak();
    w->Edit1->setText(QStringLiteral("bé"));
    w->DBGrid1->setFocus();
    dialogs.answers = {false};
    QTest::keyClick(w->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, ui::UzenetFajta::Kerdes);
    EXPECT_EQ(dialogs.shown[0].text, "Valóban töröljem a sort?");
    EXPECT_EQ(dialogs.shown[0].title, "Megerősítés");
    EXPECT_EQ(nevek(), (QStringList{"Abigél", "Béla", "Cecil"}));

    dialogs.answers = {true};
    w->aTorol->trigger();
    EXPECT_EQ(nevek(), (QStringList{"Abigél", "Cecil"}));
    EXPECT_EQ(racsNevek(*w), (QStringList{"Abigél", "Cecil"}));
    EXPECT_EQ(racsSor(*w), w->Table1()->position());
}

// With no rows, no confirmation is asked; an info message is shown instead.
TEST_P(TorzsLista, DeleteInAnEmptyListOnlySaysSo) {
    auto w = ablak();
    dialogs.answers = {true};
    w->aTorol->trigger();
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Kerdes).isEmpty());
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Info), QStringList{"A lista üres, nincs törölhető sor."});
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Altalanos).isEmpty());
}

// Another connection drops the table under the open window, so the delete fails. The failure must
// appear once in the general error box, and the window must stay open.
TEST_P(TorzsLista, FailuresOfACommandShowInTheGeneralBox) {
    sor(QStringLiteral("Béla"));
    auto w = ablak();
    data::Database masik; // another program takes the table away
    masik.open(tdb.folder());
    masik.exec(QStringLiteral("DROP TABLE %1").arg(data::bareTableName(b().tabla)));
    dialogs.answers = {true};
    w->aTorol->trigger();
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Altalanos).size(), 1);
    EXPECT_TRUE(w->isVisible());
}

} // namespace
