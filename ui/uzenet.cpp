/*
 * Wraps every modal message box, the input dialog, the file and folder pickers and desktop opening
 * so that each first checks the shared hook g_hook and, when one is set, hands the request to it
 * instead of showing a window. Without a hook, message boxes go through showBox with Hungarian
 * button captions. Bekeres builds its own fixed-size dialog laid out in font-relative units, and
 * the file dialogs start in the documents folder when no place is given. QtForditasBetolt installs
 * Qt's Hungarian translations plus a small translator for texts they lack. ShellCel turns a target
 * into a URL, which ShellNyit passes to the desktop.
 */
#include "uzenet.h"

#include "beall.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>

namespace ui {

namespace {

// The one hook shared by every dialog function here; nullptr means real dialogs are shown. It is
// written and read only through setDialogHook and dialogHook.
DialogHook* g_hook = nullptr;

// Parent for real dialogs: the caller's widget, else the active window, which may itself be null
// and leave the dialog without a parent.
QWidget* parentFor(QWidget* owner) {
    return owner ? owner : QApplication::activeWindow();
}

// Shows one modal box; returns true when the first button was pressed.
bool showBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* owner, bool yesNo,
             bool restoreActive) {
    // Taken before the box opens. QPointer becomes null if that window is destroyed meanwhile, so
    // the later activateWindow is skipped instead of touching a deleted widget.
    QPointer<QWidget> previous = QApplication::activeWindow();
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parentFor(owner));
    // Engine messages may hold "<" and must not be read as markup.
    box.setTextFormat(Qt::PlainText);
    // first is the button that decides the result: "Igen" for a question, "OK" otherwise.
    QPushButton* first = nullptr;
    if (yesNo) {
        first = box.addButton(QStringLiteral("Igen"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("Nem"), QMessageBox::NoRole);
        box.setDefaultButton(first);
        // Escape and the close button map to "Nem", so clickedButton differs from first and the
        // result is false.
        box.setEscapeButton(no);
    } else {
        first = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(first);
        // For a plain message Escape also counts as OK, so the result is true; the void wrappers
        // ignore it.
        box.setEscapeButton(first);
    }
    box.exec();
    // The clicked button is compared instead of using exec's return value, because with custom
    // buttons QMessageBox::exec returns an opaque value.
    const bool result = box.clickedButton() == first;
    // InfoUzenet passes restoreActive false, so only questions and error boxes hand activation
    // back to the earlier window.
    if (restoreActive && previous && previous->isVisible()) previous->activateWindow();
    return result;
}

// Selects the whole text once the field first gets the focus: a masked field drops the
// selection made before the dialog shows.
class SelectAllOnFirstFocus : public QObject {
public:
    // Parented to the edit, so the filter object is deleted together with it.
    explicit SelectAllOnFirstFocus(QLineEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == edit_ && e->type() == QEvent::FocusIn) {
            // Queued, so the selection is made after the line edit has processed the focus event
            // itself.
            QMetaObject::invokeMethod(edit_, &QLineEdit::selectAll, Qt::QueuedConnection);
            // Removes itself, so later focus changes keep whatever the user has selected.
            edit_->removeEventFilter(this);
        }
        // Returning false lets the edit still receive every event, including this focus-in.
        return false;
    }

private:
    QLineEdit* edit_;
};

} // namespace

void setDialogHook(DialogHook* hook) {
    g_hook = hook;
}
DialogHook* dialogHook() {
    return g_hook;
}

// With a hook, the hook's answer is returned unchanged. Otherwise the result is true only when
// "Igen" was clicked.
bool Kerdes(const QString& text, const QString& title, QWidget* owner) {
    if (g_hook) return g_hook->message(UzenetFajta::Kerdes, title, text);
    return showBox(QMessageBox::Question, title, text, owner, true, true);
}

void HibaUzenet(const QString& text, QWidget* owner) {
    const QString title = QStringLiteral("Hiba");
    if (g_hook) {
        g_hook->message(UzenetFajta::Hiba, title, text);
        return;
    }
    showBox(QMessageBox::Critical, title, text, owner, false, true);
}

void InfoUzenet(const QString& text, QWidget* owner) {
    const QString title = QStringLiteral("Üzenet");
    if (g_hook) {
        g_hook->message(UzenetFajta::Info, title, text);
        return;
    }
    showBox(QMessageBox::Information, title, text, owner, false, false);
}

// Behaves like HibaUzenet but uses its own title and reports UzenetFajta::Altalanos to the hook.
void AltalanosHiba(const QString& text, QWidget* owner) {
    const QString title = QStringLiteral("Velmora");
    if (g_hook) {
        g_hook->message(UzenetFajta::Altalanos, title, text);
        return;
    }
    showBox(QMessageBox::Critical, title, text, owner, false, true);
}

