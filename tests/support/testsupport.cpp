/*
 * Test helpers that stand in for the program's dialogs, folders and user input. ScriptedDialogs
 * installs itself as the UI dialog hook for its lifetime and answers each request by popping the
 * front of the matching queue, recording messages as it goes. The Temp classes put folders, a
 * database and the program's global paths into QTemporaryDir folders, and TempProgramFolders
 * restores the globals when destroyed. onNextModal polls every 10 ms for a visible modal window
 * and runs an action on it once.
 */
#include "testsupport.h"

#include "data/table.h"
#include "ui/beall.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace testing_support {

// The current hook is saved before this one replaces it, so nested instances restore each other in
// reverse order of construction.
ScriptedDialogs::ScriptedDialogs() : previous_(ui::dialogHook()) {
    ui::setDialogHook(this);
}
ScriptedDialogs::~ScriptedDialogs() {
    ui::setDialogHook(previous_);
}

// Every message is recorded, but only Kerdes consumes an answer, so informational messages never
// eat answers queued for questions.
bool ScriptedDialogs::message(ui::UzenetFajta kind, const QString& title, const QString& text) {
    shown.push_back({kind, title, text});
    if (kind != ui::UzenetFajta::Kerdes) return false;
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> ScriptedDialogs::input(const QString& title, const QString& prompt,
                                              const QString& text) {
    // Prompts are recorded as Altalanos with the prompt as text, so texts(Altalanos) lists them
    // among general messages.
    shown.push_back({ui::UzenetFajta::Altalanos, title, prompt});
    if (inputs.empty()) return std::nullopt;
    std::optional<QString> a;
    // Swapping moves the queued value out; a queued nullopt cancels just as an empty queue does.
    a.swap(inputs.front());
    inputs.pop_front();
    return a;
}

QString ScriptedDialogs::fileName(bool, const QString&, const QString&) {
    // An empty queue gives an empty string, as a cancelled file dialog would.
    if (files.empty()) return {};
    QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedDialogs::folder(const QString&, const QString&) {
    if (folders.empty()) return {};
    QString f = folders.front();
    folders.pop_front();
    return f;
}

void ScriptedDialogs::shellOpen(const QString& target) {
    opened << target;
}

QStringList ScriptedDialogs::texts(std::optional<ui::UzenetFajta> kind) const {
    QStringList out;
    for (const auto& s : shown)
        if (!kind || s.kind == *kind) out << s.text;
    return out;
}

TempFolder::TempFolder() {
    dir_.setAutoRemove(true);
}
QString TempFolder::sub(const QString& name) const {
    return QDir(dir_.path()).filePath(name);
}

TempDatabase::TempDatabase(bool withInitialRows) {
    // Passes a company name only when initial rows are wanted, then opens the folder just created.
    data::Database::create(dir_.path(), withInitialRows ? std::optional<QString>(QStringLiteral("Teszt Kft."))
                                                        : std::nullopt);
    db_.open(dir_.path());
}

// The old values are captured before the body overwrites them.
TempProgramFolders::TempProgramFolders() : oldProgram_(ProgramMappa), oldData_(AdatMappa), oldIni_(IniFajl) {
    ProgramMappa = dir_.sub("program");
    AdatMappa = dir_.sub("data");
    QDir().mkpath(ProgramMappa);
    QDir().mkpath(AdatMappa); // start-up creates it before any window exists
    IniFajl = QDir(AdatMappa).filePath("Velmora.ini");
    Beall = TBeall{};
}

TempProgramFolders::~TempProgramFolders() {
    ProgramMappa = oldProgram_;
    AdatMappa = oldData_;
    IniFajl = oldIni_;
    Beall = TBeall{};
}

void gepel(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // The key code comes from the upper-case letter, e.g. 'á' gives 'Á' (0xC1), and Shift is
        // set only for upper-case input; the event text keeps the real character.
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        const Qt::KeyboardModifiers mod = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(c), mod);
    }
}

void MasikProgramIr(const QString& folder, const QString& tabla, qint64 kulcs, const QVariantMap& ertekek) {
    data::Database masik;
    masik.open(folder);
    data::Table t(masik, tabla);
    t.open();
    // On failure ASSERT_TRUE returns from this function, so no field is changed.
    ASSERT_TRUE(t.locate(t.tableName(), QVariant(kulcs)));
    t.edit();
    for (auto it = ertekek.begin(); it != ertekek.end(); ++it)
        t.setValue(it.key(), it.value());
    t.post();
}

void onNextModal(std::function<void(QWidget*)> action, int timeoutMs) {
    // Parented to qApp so the timer outlives the caller; with the default 5000 ms it stops after
    // about 500 ticks if no modal window appears.
    auto timer = new QTimer(qApp);
    auto elapsed = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, elapsed, timeoutMs] {
        *elapsed += 10;
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            // The offscreen platform does not always hand the focus to a new modal window.
            if (!w->isActiveWindow()) QApplication::setActiveWindow(w);
            action(w);
            // A window the action left open would block the test for good: fail instead.
            QTimer::singleShot(timeoutMs, w, [w] {
                if (!w->isVisible()) return;
                ADD_FAILURE() << "modal window left open: " << w->objectName().toStdString();
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
            });
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace testing_support
