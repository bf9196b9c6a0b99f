#include "parancs.h"

#include "data/dberror.h"
#include "inifile.h"
#include "uzenet.h"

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

} // namespace ui
