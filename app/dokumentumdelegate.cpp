/*
 * Colours the document grid's cells and draws the mark column. initStyleOption first copies the
 * active highlight colours into the inactive group. Then, for rows whose "bent" value read through
 * the cursor is "N", it gives selected cells the lent-out selected text colour, and unselected
 * cells the lent-out text colour and background, except in columns the CursorModel lists as
 * highlighted. paint leaves every cell to the base class except those of a model column with an
 * empty field name, which it fills itself and marks with a warning triangle or a grey dot.
 */
#include "dokumentumdelegate.h"

#include "ui/ikonok.h"

#include "data/cursor.h"
#include "ui/ablak.h"
#include "ui/tablemodel.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QString kBent = QStringLiteral("bent");
const QString kFigy = QStringLiteral("dat_figy");
} // namespace

DokumentumDelegate::DokumentumDelegate(data::Cursor* cursor, QObject* parent)
    : QStyledItemDelegate(parent), cursor_(cursor) {}

// A row counts as lent out only when a cursor is present and its "bent" field reads as the text
// "N"; without a cursor no row does.
bool DokumentumDelegate::kint(int row) const {
    return cursor_ && cursor_->valueAt(row, kBent).toString() == QLatin1String("N");
}

void DokumentumDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // The whole row stays visibly selected when the grid has no focus.
    option->palette.setColor(QPalette::Inactive, QPalette::Highlight,
                             option->palette.color(QPalette::Active, QPalette::Highlight));
    option->palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                             option->palette.color(QPalette::Active, QPalette::HighlightedText));
    // Rows that are not lent out keep the base styling plus the copied highlight colours.
    if (!kint(index.row())) return;
    const auto* model = qobject_cast<const ui::CursorModel*>(index.model());
    // A column the model lists as highlighted keeps its own background even on a lent-out row,
    // because backgroundBrush is left alone for it.
    const bool sorted = model && model->highlightedColumns().contains(index.column());
    if (option->state & QStyle::State_Selected) {
        // Both colour groups are set so a selected lent-out row looks the same with or without
        // focus, matching the copy made above.
        option->palette.setColor(QPalette::Active, QPalette::HighlightedText, KintKijelolt);
        option->palette.setColor(QPalette::Inactive, QPalette::HighlightedText, KintKijelolt);
    } else {
        option->palette.setColor(QPalette::Text, KintSzoveg);
        if (!sorted) option->backgroundBrush = KintHatter;
    }
}

void DokumentumDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const auto* model = qobject_cast<const ui::CursorModel*>(index.model());
    // The mark column is recognised by having no field name; an index past the model's column list
    // is treated as an ordinary cell.
    const bool markColumn =
        model && index.column() < model->columns().size() && model->columns()[index.column()].field.isEmpty();
    if (!markColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    // The copy gets the full styling first, so the lent-out background and the selection state are
    // known before filling.
    initStyleOption(&opt, index);
    QBrush bg = opt.backgroundBrush;
    // Selected cells use the active highlight so the mark column matches the rest of the selected
    // row; with no brush set, the base colour is used.
    if (opt.state & QStyle::State_Selected)
        bg = opt.palette.brush(QPalette::Active, QPalette::Highlight);
    else if (bg.style() == Qt::NoBrush)
        bg = opt.palette.brush(QPalette::Base);
    painter->fillRect(opt.rect, bg);
    // At most 14 pixels and two less than the row height: a 12-pixel row gives 10.
    const int size = qMin(14, opt.rect.height() - 2);
    // Any non-null warning day shows the triangle; a null value or no cursor gives the grey dot.
    const bool warning = cursor_ && !cursor_->valueAt(index.row(), kFigy).isNull();
    painter->drawPixmap(opt.rect.topLeft() + QPoint(2, 1),
                        warning ? FigyelmeztetoKep(size) : SzurkePontKep(size));
}

QPixmap FigyelmeztetoKep(int size) {
    // The warning command's own picture; drawn when the icon theme has none.
    const QIcon ikon = ui::Ikon(ui::kIkonFigyelmeztetes);
    // A picture from the icon theme wins, and the triangle below is drawn only when it is missing.
    if (!ikon.isNull()) return ikon.pixmap(size, size);
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath tri;
    tri.moveTo(s / 2, 0.5);
    tri.lineTo(s - 0.5, s - 0.5);
    tri.lineTo(0.5, s - 0.5);
    tri.closeSubpath();
    p.setPen(QPen(QColor(160, 110, 0), 1));
    p.setBrush(QColor(255, 210, 0));
    p.drawPath(tri);
    // The stroke width grows with the size but stays at least 1: at 14 pixels it is 1.75.
    p.setPen(QPen(Qt::black, qMax(1.0, s / 8), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s / 2, s * 0.35), QPointF(s / 2, s * 0.65));
    p.drawPoint(QPointF(s / 2, s * 0.82));
    return pm;
}

QPixmap SzurkePontKep(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 160, 160));
    // The radius is a sixth of the size, so the dot's diameter is a third of it: 14 gives a radius
    // of about 2.33.
    const qreal r = size / 6.0;
    p.drawEllipse(QPointF(size / 2.0, size / 2.0), r, r);
    return pm;
}
