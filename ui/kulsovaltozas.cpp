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
    if (e->type() == QEvent::WindowActivate && watched->isWidgetType()) db_.checkForeignChanges();
    return QObject::eventFilter(watched, e);
}

} // namespace ui
