/*
 * Exercises the window helpers from ui/ablak.h against a temporary configuration file and a fixed
 * work area. The geometry tests write raw values into the file, call the load functions with the
 * caller's own defaults, and check the rectangle that comes back. The keyboard tests build small
 * real widget trees and activate the window so that focus and key events take effect. They then
 * drive those widgets with synthetic keys. The helpers read the global MunkaTerulet as the work
 * area and IniFajl as the file to use, and the tests inspect that same file directly.
 */
#include "support/testsupport.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/inifile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

using namespace testing_support;

namespace {

// ---- geometry ------------------------------------------------------------------------------

class GeometryTest : public ::testing::Test {
protected:
    TempProgramFolders folders;
    // Members are initialised before the constructor body runs, so this captures the global before
    // the body replaces it. The destructor puts the value back, so later tests see the original
    // work area.
    QRect oldArea = MunkaTerulet;
    // A fixed 1280 x 1024 work area makes every fitted rectangle in the cases below exact.
    GeometryTest() { MunkaTerulet = QRect(0, 0, 1280, 1024); }
    ~GeometryTest() override { MunkaTerulet = oldArea; }

    // Writes the text exactly as given, so a test can store values that do not parse as numbers.
    static void store(const QString& name, const char* key, const QString& value) {
        ui::IniFile(IniFajl).writeString(name, key, value);
    }
};

TEST_F(GeometryTest, PositionDefaultsToTenAndIsNeverFitted) {
    int left = -1, top = -1;
    // With nothing stored, both coordinates fall back to 10.
    ui::AblakHelyBetolt("frm_Datum", left, top);
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 10);

    // A position far outside the 1280 x 1024 area comes back unchanged. Unlike AblakMeretBetolt,
    // this loader does no fitting.
    ui::AblakHelyMent("frm_Datum", 5000, -300);
    ui::AblakHelyBetolt("frm_Datum", left, top);
    EXPECT_EQ(left, 5000);
    EXPECT_EQ(top, -300);

    // Only Left is unparsable, so only Left returns to 10 while Top keeps its stored -300. Each
    // key falls back on its own.
    store("frm_Datum", "Left", "bal");
    ui::AblakHelyBetolt("frm_Datum", left, top);
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, -300);
}

// One stored rectangle per case. A nullopt field is simply not written, so the loader finds no key
// for it.
struct FitCase {
    const char* what;
    std::optional<int> left, top, width, height; // stored values; nullopt = missing
    QRect expected;                              // default size is 640 x 480
};

class GeometryFitTest : public GeometryTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(GeometryFitTest, StoredRectangleIsFittedToTheWorkArea) {
    const FitCase& c = GetParam();
    const auto put = [](const char* key, std::optional<int> v) {
        if (v) store("frm_Megj", key, QString::number(*v));
    };
    put("Left", c.left);
    put("Top", c.top);
    put("Width", c.width);
    put("Height", c.height);
    // The size passed in is the window's own and is used when Width or Height is missing. Left and
    // top start at 0, but the loader gives them 10 when nothing is stored.
    int left = 0, top = 0, width = 640, height = 480;
    ui::AblakMeretBetolt("frm_Megj", left, top, width, height);
    EXPECT_EQ(QRect(left, top, width, height), c.expected) << c.what;
}

// Fitting against 1280 x 1024 works as follows. A window running past an edge is shifted back: for
// left 1200 + width 400 = 1600, left becomes 1280 - 400 = 880. A size larger than the area is cut
// to the area and its start set to 0. A start already beyond the far edge resets to 0 instead of
// shifting. The last case fits the window's own 640 x 480 size: left becomes 1280 - 640 = 640 and
// top becomes 1024 - 480 = 544.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeometryFitTest,
    ::testing::Values(
        FitCase{"nothing stored", {}, {}, {}, {}, QRect(10, 10, 640, 480)},
        FitCase{"fits as stored", 100, 50, 800, 600, QRect(100, 50, 800, 600)},
        FitCase{"ends exactly on the right edge", 880, 0, 400, 300, QRect(880, 0, 400, 300)},
        FitCase{"wider than the work area", 10, 10, 3000, 480, QRect(0, 10, 1280, 480)},
        FitCase{"past the right edge", 1200, 10, 400, 300, QRect(880, 10, 400, 300)},
        FitCase{"left beyond the right edge", 5000, 10, 400, 300, QRect(0, 10, 400, 300)},
        FitCase{"past the bottom edge", 10, 900, 400, 300, QRect(10, 724, 400, 300)},
        FitCase{"taller than the work area", 10, 10, 400, 2000, QRect(10, 0, 400, 1024)},
        FitCase{"top beyond the bottom edge", 10, 3000, 400, 300, QRect(10, 0, 400, 300)},
        FitCase{"size missing takes the window's own", 1000, 700, {}, {}, QRect(640, 544, 640, 480)}));

