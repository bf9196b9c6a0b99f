#include "ablak.h"

#include "beall.h"
#include "inifile.h"
#include "parancs.h"
#include "szoveg.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMargins>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

namespace ui {

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");

// Set by the typed-key redirect so the quick-search box keeps the cursor after the letter.
constexpr const char* kNoSelectOnce = "velmoraNoSelectOnce";

QRect workArea() {
    if (MunkaTerulet.isValid() && !MunkaTerulet.isEmpty()) return MunkaTerulet;
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry();
    return {};
}

bool windowName(const QWidget* w, QString& name) {
    if (!w) return false;
    name = w->objectName();
    if (name.isEmpty()) {
        qWarning("Window geometry: a window without objectName is not stored");
        return false;
    }
    return true;
}

class FocusColour : public QObject {
public:
    explicit FocusColour(QWidget* field) : QObject(field), field_(field) {
        setObjectName(QStringLiteral("velmoraFocusColour"));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != field_) return false;
        if (e->type() == QEvent::FocusIn && !coloured_) {
            saved_ = field_->palette();
            QPalette p = field_->palette();
            p.setColor(QPalette::Base, BeviteliSzin);
            // A list-only combo box is drawn as a button and ignores the base colour.
            if (qobject_cast<QComboBox*>(field_)) p.setColor(QPalette::Button, BeviteliSzin);
            field_->setPalette(p);
            coloured_ = true;
        } else if (e->type() == QEvent::FocusOut && coloured_) {
            field_->setPalette(saved_);
            coloured_ = false;
        }
        return false;
    }

private:
    QWidget* field_;
    QPalette saved_;
    bool coloured_ = false;
};

bool takesTabFocus(const QWidget* w, const QWidget* window) {
    return w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() &&
           !w->focusProxy();
}

class EnterMoves : public QObject {
public:
    EnterMoves(QWidget* dialog, bool memoKeepsEnter)
        : QObject(dialog), dialog_(dialog), memoKeepsEnter_(memoKeepsEnter) {
        setObjectName(QStringLiteral("velmoraEnterMoves"));
    }

protected:
    // Installed on the application, so the dialog sees Enter before the focused control.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        auto* w = static_cast<QWidget*>(o);
        if (w != dialog_ && !dialog_->isAncestorOf(w)) return false;

        if (memoKeepsEnter_ && (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)))
            return false;
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->isEnabled()) button->click();
            return true;
        }
        QWidget* window = w->window();
        QWidget* next = w;
        for (int guard = 0; guard < 100000; ++guard) {
            next = next->nextInFocusChain();
            if (!next || next == w) break;
            if (takesTabFocus(next, window)) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        return true;
    }

private:
    QWidget* dialog_;
    bool memoKeepsEnter_;
};

class SelectAllOnFocus : public QObject {
public:
    explicit SelectAllOnFocus(QLineEdit* box) : QObject(box), box_(box) {
        setObjectName(QStringLiteral("velmoraSelectAll"));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == box_ && e->type() == QEvent::ShortcutOverride)
            return parancsElso(static_cast<QKeyEvent*>(e));
        if (o != box_ || e->type() != QEvent::FocusIn) return false;
        if (box_->property(kNoSelectOnce).toBool()) {
            box_->setProperty(kNoSelectOnce, QVariant());
            return false;
        }
        // Queued: a mouse click that gave the focus would otherwise place the cursor afterwards.
        QTimer::singleShot(0, box_, [box = box_] { box->selectAll(); });
        return false;
    }

private:
    // On Linux a line edit keeps Ctrl+E, Ctrl+K, Ctrl+D ... for its own cursor moves; a command
    // of the window on such a Ctrl+letter wins instead. Clipboard and undo keys stay the box's.
    bool parancsElso(QKeyEvent* k) {
        if (k->modifiers() != Qt::ControlModifier || k->key() < Qt::Key_A || k->key() > Qt::Key_Z)
            return false;
        if (QStringLiteral("ACVXYZ").contains(QChar(k->key()))) return false;
        const QKeySequence seq(k->keyCombination());
        for (QAction* a : box_->window()->findChildren<QAction*>())
            if (a->isEnabled() && a->shortcut() == seq) {
                k->ignore();
                return true;
            }
        return false;
    }

    QLineEdit* box_;
};

