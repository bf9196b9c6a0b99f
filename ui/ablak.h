#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QDateEdit;
class QDialog;
class QWidget;
class QLineEdit;
class QAbstractItemView;
class QTableView;
class QToolBar;

namespace ui {

inline const QColor RendezesSzin{255, 255, 185};
inline const QColor BeviteliSzin{166, 202, 240};

// Window geometry in the configuration file (section = window name).
void AblakHelyBetolt(const QString& name, int& left, int& top);
void AblakHelyMent(const QString& name, int left, int top);
// Width and height enter as defaults; the rectangle is fitted to the work area.
void AblakMeretBetolt(const QString& name, int& left, int& top, int& width, int& height);
void AblakMeretMent(const QString& name, int left, int top, int width, int height);
// The fitting rule on its own (R/B: right and bottom edge of the work area).
void AblakIllesztes(int& left, int& top, int& width, int& height, int right, int bottom);

// Puts a top-level window's frame (title bar and border included) at `pos` and, when `size` is
// valid, makes the frame that size: what the configuration file stores is the frame, as the
// user sees the window. Works before the window is shown too.
void KeretHelyez(QWidget* w, const QPoint& pos, const QSize& size = QSize(), bool ellenoriz = true);
// The frame's rectangle (the client area's where there is no frame).
QRect KeretTeglalap(const QWidget* w);

// Convenience for windows: restore/store by the widget's objectName ("frm_Datum"). A window
// that was never stored keeps its place (a dialog centres itself on its parent).
void HelyBetolt(QWidget* w); // fixed-size dialogs
void HelyMent(QWidget* w);
void MeretBetolt(QWidget* w); // resizable windows
void MeretMent(QWidget* w);

// The show and close conventions of a modal window in one call: when first shown it takes
// the font size, its stored place (and size, when resizable) and gives `first` the focus; when
// it closes it stores them. A store that fails is reported and the window still closes.
enum class Meretezes { Rogzitett, Atmeretezheto };
void AblakKonvencio(QDialog* dialog, QWidget* first = nullptr, Meretezes meretezes = Meretezes::Rogzitett);
// Makes a small window wide enough for its title to show whole in the title bar.
void CimFerjenEl(QWidget* window);
// Applies Beall.Betumeret to the window.
void BetumeretAlkalmaz(QWidget* w);

// The toolbar of a list window shows every command at every font size: it is never narrower
// than all of its buttons (the window then neither).
void EszkoztarTeljes(QToolBar* toolbar);

// A date field with up/down buttons and no drop-down calendar, in the program's date format.
QDateEdit* DatumMezo(QWidget* parent, const QString& nev);
// The field gets BeviteliSzin while it has the focus.
void BeviteliSzinez(QWidget* field);
// Enter moves the focus to the next control in tab order (wrapping), except inside a
// multi-line text field when `memoKeepsEnter`.
void EnterLep(QWidget* dialog, bool memoKeepsEnter = true);
// Quick-search box: selects all of its text when it gets the focus.
void GyorsKeresoDoboz(QLineEdit* box);
// Typed-key redirect: a digit, a-z or a Hungarian accented letter typed in `grid` moves the
// focus to `box` with that lower-case character; Down arrow in `box` focuses the grid.
void GyorsKeresesAtiranyit(QAbstractItemView* grid, QLineEdit* box);
// The lower-cased character starts a quick search (digit, a-z, áéíóöőúüű).
bool GyorsKeresoBetu(const QString& typed);

} // namespace ui
