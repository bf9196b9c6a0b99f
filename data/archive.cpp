#include "archive.h"

#include "collation.h"
#include "database.h"
#include "folderlock.h"
#include "schema.h"
#include "sqlite_util.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace data {

namespace {

// Deflate works on blocks compressed side by side, each primed with the 32 KiB before it (the
// whole window Deflate can look back), so the stream is what one pass would give but level 9
// gets every processor. A block ends with a sync flush, which leaves it byte-aligned, so the
// blocks simply follow each other; an empty final block closes the stream.
constexpr size_t kBlock = 256 * 1024;
constexpr size_t kWindow = 32 * 1024;
// Level 9 with its match search bounded. Plain level 9 follows up to 4 096 earlier strings at
// every position; on the search index's pages that runs at about 1 MB/s, and a million documents
// took over eight minutes. 16 candidates make archives about 1.5 % larger than plain level 9 at
// some twenty-five times its speed (lazy matching and the 258-byte lengths are level 9's own).
constexpr int kLevel = 9, kGoodLength = 32, kMaxLazy = 258, kNiceLength = 258, kMaxChain = 16;
constexpr unsigned char kFinalBlock[] = {0x03, 0x00};
// Pages the snapshot copies between progress reports and stop checks.
constexpr int kSnapshotPages = 2048;
// How long the snapshot waits for a read lock that other programs' writes keep from it.
constexpr qint64 kSnapshotWaitMs = 30000;
// Copies started again because of other programs' commits before the copy holds its read lock.
constexpr int kFreeRestarts = 3;

QString errnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

bool stopped(const ArchiveControl& c) {
    return c.stop && c.stop->load(std::memory_order_relaxed);
}

// Progress of the whole job, shared by its steps.
struct Progress {
    const ArchiveControl& control;
    qint64 done = 0;
    qint64 total = 0;
    void add(qint64 n) {
        done = std::min(total, done + n);
        if (control.progress) control.progress(done, total);
    }
};

struct Block {
    std::vector<unsigned char> out;
    uLong crc = 0;
    size_t size = 0;
    QString error;
};

Block deflateBlock(std::vector<unsigned char> window, std::shared_ptr<std::vector<unsigned char>> in) {
    Block b;
    b.size = in->size();
    b.crc = crc32(crc32(0L, Z_NULL, 0), in->data(), uInt(in->size()));
    z_stream z{};
    if (deflateInitForArchive(z) != Z_OK) {
        deflateEnd(&z);
        b.error = QStringLiteral("A tömörítő nem indítható.");
        return b;
    }
    if (!window.empty()) deflateSetDictionary(&z, window.data(), uInt(window.size()));
    b.out.resize(deflateBound(&z, uLong(in->size())) + 16);
    z.next_in = in->data();
    z.avail_in = uInt(in->size());
    z.next_out = b.out.data();
    z.avail_out = uInt(b.out.size());
    const int rc = deflate(&z, Z_SYNC_FLUSH);
    if (rc != Z_OK || z.avail_in != 0) b.error = QStringLiteral("Tömörítési hiba.");
    b.out.resize(b.out.size() - z.avail_out);
    deflateEnd(&z);
    return b;
}

// One file as a libzip source that hands over data already deflated, so libzip only copies it.
class DeflatedFile {
public:
    DeflatedFile(int fd, const QString& name, qint64 size, time_t mtime, mode_t mode, Progress& progress,
                 int threads)
        : fd_(fd), name_(name), size_(size), mtime_(mtime), mode_(mode), progress_(progress),
          threads_(std::max(1, threads)) {
        zip_error_init(&error_);
    }
    ~DeflatedFile() {
        inflight_.clear(); // waits for running blocks
        if (fd_ >= 0) ::close(fd_);
        zip_error_fini(&error_);
    }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
        auto* self = static_cast<DeflatedFile*>(state);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            return 0;
        case ZIP_SOURCE_READ:
            return self->read(static_cast<unsigned char*>(data), len);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT:
            return self->stat(static_cast<zip_stat_t*>(data));
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
            auto* a = static_cast<zip_file_attributes_t*>(data);
            a->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES |
                        ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
            a->host_system = ZIP_OPSYS_UNIX;
            a->external_file_attributes = zip_uint32_t(self->mode_ & 0xffff) << 16;
            // Bits 1-2 of a deflated entry: 01 = maximum compression.
            a->general_purpose_bit_flags = 0x0002;
            a->general_purpose_bit_mask = 0x0006;
            return sizeof(zip_file_attributes_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error_, data, len);
        case ZIP_SOURCE_FREE:
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
        default:
            zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    // The first failure of any file, told to the caller after zip_close gave up.
    static QString& failure() {
        thread_local QString text;
        return text;
    }

private:
    zip_int64_t stat(zip_stat_t* st) {
        zip_stat_init(st);
        st->valid |= ZIP_STAT_COMP_METHOD | ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        st->comp_method = ZIP_CM_DEFLATE;
        // The size found when listing until the file is read; then what was really read.
        st->size = zip_uint64_t(finished_ ? read_ : size_);
        st->mtime = mtime_;
        if (finished_) {
            st->valid |= ZIP_STAT_CRC;
            st->crc = zip_uint32_t(crc_);
        }
        return sizeof(zip_stat_t);
    }