class QuickSearchRedirect : public QObject {
public:
    QuickSearchRedirect(QAbstractItemView* grid, QLineEdit* box) : QObject(grid), grid_(grid), box_(box) {
        setObjectName(QStringLiteral("velmoraQuickSearch"));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !grid_ || !box_) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (o == box_) {
            if (key->key() == Qt::Key_Down && !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
                grid_->setFocus(Qt::OtherFocusReason);
                return true;
            }
            return false;
        }
        if (o != grid_) return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (!GyorsKeresoBetu(key->text())) {
            // Any other character would start the grid's own type-ahead and move the row.
            return !key->text().isEmpty() && key->text().at(0).isPrint();
        }
        const QString letter = key->text().toLower();
        box_->setProperty(kNoSelectOnce, true);
        box_->setFocus(Qt::OtherFocusReason);
        box_->setProperty(kNoSelectOnce, QVariant());
        if (box_->text() == letter) {
            // The same letter again searches again (the row may have moved since).
            const QSignalBlocker csend(box_);
            box_->clear();
        }
        box_->setText(letter);
        box_->deselect();
        box_->setCursorPosition(static_cast<int>(letter.size()));
        return true;
    }

private:
    QPointer<QAbstractItemView> grid_;
    QPointer<QLineEdit> box_;
};

} // namespace

void AblakIllesztes(int& left, int& top, int& width, int& height, int right, int bottom) {
    if (left > right) left = 0;
    if (top > bottom) top = 0;
    if (left + width > right) {
        if (width < right) {
            left = right - width;
        } else {
            left = 0;
            width = right;
        }
    }
    if (top + height > bottom) {
        if (height < bottom) {
            top = bottom - height;
        } else {
            top = 0;
            height = bottom;
        }
    }
}

void AblakHelyBetolt(const QString& name, int& left, int& top) {
    const IniFile ini(IniFajl);
    left = ini.readInteger(name, kLeft, 10);
    top = ini.readInteger(name, kTop, 10);
}

void AblakHelyMent(const QString& name, int left, int top) {
    IniFile ini(IniFajl);
    ini.writeInteger(name, kLeft, left);
    ini.writeInteger(name, kTop, top);
}

void AblakMeretBetolt(const QString& name, int& left, int& top, int& width, int& height) {
    const IniFile ini(IniFajl);
    left = ini.readInteger(name, kLeft, 10);
    top = ini.readInteger(name, kTop, 10);
    width = ini.readInteger(name, kWidth, width);
    height = ini.readInteger(name, kHeight, height);
    const QRect area = workArea();
    // The right and bottom edges are the first pixel outside the work area.
    if (!area.isEmpty())
        AblakIllesztes(left, top, width, height, area.x() + area.width(), area.y() + area.height());
}

void AblakMeretMent(const QString& name, int left, int top, int width, int height) {
    IniFile ini(IniFajl);
    ini.writeInteger(name, kLeft, left);
    ini.writeInteger(name, kTop, top);
    ini.writeInteger(name, kWidth, width);
    ini.writeInteger(name, kHeight, height);
}

namespace {

// What the window manager draws around a window, learnt from any framed window of the program
// (the offscreen platform draws nothing).
QMargins gKeret;

bool keretIsmert(const QWidget* w) {
    return w->isVisible() && w->frameGeometry() != w->geometry();
}

// Learns the frame Qt knows around `w`: between a move or resize and the window manager's answer
// the two rectangles can come from different moments, so only a frame that lies around the
// client area is learnt.
void keretTanul(const QWidget* w) {
    const QRect f = w->frameGeometry(), g = w->geometry();
    if (f == g) return;
    const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    const auto ertelmes = [](int v) { return v >= 0 && v <= 200; };
    if (ertelmes(m.left()) && ertelmes(m.top()) && ertelmes(m.right()) && ertelmes(m.bottom())) gKeret = m;
}

QMargins keret(const QWidget* w) {
    if (keretIsmert(w)) keretTanul(w);
    return gKeret;
}

bool helyTarolva(const QString& name) {
    const IniFile ini(IniFajl);
    return ini.valueExists(name, kLeft) || ini.valueExists(name, kTop);
}

// Once the window manager has framed a window placed before its frame was known, places it
// again, so the frame and not the client area is where it was meant to be.
class KeretUtan : public QObject {
public:
    KeretUtan(QWidget* w, QPoint pos, QSize size) : QObject(w), w_(w), pos_(pos), size_(size) {
        setObjectName(QStringLiteral("velmoraKeretUtan"));
        w->installEventFilter(this);
        QTimer::singleShot(3000, this, [this] { deleteLater(); }); // no frame comes: leave it
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Activation comes after the window manager has framed the window, and before the user can
        // have moved it.
        if (o == w_ && e->type() == QEvent::WindowActivate && keretIsmert(w_)) {
            w_->removeEventFilter(this);
            QWidget* w = w_;
            const QPoint pos = pos_;
            const QSize size = size_;
            deleteLater();
            const QRect f = w->frameGeometry();
            if (f.topLeft() != pos || (size.isValid() && f.size() != size)) KeretHelyez(w, pos, size, false);
        }
        return false;
    }

private:
    QWidget* w_;
    QPoint pos_;
    QSize size_;
};

} // namespace

