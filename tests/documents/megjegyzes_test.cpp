// Document notes: the notes list, the note editor and the main window's two note commands.
#include "jegyzetteszt.h"

#include "documents/tfrm_megjegyzes.h"
#include "documents/tfrm_megjegyzes_szerkeszt.h"
#include "ui/tablemodel.h"

#include <QClipboard>
#include <QDateEdit>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>

using namespace jegyzetteszt;

namespace {

// The notes table. kMezok orders each row string from jegyzetek as doksi|datum|rovid|megjegyzes,
// and the expectations show null fields as <null>.
const QString kTabla = QStringLiteral("doksi_megj.DB");
const QStringList kMezok{"doksi", "datum", "rovid", "megjegyzes"};

// The fixed clock for the note windows: 2024-03-15 at 09:05:42.
QDateTime fixOra() {
    return QDateTime(QDate(2024, 3, 15), QTime(9, 5, 42));
}
// The expected time part of the date stamp under fixOra: the minutes are kept and the 42 seconds
// are dropped.
const QString kBelyegIdo = QStringLiteral("2024.03.15 09:05");

class Megjegyzes : public JegyzetTeszt {
protected:
    // Inserts a note directly and returns its row key, which masikProgram later takes. An invalid
    // QDate is stored as a null date, which gives the date-less note in the list test.
    int jegyzet(int doksi, QDate datum, const QString& rovid, const QString& szoveg = {}) {
        return sor(kTabla, {{"doksi", qint64(doksi)},
                            {"datum", datum.isValid() ? QVariant(datum) : QVariant()},
                            {"rovid", rovid},
                            {"megjegyzes", szoveg}});
    }
    QStringList jegyzetek() { return sorok(kTabla, kMezok); }

