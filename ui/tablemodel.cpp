/*
 * Presents a data::Cursor as a read-only Qt table and attaches helpers that tie grid views to it.
 * CursorModel stores the row count it takes from the cursor at each reset. It reads cell text only
 * when a view asks, answering display, alignment and highlight-background roles after giving an
 * optional RoleFunction the first say. The free functions create helper QObjects parented to the
 * view, so each lives as long as its view. ViewCursorLink keeps the current row and the cursor
 * position in step in both directions, RowIndicatorHeader marks the cursor's row, and DoubleClick
 * and ColumnShares act through event filters.
 */
#include "tablemodel.h"

#include <QMenu>
#include <QMouseEvent>

#include "ablak.h"
#include "parancs.h"
#include "szoveg.h"

#include <QAbstractProxyModel>
#include <QBrush>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>
#include <exception>

namespace ui {

namespace {

// Field names match case-insensitively, so "Code" and "CODE" name the same column both here and in
// MezoOszlopKiemel.
bool sameField(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Unwraps any chain of proxy models down to the innermost source, so highlighting works on views
// behind sort or filter proxies; gives null for a null grid or when the innermost model is not a
// CursorModel.
CursorModel* cursorModelOf(QAbstractItemView* grid) {
    if (!grid) return nullptr;
    QAbstractItemModel* m = grid->model();
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(m))
        m = proxy->sourceModel();
    return qobject_cast<CursorModel*>(m);
}

} // namespace

// Delegates with an empty column list: columnCount stays 0 until setColumns supplies columns.
CursorModel::CursorModel(data::Cursor* cursor, QObject* parent) : CursorModel(cursor, {}, parent) {}

CursorModel::CursorModel(data::Cursor* cursor, const QVector<GridColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), cursor_(cursor), columns_(columns) {
    if (cursor) {
        connect(cursor, &data::Cursor::modelReset, this, &CursorModel::resetFromCursor);
        connect(cursor, &data::Cursor::rowChanged, this, &CursorModel::rowChangedInCursor);
        // Destruction of the cursor also triggers a reset, so views re-read the row count instead
        // of asking for rows of a cursor that is going away.
        connect(cursor, &QObject::destroyed, this, &CursorModel::resetFromCursor);
    }
    // Takes the first row count; a null or closed cursor starts the model with zero rows.
    resetFromCursor();
}

// Columns change the model's shape, so only a full reset is enough; highlighted indices would
// point at old positions and are dropped.
void CursorModel::setColumns(const QVector<GridColumn>& columns) {
    beginResetModel();
    columns_ = columns;
    highlighted_.clear();
    endResetModel();
}

// Linear search returning the first match; when two columns show the same field, the later one is
// never found.
int CursorModel::columnOf(const QString& field) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (sameField(columns_.at(i).field, field)) return i;
    return -1;
}

// Any cell may answer differently now, so every cell is announced for all roles; an empty grid
// emits nothing, because index(rows_ - 1, ...) would be invalid there.
void CursorModel::setRoleFunction(RoleFunction f) {
    roleFunction_ = std::move(f);
    if (rows_ > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_.size() - 1));
}

// Equal sets return early to spare a full repaint; otherwise only BackgroundRole is announced, so
// views repaint backgrounds without re-reading text.
void CursorModel::setHighlightedColumns(const QSet<int>& columns) {
    if (columns == highlighted_) return;
    highlighted_ = columns;
    if (rows_ > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_.size() - 1), {Qt::BackgroundRole});
}

// Dates go through DatumSzoveg; every integer type is printed through toLongLong with no grouping
// or locale, e.g. 1234567 shows as "1234567"; other types use toString. Null and invalid values
// both give an empty string.
QString CursorModel::displayText(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return DatumSzoveg(value);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return QString::number(value.toLongLong());
    default: {
        QString s = value.toString();
        // A grid row is one line high; a memo's line breaks show as blanks.
        s.replace(QLatin1String("\r\n"), QLatin1String(" "));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        return s;
    }
    }
}

// The cursor is asked once per reset and the answer held in rows_; views see only this value, so
// it changes only between begin and endResetModel. A negative count, a closed cursor or a throwing
// cursor all give zero rows.
void CursorModel::resetFromCursor() {
    beginResetModel();
    rows_ = 0;
    if (cursor_) {
        try {
            if (cursor_->isOpen()) rows_ = std::max(0, cursor_->recordCount());
        } catch (const std::exception&) {
            rows_ = 0;
        }
    }
    endResetModel();
}