    zip_int64_t fail(int zipError, const QString& text) {
        if (failure().isEmpty()) failure() = text;
        zip_error_set(&error_, zipError, 0);
        return -1;
    }

    // Reads the next block of input; false at the end of the file.
    bool readBlock(std::shared_ptr<std::vector<unsigned char>>& in, QString& err) {
        in = std::make_shared<std::vector<unsigned char>>(kBlock);
        size_t have = 0;
        while (have < kBlock) {
            const ssize_t n = ::read(fd_, in->data() + have, kBlock - have);
            if (n < 0) {
                if (errno == EINTR) continue;
                err = QStringLiteral("%1: %2").arg(name_, errnoText(errno));
                return false;
            }
            if (n == 0) break;
            have += size_t(n);
        }
        in->resize(have);
        return have > 0;
    }

    zip_int64_t read(unsigned char* data, zip_uint64_t len) {
        while (true) {
            if (pos_ < pending_.size()) {
                const size_t n = std::min<size_t>(len, pending_.size() - pos_);
                std::memcpy(data, pending_.data() + pos_, n);
                pos_ += n;
                return zip_int64_t(n);
            }
            if (stopped(progress_.control)) return fail(ZIP_ER_CANCELLED, QString());
            while (!eof_ && int(inflight_.size()) <= threads_) {
                std::shared_ptr<std::vector<unsigned char>> in;
                QString err;
                if (!readBlock(in, err)) {
                    if (!err.isEmpty()) return fail(ZIP_ER_READ, err);
                    eof_ = true;
                    break;
                }
                inflight_.push_back(std::async(std::launch::async, deflateBlock, window_, in));
                const size_t keep = std::min(kWindow, in->size());
                if (keep == kWindow)
                    window_.assign(in->end() - std::ptrdiff_t(keep), in->end());
                else { // a short last block: the window is the tail of both
                    window_.insert(window_.end(), in->begin(), in->end());
                    if (window_.size() > kWindow) window_.erase(window_.begin(), window_.end() - kWindow);
                }
            }
            if (!inflight_.empty()) {
                Block b = inflight_.front().get();
                inflight_.pop_front();
                if (!b.error.isEmpty()) return fail(ZIP_ER_INTERNAL, b.error);
                crc_ = crc32_combine(crc_, b.crc, z_off_t(b.size));
                read_ += qint64(b.size);
                progress_.add(qint64(b.size));
                pending_ = std::move(b.out);
                pos_ = 0;
                continue;
            }
            if (!tailDone_) {
                tailDone_ = true;
                pending_.assign(std::begin(kFinalBlock), std::end(kFinalBlock));
                pos_ = 0;
                continue;
            }
            finished_ = true;
            return 0;
        }
    }