TEST_F(GeometryTest, UnparsableSizeTakesTheWindowsOwn) {
    // Neither text parses, so the size passed in stays and the position, with nothing stored,
    // takes 10, 10.
    store("frm_Megj", "Width", "széles");
    store("frm_Megj", "Height", "");
    int left = 0, top = 0, width = 500, height = 300;
    ui::AblakMeretBetolt("frm_Megj", left, top, width, height);
    EXPECT_EQ(QRect(left, top, width, height), QRect(10, 10, 500, 300));
}

TEST_F(GeometryTest, WindowsStoreUnderTheirNameAndComeBack) {
    QWidget w;
    w.setObjectName("frm_TorzsTipus");
    w.setGeometry(120, 80, 500, 400);
    // MeretMent writes all four keys under the object name, in the order Left, Top, Width, Height.
    ui::MeretMent(&w);
    ui::IniFile ini(IniFajl);
    EXPECT_EQ(ini.keys("frm_TorzsTipus"), (QStringList{"Left", "Top", "Width", "Height"}));
    EXPECT_EQ(ini.readInteger("frm_TorzsTipus", "Width", 0), 500);

    QWidget again;
    again.setObjectName("frm_TorzsTipus");
    again.resize(300, 200);
    // The stored geometry replaces the window's own 300 x 200 size.
    ui::MeretBetolt(&again);
    EXPECT_EQ(again.geometry(), QRect(120, 80, 500, 400));

    QWidget dialog;
    dialog.setObjectName("frm_Datum");
    dialog.move(33, 44);
    // HelyMent stores only Left and Top, and HelyBetolt restores only the position.
    ui::HelyMent(&dialog);
    EXPECT_EQ(ini.keys("frm_Datum"), (QStringList{"Left", "Top"}));
    QWidget dialog2;
    dialog2.setObjectName("frm_Datum");
    ui::HelyBetolt(&dialog2);
    EXPECT_EQ(dialog2.pos(), QPoint(33, 44));
}

TEST_F(GeometryTest, StoringIntoAFileThatCannotBeWrittenRaises) {
    // Neither folder on this path exists, so the file cannot be created. Both store functions pass
    // the failure on as ui::IniError.
    IniFajl = folders.root() + "/nincs/ilyen/Velmora.ini";
    EXPECT_THROW(ui::AblakHelyMent("frm_Datum", 1, 2), ui::IniError);
    EXPECT_THROW(ui::AblakMeretMent("frm_Megj", 1, 2, 3, 4), ui::IniError);
}

// ---- keyboard conventions ------------------------------------------------------------------

void activate(QWidget& w) {
    // Focus-dependent painting and key delivery are checked only after the window is reported
    // active, so the helper waits for that.
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Share of the field's drawn pixels that are clearly sky blue; the window colour is grey-white.
int bluePercent(QWidget* w) {
    // A pixel counts when its blue exceeds its red by more than 30, which a grey-white pixel does
    // not satisfy. For a 200 x 20 field with 1800 such pixels the result is 1800 * 100 / 4000 =
    // 45. std::max keeps an empty grab from dividing by zero.
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            n += c.blue() - c.red() > 30;
        }
    return n * 100 / std::max(1, img.width() * img.height());
}

