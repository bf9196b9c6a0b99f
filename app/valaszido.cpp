/*
 * Appends to the file unbuffered, so each line reaches it at once, and starts a precise 5 ms
 * timer. Each tick measures the time since the previous one, the first since start. It writes a
 * line only when that gap exceeds 20 ms and the file opened.
 */
#include "valaszido.h"

#include <QDateTime>

namespace {
constexpr int kTickMs = 5;
constexpr int kJelentMs = 20;
} // namespace

ValaszidoFigyelo::ValaszidoFigyelo(const QString& fajl, QObject* parent) : QObject(parent), fajl_(fajl) {
    fajl_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    ora_.start();
    startTimer(kTickMs, Qt::PreciseTimer);
}

void ValaszidoFigyelo::timerEvent(QTimerEvent*) {
    const qint64 most = ora_.elapsed();
    const qint64 res = most - utolso_;
    utolso_ = most;
    if (res > kJelentMs && fajl_.isOpen())
        fajl_.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' ' + QByteArray::number(res) +
                    '\n');
}
