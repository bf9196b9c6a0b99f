#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class QUrl;

namespace ui {

// The three message boxes and the input dialog. All go through DialogHook when one is set,
// so tests answer them without a person.
bool Kerdes(const QString& text, const QString& title, QWidget* owner = nullptr); // Yes -> true
void HibaUzenet(const QString& text, QWidget* owner = nullptr);                   // title "Hiba"
void InfoUzenet(const QString& text, QWidget* owner = nullptr);                   // title "Üzenet"
// Input dialog; `text` is the initial value and receives the typed value on OK.
bool Bekeres(const QString& title, const QString& prompt, const QString& mask, QString& text);

// File and folder dialogs (empty result = cancelled) and the desktop shell.
QString FajlNyitasDialog(QWidget* owner, const QString& title, const QString& folder, const QString& filter);
QString FajlMentesDialog(QWidget* owner, const QString& title, const QString& suggested,
                         const QString& filter);
QString MappaDialog(QWidget* owner, const QString& title, const QString& folder);

// Loads Qt's Hungarian translations and makes Hungarian the default locale; once, at start.
void QtForditasBetolt();
// Asks the desktop to open a file, folder, web address or mail link; returns at once, reports nothing.
void ShellNyit(const QString& target);
// What ShellNyit hands to the desktop: web and mail addresses as they are ("www." gets
// "http://"), anything else as a local path, a relative one taken from ProgramMappa.
QUrl ShellCel(const QString& target);

enum class UzenetFajta { Kerdes, Hiba, Info, Altalanos };

// Replaceable hook for every dialog above. A test installs one, scripts the answers and
// reads back what was shown.
class DialogHook {
public:
    virtual ~DialogHook() = default;
    // Kerdes returns the Yes/No answer; the other kinds ignore the result.
    virtual bool message(UzenetFajta kind, const QString& title, const QString& text) = 0;
    // nullopt = cancelled.
    virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                         const QString& text) = 0;
    virtual QString fileName(bool save, const QString& title, const QString& suggested) = 0;
    virtual QString folder(const QString& title, const QString& start) = 0;
    virtual void shellOpen(const QString& target) = 0;
};

void setDialogHook(DialogHook* hook); // nullptr restores the real dialogs
DialogHook* dialogHook();

// The check every right-protected command begins with: true when `jog` holds, otherwise
// "Nincs jogosultság a művelethez." is shown and the command must do nothing else.
//   administrator (Beall.Rendszergazda): users, owner details, settings, free SQL;
//   master-data editing (Beall.Torzsszerkeszt): new, edit and delete in the six master lists.
bool JogEllenoriz(bool jog, QWidget* parent);

// The general error box for failures no command caught: title "Velmora", the failure's text.
void AltalanosHiba(const QString& text, QWidget* owner = nullptr);

} // namespace ui
