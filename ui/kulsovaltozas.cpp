#include "kulsovaltozas.h"

#include "data/database.h"

#include <QCoreApplication>
#include <QEvent>

namespace ui {

KulsoValtozasFigyelo::KulsoValtozasFigyelo(data::Database& db, QObject* parent) : QObject(parent), db_(db) {
    db_.watchForeignChanges(kIdozitoMs);
    QCoreApplication::instance()->installEventFilter(this);
}

bool KulsoValtozasFigyelo::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowActivate:
        if (watched->isWidgetType()) db_.checkForeignChanges();
        break;
    // A key, wheel or click may scroll rows into view that were never read: look first, so a row
    // another program deleted meanwhile is gone before it could show. One look per input will do.
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
        if (!utolso_.isValid() || utolso_.elapsed() >= kBemenetMs) {
            utolso_.start();
            db_.checkForeignChanges();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace ui
