#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

struct sqlite3;
class QThread;
class QTimer;

namespace data {

class Database;

// Work on a read-only connection of its own, in a thread of its own, so that the window's
// thread stays free. `finished` runs on `context`'s thread once the work has ended, unless the
// job was destroyed first. Destroying the job stops the work and waits for it.
class ReaderJob {
public:
    using Work = std::function<void(sqlite3* reader, const std::atomic<bool>& stop)>;
    // Throws DbError when the reader cannot be opened; nothing has started then.
    ReaderJob(const Database& db, Work work, QObject* context, std::function<void()> finished);
    ~ReaderJob();
    ReaderJob(const ReaderJob&) = delete;
    ReaderJob& operator=(const ReaderJob&) = delete;

    // Asks the work to end: the flag, and an interrupt of the reader's statement, repeated every
    // 50 ms (an interrupt reaches only a statement already running).
    void stop();
    bool stopRequested() const { return stop_.load(); }
    // Waits up to `ms` for the work to end; true when it has.
    bool wait(int ms);

private:
    sqlite3* reader_ = nullptr;
    std::atomic<bool> stop_{false};
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QTimer> nudge_;
};

} // namespace data
