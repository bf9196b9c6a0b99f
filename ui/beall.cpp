/*
 * Defines the shared settings object and the folder, configuration-file and work-area globals, and
 * fills them in at start. UtvonalakBeallit must run first, because HordozhatoEllenoriz builds its
 * path from ProgramMappa and may then override AdatMappa and IniFajl.
 */
#include "beall.h"

#include "folders.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

TBeall Beall;
QString ProgramMappa;
QString AdatMappa;
QString IniFajl;
QRect MunkaTerulet;

QString UtvonalOsszefuz(const QString& folder, const QString& name) {
    // Example: ("a/", "b") and ("a", "b") both give "a/b", and an empty folder gives the name
    // alone.
    if (folder.isEmpty()) return name;
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

void UtvonalakBeallit(const QString& executablePath) {
    // The case is kept: on a case-sensitive file system a lower-cased path would not reach
    // the program's own files.
    QString folder = QFileInfo(executablePath).absolutePath();
    // Trailing slashes are cut, but a lone "/" is kept so that a root folder stays a valid path.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    ProgramMappa = QDir::cleanPath(folder);

    const QString common = ui::KozosAdatMappa();
    AdatMappa = common.isEmpty() ? ProgramMappa : UtvonalOsszefuz(common, QStringLiteral("Velmora"));
    IniFajl = UtvonalOsszefuz(AdatMappa, QStringLiteral("Velmora.ini"));

    // Without a screen, MunkaTerulet keeps its default empty rectangle.
    if (auto* screen = QGuiApplication::primaryScreen()) MunkaTerulet = screen->availableGeometry();
}

bool HordozhatoEllenoriz() {
    const QString local = UtvonalOsszefuz(ProgramMappa, QStringLiteral("Velmora.ini"));
    if (!QFileInfo(local).isFile()) return false;
    IniFajl = local;
    AdatMappa = ProgramMappa;
    return true;
}
