/*
 * Implements the help-menu commands. It finds the help start page, builds the mail target, hands
 * targets to the desktop through ShellNyit, starts the news program from the program folder, and
 * shows the readme and about windows modally.
 */
#include "informacio.h"

#include "beall.h"
#include "tfrm_nevjegy.h"
#include "tfrm_readme.h"
#include "uzenet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace ui {

QString SugoFajl(const QString& programMappa, const QString& alkalmazasMappa) {
    const QString helyi = QDir(programMappa).filePath(QStringLiteral("Help/index.htm"));
    if (QFileInfo::exists(helyi)) return helyi;
    // Example: when the application folder is /usr/bin, the path /usr/bin/../share/... is cleaned
    // to /usr/share/..., whether or not that file exists.
    return QDir::cleanPath(QDir(alkalmazasMappa).filePath(QStringLiteral("../share/velmora/Help/index.htm")));
}

QString SugoFajl() {
    return SugoFajl(ProgramMappa, QCoreApplication::applicationDirPath());
}

QString LevelCel() {
    // Only the subject is percent-encoded, so its spaces become %20; the address goes in as it
    // stands.
    return QStringLiteral("mailto:") + kLevelCim + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(kLevelTargy));
}

void Sugo() {
    ShellNyit(SugoFajl());
}

void Honlap() {
    ShellNyit(kHonlap);
}

void Level() {
    ShellNyit(LevelCel());
}

void Ujdonsag() {
    const QString program = QDir(ProgramMappa).filePath(kUjdonsagProgram);
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) return;
    // When a dialog hook is installed, the program path is passed to its shellOpen and no process
    // is started here.
    if (DialogHook* hook = dialogHook()) {
        hook->shellOpen(program);
        return;
    }
    // A program is started, not handed to a viewer as a document would be. Like every shell
    // target it reports nothing when it cannot start.
    QProcess::startDetached(program, {}, ProgramMappa);
}

void FontosMutat(QWidget* parent) {
    // The window lives on the stack, and exec blocks until the user closes it.
    Tfrm_Readme w(parent);
    w.exec();
}

void NevjegyMutat(QWidget* parent) {
    Tfrm_Nevjegy w(parent);
    w.exec();
}

} // namespace ui