// Returns true and overwrites text only on OK; on cancel text keeps its initial value. The hook
// gets the same initial text and no mask, and a nullopt answer from it counts as cancel.
bool Bekeres(const QString& title, const QString& prompt, const QString& mask, QString& text) {
    if (g_hook) {
        const std::optional<QString> answer = g_hook->input(title, prompt, text);
        if (!answer) return false;
        text = *answer;
        return true;
    }

    // Also used as the dialog's parent; it is null when no window is active.
    QPointer<QWidget> previous = QApplication::activeWindow();
    QDialog dlg(previous, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint);
    dlg.setObjectName(QStringLiteral("Bekeres"));
    dlg.setWindowTitle(title);

    // Sizes follow the dialog's own font: x in quarters of the average letter width,
    // y in eighths of the letter height.
    const QFontMetrics fm(dlg.font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width is the advance of the 52 letters divided by 52, and never less than 1. For
    // example, an advance of 364 pixels gives 7, so dx(164) = 164*7/4 = 287 pixels.
    const int avgWidth = std::max(1, static_cast<int>(fm.horizontalAdvance(letters) / letters.size()));
    const int avgHeight = std::max(1, fm.height());
    // Integer division truncates: with avgWidth 7, dx(50) is 350/4 = 87.
    const auto dx = [avgWidth](int quarters) { return quarters * avgWidth / 4; };
    const auto dy = [avgHeight](int eighths) { return eighths * avgHeight / 8; };

    auto* label = new QLabel(prompt, &dlg);
    label->setObjectName(QStringLiteral("Label1"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const int fieldWidth = dx(164); // 41 average characters
    // The label grows to the wrapped height of the prompt at the field width, and is never shorter
    // than one line.
    const int labelHeight = std::max(avgHeight, label->heightForWidth(fieldWidth));
    label->setGeometry(dx(8), dy(8), fieldWidth, labelHeight);

    auto* edit = new QLineEdit(&dlg);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->setMaxLength(255);
    // An empty mask means free text. Any other mask is set before setText, so the initial value is
    // formatted by the mask.
    if (!mask.isEmpty()) edit->setInputMask(mask);
    edit->setText(text);
    edit->selectAll();
    // The early selectAll alone does not hold for a masked field, so the filter repeats it on the
    // first focus.
    edit->installEventFilter(new SelectAllOnFirstFocus(edit));
    // bottom() is the label's last pixel row, so +1 is the first row below it; then comes a gap of
    // 5/8 line.
    const int editTop = label->geometry().bottom() + 1 + dy(5);
    edit->setGeometry(dx(8), editTop, fieldWidth, edit->sizeHint().height());
    label->setBuddy(edit);

    auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Mégsem"), &dlg);
    cancel->setObjectName(QStringLiteral("btnMegsem"));
    // Only OK reacts to Enter; Cancel never becomes the default through focus.
    cancel->setAutoDefault(false);
    // Both buttons get the same size: at least 12.5 average characters wide, and as wide as the
    // wider caption needs.
    const int buttonWidth = std::max(dx(50), std::max(ok->sizeHint().width(), cancel->sizeHint().width()));
    const int buttonHeight = std::max(dy(14), ok->sizeHint().height());
    const int clientWidth = dx(180); // 45 average characters
    const int buttonTop = edit->geometry().bottom() + 1 + dy(12);
    const int gap = dx(4);
    // Centres the pair in the client width. For example, with clientWidth 315, buttonWidth 87 and
    // gap 7 the left edge is (315-181)/2 = 67.
    const int buttonsLeft = (clientWidth - (2 * buttonWidth + gap)) / 2;
    ok->setGeometry(buttonsLeft, buttonTop, buttonWidth, buttonHeight);
    cancel->setGeometry(buttonsLeft + buttonWidth + gap, buttonTop, buttonWidth, buttonHeight);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);

    // The height ends 10/8 line below the buttons. The size is fixed, so the hand-placed layout
    // cannot be stretched.
    dlg.setFixedSize(clientWidth, buttonTop + buttonHeight + dy(10));
    // Centred on the screen of the previously active window, else on the primary screen. If there
    // is neither, the window system places the dialog.
    QScreen* screen = previous ? previous->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        dlg.move(area.center() - QPoint(dlg.width() / 2, dlg.height() / 2));
    }
    edit->setFocus();

    const bool accepted = dlg.exec() == QDialog::Accepted;
    if (accepted) text = edit->text();
    // Activation returns to the previous window after OK and after cancel alike.
    if (previous && previous->isVisible()) previous->activateWindow();
    return accepted;
}

namespace {
// Where a file dialog starts when the caller names no place: the user's documents, not the
// folder the program happened to be started from.
QString kezdoMappa(const QString& folder) {
    // A given folder is used as it is, even if it does not exist.
    if (!folder.isEmpty()) return folder;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is empty or is not a directory.
    return QFileInfo(docs).isDir() ? docs : QDir::homePath();
}
} // namespace

QString FajlNyitasDialog(QWidget* owner, const QString& title, const QString& folder, const QString& filter) {
    // The hook gets no filter, and false tells it this is an open dialog.
    if (g_hook) return g_hook->fileName(false, title, folder);
    return QFileDialog::getOpenFileName(parentFor(owner), title, kezdoMappa(folder), filter);
}

QString FajlMentesDialog(QWidget* owner, const QString& title, const QString& suggested,
                         const QString& filter) {
    // The hook receives the suggestion unchanged, before it is joined to any folder.
    if (g_hook) return g_hook->fileName(true, title, suggested);
    // A bare file name is suggested in the documents folder.
    const QString hova = suggested.isEmpty() || QFileInfo(suggested).isAbsolute()
                             ? kezdoMappa(suggested)
                             : QDir(kezdoMappa(QString())).filePath(suggested);
    // An absolute or empty suggestion is passed through kezdoMappa. A bare name such as
    // "lista.csv" is joined to the documents folder, or to the home folder when there is none.
    return QFileDialog::getSaveFileName(parentFor(owner), title, hova, filter);
}

QString MappaDialog(QWidget* owner, const QString& title, const QString& folder) {
    if (g_hook) return g_hook->folder(title, folder);
    return QFileDialog::getExistingDirectory(parentFor(owner), title, kezdoMappa(folder));
}

namespace {
// Texts of Qt that its Hungarian translation lacks (the file dialog's type column).
class HianyzoForditas : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No file is loaded into this translator, so the base class would report it empty; it answers
    // from the table below instead.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // Only the file icon provider context is handled. A null string makes Qt try the next
        // translator or keep the source text.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const QHash<QByteArray, QString> szotar = {
            {"Drive", QStringLiteral("Meghajtó")},    {"Folder", QStringLiteral("Mappa")},
            {"File Folder", QStringLiteral("Mappa")}, {"Shortcut", QStringLiteral("Parancsikon")},
            {"File", QStringLiteral("Fájl")},         {"%1 File", QStringLiteral("%1 fájl")},
        };
        // Any source text not in the table also yields a null string.
        return szotar.value(QByteArray(source));
    }
};
} // namespace

