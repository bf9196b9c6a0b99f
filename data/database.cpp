#include "database.h"

#include "collation.h"
#include "folderlock.h"
#include "jelszo.h"
#include "orderrank.h"
#include "query.h"
#include "schema.h"
#include "sqlite_util.h"
#include "table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace data {

namespace {

// Long enough to ride out another program's post, short enough that a user is told soon.
constexpr int kBusyTimeoutMs = 3000;

void configure(sqlite3* h) {
    sqlite3_busy_timeout(h, kBusyTimeoutMs);
    sqlite3_extended_result_codes(h, 1);
    hu::registerSqlFunctions(h);
    // Rollback journal: safe on network shares, where WAL is not. Secure delete: a replaced
    // password must not linger in the file's free pages.
    sql::exec(h,
              QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF; "
                             "PRAGMA secure_delete=ON"));
}

QString dbFile(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(Database::kFileName));
}

// A new database is built as "velmora.db.new-<pid>-<random>" beside its final name.
QString buildPrefix() {
    return QString::fromLatin1(Database::kFileName) + QStringLiteral(".new-");
}

void removeBuild(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// A program still building holds the write lock of its build file for the whole build.
bool buildInProgress(const QString& path) {
    sqlite3* h = nullptr;
    bool busy = false;
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        if (rc == SQLITE_OK) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(h);
    return busy;
}

// Build files left by a create that was killed; never a database, so they go.
void removeAbandonedBuilds(const QString& folder) {
    const QDir dir(folder);
    const QString journal = QStringLiteral("-journal");
    const QStringList names = dir.entryList({buildPrefix() + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (!name.endsWith(journal) && !buildInProgress(dir.filePath(name))) removeBuild(dir.filePath(name));
    for (const QString& name : names)
        if (name.endsWith(journal) && !QFileInfo::exists(dir.filePath(name.chopped(journal.size()))))
            QFile::remove(dir.filePath(name));
}

// The rows every new database starts with (as addInitialRows).
void insertInitialRows(sqlite3* h, const QString& ownerName, const QString& adminPassword) {
    sql::Stmt a(h, QStringLiteral("INSERT INTO beallit (vanbelep) VALUES ('N')"));
    a.run();
    sql::Stmt b(h, QStringLiteral("INSERT INTO tulajdonos (tulajdonos) VALUES (?)"));
    b.bindText(1, ownerName);
    b.run();
    sql::Stmt c(
        h, QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev, jelszo, rendszergazda, "
                          "torzsszerkeszt) VALUES ('rendszergazda', 'Rendszergazda', ?, 'I', 'I')"));
    c.bindText(1, adminPassword);
    c.run();
}

// Writes a file's (or, with O_DIRECTORY, a folder's) data through to the disk.
bool syncToDisk(const QString& path, int flags = 0) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Gives `from` the name `to` in one step, never replacing an existing `to` (errno EEXIST).
bool renameNoReplace(const QString& from, const QString& to) {
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    // File systems without it (NFS): a hard link refuses an existing name just as atomically.
    if (::link(src.constData(), dst.constData()) == 0) {
        ::unlink(src.constData());
        return true;
    }
    if (errno == EEXIST) return false;
    // No hard links either (some network shares): only a narrow window between test and rename.
    if (QFileInfo::exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(src.constData(), dst.constData()) == 0;
}

// The file's table has exactly our fields, in our order.
bool hasOurFields(sqlite3* h, const TableDef& t) {
    sql::Stmt st(h, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
    st.bindText(1, t.name);
    QStringList have;
    while (st.step())
        have << st.columnText(0).toLower();
    QStringList want;
    for (const auto& f : t.fields)
        want << f.name.toLower();
    return have == want;
}

// A layout-1 file gets today's CHECKs. Constraints do not touch how rows are stored, so the table
// definitions are rewritten in place (SQLite's documented way for such changes) instead of
// copying every row. Another program writing just now defers it to the next opening.
void upgradeChecks(sqlite3* h) {
    if (sql::scalarInt(h, QStringLiteral("PRAGMA user_version")) != 1) return;
    if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    try {
        bool all = true;
        const qint64 version = sql::scalarInt(h, QStringLiteral("PRAGMA schema_version"));
        sql::exec(h, QStringLiteral("PRAGMA writable_schema=ON"));
        for (const TableDef& t : schema()) {
            if (!hasOurFields(h, t)) {
                all = false; // an older layout: the maintenance tool upgrades it
                continue;
            }
            sql::Stmt st(
                h, QStringLiteral("UPDATE sqlite_schema SET sql = ? WHERE type = 'table' AND name = ?"));
            st.bindText(1, createStatements(t).first());
            st.bindText(2, t.name);
            st.run();
        }
        sql::exec(h, QStringLiteral("PRAGMA schema_version=%1").arg(version + 1));
        sql::exec(h, QStringLiteral("PRAGMA writable_schema=OFF"));
        if (all) sql::exec(h, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
        sql::exec(h, QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "PRAGMA writable_schema=OFF", nullptr, nullptr, nullptr);
    }
}

// Our own indexes and the search's full-text table, added to a file made before they existed.
// Building the indexes over a large table takes a few seconds once; another program writing
// just now defers it to the next opening. The full-text table starts empty with its triggers
// (cheap) and a marker that it still lacks the older rows: the window fills it with a
// progress bar (keresoIndexEpit).
void addOwnIndexes(sqlite3* h) {
    const QStringList names = ownIndexNames() + keresoNames();
    sql::Stmt have(h, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"));
    bool missing = false;
    for (const QString& n : names) {
        have.bindText(1, n);
        missing = have.step() && have.columnInt(0) == 0;
        have.reset();
        if (missing) break;
    }
    if (!missing) return;
    if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    try {
        for (const TableDef& t : schema()) {
            if (!hasOurFields(h, t)) continue;
            for (const QString& st : ownIndexStatements(t))
                sql::exec(h, st);
            const QStringList kereso = keresoStatements(t);
            if (kereso.isEmpty()) continue;
            have.bindText(1, kKeresoTabla);
            const bool had = have.step() && have.columnInt(0) > 0;
            have.reset();
            for (const QString& st : kereso)
                if (st.startsWith(QLatin1String("CREATE"))) sql::exec(h, st);
            if (!had)
                sql::exec(h, QStringLiteral("CREATE TABLE %1 (utolso INTEGER NOT NULL); INSERT INTO %1 "
                                            "SELECT coalesce(min(\"doksi\"), 1) - 1 FROM \"doksi\"")
                                 .arg(sql::quoteId(kKeresoEpites)));
        }
        sql::exec(h, QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

} // namespace

struct Database::Impl {
    sqlite3* h = nullptr;
    QString folder;
    int txDepth = 0;
    std::vector<Cursor*> cursors;
    qint64 dataVersion = 0;
    QTimer* watch = nullptr;
    const Table* exclusiveOwner = nullptr;
    QString exclusiveTable;
    FolderLock presence; // tells the maintenance tool that this program has the folder open
    std::unique_ptr<OrderRanks> ranks = std::make_unique<OrderRanks>();
};

Database::Database(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

Database::~Database() {
    close();
}

void Database::open(const QString& folder) {
    close();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw DbError(QStringLiteral("Nem létező adatbázis mappa: %1").arg(folder));
    const QString file = dbFile(folder);
    if (!QFileInfo::exists(file)) throw DbError(QStringLiteral("A mappában nincs adatbázis: %1").arg(folder));
    sqlite3* h = nullptr;
    // One thread uses a connection at a time (a background read opens its own), so SQLite's
    // per-call locking would only cost time: about a tenth of an export's.
    const int rc =
        sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(h);
        throw DbError(QStringLiteral("Az adatbázis nem nyitható meg: %1\n%2").arg(file, msg));
    }
    try {
        configure(h);
        // Reading the schema proves the file is a database and not some other file.
        sql::scalarInt(h, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        upgradeChecks(h);
        addOwnIndexes(h);
    } catch (const DbError& e) {
        sqlite3_close(h);
        throw DbError(QStringLiteral("Az adatbázis nem nyitható meg: %1\n%2").arg(file, e.message()));
    }
    d->h = h;
    d->folder = folder;
    d->presence.share(folder);
    d->dataVersion = sql::scalarInt(h, QStringLiteral("PRAGMA data_version"));
}

OrderRanks& Database::orderRanks() const {
    return *d->ranks;
}

sqlite3* Database::openReader() const {
    if (!d->h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(dbFile(d->folder).toUtf8().constData(), &h,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(h);
        throw DbError(QStringLiteral("Az adatbázis nem nyitható meg: %1\n%2").arg(dbFile(d->folder), msg));
    }
    sqlite3_busy_timeout(h, kBusyTimeoutMs);
    sqlite3_extended_result_codes(h, 1);
    hu::registerSqlFunctions(h);
    return h;
}

void Database::close() {
    if (!d->h) return;
    // Queries first: a query's own table cursor closes with it.
    const std::vector<Cursor*> all = d->cursors;
    for (Cursor* c : all)
        if (std::count(d->cursors.begin(), d->cursors.end(), c) && qobject_cast<Query*>(c)) c->close();
    const std::vector<Cursor*> rest = d->cursors;
    for (Cursor* c : rest)
        if (std::count(d->cursors.begin(), d->cursors.end(), c)) c->close();
    if (!sqlite3_get_autocommit(d->h)) sqlite3_exec(d->h, "ROLLBACK", nullptr, nullptr, nullptr);
    // Every statement is finalised by now, so the file is released here and not later.
    if (sqlite3_close(d->h) != SQLITE_OK) sqlite3_close_v2(d->h);
    d->h = nullptr;
    d->ranks->clear();
    d->presence.release();
    d->folder.clear();
    d->txDepth = 0;
    d->exclusiveOwner = nullptr;
    d->exclusiveTable.clear();
}

void Database::registerCursor(Cursor* c) {
    d->cursors.push_back(c);
}

void Database::unregisterCursor(Cursor* c) {
    d->cursors.erase(std::remove(d->cursors.begin(), d->cursors.end(), c), d->cursors.end());
    if (d->exclusiveOwner == c) d->exclusiveOwner = nullptr;
}

bool Database::checkForeignChanges() {
    if (!d->h || d->txDepth > 0) return false;
    qint64 v = 0;
    try {
        v = sql::scalarInt(d->h, QStringLiteral("PRAGMA data_version"));
    } catch (const DbError&) {
        return false; // locked just now: the next look sees it
    }
    if (v == d->dataVersion) return false;
    d->dataVersion = v;
    ++changeCounter_;
    emit foreignChange();
    return true;
}

void Database::watchForeignChanges(int ms) {
    if (ms <= 0) {
        if (d->watch) d->watch->stop();
        return;
    }
    if (!d->watch) {
        d->watch = new QTimer(this);
        connect(d->watch, &QTimer::timeout, this, [this] { checkForeignChanges(); });
    }
    d->watch->start(ms);
}

void Database::takeExclusive(const Table* owner, const QString& table) {
    if (!d->h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    if (d->exclusiveOwner && d->exclusiveOwner != owner)
        throw DbError(QStringLiteral("Az adatbázist egy másik ablak kizárólagosan használja."));
    for (Cursor* c : d->cursors) {
        const auto* t = qobject_cast<const Table*>(c);
        if (t && t != owner && t->isOpen() && t->tableName() == table)
            throw DbError(
                QStringLiteral("A(z) %1 tábla már nyitva van, nem használható kizárólagosan.").arg(table));
    }
    // In exclusive locking mode the lock a write transaction takes is kept after it ends: no
    // other program can read or write the file until it is given back.
    sql::exec(d->h, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    try {
        sql::exec(d->h, QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
    } catch (...) {
        sqlite3_exec(d->h, "ROLLBACK", nullptr, nullptr, nullptr);
        sql::exec(d->h, QStringLiteral("PRAGMA locking_mode=NORMAL"));
        throw;
    }
    d->exclusiveOwner = owner;
    d->exclusiveTable = table;
}

void Database::releaseExclusive(const Table* owner) {
    if (d->exclusiveOwner != owner) return;
    d->exclusiveOwner = nullptr;
    d->exclusiveTable.clear();
    if (!d->h) return;
    // The lock goes with the next access after leaving exclusive mode.
    sql::exec(d->h, QStringLiteral("PRAGMA locking_mode=NORMAL"));
    sql::scalarInt(d->h, QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

void Database::allowOpen(const Table* cursor, const QString& table) const {
    if (d->exclusiveOwner && d->exclusiveOwner != cursor && d->exclusiveTable == table)
        throw DbError(QStringLiteral("A(z) %1 táblát egy másik ablak kizárólagosan használja.").arg(table));
}

bool Database::isOpen() const {
    return d->h != nullptr;
}
QString Database::folder() const {
    return d->folder;
}
sqlite3* Database::handle() const {
    return d->h;
}

bool Database::exists(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(dbFile(folder)).isFile();
}

void Database::create(const QString& folder, const std::optional<QString>& initialOwner) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw DbError(QStringLiteral("Nem létező adatbázis mappa: %1").arg(folder));
    const QString file = dbFile(folder);
    const QString exists = QStringLiteral("A mappában már van adatbázis: %1").arg(folder);
    if (QFileInfo::exists(file)) throw DbError(exists);
    auto failed = [&](const QString& why) {
        return DbError(QStringLiteral("Az adatbázis nem hozható létre: %1\n%2").arg(file, why));
    };
    // Slow on purpose: hashed before any file or lock exists.
    const QString adminPassword = initialOwner ? JelszoHash(QStringLiteral("kelvoru")) : QString();
    removeAbandonedBuilds(folder);

    // Built whole under a name no program opens, then renamed: a create killed half way
    // leaves no velmora.db, only a build file the next create removes.
    const QString build = QDir(folder).filePath(
        buildPrefix() + QStringLiteral("%1-%2")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    sqlite3* h = nullptr;
    const int rc =
        sqlite3_open_v2(build.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(h);
        removeBuild(build);
        throw failed(msg);
    }
    try {
        configure(h);
        // One transaction: its lock tells a concurrent create that this build is alive.
        sql::exec(h, QStringLiteral("BEGIN IMMEDIATE"));
        for (const TableDef& t : schema())
            for (const QString& s : createStatements(t))
                sql::exec(h, s);
        sql::exec(h, QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
        if (initialOwner) insertInitialRows(h, *initialOwner, adminPassword);
        sql::exec(h, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_close(h);
        removeBuild(build);
        throw;
    }
    sqlite3_close(h); // every statement is finalised
    if (!syncToDisk(build)) {
        const int err = errno;
        removeBuild(build);
        throw failed(qt_error_string(err));
    }
    if (!renameNoReplace(build, file)) {
        const int err = errno;
        removeBuild(build);
        if (err == EEXIST) throw DbError(exists); // another program was quicker
        throw failed(qt_error_string(err));
    }
    syncToDisk(folder, O_DIRECTORY); // the new name itself; some network shares cannot, and need not
}

void Database::addInitialRows(const QString& ownerName) {
    const QString adminPassword = JelszoHash(QStringLiteral("kelvoru")); // slow: outside the lock
    Transaction tx(*this);
    insertInitialRows(d->h, ownerName, adminPassword);
    tx.commit();
    for (const char* t : {"beallit", "tulajdonos", "felhasznalo"})
        noteChange(QString::fromLatin1(t));
}

bool Database::hasOurLayout(const TableDef& t) const {
    if (!d->h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    return hasOurFields(d->h, t);
}

QStringList Database::tableNames() const {
    if (!d->h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    sql::Stmt st(d->h, QStringLiteral(
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                           "AND name NOT LIKE 'velmora\\_%' ESCAPE '\\' ORDER BY rowid"));
    QStringList out;
    while (st.step())
        out << st.columnText(0);
    return out;
}

QStringList Database::fieldNames(const QString& table) const {
    if (!d->h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    sql::Stmt st(d->h, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
    st.bindText(1, bareTableName(table));
    QStringList out;
    while (st.step())
        out << st.columnText(0);
    if (out.isEmpty()) throw DbError(QStringLiteral("A tábla nem létezik: %1").arg(table));
    return out;
}

void Database::snapshot(const QString& targetFile) const {
    if (!d->h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(targetFile.toUtf8().constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg =
            target ? QString::fromUtf8(sqlite3_errmsg(target)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(target);
        throw DbError(msg);
    }
    sqlite3_backup* b = sqlite3_backup_init(target, "main", d->h, "main");
    if (!b) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(target));
        sqlite3_close(target);
        throw DbError(msg);
    }
    // One step copies everything under one read lock: a consistent picture.
    rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        sqlite3_close(target);
        QFile::remove(targetFile);
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) throw DbError(sql::lockedMessage());
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_close(target);
}

void Database::exec(const QString& sqlText) {
    if (!d->h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    sql::exec(d->h, sqlText);
}

void Database::noteChange(const QString& table) {
    ++changeCounter_;
    emit tableChanged(bareTableName(table));
}

bool Database::inTransaction() const {
    return d->txDepth > 0;
}

Database::Transaction::Transaction(Database& db) : db_(db) {
    if (!db.d->h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    if (db.d->txDepth == 0) {
        // IMMEDIATE takes the write lock now, so two programs never both read and then both write.
        sql::exec(db.d->h, QStringLiteral("BEGIN IMMEDIATE"));
        owner_ = true;
    }
    ++db.d->txDepth;
}

Database::Transaction::~Transaction() {
    if (!done_) {
        --db_.d->txDepth;
        if (owner_ && db_.d->h && !sqlite3_get_autocommit(db_.d->h))
            sqlite3_exec(db_.d->h, "ROLLBACK", nullptr, nullptr, nullptr);
        // A rolled-back change may have been seen by cursors already.
        if (owner_) db_.noteChange(QString());
    }
}

void Database::Transaction::commit() {
    if (done_) return;
    if (owner_) sql::exec(db_.d->h, QStringLiteral("COMMIT"));
    done_ = true;
    --db_.d->txDepth;
}

} // namespace data
