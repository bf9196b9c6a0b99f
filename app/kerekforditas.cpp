/*
 * Event filter that turns vertical wheel movement into Up or Down key presses, sent to the focused
 * widget or, when none has focus, to the watched object; every other event type passes through
 * unchanged.
 */
#include "kerekforditas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

bool KerekForditas::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const int dy = wheel->angleDelta().y();
    if (dy == 0) return true; // horizontal scrolling: no vertical notch
    gyujto_ += dy;
    QWidget* target = QApplication::focusWidget();
    if (!target) target = qobject_cast<QWidget*>(watched);
    while (target &&
           (gyujto_ >= QWheelEvent::DefaultDeltasPerStep || gyujto_ <= -QWheelEvent::DefaultDeltasPerStep)) {
        const bool up = gyujto_ > 0;
        gyujto_ += up ? -QWheelEvent::DefaultDeltasPerStep : QWheelEvent::DefaultDeltasPerStep;
        QKeyEvent key(QEvent::KeyPress, up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(target, &key);
    }
    if (!target) gyujto_ = 0;
    return true;
}
