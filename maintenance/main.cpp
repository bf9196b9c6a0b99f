#include "maintenance/parancssor.h"
#include "maintenance/tfrm_upd_main.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "ui/uzenet.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    // Administrators and scheduled jobs: no display needed.
    if (karbantartas::ParancssoriMod(argc, argv)) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout), err(stderr);
        return karbantartas::ParancssorFuttat(QCoreApplication::arguments(), out, err);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora_Upd"));
    UtvonalakBeallit(QCoreApplication::applicationFilePath());
    HordozhatoEllenoriz();
    ui::QtForditasBetolt();
    ui::IkonTemaBeallit();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora/ikon.svg")));
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("hu.quorvel.Velmora_Upd"));

    Tfrm_Upd_Main w(IniFajl, AdatMappa);
    w.show();
    return app.exec();
}
