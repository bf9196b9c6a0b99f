#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <functional>

#include "data/cursor.h"

class QMenu;
class QTableView;
class QAbstractItemView;

namespace ui {

// One grid column: the field it shows (empty for a column without a field), its title
// (empty: the field's display label) and the alignment of its cells.
struct GridColumn {
    QString field;
    QString title;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Grid model over a cursor. Rows are read only when the view asks for them, through the
// cursor's paged valueAt; the row count follows the cursor's reset notifications.
class CursorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CursorModel(data::Cursor* cursor, QObject* parent = nullptr);
    CursorModel(data::Cursor* cursor, const QVector<GridColumn>& columns, QObject* parent = nullptr);

    data::Cursor* cursor() const { return cursor_; }
    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& columns() const { return columns_; }
    // Column of a field (case ignored), -1 when the grid does not show it.
    int columnOf(const QString& field) const;

    // Extra roles (foreground of a lent row, the text of a column without a field, ...):
    // asked first for every role; an invalid QVariant falls back to the model's own answer.
    using RoleFunction = std::function<QVariant(int row, int column, int role)>;
    void setRoleFunction(RoleFunction f);

    // Sort highlight: these columns get RendezesSzin, every other the window colour.
    void setHighlightedColumns(const QSet<int>& columns);
    QSet<int> highlightedColumns() const { return highlighted_; }

    // The text a cell shows: dates "yyyy. MM. dd.", integers in decimal, null empty,
    // line breaks of a memo as blanks.
    static QString displayText(const QVariant& value);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void resetFromCursor();
    void rowChangedInCursor(int pos);

    QPointer<data::Cursor> cursor_;
    QVector<GridColumn> columns_;
    RoleFunction roleFunction_;
    QSet<int> highlighted_;
    int rows_ = 0; // as last announced to the views
};

// Keeps the view's current row and the cursor's position in step, both ways; whole rows are
// selected; the vertical header has a fixed row height from the view's font. The view's
// model must already be set (a CursorModel over `cursor`).
void KurzorNezetKapcsol(QTableView* view, data::Cursor* cursor);

// Replaces the view's vertical header by a narrow row indicator: a small triangle on the
// cursor's current row, no row numbers (a million rows would widen the header). Fixed rows of
// the grid's row height. Best called before the view gets its model: with a million rows each
// header setting walks them all.
void SorJelzo(QTableView* view, data::Cursor* cursor);
constexpr int SorJelzoSzelesseg = 12;

// A left double-click in the grid runs `action` on the row under the mouse (it becomes current
// first, even when no press selected it) or, below the rows, on the current row.
void RacsDuplaKattintas(QAbstractItemView* grid, std::function<void()> action);

// Column widths as whole percentages of the grid's width less `margin` (cut, not rounded),
// applied now and on every resize of the grid.
void RacsOszlopArany(QTableView* grid, QVector<int> percents, int margin);
// `menu` pops up as the grid's context menu.
void RacsHelyiMenu(QAbstractItemView* grid, QMenu* menu);

// Sort highlight of a grid whose model is a CursorModel: `column` gets RendezesSzin, every
// other column the window colour. Returns false when the view has no CursorModel.
bool OszlopKiemel(QAbstractItemView* grid, int column);
// Every column showing `field` is highlighted; a column without a field matches an empty name.
bool MezoOszlopKiemel(QAbstractItemView* grid, const QString& field);

} // namespace ui