void KeretHelyez(QWidget* w, const QPoint& pos, const QSize& size, bool ellenoriz) {
    const bool ismert = keretIsmert(w);
    const QMargins m = keret(w);
    if (size.isValid())
        w->resize(std::max(1, size.width() - m.left() - m.right()),
                  std::max(1, size.height() - m.top() - m.bottom()));
    // A window not framed yet is placed by its client area: leave room for the frame to come.
    w->move(ismert ? pos : pos + QPoint(m.left(), m.top()));
    w->setAttribute(Qt::WA_Moved); // also at (0, 0), where Qt would otherwise leave it to the WM
    // Once framed, the window is checked and, where the frame came out other than meant (frame not
    // learnt yet, or placed before the window manager was done), placed again.
    if (ellenoriz && !w->findChild<QObject*>(QStringLiteral("velmoraKeretUtan"), Qt::FindDirectChildrenOnly))
        new KeretUtan(w, pos, size);
}

QRect KeretTeglalap(const QWidget* w) {
    // A window is stored as its client area with the learnt frame around it, also once hidden (a
    // dialog is stored after it closed): Qt's own frame rectangle may be unknown (closed in a
    // hurry), half updated (just moved) or already without the frame (the window manager let go
    // of the hidden window), and any of these stored would make the window creep or shrink at
    // every opening.
    // A hidden window whose frame Qt still knows teaches it too (the first dialog of a run may
    // never have been placed while shown).
    keretTanul(w);
    return w->geometry().marginsAdded(gKeret);
}

void HelyBetolt(QWidget* w) {
    QString name;
    if (!windowName(w, name)) return;
    // Never stored: the dialog opens centred on its parent.
    if (!helyTarolva(name)) return;
    int left = 0, top = 0;
    AblakHelyBetolt(name, left, top);
    KeretHelyez(w, QPoint(left, top));
}

void HelyMent(QWidget* w) {
    QString name;
    if (!windowName(w, name)) return;
    const QRect f = KeretTeglalap(w);
    AblakHelyMent(name, f.x(), f.y());
}

void MeretBetolt(QWidget* w) {
    QString name;
    if (!windowName(w, name)) return;
    const QMargins m = keret(w);
    int left = 0, top = 0;
    int width = w->width() + m.left() + m.right(), height = w->height() + m.top() + m.bottom();
    const bool tarolva = helyTarolva(name);
    AblakMeretBetolt(name, left, top, width, height);
    if (tarolva) {
        KeretHelyez(w, QPoint(left, top), QSize(width, height));
    } else {
        // Centred on its parent by the dialog itself; only the size is restored.
        w->resize(std::max(1, width - m.left() - m.right()), std::max(1, height - m.top() - m.bottom()));
    }
}

void MeretMent(QWidget* w) {
    QString name;
    if (!windowName(w, name)) return;
    const QRect f = KeretTeglalap(w);
    AblakMeretMent(name, f.x(), f.y(), f.width(), f.height());
}

namespace {

class ShowConventions : public QObject {
public:
    ShowConventions(QDialog* dialog, QWidget* first, Meretezes m) : QObject(dialog), first_(first), m_(m) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && !shown_) {
            shown_ = true;
            auto* w = static_cast<QWidget*>(o);
            BetumeretAlkalmaz(w);
            CimFerjenEl(w);
            if (m_ == Meretezes::Atmeretezheto)
                MeretBetolt(w);
            else
                HelyBetolt(w);
            if (first_) first_->setFocus();
        }
        return false;
    }

private:
    QPointer<QWidget> first_;
    Meretezes m_;
    bool shown_ = false;
};

} // namespace

