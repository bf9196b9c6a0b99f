/*
 * Shows the logo as a 256×256 splash window centred on the primary screen, shaped to the logo's
 * own alpha so that only the picture shows. Showing it sets full opacity and starts a one-second
 * single-shot timer. That timer starts a 21 ms repeating timer, and each of its ticks lowers the
 * opacity until the window closes and, through WA_DeleteOnClose, deletes itself.
 */
#include "tfrm_logo.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

Tfrm_Logo::Tfrm_Logo(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frm_Logo"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(256, 256);
    // Shaped by the picture itself: where no compositor draws the transparent corners, they would
    // show as a black square.
    QImage kep(size(), QImage::Format_ARGB32_Premultiplied);
    kep.fill(Qt::transparent);
    {
        QPainter p(&kep);
        p.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(QStringLiteral(":/velmora/logo.svg")).render(&p, QRectF(kep.rect()));
    }
    setMask(QBitmap::fromImage(kep.createAlphaMask()));
    if (auto* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(128, 128));

    Timer1.setSingleShot(true);
    Timer1.setInterval(1000);
    Timer2.setInterval(21);
    connect(&Timer1, &QTimer::timeout, this, &Tfrm_Logo::Timer1Timer);
    connect(&Timer2, &QTimer::timeout, this, &Tfrm_Logo::Timer2Timer);
}

void Tfrm_Logo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setWindowOpacity(opacity_ / 255.0);
    Timer1.start();
}

void Tfrm_Logo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer logo(QStringLiteral(":/velmora/logo.svg"));
    logo.render(&p, rect());
}

void Tfrm_Logo::Timer1Timer() {
    Timer2.start();
}

void Tfrm_Logo::Timer2Timer() {
    // From 255 each tick takes 10: the 23rd tick reaches 25, which is at most 33, so the window
    // closes about 483 ms into the fade.
    opacity_ -= 10;
    if (opacity_ <= 33) {
        Timer2.stop();
        close();
        return;
    }
    setWindowOpacity(opacity_ / 255.0);
}
