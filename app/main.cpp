/*
 * Starts the application: sets up paths, translations and icons, installs the wheel-to-key filter
 * for the whole program, and creates a response-time watcher only when VELMORA_VALASZIDO is set.
 */
#include "app/kerekforditas.h"
#include "app/tfrm_main.h"
#include "app/valaszido.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "ui/uzenet.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    UtvonalakBeallit(QCoreApplication::applicationFilePath());
    ui::QtForditasBetolt();
    ui::IkonTemaBeallit();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora/ikon.svg")));
    // Lets the desktop match the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("hu.quorvel.Velmora"));

    KerekForditas kerek;
    app.installEventFilter(&kerek);
    std::unique_ptr<ValaszidoFigyelo> figyelo;
    if (qEnvironmentVariableIsSet("VELMORA_VALASZIDO"))
        figyelo = std::make_unique<ValaszidoFigyelo>(qEnvironmentVariable("VELMORA_VALASZIDO"));

    Tfrm_Main w;
    // When the window reports it is finished right after construction, the program exits with 0
    // without showing it or running the event loop.
    if (w.vege()) return 0;
    w.show();
    return app.exec();
}