// Rows outside the announced count are ignored, since the views have not been told about them yet.
void CursorModel::rowChangedInCursor(int pos) {
    if (pos < 0 || pos >= rows_ || columns_.isEmpty()) return;
    emit dataChanged(index(pos, 0), index(pos, columns_.size() - 1));
}

// A flat table: any valid parent has no rows or columns.
int CursorModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int CursorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Rows at or beyond rows_ answer nothing even if the cursor has grown since the last reset. The
// role function is consulted first for every role, and only its invalid QVariant falls through to
// the answers below.
QVariant CursorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_.size()) return {};
    if (roleFunction_) {
        QVariant v = roleFunction_(index.row(), index.column(), role);
        if (v.isValid()) return v;
    }
    const GridColumn& col = columns_.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        if (col.field.isEmpty() || !cursor_) return {};
        // Painting must never throw: a row that cannot be read shows empty.
        try {
            // Re-checks the live count, because the cursor may have shrunk or closed after the
            // last reset without the model being told yet.
            if (!cursor_->isOpen() || index.row() >= cursor_->recordCount()) return {};
            return displayText(cursor_->valueAt(index.row(), col.field));
        } catch (const std::exception&) {
            return {};
        }
    }
    case Qt::TextAlignmentRole:
        // Alignment flags are returned as an int, the form views read for TextAlignmentRole.
        return static_cast<int>(col.alignment);
    case Qt::BackgroundRole:
        // Columns outside the set return no brush, so the view paints its normal background there.
        if (highlighted_.contains(index.column())) return QBrush(RendezesSzin);
        return {};
    default:
        return {};
    }
}

// Vertical headers and out-of-range sections defer to the base class. For a column, an explicit
// title wins; a column without a field shows its title even when empty; otherwise the cursor's
// display label is used, and the bare field name when there is no cursor or the lookup throws.
QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role != Qt::DisplayRole) return {};
    const GridColumn& col = columns_.at(section);
    if (!col.title.isEmpty() || col.field.isEmpty()) return col.title;
    if (cursor_) {
        try {
            return cursor_->fieldDef(col.field).displayLabel();
        } catch (const std::exception&) {
        }
    }
    return col.field;
}

// Cells are enabled and selectable but never editable.
Qt::ItemFlags CursorModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

namespace {

// Row height of a data grid: the font's line and a little air.
int sorMagassag(const QTableView* view) {
    // Example: a font 16 pixels high gives rows of 22 pixels.
    return QFontMetrics(view->font()).height() + 6;
}

// Vertical header that draws empty sections and a triangle on the cursor's row. It reads the
// position only while painting, so it must be repainted whenever the cursor moves; SorJelzo
// connects that.
class RowIndicatorHeader : public QHeaderView {
public:
    RowIndicatorHeader(data::Cursor* cursor, QWidget* parent)
        : QHeaderView(Qt::Vertical, parent), cursor_(cursor) {
        setObjectName(QStringLiteral("velmoraRowIndicator"));
        setHighlightSections(false);
        setSectionsClickable(true);
    }

    // The width stays at SorJelzoSzelesseg however many rows there are, because no numbers are
    // drawn.
    QSize sizeHint() const override { return {SorJelzoSzelesseg, length()}; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid()) return;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        // A null or closed cursor, or one that throws, leaves pos at -1, which matches no section.
        int pos = -1;
        try {
            if (cursor_ && cursor_->isOpen()) pos = cursor_->position();
        } catch (const std::exception&) {
        }
        if (logicalIndex != pos) return;
        // The triangle is 8 pixels high, or 4 less than the row when that is smaller: a 22-pixel
        // row gives 8, a 10-pixel row gives 6. Its points are top-left, middle-right and
        // bottom-left, so it points right and is half as wide as it is high.
        const int h = std::min(rect.height() - 4, 8);
        const QPointF c = QRectF(rect).center();
        const QPointF tri[3] = {
            {c.x() - h / 4.0, c.y() - h / 2.0}, {c.x() + h / 4.0, c.y()}, {c.x() - h / 4.0, c.y() + h / 2.0}};
        // save and restore leave the painter as it was for the sections painted after this one.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::WindowText));
        painter->drawPolygon(tri, 3);
        painter->restore();
    }

private:
    QPointer<data::Cursor> cursor_;
};

