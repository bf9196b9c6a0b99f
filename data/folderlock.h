#pragma once

#include <QString>

namespace data {

// The lock file of a database folder. SQLite locks the file only while a statement runs, so an
// idle program that has the database open leaves no trace there; every connection therefore
// holds a shared lock on this file while it is open, and the maintenance tool, which needs the
// database for itself, takes it exclusively. The locks belong to the open file (not the
// process), so two connections of one program do not release each other's, and they go away
// with a program that dies.
class FolderLock {
public:
    // Hidden: an empty file of no interest to users, left in place (removing it would race).
    static constexpr const char* kFileName = ".velmora.lck";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // A shared hold for an open database. False when it cannot be had (a read-only folder, or
    // the maintenance tool at work: SQLite's own locks then decide); nothing is held then.
    bool share(const QString& folder);
    // The folder for this holder alone. False when another holder exists or the lock file
    // cannot be made; errorText() tells which.
    bool exclusive(const QString& folder);
    void release();
    bool held() const { return fd_ >= 0; }
    // The last refusal came from another holder (not from the file system).
    bool inUse() const { return inUse_; }
    QString errorText() const { return error_; }

    static QString path(const QString& folder);

private:
    bool take(const QString& folder, bool exclusive);
    int fd_ = -1;
    QString error_;
    bool inUse_ = false;
};

} // namespace data
