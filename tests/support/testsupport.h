#pragma once

#include "data/database.h"
#include "ui/uzenet.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

class QWidget;

// Readable gtest output for Qt values.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}
inline void PrintTo(const QVariant& v, std::ostream* os) {
    if (v.isNull())
        *os << "<null>";
    else
        *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}

namespace testing_support {

struct Shown {
    ui::UzenetFajta kind;
    QString title;
    QString text;
};

// Answers every dialog from scripted queues and records what was shown. Installed for its
// lifetime. An unscripted question answers No; an unscripted input cancels.
class ScriptedDialogs : public ui::DialogHook {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    std::deque<bool> answers;                  // Kerdes
    std::deque<std::optional<QString>> inputs; // Bekeres
    std::deque<QString> files;                 // file dialogs
    std::deque<QString> folders;               // folder dialogs
    std::vector<Shown> shown;
    QStringList opened; // ShellNyit targets

    bool message(ui::UzenetFajta kind, const QString& title, const QString& text) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& text) override;
    QString fileName(bool save, const QString& title, const QString& suggested) override;
    QString folder(const QString& title, const QString& start) override;
    void shellOpen(const QString& target) override;

    // Texts shown so far, of one kind (all when kind is nullopt).
    QStringList texts(std::optional<ui::UzenetFajta> kind = std::nullopt) const;

private:
    ui::DialogHook* previous_;
};

// A temporary folder removed at the end of the test.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString sub(const QString& name) const; // path of a child (not created)

private:
    QTemporaryDir dir_;
};

// A new, empty database (schema only) in a temporary folder, opened.
class TempDatabase {
public:
    explicit TempDatabase(bool withInitialRows = false);
    data::Database& db() { return db_; }
    QString folder() const { return dir_.path(); }

private:
    TempFolder dir_;
    data::Database db_;
};

// Points AdatMappa, ProgramMappa and IniFajl into a fresh temporary folder for one test and
// restores them afterwards; Beall is reset to its zeroed start.
class TempProgramFolders {
public:
    TempProgramFolders();
    ~TempProgramFolders();
    QString root() const { return dir_.path(); }

private:
    TempFolder dir_;
    QString oldProgram_, oldData_, oldIni_;
};

// Types text one character at a time, accented letters included (QTest::keyClicks gives up on
// characters outside Latin-1).
void gepel(QWidget* w, const QString& text);

// Another program on the same folder: changes fields of the row whose key is `kulcs`, through a
// connection of its own, and saves them.
void MasikProgramIr(const QString& folder, const QString& tabla, qint64 kulcs, const QVariantMap& ertekek);

// Runs `action` on the next modal window as soon as it is shown (polls the event loop).
void onNextModal(std::function<void(QWidget*)> action, int timeoutMs = 5000);

} // namespace testing_support
