/*
 * Checks the message and input routines of ui/uzenet.h in two ways. ScriptedDialogs records each
 * box's kind, title and text and hands back scripted answers. The real Qt boxes are driven by an
 * onNextModal callback that inspects the modal widget and presses a button or key. The Parancs
 * tests show that an exception thrown by a command, or by the box reporting it, is caught, with
 * the command's failure reported in a single general box. The last test loads Qt's Hungarian
 * translations, checks a few texts, then removes the translators and resets the locale.
 */
#include "data/dberror.h"
#include "support/testsupport.h"
#include "ui/inifile.h"
#include "ui/parancs.h"
#include "ui/uzenet.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace testing_support;
using ui::UzenetFajta;

namespace {

// ---- through the dialog hook ---------------------------------------------------------------

TEST(MessageHook, BoxesReportTheirKindTitleAndText) {
    ScriptedDialogs dialogs;
    // The first two Kerdes calls take these answers in order; the third finds none left.
    dialogs.answers = {true, false};
    EXPECT_TRUE(ui::Kerdes("Törli?", "Kérdés"));
    EXPECT_FALSE(ui::Kerdes("Biztosan?", "Törlés"));
    EXPECT_FALSE(ui::Kerdes("Nincs válasz", "Kérdés")); // unscripted: No
    ui::HibaUzenet("Nincs jogosultság a művelethez.");
    ui::InfoUzenet("Kész.");
    ui::AltalanosHiba("engine text");

    // Kerdes uses the caller's title, while HibaUzenet, InfoUzenet and AltalanosHiba each use a
    // fixed title of their own.
    const std::vector<std::tuple<UzenetFajta, QString, QString>> expected = {
        {UzenetFajta::Kerdes, "Kérdés", "Törli?"},
        {UzenetFajta::Kerdes, "Törlés", "Biztosan?"},
        {UzenetFajta::Kerdes, "Kérdés", "Nincs válasz"},
        {UzenetFajta::Hiba, "Hiba", "Nincs jogosultság a művelethez."},
        {UzenetFajta::Info, "Üzenet", "Kész."},
        {UzenetFajta::Altalanos, "Velmora", "engine text"}};
    ASSERT_EQ(dialogs.shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(dialogs.shown[i].kind, std::get<0>(expected[i])) << i;
        EXPECT_EQ(dialogs.shown[i].title, std::get<1>(expected[i])) << i;
        EXPECT_EQ(dialogs.shown[i].text, std::get<2>(expected[i])) << i;
    }
}

TEST(MessageHook, BekeresTakesTheAnswerOrKeepsTheText) {
    ScriptedDialogs dialogs;
    // std::nullopt plays a cancelled input dialog.
    dialogs.inputs = {QString("új jelszó"), std::nullopt};
    QString text = "régi";
    EXPECT_TRUE(ui::Bekeres("Jelszó", "Új jelszó:", "", text));
    EXPECT_EQ(text, "új jelszó");
    // A cancelled input returns false and leaves text as the previous call set it.
    EXPECT_FALSE(ui::Bekeres("Jelszó", "Új jelszó:", "", text));
    EXPECT_EQ(text, "új jelszó");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].title, "Jelszó");
    EXPECT_EQ(dialogs.shown[0].text, "Új jelszó:");
}

// ---- the real boxes ------------------------------------------------------------------------

struct BoxCase {
    const char* what;
    std::function<bool()> call; // returns the routine's result (false for the plain boxes)
    QString title;
    QMessageBox::Icon icon;
    QStringList buttons;
    const char* press; // button text, or nullptr for Esc
    bool result;
};

class RealBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(RealBoxTest, ShowsTitleIconButtonsAndAnswers) {
    const BoxCase& c = GetParam();
    QString title;
    QStringList buttons;
    // These start values are ones no real box yields, so a callback that never runs fails the icon
    // and format checks.
    int icon = -1;
    Qt::TextFormat format = Qt::AutoText;
    onNextModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        icon = box->icon();
        format = box->textFormat();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        // Esc closes the question box as No, and closes the OK-only boxes without a click.
        if (!c.press) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // Presses the button whose caption equals press.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == c.press) b->click();
    });
    // call blocks in the modal loop until the callback has closed the box.
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_EQ(title, c.title) << c.what;
    EXPECT_EQ(icon, c.icon) << c.what;
    EXPECT_EQ(format, Qt::PlainText) << c.what; // engine texts may hold "<"
    // Sorted so the comparison does not depend on the order in which the box lists its buttons.
    buttons.sort();
    EXPECT_EQ(buttons, c.buttons) << c.what;
}

// Holds tags and a bare "<", which only plain-text display shows literally.
const QString kText = "<b>a < b</b>";

