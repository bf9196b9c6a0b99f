#include "app/kerekforditas.h"
#include "app/tfrm_main.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "ui/uzenet.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    UtvonalakBeallit(QCoreApplication::applicationFilePath());
    ui::QtForditasBetolt();
    ui::IkonTemaBeallit();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velmora/logo.svg")));

    KerekForditas kerek;
    app.installEventFilter(&kerek);

    Tfrm_Main w;
    if (w.vege()) return 0;
    w.show();
    return app.exec();
}
