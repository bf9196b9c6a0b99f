// Attached files: the list of a document's attached files and its entry dialog.
#include "jegyzetteszt.h"

#include "documents/tfrm_megj.h"
#include "documents/tfrm_megj_szerkeszt.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace jegyzetteszt;

namespace {

// The table these attached-file tests write to and read back. kMezok fixes the field order of each
// row string that bejegyzesek returns, so expected rows read doksi|datum|doknev_rovid|doknev.
const QString kTabla = QStringLiteral("megj.DB");
const QStringList kMezok{"doksi", "datum", "doknev_rovid", "doknev"};

// Every Tfrm_Megj here gets this fixed clock, so a new entry is always dated 2024-02-01 whatever
// the real day is. The ordering test relies on that date falling between its stored dates.
QDate fixMa() {
    return QDate(2024, 2, 1);
}

class Csatolt : public JegyzetTeszt {
protected:
    // Inserts a row straight into the table, bypassing the window. An omitted path leaves doknev
    // empty, and the delete test uses that for an entry the window will not delete.
    int bejegyzes(int doksi, QDate datum, const QString& leiras, const QString& utvonal = {}) {
        return sor(
            kTabla,
            {{"doksi", qint64(doksi)}, {"datum", datum}, {"doknev_rovid", leiras}, {"doknev", utvonal}});
    }
    QStringList bejegyzesek() { return sorok(kTabla, kMezok); }