TEST(EntryColour, OnlyTheFocusedFieldIsColoured) {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* editableCombo = new QComboBox;
    editableCombo->setEditable(true);
    auto* listCombo = new QComboBox; // lookup combo boxes are list-only
    listCombo->addItem("Kovács Anna");
    const QList<QWidget*> fields = {new QLineEdit, new QDateEdit, editableCombo, listCombo,
                                    new QPlainTextEdit};
    for (QWidget* f : fields) {
        layout->addWidget(f);
        // Each of the five field kinds, the list-only combo included, is set up for colouring.
        ui::BeviteliSzinez(f);
        ui::BeviteliSzinez(f); // a second call changes nothing
    }
    // Never passed to BeviteliSzinez; it serves as the uncoloured field for comparison at the end.
    auto* plain = new QLineEdit;
    layout->addWidget(plain);
    activate(w);

    // Only the focused field may show the colour: above 40 per cent for that field and none at all
    // for the others.
    for (QWidget* f : fields) {
        f->setFocus();
        for (QWidget* g : fields) {
            if (g == f)
                EXPECT_GT(bluePercent(g), 40) << g->metaObject()->className();
            else
                EXPECT_EQ(bluePercent(g), 0) << g->metaObject()->className();
        }
    }
    // Once focus is on the uncoloured field, none of the set-up fields may keep the colour.
    plain->setFocus();
    for (QWidget* g : fields)
        EXPECT_EQ(bluePercent(g), 0) << g->metaObject()->className();
    EXPECT_LT(bluePercent(plain), 20); // only the focus frame of a field without colouring
}

// Seven direct children of one dialog. Their creation order is also their default tab order. The
// disabled field, the memo and the default button test the exceptions to moving on with Enter.
class EnterMovesTest : public ::testing::Test {
protected:
    QDialog dlg;
    QLineEdit* first = new QLineEdit(&dlg);
    QComboBox* combo = new QComboBox(&dlg);
    QDateEdit* date = new QDateEdit(&dlg);
    QLineEdit* disabled = new QLineEdit(&dlg);
    QPlainTextEdit* memo = new QPlainTextEdit(&dlg);
    QPushButton* button = new QPushButton("Mentés", &dlg);
    QLineEdit* last = new QLineEdit(&dlg);

    EnterMovesTest() {
        combo->setEditable(true);
        disabled->setEnabled(false);
        button->setDefault(true);
        auto* layout = new QVBoxLayout(&dlg);
        // findChildren lists direct children in creation order, so the layout follows the tab
        // order.
        for (QWidget* c : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            layout->addWidget(c);
    }

    // Where the focus is after Enter, by the field it belongs to.
    QWidget* enterOn(QWidget* w) {
        w->setFocus();
        // The key goes to whatever widget really holds focus, which for the editable combo and the
        // date edit is an inner child.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget* f = QApplication::focusWidget();
        // Focus inside the combo or the date edit is reported as the field itself, so tests can
        // compare it with the field pointers.
        for (QWidget* c : {static_cast<QWidget*>(combo), static_cast<QWidget*>(date)})
            if (f && (f == c || c->isAncestorOf(f))) return c;
        return f;
    }
};

TEST_F(EnterMovesTest, EnterMovesInTabOrderAndWraps) {
    // EnterLep is applied before the dialog is shown. With no second argument, the memo keeps
    // Enter in the later test.
    ui::EnterLep(&dlg);
    activate(dlg);
    QSignalSpy accepted(&dlg, &QDialog::accepted);
    EXPECT_EQ(enterOn(first), combo);
    EXPECT_EQ(enterOn(combo), date);
    EXPECT_EQ(enterOn(date), memo); // the disabled field is passed over
    // Enter on the last field wraps round to the first.
    EXPECT_EQ(enterOn(last), first);
    // The keypad Enter is treated the same as Return.
    QTest::keyClick(first, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), combo);
    EXPECT_EQ(accepted.count(), 0); // the former default button no longer takes Enter
    EXPECT_FALSE(button->isDefault());
}

TEST_F(EnterMovesTest, MemoKeepsEnterAndAFocusedButtonIsPressed) {
    ui::EnterLep(&dlg);
    activate(dlg);
    QSignalSpy clicked(button, &QPushButton::clicked);
    memo->setFocus();
    QTest::keyClicks(memo, "a");
    // Return inside the memo inserts a line break and leaves focus in the memo.
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "b");
    EXPECT_EQ(memo->toPlainText(), "a\nb");
    EXPECT_EQ(QApplication::focusWidget(), memo);

    button->setFocus();
    // A button that holds focus still takes Enter as a click.
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(EnterMovesTest, WithoutMemoExceptionEnterLeavesTheMemoToo) {
    // With false as the second argument the memo is no exception. Enter moves on to the button,
    // next in the tab order, and no line break is typed.
    ui::EnterLep(&dlg, false);
    activate(dlg);
    EXPECT_EQ(enterOn(memo), button);
    EXPECT_EQ(memo->toPlainText(), "");
}