// Parented to the view, so it is deleted with it. syncing_ breaks the loop in which a cursor move
// selects a row, the selection's currentRowChanged moves the cursor, and that move scrolls the
// view again.
class ViewCursorLink : public QObject {
public:
    ViewCursorLink(QTableView* view, data::Cursor* cursor) : QObject(view), view_(view), cursor_(cursor) {
        setObjectName(QStringLiteral("velmoraViewCursorLink"));
    }

    // Row height is the font's line plus 6 pixels; the event filter re-runs this after a font
    // change.
    void fixRowHeight() {
        if (!view_) return;
        QHeaderView* header = view_->verticalHeader();
        const int h = sorMagassag(view_);
        // Each of these walks every row's section: with a million rows only when needed.
        if (header->count() == 0 || header->sectionResizeMode(0) != QHeaderView::Fixed)
            header->setSectionResizeMode(QHeaderView::Fixed);
        // The minimum is lowered to h when needed, so the default height h is not raised to a
        // larger minimum.
        if (header->minimumSectionSize() > h) header->setMinimumSectionSize(h);
        if (header->defaultSectionSize() != h) header->setDefaultSectionSize(h);
    }

    // The cursor moved: select its row in the view.
    void fromCursor() {
        if (syncing_ || !view_ || !cursor_ || !view_->model() || !view_->selectionModel()) return;
        QAbstractItemModel* model = view_->model();
        int pos = -1;
        try {
            pos = cursor_->position();
        } catch (const std::exception&) {
            return;
        }
        // A position outside the model, for example before the model has seen the cursor's reset,
        // or a grid with no columns, changes nothing.
        if (pos < 0 || pos >= model->rowCount() || model->columnCount() == 0) return;
        const QModelIndex current = view_->currentIndex();
        // Keeps the user's column, stepping right past hidden columns so the target can be shown;
        // if all columns to the right are hidden it stops at the last one. Example: with column 0
        // hidden and column 1 shown, the target is column 1.
        int column = current.isValid() ? current.column() : 0;
        while (column < model->columnCount() - 1 && view_->isColumnHidden(column))
            ++column;
        const QModelIndex target = model->index(pos, column);
        syncing_ = true;
        // The current index is reset only when the row differs or is not selected, so the current
        // column and selection are not rebuilt needlessly; scrollTo runs in every case.
        if (!current.isValid() || current.row() != pos || !view_->selectionModel()->isRowSelected(pos, {}))
            view_->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        view_->scrollTo(target);
        syncing_ = false;
    }

    // The user moved in the view: move the cursor there.
    void fromView(const QModelIndex& current) {
        if (syncing_ || !cursor_ || !current.isValid()) return;
        bool moved = false;
        // syncing_ stays set across the move, so an afterScroll emitted during it does not
        // re-enter fromCursor. moved compares the position afterwards because moveTo may land
        // elsewhere, and it stays false if the lambda does not run to its end.
        syncing_ = true;
        Parancs(view_, [&] {
            if (cursor_->position() != current.row()) cursor_->moveTo(current.row());
            moved = cursor_->position() == current.row();
        });
        syncing_ = false;
        // A refused or clamped move puts the view back on the cursor's row.
        if (!moved) fromCursor();
    }

protected:
    // Never consumes an event; only the view's own font change triggers a refit of the row height.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == view_ && e->type() == QEvent::FontChange) fixRowHeight();
        return false;
    }

private:
    QPointer<QTableView> view_;
    QPointer<data::Cursor> cursor_;
    bool syncing_ = false;
};

} // namespace

// Silently does nothing without a model or selection model. The connections use link as context,
// so they end when the view deletes it. The last fromCursor selects the cursor's current row at
// once.
void KurzorNezetKapcsol(QTableView* view, data::Cursor* cursor) {
    if (!view || !cursor || !view->model() || !view->selectionModel()) return;
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* link = new ViewCursorLink(view, cursor);
    link->fixRowHeight();
    view->installEventFilter(link);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, link,
                     [link](const QModelIndex& current, const QModelIndex&) { link->fromView(current); });
    QObject::connect(cursor, &data::Cursor::afterScroll, link, [link] { link->fromCursor(); });
    // A model reset clears the view's selection; reselecting from the cursor restores the row.
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, link, [link] { link->fromCursor(); });
    link->fromCursor();
}

