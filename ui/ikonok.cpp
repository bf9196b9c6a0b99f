/*
 * Sets up themed icon lookup at start and serves icons by name. It adds each standard data
 * folder's icons directory and /usr/share/icons to Qt's search paths, names a fallback theme, and
 * replaces an empty or hicolor theme.
 */
#include "ikonok.h"

#include <QDir>
#include <QStandardPaths>

namespace ui {

void IkonTemaBeallit() {
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir(dir).filePath(QStringLiteral("icons"));
        // Each folder is added only when it exists and is not listed yet, so calling this again
        // does not grow the list.
        if (!paths.contains(icons) && QDir(icons).exists()) paths << icons;
    }
    if (!paths.contains(QStringLiteral("/usr/share/icons")) &&
        QDir(QStringLiteral("/usr/share/icons")).exists())
        paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    // An empty theme name or the plain hicolor theme is replaced by the fallback theme, so named
    // icons are looked up there first.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
}

QIcon Ikon(const QString& name) {
    return QIcon::fromTheme(name);
}

} // namespace ui