// A search box above a read-only grid with a 3 x 2 model. The grid hands typed characters over to
// the box.
class QuickSearchTest : public ::testing::Test {
protected:
    QWidget w;
    QLineEdit* box = new QLineEdit(&w);
    QTableView* grid = new QTableView(&w);
    QStandardItemModel model{3, 2};

    QuickSearchTest() {
        grid->setModel(&model);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers); // like every list grid
        auto* layout = new QVBoxLayout(&w);
        layout->addWidget(box);
        layout->addWidget(grid);
        // GyorsKeresoDoboz sets up the box's own behaviour, and GyorsKeresesAtiranyit ties the
        // grid's typing to that box.
        ui::GyorsKeresoDoboz(box);
        ui::GyorsKeresesAtiranyit(grid, box);
    }

    void type(QWidget* target, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Key_unknown carries no key code, so only the event text decides the outcome.
        // processEvents lets any queued focus change and selection finish before the checks run.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, mods, text);
        QApplication::sendEvent(target, &press);
        QCoreApplication::processEvents();
    }
};

TEST_F(QuickSearchTest, TypedLetterMovesToTheBoxLowerCased) {
    activate(w);
    // Each case starts from old box text and a focused grid. An accepted character replaces the
    // text in lower case, with the cursor after it and nothing selected. For a nullptr row the
    // grid keeps the key and the box is untouched: space, hyphen, ä, ß, empty text and two
    // characters all fall in this group.
    const struct {
        const char* typed;
        const char* boxText; // nullptr: the grid keeps the key
    } cases[] = {{"k", "k"},     {"K", "k"},     {"7", "7"},     {"á", "á"},    {"Ő", "ő"},
                 {"Ű", "ű"},     {"ü", "ü"},     {"É", "é"},     {"z", "z"},    {" ", nullptr},
                 {"-", nullptr}, {"ä", nullptr}, {"ß", nullptr}, {"", nullptr}, {"ab", nullptr}};
    for (const auto& c : cases) {
        box->setText("régi");
        grid->setFocus();
        type(grid, QString::fromUtf8(c.typed));
        if (c.boxText) {
            EXPECT_EQ(QApplication::focusWidget(), box) << c.typed;
            EXPECT_EQ(box->text(), QString::fromUtf8(c.boxText)) << c.typed;
            EXPECT_FALSE(box->hasSelectedText()) << c.typed;
            EXPECT_EQ(box->cursorPosition(), 1) << c.typed;
        } else {
            EXPECT_EQ(QApplication::focusWidget(), grid) << c.typed;
            EXPECT_EQ(box->text(), "régi") << c.typed;
        }
    }
    // Ctrl with a letter as text stays with the grid.
    grid->setFocus();
    type(grid, "c", Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(QuickSearchTest, BoxSelectsAllOnFocusAndDownArrowGoesToTheGrid) {
    activate(w);
    box->setText("keresett");
    grid->setFocus();
    // The box selects its whole text when it gains focus.
    box->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(box->selectedText(), "keresett");

    // Down moves focus to the grid without changing the box text.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(box->text(), "keresett");
}

TEST_F(QuickSearchTest, AWindowCommandOnCtrlLetterWinsOverTheBoxsOwnKeyButNotCopy) {
    int export_ = 0, masol = 0;
    auto* aExcel = new QAction(&w);
    aExcel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    w.addAction(aExcel);
    QObject::connect(aExcel, &QAction::triggered, [&] { ++export_; });
    auto* aMasol = new QAction(&w);
    aMasol->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    w.addAction(aMasol);
    QObject::connect(aMasol, &QAction::triggered, [&] { ++masol; });
    activate(w);
    box->setFocus();
    box->setText("abc");
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier); // the line edit's own "end of line"
    // The window's Ctrl+E action fires and the line edit's own handling of the key does not, so
    // the cursor stays at 0.
    EXPECT_EQ(export_, 1);
    EXPECT_EQ(box->cursorPosition(), 0);
    box->selectAll();
    // Ctrl+C with a selection stays with the box, so the window action bound to the same keys does
    // not fire.
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(masol, 0);
}

} // namespace
