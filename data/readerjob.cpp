/*
 * Runs each job's work in its own thread on its own reader connection. The destructor drops the
 * alive token first so a late finished call is skipped, then flags stop and interrupts until the
 * thread ends.
 */
#include "readerjob.h"

#include "database.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <sqlite3.h>

namespace data {

ReaderJob::ReaderJob(const Database& db, Work work, QObject* context, std::function<void()> finished)
    : reader_(db.openReader()) {
    sqlite3* reader = reader_;
    thread_.reset(QThread::create([reader, this, w = std::move(work)] { w(reader, stop_); }));
    // The token tells a late "finished" that this job is gone (a newer one may stand in its place).
    QObject::connect(thread_.get(), &QThread::finished, context,
                     [alive = std::weak_ptr<int>(alive_), f = std::move(finished)] {
                         if (alive.lock()) f();
                     });
    thread_->start();
}

ReaderJob::~ReaderJob() {
    alive_.reset();
    stop_ = true;
    // An interrupt reaches only a statement already running, so it repeats every 20 ms; the reader
    // is closed only after the work can no longer use it.
    while (!thread_->wait(QDeadlineTimer(20)))
        sqlite3_interrupt(reader_);
    sqlite3_close(reader_);
}

void ReaderJob::stop() {
    stop_ = true;
    sqlite3_interrupt(reader_);
    // A second stop() reuses the running timer.
    if (!nudge_) {
        nudge_ = std::make_unique<QTimer>();
        sqlite3* reader = reader_;
        QObject::connect(nudge_.get(), &QTimer::timeout, [reader] { sqlite3_interrupt(reader); });
        nudge_->start(50);
    }
}

bool ReaderJob::wait(int ms) {
    return thread_->wait(QDeadlineTimer(ms));
}

} // namespace data