void QtForditasBetolt() {
    // Qt's own texts (file dialogs, standard buttons, edit menus) in Hungarian, as ours are.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    const QString hol = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Each file that loads is installed; a file that fails to load is deleted and skipped without
    // any message.
    for (const char* nev : {"qtbase_hu", "qt_hu"}) {
        // Parented to the application object, so it lives as long as the application does.
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QString::fromLatin1(nev), hol))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
    // Installed last. Qt searches translators in reverse order of installation, so these entries
    // are consulted before the loaded files.
    QCoreApplication::installTranslator(new HianyzoForditas(QCoreApplication::instance()));
}

QUrl ShellCel(const QString& target) {
    const QString t = target.trimmed();
    // A blank or whitespace-only target gives an empty URL, which ShellNyit ignores.
    if (t.isEmpty()) return {};
    static const QRegularExpression scheme(QStringLiteral("^(https?|ftp|mailto|file):"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The scheme test is case-insensitive and checks only the prefix, so "MAILTO:..." is passed on
    // as a tolerant URL.
    if (scheme.match(t).hasMatch()) return QUrl(t, QUrl::TolerantMode);
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + t, QUrl::TolerantMode);
    // A relative path is taken from the program folder, the shell's working folder.
    const QString path =
        QDir::isAbsolutePath(t) || ProgramMappa.isEmpty() ? t : QDir(ProgramMappa).filePath(t);
    // cleanPath removes "." and ".." parts before the path becomes a file URL. When ProgramMappa
    // is empty, a relative path is used as given.
    return QUrl::fromLocalFile(QDir::cleanPath(path));
}

void ShellNyit(const QString& target) {
    if (g_hook) {
        // With a hook, the raw target goes to it before any URL conversion.
        g_hook->shellOpen(target);
        return;
    }
    const QUrl url = ShellCel(target);
    // Empty or unparseable targets are dropped without a message.
    if (!url.isValid() || url.isEmpty()) return;
    // The result is deliberately ignored: a target that cannot be opened has no visible effect.
    QDesktopServices::openUrl(url);
}

bool JogEllenoriz(bool jog, QWidget* parent) {
    // The refusal is shown as an error box, and goes through the hook when one is set.
    if (!jog) HibaUzenet(QStringLiteral("Nincs jogosultság a művelethez."), parent);
    return jog;
}

} // namespace ui
