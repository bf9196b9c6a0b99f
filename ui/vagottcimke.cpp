/*
 * Draws the label's text cut to the current width with a trailing ellipsis. It updates the tooltip
 * while painting, so the full text appears as a tooltip only when the drawn text was cut.
 */
#include "vagottcimke.h"

#include <QPainter>
#include <QStyle>

namespace ui {

VagottCimke::VagottCimke(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString VagottCimke::lathatoSzoveg() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void VagottCimke::paintEvent(QPaintEvent*) {
    const QString lathato = lathatoSzoveg();
    const QString tipp = lathato == text() ? QString() : text();
    // Compared first, so setToolTip is not called on every repaint.
    if (toolTip() != tipp) setToolTip(tipp);
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), lathato, foregroundRole());
}

} // namespace ui