    int fd_;
    QString name_;
    qint64 size_;
    time_t mtime_;
    mode_t mode_;
    Progress& progress_;
    int threads_;
    zip_error_t error_;
    std::deque<std::future<Block>> inflight_;
    std::vector<unsigned char> window_;
    std::vector<unsigned char> pending_;
    size_t pos_ = 0;
    bool eof_ = false, tailDone_ = false, finished_ = false;
    uLong crc_ = crc32(0L, Z_NULL, 0);
    qint64 read_ = 0;
};

// The archive file as libzip writes it: an unnamed file in the target folder (O_TMPFILE), given
// a name only when complete and renamed over the target in one step. A program killed half way
// leaves nothing under any name. Where the file system cannot make unnamed files, a hidden
// named one is used and removed on failure.
class AtomicOutput {
public:
    explicit AtomicOutput(const QString& target) : target_(target) { zip_error_init(&error_); }
    ~AtomicOutput() {
        discard();
        zip_error_fini(&error_);
    }

    static zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
        auto* self = static_cast<AtomicOutput*>(state);
        switch (cmd) {
        case ZIP_SOURCE_STAT: // a new archive: nothing to read first
            zip_error_set(&self->error_, ZIP_ER_READ, ENOENT);
            return -1;
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
            return 0;
        case ZIP_SOURCE_BEGIN_WRITE:
            return self->begin();
        case ZIP_SOURCE_WRITE:
            return self->write(static_cast<const char*>(data), len);
        case ZIP_SOURCE_SEEK_WRITE: {
            struct stat st {};
            const off_t now = ::lseek(self->fd_, 0, SEEK_CUR);
            if (now < 0 || ::fstat(self->fd_, &st) != 0) return self->sysError(ZIP_ER_SEEK);
            const zip_int64_t to = zip_source_seek_compute_offset(zip_uint64_t(now), zip_uint64_t(st.st_size),
                                                                  data, len, &self->error_);
            if (to < 0) return -1;
            if (::lseek(self->fd_, off_t(to), SEEK_SET) < 0) return self->sysError(ZIP_ER_SEEK);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE: {
            const off_t now = ::lseek(self->fd_, 0, SEEK_CUR);
            return now < 0 ? self->sysError(ZIP_ER_TELL) : zip_int64_t(now);
        }
        case ZIP_SOURCE_COMMIT_WRITE:
            return self->commit();
        case ZIP_SOURCE_ROLLBACK_WRITE:
            self->discard();
            return 0;
        case ZIP_SOURCE_REMOVE: // an archive without entries; never asked (an empty folder is refused)
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error_, data, len);
        case ZIP_SOURCE_FREE:
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        default:
            zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    // The reason of the last failure of the file system, for the message.
    QString lastError() const { return lastError_; }

private:
    zip_int64_t sysError(int zipError) {
        const int err = errno;
        lastError_ = QStringLiteral("%1: %2").arg(target_, errnoText(err));
        zip_error_set(&error_, zipError, err);
        return -1;
    }

    QByteArray folder() const { return QFile::encodeName(QFileInfo(target_).absolutePath()); }

    // A free hidden name beside the target.
    QByteArray tempName() const {
        static std::atomic<unsigned> counter{0};
        const QString name = QStringLiteral(".%1.%2-%3.part")
                                 .arg(QFileInfo(target_).fileName())
                                 .arg(::getpid())
                                 .arg(counter.fetch_add(1) ^ unsigned(QDateTime::currentMSecsSinceEpoch()));
        return QFile::encodeName(QDir(QFileInfo(target_).absolutePath()).filePath(name));
    }

    zip_int64_t begin() {
        discard();
        fd_ = ::open(folder().constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            named_ = tempName();
            fd_ = ::open(named_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd_ < 0) {
                named_.clear();
                return sysError(ZIP_ER_TMPOPEN);
            }
        }
        return 0;
    }

    zip_int64_t write(const char* data, zip_uint64_t len) {
        zip_uint64_t done = 0;
        while (done < len) {
            const ssize_t n = ::write(fd_, data + done, size_t(len - done));
            if (n < 0) {
                if (errno == EINTR) continue;
                return sysError(ZIP_ER_WRITE);
            }
            done += zip_uint64_t(n);
        }
        return zip_int64_t(len);
    }

    zip_int64_t commit() {
        if (::fsync(fd_) != 0) return sysError(ZIP_ER_WRITE);
        if (named_.isEmpty()) {
            // Named under a hidden temporary name, then renamed over the target.
            const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd_);
            for (int i = 0; named_.isEmpty() && i < 100; ++i) {
                const QByteArray name = tempName();
                if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                    named_ = name;
                else if (errno != EEXIST)
                    return sysError(ZIP_ER_RENAME);
            }
        }
        if (::rename(named_.constData(), QFile::encodeName(target_).constData()) != 0) {
            const zip_int64_t r = sysError(ZIP_ER_RENAME);
            discard();
            return r;
        }
        named_.clear();
        ::close(fd_);
        fd_ = -1;
        return 0;
    }