    using Szerkeszto = Tfrm_Megjegyzes_Szerkeszt;
    // The same modal hook as in the attached-file tests: register it before triggering the command
    // that opens the editor.
    static void szerkesztoben(std::function<void(Szerkeszto&)> action, bool* lefutott = nullptr) {
        modalban<Szerkeszto>(std::move(action), lefutott);
    }
    // Accepts with Ctrl+Return in the memo, because a plain Return there only starts a new line.
    static void elfogad(Szerkeszto& d) { QTest::keyClick(d.DBMemo1, Qt::Key_Return, Qt::ControlModifier); }
};

TEST_F(Megjegyzes, ListWindowHasItsCommandsGridAndMemo) {
    const int doksi = dokumentum("A-1");
    jegyzet(doksi, QDate(2024, 1, 2), "első");
    // The last argument is the clock; unlike Tfrm_Megj, there is no heading-text parameter.
    Tfrm_Megjegyzes w(tdb.db(), doksi, nullptr, &fixOra);
    megmutat(w);
    EXPECT_EQ(w.objectName(), "frm_Megjegyzes");
    EXPECT_EQ(w.windowTitle(), "Megjegyzések");
    // DoksiKod keeps the document id the window was built for.
    EXPECT_EQ(w.DoksiKod, doksi);

    const ParancsElvart parancsok[] = {
        {"aUj", "Új", QKeySequence(Qt::Key_Insert)},
        {"aSzerkeszt", "Szerkeszt", QKeySequence(Qt::Key_F2)},
        {"aTorol", "Töröl", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"aBezar", "Bezár", QKeySequence(Qt::Key_Escape)},
    };
    // Each command must be found by name with matching text and tooltip, its shortcut, and a
    // window-wide shortcut context.
    for (const ParancsElvart& p : parancsok) {
        SCOPED_TRACE(p.nev);
        auto* a = w.findChild<QAction*>(p.nev);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), p.felirat);
        EXPECT_EQ(a->toolTip(), p.felirat);
        EXPECT_EQ(a->shortcut(), p.gyors);
        EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
    }
    // Printing belongs to the reports: no print command of any kind here.
    EXPECT_EQ(w.findChild<QAction*>("aNyomtat"), nullptr);
    EXPECT_EQ(w.findChild<QAction*>("aNyomtatKep"), nullptr);

    const QStringList sorrend{"aUj", "aSzerkeszt", "aTorol", "-", "aBezar"};
    EXPECT_EQ(nevsor(w.ToolBar1->actions()), sorrend);
    EXPECT_EQ(nevsor(w.PopupMenu1->actions()), sorrend);
    auto* gomb = qobject_cast<QToolButton*>(w.ToolBar1->widgetForAction(w.aUj));
    ASSERT_NE(gomb, nullptr);
    EXPECT_TRUE(gomb->autoRaise());
    EXPECT_EQ(gomb->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The grid asks for a custom context menu, so a right-click goes through the window's own
    // handler, not a default menu.
    EXPECT_EQ(w.DBGrid1->contextMenuPolicy(), Qt::CustomContextMenu);

    const QAbstractItemModel* m = w.DBGrid1->model();
    ASSERT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "dátum");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "rövid leírás");
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), ui::RendezesSzin);
    EXPECT_FALSE(m->index(0, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(w.DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(w.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Grid above, read-only fixed-pitch memo below a horizontal splitter bar.
    EXPECT_EQ(w.Splitter1->orientation(), Qt::Vertical);
    EXPECT_EQ(w.Splitter1->widget(0), w.DBGrid1);
    EXPECT_EQ(w.Splitter1->widget(1), w.DBMemo1);
    EXPECT_TRUE(w.DBMemo1->isReadOnly());
    // fixSzelesseg checks that the memo's font is fixed-pitch.
    EXPECT_TRUE(fixSzelesseg(w.DBMemo1->font()));
    EXPECT_EQ(w.DBMemo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(Megjegyzes, ListShowsOnlyItsDocumentsNotesInEntryOrderWithTheirText) {
    const int a = dokumentum("A-1");
    const int b = dokumentum("B-2");
    // The first note's text has two lines, and the memo must show both of them.
    jegyzet(a, QDate(2024, 5, 1), "május", "első sor\nmásodik sor");
    jegyzet(b, QDate(2024, 4, 1), "másik dokumentumé");
    // An older date entered later stays second, which shows the list keeps entry order rather than
    // date order.
    jegyzet(a, QDate(2023, 1, 1), "régi dátum, később írva", "régi");
    // An invalid QDate becomes a null date and shows as an empty cell.
    jegyzet(a, QDate(), "dátum nélkül");

    Tfrm_Megjegyzes w(tdb.db(), a, nullptr, &fixOra);
    megmutat(w);
    EXPECT_EQ(oszlop(w.DBGrid1, 1), (QStringList{"május", "régi dátum, később írva", "dátum nélkül"}));
    EXPECT_EQ(oszlop(w.DBGrid1, 0), (QStringList{"2024. 05. 01.", "2023. 01. 01.", ""}));
    // The memo shows the current row's text and follows the grid cursor as it moves down.
    EXPECT_EQ(w.DBMemo1->toPlainText(), "első sor\nmásodik sor");
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    EXPECT_EQ(w.DBMemo1->toPlainText(), "régi");
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    // The third note was saved with the default empty text, so the memo is empty.
    EXPECT_EQ(w.DBMemo1->toPlainText(), "");

    Tfrm_Megjegyzes ures(tdb.db(), dokumentum("C-3"), nullptr, &fixOra);
    EXPECT_EQ(ures.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(ures.DBMemo1->toPlainText(), "");
}

TEST_F(Megjegyzes, NewNoteStartsTodayForTheDocumentAndIsSavedOnlyOnAccept) {
    const int doksi = dokumentum("A-1");
    Tfrm_Megjegyzes w(tdb.db(), doksi, nullptr, &fixOra);
    megmutat(w);

    // Every way out but accepting leaves no row.
    const std::function<void(Szerkeszto&)> kilepesek[] = {
        [](Szerkeszto& d) { QTest::keyClick(d.DBEdit1, Qt::Key_Escape); },
        [](Szerkeszto& d) { QTest::mouseClick(d.ToolBar1->widgetForAction(d.aMegsem), Qt::LeftButton); },
        [](Szerkeszto& d) { d.close(); },
    };
    // Each pass presses Insert on the grid and so opens a fresh editor on a new row.
    for (const auto& kilep : kilepesek) {
        bool lefutott = false;
        szerkesztoben(
            [&](Szerkeszto& d) {
                // A new note starts on the clock's day, 2024-03-15, with focus on the date field.
                EXPECT_EQ(d.Date1->date(), QDate(2024, 3, 15));
                EXPECT_EQ(d.focusWidget(), d.Date1);
                EXPECT_EQ(d.DBEdit1->text(), "");
                EXPECT_EQ(d.DBMemo1->toPlainText(), "");
                gepel(d.DBEdit1, "Elvetett");
                kilep(d);
                EXPECT_FALSE(d.isVisible());
            },
            &lefutott);
        QTest::keyClick(w.DBGrid1, Qt::Key_Insert);
        EXPECT_TRUE(lefutott);
        EXPECT_EQ(jegyzetek(), QStringList());
        // Browse state: the insert was cancelled, not left pending on the table.
        EXPECT_EQ(w.Table1()->state(), data::Table::State::Browse);
    }

    szerkesztoben([](Szerkeszto& d) {
        // The date can be changed before accepting, so the saved row carries 2024-03-01, not the
        // clock's day.
        d.Date1->setDate(QDate(2024, 3, 1));
        gepel(d.DBEdit1, "Átadás");
        gepel(d.DBMemo1, "Őrzés");
        elfogad(d);
        EXPECT_FALSE(d.isVisible());
        // Accepting ends the dialog with Accepted, unlike the three exits above.
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    // The toolbar's aUj button opens the same editor as the Insert key.
    QTest::mouseClick(w.ToolBar1->widgetForAction(w.aUj), Qt::LeftButton);
    EXPECT_EQ(jegyzetek(), QStringList{QString::number(doksi) + "|2024-03-01|Átadás|Őrzés"});
    EXPECT_EQ(oszlop(w.DBGrid1, 1), QStringList{"Átadás"});
    // After the save the new note is the current row, so the memo shows its text.
    EXPECT_EQ(w.DBMemo1->toPlainText(), "Őrzés");
}

TEST_F(Megjegyzes, ChangingOnlyTheDateSavesTheNewDate) {
    const int doksi = dokumentum("A-1");
    jegyzet(doksi, QDate(2024, 1, 10), "első", "szöveg 1");
    jegyzet(doksi, QDate(2024, 1, 20), "második", "szöveg 2");
    Tfrm_Megjegyzes w(tdb.db(), doksi, nullptr, &fixOra);
    megmutat(w);

    // F2 on the first note, a double-click on the second.
    szerkesztoben([](Szerkeszto& d) {
        EXPECT_EQ(d.Date1->date(), QDate(2024, 1, 10));
        EXPECT_EQ(d.DBEdit1->text(), "első");
        EXPECT_EQ(d.DBMemo1->toPlainText(), "szöveg 1");
        EXPECT_EQ(d.focusWidget(), d.Date1);
        // From 2024-01-10 one step up gives 2025-01-10, as the saved row below shows.
        QTest::keyClick(d.Date1, Qt::Key_Up); // the year section steps
        elfogad(d);
    });
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);

    szerkesztoben([](Szerkeszto& d) {
        EXPECT_EQ(d.DBEdit1->text(), "második");
        // 29 February 2020 is a leap day and must be saved unchanged.
        d.Date1->setDate(QDate(2020, 2, 29));
        elfogad(d);
    });
    // A double-click on row 1's description cell opens the editor for the second note, just as F2
    // would.
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {},
                       w.DBGrid1->visualRect(w.DBGrid1->model()->index(1, 1)).center());

    // Only the dates changed; the short texts and memo texts come back as they were.
    EXPECT_EQ(jegyzetek(), (QStringList{QString::number(doksi) + "|2025-01-10|első|szöveg 1",
                                        QString::number(doksi) + "|2020-02-29|második|szöveg 2"}));
    // Entry order, not date order.
    EXPECT_EQ(oszlop(w.DBGrid1, 0), (QStringList{"2025. 01. 10.", "2020. 02. 29."}));

    // A cancelled change keeps the stored date.
    szerkesztoben([](Szerkeszto& d) {
        d.Date1->setDate(QDate(1999, 1, 1));
        // Escape in the date field cancels, so the 1999 date is never written.
        QTest::keyClick(d.Date1, Qt::Key_Escape);
    });
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(oszlop(w.DBGrid1, 0), (QStringList{"2025. 01. 10.", "2020. 02. 29."}));
}

TEST_F(Megjegyzes, EditAndDeleteNeedANoteAndDeleteAsksFirst) {
    const int doksi = dokumentum("A-1");
    Tfrm_Megjegyzes w(tdb.db(), doksi, nullptr, &fixOra);
    megmutat(w);
    bool megnyilt = false;
    nincsModal(&megnyilt);
    // On an empty list neither F2 nor Ctrl+Delete opens a dialog or asks a question.
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    QTest::keyClick(w.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(megnyilt);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(jegyzetek(), QStringList());

    jegyzet(doksi, QDate(2024, 1, 1), "marad");
    jegyzet(doksi, QDate(2024, 1, 2), "törlendő");
    // Rows written past the window's table appear only after refresh. last() then makes "törlendő"
    // the current row.
    w.Table1()->refresh();
    w.Table1()->last();
    // The first Ctrl+Delete gets false and both rows stay; the second gets true and the current
    // row goes.
    dialogs.answers = {false, true};
    QTest::keyClick(w.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(oszlop(w.DBGrid1, 1), (QStringList{"marad", "törlendő"}));
    QTest::keyClick(w.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(oszlop(w.DBGrid1, 1), QStringList{"marad"});
    // The note saved with the default empty text reads back as null.
    EXPECT_EQ(jegyzetek(), QStringList{QString::number(doksi) + "|2024-01-01|marad|<null>"});
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const Shown& s : dialogs.shown) {
        EXPECT_EQ(s.kind, ui::UzenetFajta::Kerdes);
        EXPECT_EQ(s.title, "Megerősítés");
        EXPECT_EQ(s.text, "Valóban töröljem a sort?");
    }
}

TEST_F(Megjegyzes, EditorLayoutCommandsAndKeyboard) {
    // The editor is built directly on a table put into insert state, without the list window.
    data::Table t(tdb.db(), kTabla);
    t.open();
    t.insert();
    Szerkeszto d(t, nullptr, &fixOra);
    megmutat(d);
    EXPECT_EQ(d.objectName(), "frm_Megjegyzes_Szerkeszt");
    EXPECT_EQ(d.windowTitle(), "Megjegyzés szerkesztése");
    // There is no calendar popup: the date is edited section by section with the up and down
    // arrows.
    EXPECT_FALSE(d.Date1->calendarPopup());
    EXPECT_EQ(d.Date1->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    EXPECT_EQ(d.DBEdit1->maxLength(), 50);
    EXPECT_TRUE(fixSzelesseg(d.DBMemo1->font()));
    EXPECT_EQ(d.DBMemo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The fixed-size layout is why the editor later stores only its position.
    EXPECT_EQ(d.layout()->sizeConstraint(), QLayout::SetFixedSize);

    // aDatumBeszur has no shortcut, so an empty sequence is expected for it.
    const ParancsElvart parancsok[] = {
        {"aDatumBeszur", "Dátum beszúrása szövegbe", QKeySequence()},
        {"EditCut1", "Kivágás", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"EditCopy1", "Másolás", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"EditPaste1", "Beillesztés", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"EditSelectAll1", "Összes kijelölése", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"EditUndo1", "Visszavonás", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"aElfogad", "Elfogad", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"aMegsem", "Mégsem", QKeySequence(Qt::Key_Escape)},
    };
    for (const ParancsElvart& p : parancsok) {
        SCOPED_TRACE(p.nev);
        auto* a = d.findChild<QAction*>(p.nev);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), p.felirat);
        EXPECT_EQ(a->toolTip(), p.felirat);
        EXPECT_EQ(a->shortcut(), p.gyors);
    }
    // Ctrl+Enter is a second shortcut for aElfogad, besides Ctrl+Return.
    EXPECT_TRUE(d.aElfogad->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Enter)));
    EXPECT_EQ(nevsor(d.ToolBar1->actions()), (QStringList{"aDatumBeszur", "-", "EditCut1", "EditCopy1",
                                                          "EditPaste1", "-", "aElfogad", "aMegsem"}));
    // The editor's toolbar shows icons only, unlike the list window's text-beside-icon buttons.
    EXPECT_EQ(d.ToolBar1->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // Enter moves on from the date and the short text; in the memo it starts a new line.
    // The focused field alone takes the entry colour.
    d.Date1->setFocus();
    EXPECT_EQ(alap(d.Date1), ui::BeviteliSzin);
    // Return in the date field moves focus on to DBEdit1.
    QTest::keyClick(d.Date1, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.DBEdit1);
    EXPECT_EQ(alap(d.DBEdit1), ui::BeviteliSzin);
    EXPECT_NE(alap(d.Date1), ui::BeviteliSzin);
    QTest::keyClick(d.DBEdit1, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(d.focusWidget(), d.DBMemo1);
    EXPECT_EQ(alap(d.DBMemo1), ui::BeviteliSzin);
    gepel(d.DBMemo1, "a");
    QTest::keyClick(d.DBMemo1, Qt::Key_Return);
    gepel(d.DBMemo1, "b");
    EXPECT_EQ(d.focusWidget(), d.DBMemo1);
    // What is typed goes straight through to the table's current record: the memo's two lines
    // reach megjegyzes joined by a newline.
    EXPECT_EQ(t.value("megjegyzes").toString(), "a\nb");
    EXPECT_TRUE(d.isVisible());
}

TEST_F(Megjegyzes, DateStampReplacesTheSelectionAndIsLeftSelected) {
    // Each case gives the login name, the memo text, a selection as start and length, and the memo
    // expected after stamping.
    struct Eset {
        const char* nev;
        QString felhasznalo, szoveg;
        int kezdet, hossz;
        QString eredmeny;
    };
    // In "abc" the caret at 3 appends the stamp. An empty login leaves two spaces between the
    // dashes. In "a b c" the range 2..3 replaces "b". In "első\nmásodik" offset 5 is just after
    // the newline, so the stamp opens the second line.
    const Eset esetek[] = {
        {"caret at the end", "kovacs", "abc", 3, 0, "abc-- kovacs " + kBelyegIdo + " --"},
        {"no login", "", "", 0, 0, "--  " + kBelyegIdo + " --"},
        {"selection replaced", "kovacs", "a b c", 2, 1, "a -- kovacs " + kBelyegIdo + " -- c"},
        {"second line", "Kovács Éva", "első\nmásodik", 5, 0,
         "első\n-- Kovács Éva " + kBelyegIdo + " --második"},
    };
    for (const Eset& e : esetek) {
        SCOPED_TRACE(e.nev);
        // Beall.FelhasznaloNev supplies the name written into the stamp.
        Beall.FelhasznaloNev = e.felhasznalo;
        data::Table t(tdb.db(), kTabla);
        t.open();
        t.insert();
        Szerkeszto d(t, nullptr, &fixOra);
        megmutat(d);
        d.DBMemo1->setPlainText(e.szoveg);
        QTextCursor c = d.DBMemo1->textCursor();
        // The anchor sits at kezdet and the position at kezdet+hossz, so a hossz of 0 gives a
        // plain caret.
        c.setPosition(e.kezdet);
        c.setPosition(e.kezdet + e.hossz, QTextCursor::KeepAnchor);
        d.DBMemo1->setTextCursor(c);
        // Focus is left in DBEdit1, not the memo, to show the stamp still goes into the memo.
        d.DBEdit1->setFocus();

        // The toolbar button leaves the focus where it was; twice in a row leaves one stamp.
        for (int i = 0; i < 2; ++i) {
            // The second click finds the previous stamp selected and replaces it with an identical
            // one, so the text stays e.eredmeny.
            QTest::mouseClick(d.ToolBar1->widgetForAction(d.aDatumBeszur), Qt::LeftButton);
            EXPECT_EQ(d.DBMemo1->toPlainText(), e.eredmeny);
            EXPECT_EQ(d.DBMemo1->textCursor().selectionStart(), e.kezdet);
            // The selection covers exactly DatumBelyeg(), starting where the old selection began.
            EXPECT_EQ(d.DBMemo1->textCursor().selectedText(), d.DatumBelyeg());
            EXPECT_EQ(d.focusWidget(), d.DBEdit1);
        }
        // The stamped memo has also reached the table record.
        EXPECT_EQ(t.value("megjegyzes").toString(), e.eredmeny);
        // Drops the pending insert so the next case starts on a fresh one.
        t.cancel();
    }
}

TEST_F(Megjegyzes, ClipboardCommandsActOnTheFocusedField) {
    data::Table t(tdb.db(), kTabla);
    t.open();
    t.insert();
    Szerkeszto d(t, nullptr, &fixOra);
    megmutat(d);
    QClipboard* vago = QGuiApplication::clipboard();

    d.DBEdit1->setFocus();
    gepel(d.DBEdit1, "rövid");
    // The Edit actions work on whichever field has focus, here DBEdit1.
    d.EditSelectAll1->trigger();
    EXPECT_EQ(d.DBEdit1->selectedText(), "rövid");
    d.EditCopy1->trigger();
    EXPECT_EQ(vago->text(), "rövid");

    d.DBMemo1->setFocus();
    // Pasting twice and then undoing once removes only the second paste; DBEdit1 is untouched.
    d.EditPaste1->trigger();
    d.EditPaste1->trigger();
    EXPECT_EQ(d.DBMemo1->toPlainText(), "rövidrövid");
    EXPECT_EQ(d.DBEdit1->text(), "rövid");
    d.EditUndo1->trigger();
    EXPECT_EQ(d.DBMemo1->toPlainText(), "rövid");
    d.EditSelectAll1->trigger();
    d.EditCut1->trigger();
    EXPECT_EQ(d.DBMemo1->toPlainText(), "");
    // Cutting everything leaves the megjegyzes field null, not an empty string.
    EXPECT_TRUE(t.value("megjegyzes").isNull());

    // The toolbar buttons take no focus, so they act on the field the user was in.
    vago->setText("xyz");
    d.DBEdit1->setFocus();
    d.DBEdit1->selectAll();
    // Select-all followed by the toolbar paste replaces the whole short text, and the change
    // reaches rovid.
    QTest::mouseClick(d.ToolBar1->widgetForAction(d.EditPaste1), Qt::LeftButton);
    EXPECT_EQ(d.DBEdit1->text(), "xyz");
    EXPECT_EQ(t.value("rovid").toString(), "xyz");

    d.Date1->setDate(QDate(2024, 7, 8));
    d.Date1->setFocus();
    d.EditSelectAll1->trigger();
    d.EditCopy1->trigger();
    // Copying from the date field gives its displayed text in the dotted form.
    EXPECT_EQ(vago->text(), "2024. 07. 08.");
    t.cancel();
}

TEST_F(Megjegyzes, NewNoteFromTheMainWindowGoesToItsCurrentDocument) {
    dokumentum("A-1");
    const int b = dokumentum("B-2");
    data::Table doksi(tdb.db(), "doksi.DB");
    doksi.open();
    ASSERT_TRUE(doksi.locate("doksi", QVariant(qint64(b))));

    bool lefutott = false;
    szerkesztoben([](Szerkeszto& d) { gepel(d.DBEdit1, "Elvetett"); }, &lefutott);
    // Nothing is accepted, so no row is written even though text was typed.
    MegjegyzesUjParancs(nullptr, tdb.db(), doksi);
    EXPECT_TRUE(lefutott);
    EXPECT_EQ(jegyzetek(), QStringList());

    // Without a clock argument the command uses the real date. Reading it before and after lets
    // either day pass if the run crosses midnight.
    const QDate elotte = QDate::currentDate();
    szerkesztoben([](Szerkeszto& d) {
        EXPECT_EQ(d.focusWidget(), d.Date1);
        gepel(d.DBEdit1, "Főablakból");
        elfogad(d);
    });
    MegjegyzesUjParancs(nullptr, tdb.db(), doksi);
    const QDate utana = QDate::currentDate();
    const QStringList sorok = jegyzetek();
    ASSERT_EQ(sorok.size(), 1);
    // Only rovid was typed, so megjegyzes stays null.
    const QString vart = QString::number(b) + "|%1|Főablakból|<null>";
    EXPECT_TRUE(sorok[0] == vart.arg(elotte.toString(Qt::ISODate)) ||
                sorok[0] == vart.arg(utana.toString(Qt::ISODate)))
        << sorok[0].toStdString();

    // With a fixed clock the date is exact, and the editor can change it.
    szerkesztoben([](Szerkeszto& d) {
        EXPECT_EQ(d.Date1->date(), QDate(2024, 3, 15));
        d.Date1->setDate(QDate(2024, 3, 14));
        elfogad(d);
    });
    // MegjegyzesUj takes the document id and a clock directly, and reports true when the note is
    // saved.
    EXPECT_TRUE(MegjegyzesUj(nullptr, tdb.db(), b, &fixOra));
    // The date set in the editor wins over the clock's 2024-03-15; neither text was touched, so
    // both stay null.
    EXPECT_EQ(jegyzetek().last(), QString::number(b) + "|2024-03-14|<null>|<null>");

    // Without a current document nothing opens.
    data::Table ures(tdb.db(), "doksi.DB");
    ures.setFilter("doksi=0");
    ures.setFiltered(true);
    ures.open();
    bool megnyilt = false;
    nincsModal(&megnyilt);
    // With no current document row the command opens no editor, and the table still holds the two
    // saved notes.
    MegjegyzesUjParancs(nullptr, tdb.db(), ures);
    EXPECT_FALSE(megnyilt);
    EXPECT_EQ(jegyzetek().size(), 2);
}

TEST_F(Megjegyzes, ListCommandOpensTheCurrentDocumentsNotes) {
    const int a = dokumentum("A-1");
    const int b = dokumentum("B-2");
    jegyzet(a, QDate(2024, 1, 1), "A jegyzete");
    jegyzet(b, QDate(2024, 1, 1), "B jegyzete");
    data::Table doksi(tdb.db(), "doksi.DB");
    doksi.open();
    ASSERT_TRUE(doksi.locate("doksi", QVariant(qint64(b))));

    bool lefutott = false;
    modalban<Tfrm_Megjegyzes>(
        [b](Tfrm_Megjegyzes& w) {
            EXPECT_EQ(w.DoksiKod, b);
            EXPECT_EQ(oszlop(w.DBGrid1, 1), QStringList{"B jegyzete"});
            QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
        },
        &lefutott);
    // MegjegyzesParancs opens the notes list for the current row of doksi.
    MegjegyzesParancs(nullptr, tdb.db(), doksi);
    EXPECT_TRUE(lefutott);

    // An empty document list opens the notes of document 0.
    data::Table ures(tdb.db(), "doksi.DB");
    ures.setFilter("doksi=0");
    ures.setFiltered(true);
    ures.open();
    modalban<Tfrm_Megjegyzes>(
        [](Tfrm_Megjegyzes& w) {
            EXPECT_EQ(w.DoksiKod, 0);
            EXPECT_EQ(w.DBGrid1->model()->rowCount(), 0);
        },
        &lefutott);
    // Unlike MegjegyzesUjParancs and CsatoltParancs, the list command still opens here, with
    // DoksiKod 0 and an empty grid.
    MegjegyzesParancs(nullptr, tdb.db(), ures);
    EXPECT_TRUE(lefutott);
}

TEST_F(Megjegyzes, WindowsTakeFontSizeAndStoreTheirPlace) {
    Beall.Betumeret = 15;
    const int doksi = dokumentum("A-1");
    jegyzet(doksi, QDate(2024, 1, 1), "első");
    QSize keret;
    {
        Tfrm_Megjegyzes w(tdb.db(), doksi, nullptr, &fixOra);
        megmutat(w);
        EXPECT_EQ(w.font().pointSize(), 15);
        EXPECT_EQ(w.DBMemo1->font().pointSize(), 15);
        EXPECT_EQ(w.focusWidget(), w.DBGrid1);
        w.resize(640, 480);
        QCoreApplication::processEvents();
        // The columns share the grid width minus 40 using integer division. For example, a
        // 600-pixel grid gives 560, so 184 and 375.
        const int alapSzel = w.DBGrid1->width() - 40;
        EXPECT_EQ(w.DBGrid1->columnWidth(0), alapSzel * 33 / 100);
        EXPECT_EQ(w.DBGrid1->columnWidth(1), alapSzel * 67 / 100);

        szerkesztoben([](Szerkeszto& d) {
            EXPECT_EQ(d.font().pointSize(), 15);
            EXPECT_EQ(d.DBMemo1->font().pointSize(), 15);
            EXPECT_TRUE(fixSzelesseg(d.DBMemo1->font()));
            d.move(33, 44);
        });
        QTest::keyClick(w.DBGrid1, Qt::Key_F2);
        keret = w.frameGeometry().size();
        // Escape closes the list window through aBezar, and its place and frame are stored at that
        // point.
        QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
    // The frame is stored, as the user sees the window.
    EXPECT_EQ(iniSzam("frm_Megjegyzes", "Width"), keret.width());
    EXPECT_EQ(iniSzam("frm_Megjegyzes", "Height"), keret.height());
    // Left and Top are stored for the list window too; the checks only require them to differ from
    // -1.
    EXPECT_NE(iniSzam("frm_Megjegyzes", "Left"), -1);
    EXPECT_NE(iniSzam("frm_Megjegyzes", "Top"), -1);
    EXPECT_EQ(iniSzam("frm_Megjegyzes_Szerkeszt", "Left"), 33);
    EXPECT_EQ(iniSzam("frm_Megjegyzes_Szerkeszt", "Top"), 44);
    // The fixed-size editor stores its position but no size.
    EXPECT_FALSE(ui::IniFile(IniFajl).valueExists("frm_Megjegyzes_Szerkeszt", "Width"));

    Tfrm_Megjegyzes ujra(tdb.db(), doksi, nullptr, &fixOra);
    megmutat(ujra);
    EXPECT_EQ(ujra.size(), QSize(640, 480));
    // An editor opened from the new window must appear at the stored 33,44.
    szerkesztoben([](Szerkeszto& d) { EXPECT_EQ(d.pos(), QPoint(33, 44)); });
    QTest::keyClick(ujra.DBGrid1, Qt::Key_Insert);
}

TEST_F(Megjegyzes, RefusedSaveIsShownAndTheEditorStaysOpen) {
    const int doksi = dokumentum("A-1");
    const int kulcs = jegyzet(doksi, QDate(2024, 1, 1), "eredeti");
    Tfrm_Megjegyzes w(tdb.db(), doksi, nullptr, &fixOra);
    megmutat(w);

    szerkesztoben([&](Szerkeszto& d) {
        // masikProgram changes rovid on the same row behind the editor, before the user's change
        // is accepted.
        masikProgram(kTabla, kulcs, "rovid", "másik programé");
        d.DBEdit1->selectAll();
        gepel(d.DBEdit1, "enyém");
        elfogad(d);
        // The save is refused because of the conflict, and the editor stays open holding the
        // user's value.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(
            dialogs.texts(ui::UzenetFajta::Altalanos),
            QStringList{
                "A sort időközben egy másik felhasználó módosította.\nEzeket a mezőket ő is módosította: "
                "rovid.\nA beírt értékek megmaradtak; az újabb mentés ezeket írja a sorba."});
        EXPECT_EQ(d.DBEdit1->text(), "enyém");
        // Escape drops the user's edit, so the row keeps the other program's value.
        QTest::keyClick(d.DBEdit1, Qt::Key_Escape);
    });
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(jegyzetek(), QStringList{QString::number(doksi) + "|2024-01-01|másik programé|<null>"});
    EXPECT_EQ(oszlop(w.DBGrid1, 1), QStringList{"másik programé"});
    // After the cancelled edit the table is back in Browse.
    EXPECT_EQ(w.Table1()->state(), data::Table::State::Browse);
}

} // namespace