    // Registers an action to run once a Tfrm_Megj_Szerkeszt opens modally. It must be called
    // before the key or click that opens the dialog. When lefutott is given, the test can check
    // that the dialog really appeared.
    static void dialogusban(std::function<void(Tfrm_Megj_Szerkeszt&)> action, bool* lefutott = nullptr) {
        modalban<Tfrm_Megj_Szerkeszt>(std::move(action), lefutott);
    }
};

TEST_F(Csatolt, ListWindowHasItsCommandsHeadingAndGrid) {
    const int doksi = dokumentum("IK-7");
    bejegyzes(doksi, QDate(2024, 1, 1), "levél");
    // Built from the test database, the document id, its heading text, no parent and the fixed
    // clock.
    Tfrm_Megj w(tdb.db(), doksi, "IK-7", nullptr, &fixMa);
    megmutat(w);
    EXPECT_EQ(w.objectName(), "frm_Megj");
    EXPECT_EQ(w.windowTitle(), "Csatolt dokumentumok");
    EXPECT_EQ(w.DoksiKod, doksi);
    // The heading is the identifier after three leading spaces; an empty identifier gives just the
    // three spaces.
    EXPECT_EQ(w.Panel1->text(), "   IK-7");
    EXPECT_TRUE(w.Panel1->font().bold());
    EXPECT_GT(w.Panel1->font().pointSize(), w.font().pointSize());

    const ParancsElvart parancsok[] = {
        {"aUj", "Új dokumentum", QKeySequence(Qt::Key_Insert)},
        {"aSzerkeszt", "Szerkeszt", QKeySequence(Qt::Key_F2)},
        {"aTorol", "Töröl", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"aMegnyit", "Megnyit", QKeySequence(Qt::Key_F5)},
        {"aBezar", "Bezár", QKeySequence(Qt::Key_Escape)},
    };
    // Each command must exist under its object name with matching text and tooltip and the
    // expected shortcut. Its shortcut context must be window-wide, so the key works whichever
    // child has focus.
    for (const ParancsElvart& p : parancsok) {
        SCOPED_TRACE(p.nev);
        auto* a = w.findChild<QAction*>(p.nev);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), p.felirat);
        EXPECT_EQ(a->toolTip(), p.felirat);
        EXPECT_EQ(a->shortcut(), p.gyors);
        EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
    }
    // "-" stands for a separator; the toolbar and the popup menu must list the same commands in
    // the same order.
    const QStringList sorrend{"aUj", "aSzerkeszt", "aTorol", "-", "aMegnyit", "-", "aBezar"};
    EXPECT_EQ(nevsor(w.ToolBar1->actions()), sorrend);
    EXPECT_EQ(nevsor(w.PopupMenu1->actions()), sorrend);
    auto* gomb = qobject_cast<QToolButton*>(w.ToolBar1->widgetForAction(w.aMegnyit));
    ASSERT_NE(gomb, nullptr);
    EXPECT_TRUE(gomb->autoRaise());
    EXPECT_EQ(gomb->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    const QAbstractItemModel* m = w.DBGrid1->model();
    ASSERT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "dátum");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "leírás");
    // Only the date column, the one the list is ordered by, carries the sort colour; the
    // description column has no background role at all.
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), ui::RendezesSzin);
    EXPECT_FALSE(m->index(0, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(w.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(w.DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(w.focusWidget(), w.DBGrid1);
}

TEST_F(Csatolt, ListShowsOnlyItsDocumentsEntriesNewestFirst) {
    const int a = dokumentum("A-1");
    const int b = dokumentum("B-2");
    bejegyzes(a, QDate(2023, 6, 1), "közepes");
    bejegyzes(b, QDate(2025, 1, 1), "másiké");
    // The rows go in out of date order, and one belongs to another document. The expected columns
    // therefore prove both the filter on doksi and the descending date sort: 2024-06-01,
    // 2023-06-01, 2022-06-01.
    bejegyzes(a, QDate(2024, 6, 1), "legújabb");
    bejegyzes(a, QDate(2022, 6, 1), "legrégebbi");

    Tfrm_Megj w(tdb.db(), a, "A-1", nullptr, &fixMa);
    EXPECT_EQ(oszlop(w.DBGrid1, 1), (QStringList{"legújabb", "közepes", "legrégebbi"}));
    // The grid shows dates in the dotted display form, not the stored ISO form.
    EXPECT_EQ(oszlop(w.DBGrid1, 0), (QStringList{"2024. 06. 01.", "2023. 06. 01.", "2022. 06. 01."}));
    Tfrm_Megj ures(tdb.db(), dokumentum("C-3"), "", nullptr, &fixMa);
    EXPECT_EQ(ures.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(ures.Panel1->text(), "   ");
}

TEST_F(Csatolt, NewEntryGetsTodayTheChosenPathAndItsPlaceInDateOrder) {
    const int doksi = dokumentum("A-1");
    bejegyzes(doksi, QDate(2024, 3, 1), "újabb");
    bejegyzes(doksi, QDate(2024, 1, 10), "régebbi");
    Tfrm_Megj w(tdb.db(), doksi, "A-1", nullptr, &fixMa);
    megmutat(w);

    // The chosen file name holds a space and an accented letter, and the stored path must keep
    // both unchanged.
    const QString fajl = folders.root() + "/szkennelt levél.pdf";
    // dialogs.files is what the file chooser returns when BitBtn1 is clicked.
    dialogs.files = {fajl};
    dialogusban([&](Tfrm_Megj_Szerkeszt& d) {
        EXPECT_EQ(d.objectName(), "frm_Megj_Szerkeszt");
        EXPECT_EQ(d.windowTitle(), "Csatolt dokumentum");
        EXPECT_EQ(d.findChild<QDateEdit*>(), nullptr); // the date is not shown
        EXPECT_EQ(d.focusWidget(), d.DBEdit3);
        EXPECT_EQ(alap(d.DBEdit3), ui::BeviteliSzin);
        EXPECT_EQ(d.DBEdit3->maxLength(), 50);
        EXPECT_EQ(d.DBEdit2->maxLength(), 255);
        gepel(d.DBEdit3, "Szkennelt levél");
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(d.DBEdit2->text(), fajl);
        EXPECT_EQ(d.DBEdit3->text(), "Szkennelt levél");
        // Button1 accepts, and the dialog must be hidden right after it.
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    // Insert opens the dialog on a new row; the registered action runs inside it and returns when
    // the dialog closes.
    QTest::keyClick(w.DBGrid1, Qt::Key_Insert);
    // With today fixed at 2024-02-01, the new row sorts between 2024-03-01 and 2024-01-10. So it
    // lands in the middle and becomes the current row, index 1.
    EXPECT_EQ(oszlop(w.DBGrid1, 1), (QStringList{"újabb", "Szkennelt levél", "régebbi"}));
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 1);
    EXPECT_EQ(w.Table1()->value("doknev").toString(), fajl);
    EXPECT_EQ(bejegyzesek().last(), QString::number(doksi) + "|2024-02-01|Szkennelt levél|" + fajl);

    // Changing the description keeps the date of attaching; a cancelled browse keeps the path.
    dialogusban([](Tfrm_Megj_Szerkeszt& d) {
        EXPECT_EQ(d.DBEdit3->text(), "Szkennelt levél");
        d.DBEdit3->selectAll();
        gepel(d.DBEdit3, "Levél");
        // The row expected after F2 still ends with fajl, so this browse must leave DBEdit2 as it
        // was.
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    // The date stays 2024-02-01: editing does not restamp the row from the clock.
    EXPECT_EQ(bejegyzesek().last(), QString::number(doksi) + "|2024-02-01|Levél|" + fajl);
}

TEST_F(Csatolt, CancelledEntryLeavesNoRowAndEnterDoesNothing) {
    const int doksi = dokumentum("A-1");
    Tfrm_Megj w(tdb.db(), doksi, "A-1", nullptr, &fixMa);
    megmutat(w);
    // Three ways out: Escape in the description, Button2, and closing the dialog. Each one must
    // discard the new row.
    const std::function<void(Tfrm_Megj_Szerkeszt&)> kilepesek[] = {
        [](Tfrm_Megj_Szerkeszt& d) { QTest::keyClick(d.DBEdit3, Qt::Key_Escape); },
        [](Tfrm_Megj_Szerkeszt& d) { QTest::mouseClick(d.Button2, Qt::LeftButton); },
        [](Tfrm_Megj_Szerkeszt& d) { d.close(); },
    };
    // Each pass opens a fresh dialog through the toolbar's aUj button, so every exit is checked on
    // its own insert.
    for (const auto& kilep : kilepesek) {
        bool lefutott = false;
        dialogusban(
            [&](Tfrm_Megj_Szerkeszt& d) {
                gepel(d.DBEdit3, "leírás");
                // Enter neither moves on nor closes.
                QTest::keyClick(d.DBEdit3, Qt::Key_Return);
                // Keypad Enter arrives as Key_Enter with KeypadModifier, which is a different key
                // from Return, so both are tried.
                QTest::keyClick(d.DBEdit3, Qt::Key_Enter, Qt::KeypadModifier);
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(d.focusWidget(), d.DBEdit3);
                d.DBEdit2->setFocus();
                gepel(d.DBEdit2, "/tmp/x.txt");
                QTest::keyClick(d.DBEdit2, Qt::Key_Return);
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(d.focusWidget(), d.DBEdit2);
                // Only the focused field carries the entry colour; DBEdit3 loses it once focus
                // moves to DBEdit2.
                EXPECT_EQ(alap(d.DBEdit2), ui::BeviteliSzin);
                EXPECT_NE(alap(d.DBEdit3), ui::BeviteliSzin);
                kilep(d);
                EXPECT_FALSE(d.isVisible());
            },
            &lefutott);
        QTest::mouseClick(w.ToolBar1->widgetForAction(w.aUj), Qt::LeftButton);
        EXPECT_TRUE(lefutott);
        EXPECT_EQ(bejegyzesek(), QStringList());
        // The Browse state shows that the pending insert was cancelled, not left open on the
        // table.
        EXPECT_EQ(w.Table1()->state(), data::Table::State::Browse);
    }
}

TEST_F(Csatolt, DeleteNeedsAPathAsksFirstAndLeavesTheFile) {
    const int doksi = dokumentum("A-1");
    const QString fajl = folders.root() + "/melleklet.txt";
    {
        QFile f(fajl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("tartalom");
    }
    // The list is newest first, so this path-less entry is the current row when the window opens.
    bejegyzes(doksi, QDate(2024, 1, 2), "útvonal nélkül");
    bejegyzes(doksi, QDate(2024, 1, 1), "melléklet", fajl);
    Tfrm_Megj w(tdb.db(), doksi, "A-1", nullptr, &fixMa);
    megmutat(w);

    // The entry without a path: nothing is asked, nothing deleted.
    QTest::keyClick(w.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    // No confirmation appears and both rows remain: an entry without a path is not deleted.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(bejegyzesek().size(), 2);

    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    // The answers are used in order. The Ctrl+Delete question gets false and the row stays; the
    // toolbar click's question gets true and the row goes.
    dialogs.answers = {false, true};
    QTest::keyClick(w.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(bejegyzesek().size(), 2);
    QTest::mouseClick(w.ToolBar1->widgetForAction(w.aTorol), Qt::LeftButton);
    EXPECT_EQ(oszlop(w.DBGrid1, 1), QStringList{"útvonal nélkül"});
    EXPECT_TRUE(QFile::exists(fajl));
    // Exactly two questions were asked, one per delete attempt on the entry with a path and none
    // for the path-less one.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const Shown& s : dialogs.shown) {
        EXPECT_EQ(s.kind, ui::UzenetFajta::Kerdes);
        EXPECT_EQ(s.title, "Megerősítés");
        EXPECT_EQ(s.text, "Valóban töröljem a bejegyzést?");
    }

    // Once it has a path the remaining entry can go too.
    dialogusban([](Tfrm_Megj_Szerkeszt& d) {
        // Any path, even one to a file that does not exist, is enough to make the remaining entry
        // deletable.
        gepel(d.DBEdit2, "/nincs/ilyen.doc");
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    dialogs.answers = {true};
    QTest::keyClick(w.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(bejegyzesek(), QStringList());
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 0);

    // An empty list: edit, delete and open do nothing.
    bool megnyilt = false;
    // Sets a watch that leaves megnyilt false unless some modal window opens.
    nincsModal(&megnyilt);
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    QTest::keyClick(w.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(w.DBGrid1, Qt::Key_F5);
    EXPECT_FALSE(megnyilt);
    // The count stays at three: the two earlier questions plus the last delete. None of the three
    // commands on the empty list adds another.
    EXPECT_EQ(dialogs.shown.size(), 3u);
    EXPECT_TRUE(dialogs.opened.isEmpty());
    EXPECT_EQ(bejegyzesek(), QStringList());
}

TEST_F(Csatolt, OpenHandsTheCurrentPathToTheDesktop) {
    const int doksi = dokumentum("A-1");
    // The path holds a space and an accented letter, and it must reach the desktop call unchanged.
    bejegyzes(doksi, QDate(2024, 1, 3), "szerződés", "/iratok/szerződés 2024.pdf");
    bejegyzes(doksi, QDate(2024, 1, 2), "nincs útvonal");
    Tfrm_Megj w(tdb.db(), doksi, "A-1", nullptr, &fixMa);
    megmutat(w);
    // F5 opens the newest row's path; then Down moves to the path-less entry, and aMegnyit opens
    // that one.
    QTest::keyClick(w.DBGrid1, Qt::Key_F5);
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    w.aMegnyit->trigger();
    // The path-less entry still reaches the desktop call, as an empty string, and no message box
    // appears.
    EXPECT_EQ(dialogs.opened, (QStringList{"/iratok/szerződés 2024.pdf", ""}));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Csatolt, CommandOpensTheCurrentDocumentsList) {
    dokumentum("A-1");
    const int b = dokumentum("B-2");
    bejegyzes(b, QDate(2024, 1, 1), "B melléklete");
    // A separate view of the document table, positioned on b, serves as the main window's current
    // document row.
    data::Table doksi(tdb.db(), "doksi.DB");
    doksi.open();
    ASSERT_TRUE(doksi.locate("doksi", QVariant(qint64(b))));

    bool lefutott = false;
    modalban<Tfrm_Megj>(
        [b](Tfrm_Megj& w) {
            EXPECT_EQ(w.DoksiKod, b);
            EXPECT_EQ(w.Panel1->text(), "   B-2");
            EXPECT_EQ(oszlop(w.DBGrid1, 1), QStringList{"B melléklete"});
            QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
        },
        &lefutott);
    // CsatoltParancs reads the current row of doksi and opens the list as a modal window for that
    // document.
    CsatoltParancs(nullptr, tdb.db(), doksi);
    EXPECT_TRUE(lefutott);

    // A document without an identifier gets an empty heading; an empty list opens nothing.
    const int nevtelen = dokumentum("");
    doksi.refresh();
    ASSERT_TRUE(doksi.locate("doksi", QVariant(qint64(nevtelen))));
    modalban<Tfrm_Megj>([](Tfrm_Megj& w) { EXPECT_EQ(w.Panel1->text(), "   "); }, &lefutott);
    CsatoltParancs(nullptr, tdb.db(), doksi);
    EXPECT_TRUE(lefutott);

    // With the filter doksi=0 this table has no current row, and in that case CsatoltParancs must
    // open nothing.
    data::Table ures(tdb.db(), "doksi.DB");
    ures.setFilter("doksi=0");
    ures.setFiltered(true);
    ures.open();
    bool megnyilt = false;
    nincsModal(&megnyilt);
    CsatoltParancs(nullptr, tdb.db(), ures);
    EXPECT_FALSE(megnyilt);
}

TEST_F(Csatolt, WindowsTakeFontSizeAndStoreTheirPlace) {
    // The configured font size must reach both the list window and its dialog.
    Beall.Betumeret = 14;
    const int doksi = dokumentum("A-1");
    bejegyzes(doksi, QDate(2024, 1, 1), "egy");
    QSize keret;
    {
        Tfrm_Megj w(tdb.db(), doksi, "A-1", nullptr, &fixMa);
        megmutat(w);
        EXPECT_EQ(w.font().pointSize(), 14);
        EXPECT_GT(w.Panel1->font().pointSize(), 14);
        w.resize(600, 420);
        QCoreApplication::processEvents();
        // The two columns split the grid width minus 40 pixels using integer division. For
        // example, a 540-pixel grid gives 500, so 165 and 335.
        const int alapSzel = w.DBGrid1->width() - 40;
        EXPECT_EQ(w.DBGrid1->columnWidth(0), alapSzel * 33 / 100);
        EXPECT_EQ(w.DBGrid1->columnWidth(1), alapSzel * 67 / 100);
        dialogusban([](Tfrm_Megj_Szerkeszt& d) {
            EXPECT_EQ(d.font().pointSize(), 14);
            // The dialog has a fixed size, which is why only its position is stored below.
            EXPECT_EQ(d.layout()->sizeConstraint(), QLayout::SetFixedSize);
            d.move(21, 32);
        });
        QTest::keyClick(w.DBGrid1, Qt::Key_F2);
        // The frame size is read while the window is still open, to compare it with what closing
        // writes.
        keret = w.frameGeometry().size();
        w.close(); // the close box
    }
    // The frame is stored, as the user sees the window.
    EXPECT_EQ(iniSzam("frm_Megj", "Width"), keret.width());
    EXPECT_EQ(iniSzam("frm_Megj", "Height"), keret.height());
    EXPECT_EQ(iniSzam("frm_Megj_Szerkeszt", "Left"), 21);
    EXPECT_EQ(iniSzam("frm_Megj_Szerkeszt", "Top"), 32);
    // A fixed-size dialog stores only Left and Top, never Width.
    EXPECT_FALSE(ui::IniFile(IniFajl).valueExists("frm_Megj_Szerkeszt", "Width"));

    Tfrm_Megj ujra(tdb.db(), doksi, "A-1", nullptr, &fixMa);
    megmutat(ujra);
    // Reopening restores the 600x420 size that was set, even though the frame size was stored.
    EXPECT_EQ(ujra.size(), QSize(600, 420));
}

TEST_F(Csatolt, RefusedSaveIsShownAndTheDialogStaysOpen) {
    const int doksi = dokumentum("A-1");
    Tfrm_Megj w(tdb.db(), doksi, "A-1", nullptr, &fixMa);
    megmutat(w);
    // A chosen path longer than the field holds.
    dialogs.files = {"/" + QString(300, QLatin1Char('x'))};
    dialogusban([&](Tfrm_Megj_Szerkeszt& d) {
        QTest::mouseClick(d.BitBtn1, Qt::LeftButton);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // Exactly one general message, naming doknev, is shown, and the dialog stays open so the
        // entry can be corrected.
        const QStringList hibak = dialogs.texts(ui::UzenetFajta::Altalanos);
        ASSERT_EQ(hibak.size(), 1);
        EXPECT_TRUE(hibak[0].contains("doknev")) << hibak[0].toStdString();
        // Cancelling after the refusal must leave no row and return the table to Browse.
        QTest::mouseClick(d.Button2, Qt::LeftButton);
    });
    QTest::keyClick(w.DBGrid1, Qt::Key_Insert);
    EXPECT_EQ(bejegyzesek(), QStringList());
    EXPECT_EQ(w.Table1()->state(), data::Table::State::Browse);
}

} // namespace
