#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>

// Measures how long the window's thread stops answering: a 5 ms timer notes every gap between
// its ticks longer than 20 ms into a file ("milliseconds since the epoch, gap in ms" a line).
// Started only when the environment names the file (VELMORA_VALASZIDO), for the end-to-end
// timing script; the program itself never needs it.
class ValaszidoFigyelo : public QObject {
public:
    explicit ValaszidoFigyelo(const QString& fajl, QObject* parent = nullptr);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QFile fajl_;
    QElapsedTimer ora_;
    qint64 utolso_ = 0;
};