void SorJelzo(QTableView* view, data::Cursor* cursor) {
    if (!view || !cursor) return;
    QHeaderView* old = view->verticalHeader();
    auto* header = new RowIndicatorHeader(cursor, view);
    // Set while the header has no rows yet (see the declaration): these walk every row.
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The smaller of the old minimum and the row height, so the default height is not clamped
    // upward.
    header->setMinimumSectionSize(std::min(old->minimumSectionSize(), sorMagassag(view)));
    header->setDefaultSectionSize(sorMagassag(view));
    view->setVerticalHeader(header);
    // The header reads the cursor position only while painting, so its viewport is repainted after
    // each scroll and reset of the cursor.
    auto repaint = [header] { header->viewport()->update(); };
    QObject::connect(cursor, &data::Cursor::afterScroll, header, repaint);
    QObject::connect(cursor, &data::Cursor::modelReset, header, repaint);
}

// An out-of-range column such as -1 clears all highlights; a valid one replaces the whole previous
// set.
bool OszlopKiemel(QAbstractItemView* grid, int column) {
    CursorModel* model = cursorModelOf(grid);
    if (!model) return false;
    model->setHighlightedColumns(column >= 0 && column < model->columnCount() ? QSet<int>{column}
                                                                              : QSet<int>{});
    return true;
}

// When no column shows field the set is empty and every highlight is cleared, and the function
// still returns true.
bool MezoOszlopKiemel(QAbstractItemView* grid, const QString& field) {
    CursorModel* model = cursorModelOf(grid);
    if (!model) return false;
    QSet<int> columns;
    for (int i = 0; i < model->columns().size(); ++i)
        if (sameField(model->columns().at(i).field, field)) columns.insert(i);
    model->setHighlightedColumns(columns);
    return true;
}

namespace {

// Installed on the viewport, where an item view's mouse events arrive. Returning true for a left
// double-click keeps the view from handling that double-click itself.
class DoubleClick : public QObject {
public:
    DoubleClick(QAbstractItemView* grid, std::function<void()> action)
        : QObject(grid), grid_(grid), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonDblClick) return false;
        const auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        const QModelIndex ix = grid_->indexAt(me->position().toPoint());
        // The row under the mouse becomes current before action_ runs, so the action sees it;
        // below the rows the index is invalid and the current row stays.
        if (ix.isValid() && ix != grid_->currentIndex()) grid_->setCurrentIndex(ix);
        action_();
        return true;
    }

private:
    QAbstractItemView* grid_;
    std::function<void()> action_;
};

} // namespace

void RacsDuplaKattintas(QAbstractItemView* grid, std::function<void()> action) {
    grid->viewport()->installEventFilter(new DoubleClick(grid, std::move(action)));
}

namespace {

// Example: a grid 500 wide, margin 20 and percents {30, 70} give base 480 and widths 144 and 336;
// 33 percent of 480 gives 158 because integer division cuts the fraction.
class ColumnShares : public QObject {
public:
    ColumnShares(QTableView* grid, QVector<int> percents, int margin)
        : QObject(grid), grid_(grid), percents_(std::move(percents)), margin_(margin) {}
    void apply() {
        // A grid narrower than margin gives base 0, so columns get zero width rather than a
        // negative one.
        const int base = std::max(0, grid_->width() - margin_);
        for (int i = 0; i < percents_.size(); ++i)
            grid_->setColumnWidth(i, base * percents_[i] / 100);
    }

protected:
    // Only resizes of the grid widget itself are seen, and its width includes its frame and any
    // vertical scroll bar; margin is taken off that width.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) apply();
        return false;
    }

private:
    QTableView* grid_;
    QVector<int> percents_;
    int margin_;
};

} // namespace

void RacsOszlopArany(QTableView* grid, QVector<int> percents, int margin) {
    auto* shares = new ColumnShares(grid, std::move(percents), margin);
    grid->installEventFilter(shares);
    // Applied once now, so the widths are set before the first resize event.
    shares->apply();
}

void RacsHelyiMenu(QAbstractItemView* grid, QMenu* menu) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view reports the request position in viewport coordinates, so it is mapped from the
    // viewport; menu is the connection context, so the connection ends when the menu is deleted.
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
}

} // namespace ui