void AblakKonvencio(QDialog* dialog, QWidget* first, Meretezes meretezes) {
    dialog->installEventFilter(new ShowConventions(dialog, first, meretezes));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, meretezes] {
        Parancs(dialog, [&] {
            if (meretezes == Meretezes::Atmeretezheto)
                MeretMent(dialog);
            else
                HelyMent(dialog);
        });
    });
    if (first) first->setFocus();
}

namespace {

class TeljesEszkoztar : public QObject {
public:
    explicit TeljesEszkoztar(QToolBar* t) : QObject(t), t_(t) {
        setObjectName(QStringLiteral("velmoraTeljesEszkoztar"));
        igazit();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == t_ && (e->type() == QEvent::FontChange || e->type() == QEvent::Show ||
                        e->type() == QEvent::StyleChange || e->type() == QEvent::ActionAdded ||
                        e->type() == QEvent::ActionChanged))
            igazit();
        return false;
    }

private:
    void igazit() {
        // The hint counts every button, also those the overflow arrow would hide.
        const int kell = t_->sizeHint().width();
        if (t_->minimumWidth() != kell) t_->setMinimumWidth(kell);
    }
    QToolBar* t_;
};

} // namespace

void EszkoztarTeljes(QToolBar* toolbar) {
    if (!toolbar ||
        toolbar->findChild<QObject*>(QStringLiteral("velmoraTeljesEszkoztar"), Qt::FindDirectChildrenOnly))
        return;
    toolbar->installEventFilter(new TeljesEszkoztar(toolbar));
}

QDateEdit* DatumMezo(QWidget* parent, const QString& nev) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(nev);
    d->setCalendarPopup(false);
    d->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    d->setDisplayFormat(DatumFormatum());
    return d;
}

void CimFerjenEl(QWidget* window) {
    if (!window || window->windowTitle().isEmpty()) return;
    QFont felkover = window->font();
    felkover.setBold(true);
    // The title bar also holds the window icon and up to three buttons.
    const int kell = QFontMetrics(felkover).horizontalAdvance(window->windowTitle()) + 120;
    if (window->width() >= kell) return;
    auto* box = qobject_cast<QBoxLayout*>(window->layout());
    if (box && box->direction() == QBoxLayout::TopToBottom) {
        // A fixed-size dialog takes its width from the layout: widen that.
        box->addItem(new QSpacerItem(kell - box->contentsMargins().left() - box->contentsMargins().right(), 0,
                                     QSizePolicy::Fixed, QSizePolicy::Fixed));
        box->activate();
    } else {
        window->setMinimumWidth(kell);
    }
}

void BetumeretAlkalmaz(QWidget* w) {
    if (!w || Beall.Betumeret <= 0) return;
    QFont f = w->font();
    f.setPointSize(Beall.Betumeret);
    w->setFont(f);
}

void BeviteliSzinez(QWidget* field) {
    if (!field ||
        field->findChild<QObject*>(QStringLiteral("velmoraFocusColour"), Qt::FindDirectChildrenOnly))
        return;
    field->installEventFilter(new FocusColour(field));
}

void EnterLep(QWidget* dialog, bool memoKeepsEnter) {
    if (!dialog ||
        dialog->findChild<QObject*>(QStringLiteral("velmoraEnterMoves"), Qt::FindDirectChildrenOnly))
        return;
    // These dialogs have no default button: Enter closes them only on a focused button.
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        b->setDefault(false);
        b->setAutoDefault(false);
    }
    qApp->installEventFilter(new EnterMoves(dialog, memoKeepsEnter));
}

void GyorsKeresoDoboz(QLineEdit* box) {
    if (!box || box->findChild<QObject*>(QStringLiteral("velmoraSelectAll"), Qt::FindDirectChildrenOnly))
        return;
    box->installEventFilter(new SelectAllOnFocus(box));
}

void GyorsKeresesAtiranyit(QAbstractItemView* grid, QLineEdit* box) {
    if (!grid || !box) return;
    auto* filter = new QuickSearchRedirect(grid, box);
    grid->installEventFilter(filter);
    box->installEventFilter(filter);
}

bool GyorsKeresoBetu(const QString& typed) {
    if (typed.size() != 1) return false;
    const QChar c = typed.at(0).toLower();
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) return true;
    return QStringLiteral("áéíóöőúüű").contains(c);
}

} // namespace ui