    void discard() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (!named_.isEmpty()) ::unlink(named_.constData());
        named_.clear();
    }

    QString target_;
    zip_error_t error_;
    int fd_ = -1;
    QByteArray named_; // set while the file has a temporary name
    QString lastError_;
};

bool isSkipped(const QString& relative) {
    // The live database file's companions and the lock file: the snapshot replaces them.
    static const QSet<QString> skip = {
        QString::fromLatin1(Database::kFileName) + QStringLiteral("-journal"),
        QString::fromLatin1(Database::kFileName) + QStringLiteral("-wal"),
        QString::fromLatin1(Database::kFileName) + QStringLiteral("-shm"),
        QString::fromLatin1(FolderLock::kFileName),
    };
    return skip.contains(relative);
}

struct Entry {
    QString relative; // '/'-separated; a folder ends with '/'
    QString path;
    qint64 size = 0;
};

struct SnapshotWait {
    const ArchiveControl& control;
    QElapsedTimer since;
    static int retry(void* self, int count) {
        auto* w = static_cast<SnapshotWait*>(self);
        if (count == 0) w->since.start();
        if (stopped(w->control) || w->since.elapsed() > kSnapshotWaitMs) return 0;
        ::usleep(200);
        return 1;
    }
};

// Copies the database of `dbFile` into `target` page by page. Each step reads under a lock of
// its own and SQLite starts the copy again when another program commits in between, so the copy
// is always one state of the file. Between steps other programs may commit freely; after a few
// restarts the copy runs under one read transaction held throughout, so a busy database cannot
// keep restarting it (its commits then wait for the copy).
void takeSnapshot(const QString& dbFile, const QString& target, Progress& progress) {
    sqlite3* src = nullptr;
    int rc = sqlite3_open_v2(dbFile.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> srcGuard(src, sqlite3_close);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("Az adatbázis nem nyitható meg: %1\n%2")
                          .arg(dbFile, src ? QString::fromUtf8(sqlite3_errmsg(src))
                                           : QString::fromUtf8(sqlite3_errstr(rc))));
    // A program that commits in a tight loop leaves a reader only short gaps: look often, and
    // keep looking longer than a window would (the job runs apart and can be stopped).
    SnapshotWait wait{progress.control, {}};
    sqlite3_busy_handler(src, &SnapshotWait::retry, &wait);
    const QString version = QStringLiteral("PRAGMA data_version");
    qint64 lastVersion = sql::scalarInt(src, version);
    int restarts = 0;

    sqlite3* dst = nullptr;
    rc = sqlite3_open_v2(target.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                         nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> dstGuard(dst, sqlite3_close);
    if (rc != SQLITE_OK)
        throw DbError(dst ? QString::fromUtf8(sqlite3_errmsg(dst)) : QString::fromUtf8(sqlite3_errstr(rc)));
    // A private copy: nothing to protect against a crash half way.
    sql::exec(dst, QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"));
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) throw DbError(QString::fromUtf8(sqlite3_errmsg(dst)));
    const qint64 pageSize = sql::scalarInt(src, QStringLiteral("PRAGMA page_size"));
    int reported = 0; // a restarted copy does not move the bar back
    bool held = false;
    do {
        if (stopped(progress.control)) {
            sqlite3_backup_finish(b);
            throw ArchiveStopped();
        }
        rc = sqlite3_backup_step(b, kSnapshotPages);
        const int now = sqlite3_backup_pagecount(b) - sqlite3_backup_remaining(b);
        if (now > reported) {
            progress.add(qint64(now - reported) * pageSize);
            reported = now;
        }
        // A commit since the start, or a step that met another program's lock (SQLite leaves
        // the retry to the caller): hold a read transaction, waiting as any read does.
        const bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        if (!held && rc == SQLITE_OK) {
            const qint64 v = sql::scalarInt(src, version);
            if (v != lastVersion) ++restarts;
            lastVersion = v;
        }
        if (!held && (busy || restarts >= kFreeRestarts)) {
            rc = sqlite3_exec(src, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) break;
            held = true;
        }
    } while (rc == SQLITE_OK);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw DbError(sql::lockedMessage());
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    if (held) sqlite3_exec(src, "COMMIT", nullptr, nullptr, nullptr);
}

constexpr const char* kSnapshotPrefix = ".velmora-pillanatkep-";

// Snapshots nobody holds any more: left by a program that was killed while copying.
void removeLeftSnapshots(const QString& dir) {
    const QStringList names = QDir(dir).entryList({QString::fromLatin1(kSnapshotPrefix) + QLatin1Char('*')},
                                                  QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : names) {
        const QByteArray path = QFile::encodeName(QDir(dir).filePath(n));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.constData());
        ::close(fd);
    }
}

