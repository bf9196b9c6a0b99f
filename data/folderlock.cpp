#include "folderlock.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {

// An open-file-description lock on the whole file, without waiting. Older kernels and some
// network file systems know only flock(), which belongs to the open file as well.
bool lockFile(int fd, bool exclusive) {
    struct flock fl = {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINVAL) return false;
    return ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

} // namespace

FolderLock::~FolderLock() {
    release();
}

QString FolderLock::path(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(kFileName));
}

bool FolderLock::share(const QString& folder) {
    return take(folder, false);
}

bool FolderLock::exclusive(const QString& folder) {
    return take(folder, true);
}

bool FolderLock::take(const QString& folder, bool exclusive) {
    release();
    error_.clear();
    inUse_ = false;
    const QByteArray file = QFile::encodeName(path(folder));
    int fd = ::open(file.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(file.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Every user of a shared folder must be able to lock it, whatever this one's umask.
        if (fd >= 0)
            ::fchmod(fd, 0666);
        else if (errno == EEXIST)
            fd = ::open(file.constData(), O_RDWR | O_CLOEXEC);
    }
    // A shared lock needs only reading (a file made by another user, a read-only share).
    if (fd < 0 && !exclusive) fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = qt_error_string(errno);
        return false;
    }
    if (!lockFile(fd, exclusive)) {
        const int err = errno;
        inUse_ = err == EAGAIN || err == EACCES || err == EWOULDBLOCK;
        error_ = inUse_ ? QStringLiteral("Egy másik program használja az adatbázist.") : qt_error_string(err);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::close(fd_); // the lock goes with the descriptor
    fd_ = -1;
}

} // namespace data
