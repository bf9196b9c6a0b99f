#include "parancs.h"

#include "data/dberror.h"
#include "ikonok.h"
#include "inifile.h"
#include "uzenet.h"

#include <QAction>
#include <QWidget>

#include <QString>
#include <exception>

namespace ui {

void Parancs(QWidget* owner, const std::function<void()>& command) {
    if (!command) return;
    // Showing the box must not throw out of here either: a hook or box failure is swallowed.
    const auto show = [owner](const QString& text) {
        try {
            AltalanosHiba(text, owner);
        } catch (...) {
        }
    };
    try {
        command();
    } catch (const data::DbError& e) {
        show(e.message());
    } catch (const IniError& e) {
        show(e.message());
    } catch (const std::exception& e) {
        show(QString::fromUtf8(e.what()));
    } catch (...) {
        show(QStringLiteral("Ismeretlen hiba."));
    }
}

QAction* UjParancs(QWidget* owner, const QString& nev, const QString& felirat, const QString& sugo,
                   const QKeySequence& gyors, const QString& ikon, std::function<void()> command) {
    auto* a = new QAction(Ikon(ikon), felirat, owner);
    a->setObjectName(nev);
    // A caption reads the same on a toolbar as in a menu ("Csatolt...", not "Csatolt").
    a->setIconText(felirat);
    if (!sugo.isEmpty()) {
        a->setToolTip(sugo);
        a->setStatusTip(sugo);
    }
    a->setShortcut(gyors);
    a->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(a);
    if (command)
        QObject::connect(a, &QAction::triggered, owner, [owner, command] { Parancs(owner, command); });
    return a;
}

} // namespace ui