// Removes a file when the scope ends unless released.
struct RemoveFile {
    QString path;
    ~RemoveFile() {
        if (!path.isEmpty()) QFile::remove(path);
    }
};

struct CloseFd {
    int fd;
    ~CloseFd() {
        if (fd >= 0) ::close(fd);
    }
};

QString zipErrorText(zip_t* za) {
    return QString::fromUtf8(zip_strerror(za));
}

} // namespace

void packFolder(const QString& folder, const QString& zipFile, const ArchiveControl& control) {
    const QFileInfo folderInfo(folder);
    if (folder.isEmpty() || !folderInfo.isDir())
        throw DbError(QStringLiteral("Nem létező adatbázis mappa: %1").arg(folder));
    const QDir base(folderInfo.absoluteFilePath());
    const QString target = QFileInfo(zipFile).absoluteFilePath();
    const QString targetDir = QFileInfo(target).absolutePath();
    if (!QFileInfo(targetDir).isDir()) throw DbError(QStringLiteral("Nem létező mappa: %1").arg(targetDir));

    // Every file and folder under relative paths, in a fixed order.
    std::vector<Entry> entries;
    QDirIterator it(base.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi = it.fileInfo();
        QString rel = base.relativeFilePath(path);
        // Another archive's snapshot on its way, when archives are made into the folder itself.
        if (isSkipped(rel) || fi.absoluteFilePath() == target ||
            rel.startsWith(QLatin1String(kSnapshotPrefix)))
            continue;
        if (fi.isDir()) {
            entries.push_back({rel + QLatin1Char('/'), path, 0});
        } else {
            entries.push_back({rel, path, fi.size()});
        }
    }
    if (entries.empty()) throw DbError(QStringLiteral("A mappa üres, nincs mit archiválni: %1").arg(folder));
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.relative < b.relative; });

    Progress progress{control};
    const QString dbName = QString::fromLatin1(Database::kFileName);
    const auto dbEntry =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.relative == dbName; });
    for (const Entry& e : entries)
        progress.total += e.size;
    if (dbEntry != entries.end()) progress.total += dbEntry->size; // the snapshot is read twice
    if (control.progress) control.progress(0, progress.total);

    // The snapshot lives beside the archive under a hidden name and is gone as soon as it is
    // open for reading (its data stays readable through the descriptor). While it has a name it
    // is locked, so a snapshot a killed program left behind is told apart and removed.
    RemoveFile snapshotGuard;
    CloseFd snapshot{-1};
    int& snapshotFd = snapshot.fd;
    if (dbEntry != entries.end()) {
        removeLeftSnapshots(targetDir);
        QTemporaryFile tmp(
            QDir(targetDir).filePath(QString::fromLatin1(kSnapshotPrefix) + QStringLiteral("XXXXXX")));
        tmp.setAutoRemove(false);
        if (!tmp.open()) throw DbError(QStringLiteral("%1: %2").arg(targetDir, tmp.errorString()));
        snapshotGuard.path = tmp.fileName();
        ::flock(tmp.handle(), LOCK_EX | LOCK_NB);
        takeSnapshot(dbEntry->path, snapshotGuard.path, progress);
        snapshotFd = ::open(QFile::encodeName(snapshotGuard.path).constData(), O_RDONLY | O_CLOEXEC);
        if (snapshotFd < 0) throw DbError(QStringLiteral("%1: %2").arg(snapshotGuard.path, errnoText(errno)));
        progress.total += QFileInfo(snapshotGuard.path).size() - dbEntry->size;
        QFile::remove(snapshotGuard.path);
        snapshotGuard.path.clear();
    }
    auto* output = new AtomicOutput(target);
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* outSrc = zip_source_function_create(&AtomicOutput::callback, output, &zerr);
    zip_t* za = outSrc ? zip_open_from_source(outSrc, ZIP_CREATE | ZIP_TRUNCATE, &zerr) : nullptr;
    if (!za) {
        const QString text = QString::fromUtf8(zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        if (outSrc)
            zip_source_free(outSrc);
        else
            delete output;
        throw DbError(QStringLiteral("%1: %2").arg(target, text));
    }
    zip_error_fini(&zerr);
    auto discard = [&za] {
        if (za) zip_discard(za);
        za = nullptr;
    };
    const int threads =
        control.threads > 0 ? control.threads : int(std::max(1u, std::thread::hardware_concurrency()));
    DeflatedFile::failure().clear();
    try {
        for (const Entry& e : entries) {
            const QByteArray name = e.relative.toUtf8();
            if (e.relative.endsWith(QLatin1Char('/'))) {
                if (zip_dir_add(za, name.chopped(1).constData(), ZIP_FL_ENC_UTF_8) < 0)
                    throw DbError(QStringLiteral("%1: %2").arg(e.relative, zipErrorText(za)));
                continue;
            }
            int fd;
            struct stat st {};
            if (dbEntry != entries.end() && &e == &*dbEntry) {
                fd = ::dup(snapshotFd);
                if (fd < 0 || ::fstat(fd, &st) != 0) throw DbError(errnoText(errno));
                st.st_mtime = ::time(nullptr);
                // The live file's permissions, not the private copy's.
                struct stat live {};
                if (::stat(QFile::encodeName(e.path).constData(), &live) == 0) st.st_mode = live.st_mode;
            } else {
                fd = ::open(QFile::encodeName(e.path).constData(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) throw DbError(QStringLiteral("%1: %2").arg(e.path, errnoText(errno)));
                if (::fstat(fd, &st) != 0) {
                    const int err = errno;
                    ::close(fd);
                    throw DbError(QStringLiteral("%1: %2").arg(e.path, errnoText(err)));
                }
            }
            auto* file =
                new DeflatedFile(fd, e.path, qint64(st.st_size), st.st_mtime, st.st_mode, progress, threads);
            zip_source_t* src = zip_source_function(za, &DeflatedFile::callback, file);
            if (!src) {
                delete file;
                throw DbError(zipErrorText(za));
            }
            if (zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
                zip_source_free(src);
                throw DbError(QStringLiteral("%1: %2").arg(e.relative, zipErrorText(za)));
            }
        }
        if (stopped(control)) throw ArchiveStopped();
        if (zip_close(za) < 0) {
            if (stopped(control)) throw ArchiveStopped();
            QString own = DeflatedFile::failure();
            if (own.isEmpty()) own = output->lastError();
            throw DbError(own.isEmpty() ? zipErrorText(za) : own);
        }
        za = nullptr;
    } catch (...) {
        discard();
        throw;
    }
}

QString safeEntryPath(const QString& entryName) {
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':')) ||
        name.contains(QChar(0)))
        return {};
    QStringList parts;
    const QStringList pieces = name.split(QLatin1Char('/'));
    for (int i = 0; i < pieces.size(); ++i) {
        const QString& p = pieces[i];
        if (p == QLatin1String("..")) return {};
        if (p.isEmpty() || p == QLatin1String(".")) continue;
        parts << p;
    }
    if (parts.isEmpty()) return {};
    return parts.join(QLatin1Char('/')) + (name.endsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString());
}