// These adapters give the void box routines the bool() shape of BoxCase::call.
bool hibaDoboz() {
    ui::HibaUzenet(kText);
    return false;
}
bool infoDoboz() {
    ui::InfoUzenet(kText);
    return false;
}
bool altalanosDoboz() {
    ui::AltalanosHiba(kText);
    return false;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RealBoxTest, ::testing::Values(
    BoxCase{"question yes", [] { return ui::Kerdes(kText, "Kérdés"); }, "Kérdés", QMessageBox::Question, {"Igen", "Nem"}, "Igen", true},
    BoxCase{"question no", [] { return ui::Kerdes(kText, "Törlés"); }, "Törlés", QMessageBox::Question, {"Igen", "Nem"}, "Nem", false},
    BoxCase{"question escaped", [] { return ui::Kerdes(kText, "Kérdés"); }, "Kérdés", QMessageBox::Question, {"Igen", "Nem"}, nullptr, false},
    BoxCase{"error", hibaDoboz, "Hiba", QMessageBox::Critical, {"OK"}, "OK", false},
    BoxCase{"information", infoDoboz, "Üzenet", QMessageBox::Information, {"OK"}, nullptr, false},
    BoxCase{"general failure", altalanosDoboz, "Velmora", QMessageBox::Critical, {"OK"}, "OK", false}));
// clang-format on

struct BekeresCase {
    const char* what;
    const char* mask;
    const char* typed;
    Qt::Key key;
    bool result;
    const char* text; // the caller's text afterwards
};

class BekeresTest : public ::testing::TestWithParam<BekeresCase> {};

TEST_P(BekeresTest, RealDialog) {
    const BekeresCase& c = GetParam();
    QString title, prompt, selected;
    bool fixedSize = false;
    onNextModal([&](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        title = w->windowTitle();
        if (auto* label = w->findChild<QLabel*>()) prompt = label->text();
        selected = edit->selectedText();
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        fixedSize = w->minimumSize() == w->maximumSize();
        // Typing replaces the selected initial text. With mask "9999" the "x" is refused, so
        // "20x26" arrives as "2026".
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, c.key);
    });
    // The Esc case expects this value to come back untouched.
    QString text = "2020";
    EXPECT_EQ(ui::Bekeres("Év", "Melyik év?", c.mask, text), c.result) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(title, "Év");
    EXPECT_EQ(prompt, "Melyik év?");
    EXPECT_EQ(selected, "2020"); // the whole initial text is selected
    EXPECT_TRUE(fixedSize);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // gone in both cases
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BekeresTest,
    ::testing::Values(BekeresCase{"OK by Enter", "", "2026 tavasz", Qt::Key_Return, true, "2026 tavasz"},
                      BekeresCase{"Esc", "", "2026", Qt::Key_Escape, false, "2020"},
                      BekeresCase{"masked", "9999", "20x26", Qt::Key_Return, true, "2026"}));

// ---- the command wrapper -------------------------------------------------------------------

TEST(Parancs, FailuresAreShownInTheGeneralBoxAndStopThere) {
    // Each command, paired with the text its failure should show.
    const struct {
        std::function<void()> command;
        const char* shown; // nullptr: nothing shown
    } cases[] = {
        {[] {}, nullptr},
        {[] { throw data::DbError("A sort időközben egy másik felhasználó módosította."); },
         "A sort időközben egy másik felhasználó módosította."},
        {[] { throw ui::IniError("A beállítási fájl nem írható"); }, "A beállítási fájl nem írható"},
        {[] { throw std::runtime_error("árvíztűrő"); }, "árvíztűrő"},
        {[] { throw 42; }, "Ismeretlen hiba."},
    };
    for (const auto& c : cases) {
        // A fresh recorder each round, so shown holds only this case's boxes.
        ScriptedDialogs dialogs;
        // Parancs must swallow every kind of throw, including a non-standard one like the int,
        // which gets the fixed unknown-failure text.
        EXPECT_NO_THROW(ui::Parancs(nullptr, c.command));
        if (!c.shown) {
            EXPECT_TRUE(dialogs.shown.empty());
            continue;
        }
        ASSERT_EQ(dialogs.shown.size(), 1u) << c.shown;
        EXPECT_EQ(dialogs.shown[0].kind, UzenetFajta::Altalanos);
        EXPECT_EQ(dialogs.shown[0].title, "Velmora");
        EXPECT_EQ(dialogs.shown[0].text, QString::fromUtf8(c.shown));
    }
}

TEST(Parancs, AFailingBoxDoesNotEscapeEither) {
    // The recorder's message override throws, so reporting the command's failure fails too.
    struct Throwing : ScriptedDialogs {
        bool message(UzenetFajta, const QString&, const QString&) override {
            throw std::runtime_error("box");
        }
    } dialogs;
    // Neither the command's exception nor the box's may leave Parancs.
    EXPECT_NO_THROW(ui::Parancs(nullptr, [] { throw std::runtime_error("command"); }));
}

} // namespace

namespace {

// Qt's own texts (standard buttons, file dialogs, edit menus) come in Hungarian.
TEST(QtForditas, QtsOwnTextsAreHungarian) {
    // Installs the translators on the application before the lookups below.
    ui::QtForditasBetolt();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Mégse"));
    // Checks only that a translation exists, not its wording.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Undo"), "&Undo");
    // What Qt's own translation lacks: the file dialog's type column.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), "Mappa");
    // What later tests of this program expect: no translators, the C locale.
    for (QTranslator* t :
         QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        // Only translators parented directly to the application are found. Each is taken out of
        // the lookup before it is deleted, so the application keeps no pointer to a freed
        // translator.
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    // Restores the C locale as the default for later tests.
    QLocale::setDefault(QLocale::c());
}

} // namespace