namespace {

// What a restore made, removed again unless it is kept.
class Undo {
public:
    ~Undo() {
        if (kept_) return;
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            if (it->second)
                QDir().rmdir(it->first);
            else
                QFile::remove(it->first);
        }
    }
    void file(const QString& p) { made_.push_back({p, false}); }
    void dir(const QString& p) { made_.push_back({p, true}); }
    void keep() { kept_ = true; }

private:
    std::vector<std::pair<QString, bool>> made_;
    bool kept_ = false;
};

// Makes `dir` and its missing parents, each noted for removal.
void makeDirs(const QString& dir, Undo& undo) {
    if (QFileInfo(dir).isDir()) return;
    const QString parent = QFileInfo(dir).absolutePath();
    if (parent != dir) makeDirs(parent, undo);
    if (!QDir().mkdir(dir)) throw DbError(QStringLiteral("A mappa nem hozható létre: %1").arg(dir));
    undo.dir(dir);
}

void checkDatabase(const QString& folder) {
    const QString file = QDir(folder).filePath(QString::fromLatin1(Database::kFileName));
    {
        sqlite3* h = nullptr;
        const int rc = sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(h, sqlite3_close);
        if (rc != SQLITE_OK) throw DbError(QStringLiteral("Az archívum adatbázisa nem nyitható meg."));
        hu::registerSqlFunctions(h);
        QStringList problems;
        try {
            sql::Stmt s(h, QStringLiteral("PRAGMA integrity_check(20)"));
            while (s.step())
                problems << s.columnText(0);
        } catch (const DbError& e) {
            problems = QStringList{e.message()};
        }
        if (problems != QStringList{QStringLiteral("ok")})
            throw DbError(
                QStringLiteral("Az archívum adatbázisa sérült:\n%1").arg(problems.join(QLatin1Char('\n'))));
    }
    Database db;
    db.open(folder);
    QSet<QString> have;
    for (const QString& t : db.tableNames())
        have.insert(t.toLower());
    for (const TableDef& t : schema())
        if (!have.contains(t.name.toLower()))
            throw DbError(
                QStringLiteral("Az archívumban nem Velmora adatbázis van (hiányzó tábla: %1).").arg(t.name));
    db.close();
}

} // namespace

void restoreArchive(const QString& zipFile, const QString& folder, const ArchiveControl& control) {
    if (folder.isEmpty()) throw DbError(QStringLiteral("Nincs megadva a cél mappa."));
    const QString dest = QFileInfo(folder).absoluteFilePath();
    if (QFileInfo::exists(dest) && !QFileInfo(dest).isDir())
        throw DbError(QStringLiteral("A cél nem mappa: %1").arg(dest));
    if (Database::exists(dest)) throw DbError(QStringLiteral("A mappában már van adatbázis: %1").arg(dest));

    int zerr = 0;
    zip_t* za = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, zerr);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw DbError(QStringLiteral("Az archívum nem olvasható: %1\n%2").arg(zipFile, text));
    }
    std::unique_ptr<zip_t, void (*)(zip_t*)> zipGuard(za, zip_discard);

    // Every name is checked before anything is written.
    struct Item {
        zip_uint64_t index;
        QString relative;
        bool dir;
        qint64 size;
    };
    std::vector<Item> items;
    Progress progress{control};
    bool hasDb = false;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) < 0) throw DbError(zipErrorText(za));
        const QString name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS));
        const QString rel = safeEntryPath(name);
        if (rel.isEmpty())
            throw DbError(QStringLiteral("Az archívum tiltott elérési utat tartalmaz: %1").arg(name));
        const bool dir = rel.endsWith(QLatin1Char('/'));
        items.push_back({zip_uint64_t(i), dir ? rel.chopped(1) : rel, dir, qint64(st.size)});
        if (!dir) progress.total += qint64(st.size);
        if (!dir && rel == QString::fromLatin1(Database::kFileName)) hasDb = true;
    }
    if (!hasDb) throw DbError(QStringLiteral("Az archívum nem tartalmaz Velmora adatbázist (velmora.db)."));

    Undo undo;
    makeDirs(dest, undo);
    const QDir root(dest);
    // Files the check's connection may leave beside the database.
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        const QString p = root.filePath(QString::fromLatin1(Database::kFileName) + QLatin1String(side));
        if (!QFileInfo::exists(p)) undo.file(p);
    }
    const QString lock = FolderLock::path(dest);
    if (!QFileInfo::exists(lock)) undo.file(lock);

    std::vector<char> buf(1 << 20);
    for (const Item& item : items) {
        const QString path = root.filePath(item.relative);
        if (item.dir) {
            makeDirs(path, undo);
            continue;
        }
        makeDirs(QFileInfo(path).absolutePath(), undo);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            throw DbError(QStringLiteral("A mappában már van ilyen fájl: %1").arg(path));
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) throw DbError(QStringLiteral("%1: %2").arg(path, errnoText(errno)));
        undo.file(path);
        const CloseFd fdGuard{fd};
        zip_file_t* zf = zip_fopen_index(za, item.index, 0);
        if (!zf) throw DbError(QStringLiteral("%1: %2").arg(item.relative, zipErrorText(za)));
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> zfGuard(zf, zip_fclose);
        while (true) {
            if (stopped(control)) throw ArchiveStopped();
            const zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
            if (n < 0)
                throw DbError(
                    QStringLiteral("%1: %2").arg(item.relative, QString::fromUtf8(zip_file_strerror(zf))));
            if (n == 0) break;
            for (zip_int64_t off = 0; off < n;) {
                const ssize_t w = ::write(fd, buf.data() + off, size_t(n - off));
                if (w < 0) {
                    if (errno == EINTR) continue;
                    throw DbError(QStringLiteral("%1: %2").arg(path, errnoText(errno)));
                }
                off += w;
            }
            progress.add(n);
        }
        if (::fsync(fd) != 0) throw DbError(QStringLiteral("%1: %2").arg(path, errnoText(errno)));
    }
    if (stopped(control)) throw ArchiveStopped();
    checkDatabase(dest);
    undo.keep();
}

int deflateInitForArchive(z_stream_s& z) {
    int rc = deflateInit2(&z, kLevel, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    if (rc == Z_OK) rc = deflateTune(&z, kGoodLength, kMaxLazy, kNiceLength, kMaxChain);
    return rc;
}

} // namespace data
