/*
 * Tests the folder archiver end to end: packFolder zips a data folder with a consistent database
 * snapshot, restoreArchive unpacks an archive into a new folder, and safeEntryPath normalizes
 * entry names. Each test builds its input with the local helpers, makes the public call, and reads
 * the result back through libzip or a read-only SQLite connection. The progress callback in
 * ArchiveControl is used both to check that progress never goes backwards and to inject a stop, a
 * file removal or a hang at a chosen point. The failure tests check that an older archive of the
 * same name survives and that no partial file or created folder is left behind.
 */
#include "data/archive.h"
#include "data/collation.h"
#include "dbhelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <zip.h>

using namespace testing_support;
using namespace dbtest;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    // Creates any missing parent folders first, so a nested path such as "Csatolt/2024/..." can be
    // written in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE returns only from this helper, not from the calling test, so the test goes on
    // and fails at a later comparison.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A missing file reads as an empty array, so a comparison against expected content fails
    // instead of crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Entry name -> contents, read back through libzip (which checks every CRC); folders map to
// "<dir>". Fails the test on any read error.
QMap<QString, QByteArray> readZip(const QString& file, bool* allDeflated = nullptr) {
    QMap<QString, QByteArray> out;
    int err = 0;
    // ZIP_CHECKCONS makes libzip cross-check the archive's directory structures, so a truncated or
    // inconsistent file is rejected here.
    zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    EXPECT_NE(za, nullptr) << "zip_open error " << err;
    if (!za) return out;
    // The flag starts true and is cleared by any file entry not stored with deflate; folder
    // entries are skipped because they carry no data.
    if (allDeflated) *allDeflated = true;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith('/')) {
            out[name] = "<dir>";
            continue;
        }
        if (allDeflated && st.comp_method != ZIP_CM_DEFLATE) *allDeflated = false;
        zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        QByteArray data;
        char buf[65536];
        zip_int64_t n;
        // Reads in 64 KiB chunks until zip_fread returns 0 at the end or -1 on an error, such as a
        // CRC mismatch; a nonzero n is reported below.
        while ((n = zip_fread(zf, buf, sizeof buf)) > 0)
            data.append(buf, int(n));
        EXPECT_EQ(n, 0) << name.toStdString() << ": " << zip_file_strerror(zf);
        zip_fclose(zf);
        out[name] = data;
    }
    // The archive is open read-only, so it is closed without writing anything.
    zip_discard(za);
    return out;
}

// Builds a ZIP of the given entries as they stand (names unchecked).
void makeZip(const QString& file, const QList<QPair<QByteArray, QByteArray>>& entries) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries) {
        // libzip takes ownership of this buffer (the last argument, 1) and frees it. At least one
        // byte is allocated so that an empty entry still gets a real pointer.
        auto* copy = static_cast<char*>(malloc(size_t(std::max<qsizetype>(1, data.size()))));
        memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* s = zip_source_buffer(za, copy, zip_uint64_t(data.size()), 1);
        // With ZIP_FL_OVERWRITE, a later entry of the same name replaces the earlier one instead
        // of failing.
        ASSERT_GE(zip_file_add(za, name.constData(), s, ZIP_FL_OVERWRITE), 0);
    }
    // libzip writes the archive to disk only here, when it is closed.
    ASSERT_EQ(zip_close(za), 0);
}

// Bytes with matches across every block edge: a random 10 000-byte pattern repeated with
// small changes, so a block primed with the wrong window would unpack to wrong bytes.
QByteArray patterned(qint64 size, quint32 seed) {
    QRandomGenerator g(seed);
    // The seed fixes every byte, so a test can regenerate the same content to compare against.
    QByteArray pattern(10000, Qt::Uninitialized);
    for (char& c : pattern)
        c = char(g.bounded(256));
    QByteArray out;
    out.reserve(size);
    while (out.size() < size) {
        // Each round changes one random byte before appending, so the copies differ slightly. For
        // example, size 25 000 gives two full 10 000-byte copies and a final 5000-byte slice.
        pattern[int(g.bounded(pattern.size()))] = char(g.bounded(256));
        out.append(pattern.left(int(std::min<qint64>(pattern.size(), size - out.size()))));
    }
    return out;
}

qint64 count(sqlite3* h, const char* table) {
    // The table name is spliced into the SQL text, so only literal table names from these tests
    // should be passed.
    return scalar(h, QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
}

// Opens `file` read-only with our functions; the caller closes it.
sqlite3* openCopy(const QString& file) {
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Registers the project's SQL functions on this connection as well, so queries and the
    // integrity check on the copy run with them available.
    data::hu::registerSqlFunctions(h);
    return h;
}

} // namespace

TEST(Archive, EveryFileOfTheFolderUnderItsRelativePathDatabaseAsASnapshot) {
    TempDatabase tdb(true);
    const QString f = tdb.folder();
    // Two rows give a count to check later in the extracted snapshot.
    run(tdb.db(), "INSERT INTO tipus (tipus_nev) VALUES ('szerződés'), ('számla')");
    // Covers nested folders, an empty file, a hidden file, a read-only file, and a 700 KiB file
    // that spans several blocks.
    const QMap<QString, QByteArray> files = {
        {"Csatolt/2024/levél.txt", "első melléklet"},
        {"Csatolt/üres.bin", ""},
        {".rejtett", "hidden"},
        {"csakolvashato.txt", "read-only"},
        {"nagy.bin", patterned(700 * 1024, 7)},
    };
    for (auto it = files.begin(); it != files.end(); ++it)
        writeFile(QDir(f).filePath(it.key()), it.value());
    // Mode 0444 checks that a file without write permission is still read and archived.
    chmod(QFile::encodeName(QDir(f).filePath("csakolvashato.txt")).constData(), 0444);
    // An empty folder chain must still appear in the archive as folder entries.
    QDir(f).mkpath("Ures/mappa");
    // A shared-memory companion file next to the database, which must be left out of the archive.
    writeFile(QDir(f).filePath("velmora.db-shm"), "left out");

    TempFolder out;
    const QString zipFile = out.sub("a.zip");
    qint64 lastDone = -1, lastTotal = -1;
    data::ArchiveControl c;
    // Progress must never decrease, and its last call must report done equal to total.
    c.progress = [&](qint64 d, qint64 t) {
        EXPECT_GE(d, lastDone);
        lastDone = d;
        lastTotal = t;
    };
    data::packFolder(f, zipFile, c);
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_GT(lastTotal, 0);

    bool deflated = false;
    const QMap<QString, QByteArray> got = readZip(zipFile, &deflated);
    EXPECT_TRUE(deflated);
    QStringList expected = files.keys();
    // The database is stored under its plain name as a snapshot, and each folder gets its own
    // entry with a trailing slash.
    expected << "velmora.db"
             << "Csatolt/"
             << "Csatolt/2024/"
             << "Ures/"
             << "Ures/mappa/";
    expected.sort();
    EXPECT_EQ(got.keys(), expected); // no lock file, no journal companions
    for (auto it = files.begin(); it != files.end(); ++it)
        EXPECT_EQ(got.value(it.key()), it.value()) << it.key().toStdString();
    // Nothing else was left beside the archive.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.zip"});

    // The snapshot is written out and opened as a standalone database to prove it is whole.
    writeFile(out.sub("copy.db"), got.value("velmora.db"));
    sqlite3* h = openCopy(out.sub("copy.db"));
    EXPECT_EQ(scalar(h, "PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(count(h, "tipus"), 2);
    sqlite3_close(h);
}

TEST(Archive, BlocksSideBySideGiveTheExactBytesAtEverySizeAndThreadCount) {
    TempFolder in, out;
    const qint64 block = 256 * 1024;
    // The sizes sit on and around the 256 KiB block edge, plus zero and one byte. For example, 3 *
    // block + 17 = 786 449 bytes fills three blocks and leaves a 17-byte tail.
    const QList<qint64> sizes = {0, 1, block - 1, block, block + 1, 3 * block + 17, 12 * block};
    for (qint64 s : sizes)
        writeFile(in.sub(QString("f%1").arg(s)), patterned(s, quint32(s)));
    // One thread and three threads must produce identical entry contents.
    for (int threads : {1, 3}) {
        data::ArchiveControl c;
        c.threads = threads;
        const QString z = out.sub(QString("t%1.zip").arg(threads));
        data::packFolder(in.path(), z, c);
        const auto got = readZip(z);
        // There are no folder entries here because the input folder is flat.
        ASSERT_EQ(got.size(), sizes.size());
        for (qint64 s : sizes)
            EXPECT_EQ(got.value(QString("f%1").arg(s)), patterned(s, quint32(s))) << s;
    }
    // Level 9 with the window carried over: the repeated pattern packs to a small fraction.
    EXPECT_LT(QFileInfo(out.sub("t3.zip")).size(), 12 * block / 4);
}

TEST(Archive, SnapshotIsWholeWhileAnotherConnectionWritesInALoop) {
    TempDatabase tdb(true);
    // Enough pages (32 MB) that the copy takes several steps, between which the writer commits.
    run(tdb.db(), "CREATE TABLE ballaszt (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                  "WHERE i < 32) INSERT INTO ballaszt SELECT zeroblob(1048576) FROM n");
    run(tdb.db(), "INSERT INTO ugyfel (ugyfel_nev) VALUES ('egy'), ('kettő')");
    // Closes the test's own connection, so that only the writer thread and the archiver use the
    // file.
    tdb.db().close();

    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    std::thread writer([&] {
        // The writer opens its own Database inside the thread rather than sharing tdb's
        // connection.
        data::Database w;
        w.open(tdb.folder());
        // Each commit adds one row to each of two tables: a torn copy would show unequal counts.
        while (!stop) {
            try {
                w.exec("BEGIN IMMEDIATE; INSERT INTO tipus (tipus_nev) VALUES ('t'); "
                       "INSERT INTO terulet (terulet_nev) VALUES ('t'); COMMIT");
                ++commits;
            } catch (const data::DbError&) {
                // If a statement throws, the transaction may still be open. ROLLBACK ends it so
                // that the next BEGIN IMMEDIATE is not nested inside it.
                sqlite3_exec(w.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
    });
    // Waits for 20 commits, so the snapshot starts while writes are under way.
    while (commits < 20)
        std::this_thread::yield();
    TempFolder out;
    QString error;
    try {
        // The error is stored instead of thrown, so the writer is still stopped and joined before
        // the assertion.
        data::packFolder(tdb.folder(), out.sub("elo.zip"));
    } catch (const data::DbError& e) {
        error = e.message();
    }
    const int before = commits;
    // Lets 20 more commits land after the archive is done, unless packing failed.
    while (error.isEmpty() && commits < before + 20)
        std::this_thread::yield(); // the writer goes on afterwards
    stop = true;
    writer.join();
    ASSERT_EQ(error, QString());

    writeFile(out.sub("copy.db"), readZip(out.sub("elo.zip")).value("velmora.db"));
    sqlite3* h = openCopy(out.sub("copy.db"));
    EXPECT_EQ(scalar(h, "PRAGMA integrity_check").toString(), "ok");
    const qint64 tipus = count(h, "tipus");
    EXPECT_EQ(tipus, count(h, "terulet"));
    // At least the 20 commits made before packing began are in the copy.
    EXPECT_GE(tipus, 20);
    // Fewer rows than the final commit total shows the copy holds one earlier point in time, not
    // the end state.
    EXPECT_LT(tipus, commits.load());
    EXPECT_EQ(count(h, "ugyfel"), 2);
    sqlite3_close(h);
}

TEST(Archive, StopOrFailureLeavesNoArchiveAndKeepsTheOlderOne) {
    TempDatabase tdb(true);
    writeFile(QDir(tdb.folder()).filePath("zz/utolso.txt"), patterned(600 * 1024, 3));
    TempFolder out;
    const QString zipFile = out.sub("20240101.zip");
    // A placeholder holding the name of an earlier archive; every failed run must leave it
    // untouched.
    writeFile(zipFile, "older archive");

    struct Case {
        const char* name;
        bool stop; // else the last file vanishes before it is read
    };
    for (const Case& k : {Case{"stop", true}, Case{"failure", false}}) {
        SCOPED_TRACE(k.name);
        std::atomic<bool> stopFlag{false};
        data::ArchiveControl c;
        c.stop = &stopFlag;
        c.progress = [&](qint64 done, qint64) {
            // The first call reports 0 before any data has been read. Acting only after real
            // progress puts the stop or the removal in the middle of the run.
            if (done == 0) return;
            if (k.stop)
                stopFlag = true;
            else
                QFile::remove(QDir(tdb.folder()).filePath("zz/utolso.txt"));
        };
        try {
            data::packFolder(tdb.folder(), zipFile, c);
            ADD_FAILURE() << "no error";
        } catch (const data::ArchiveStopped&) {
            EXPECT_TRUE(k.stop);
        } catch (const data::DbError& e) {
            EXPECT_FALSE(k.stop);
            EXPECT_TRUE(e.message().contains("utolso.txt")) << e.message().toStdString();
        }
        EXPECT_EQ(readFile(zipFile), "older archive");
        // No temporary or partial file may remain next to the target.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"20240101.zip"});
    }
    // A missing folder and an empty one are refused with their reason.
    TempFolder empty;
    // The first path does not exist, and the second exists but is empty; both must be refused.
    for (const QString& folder : {empty.sub("nincs"), empty.path()}) {
        try {
            data::packFolder(folder, zipFile);
            ADD_FAILURE() << "no error";
        } catch (const data::DbError& e) {
            EXPECT_TRUE(e.message().contains(folder)) << e.message().toStdString();
        }
        EXPECT_EQ(readFile(zipFile), "older archive");
    }
}

TEST(Archive, RestoreBringsADeletedDocumentBackInANewFolder) {
    TempDatabase tdb(true);
    run(tdb.db(),
        "INSERT INTO doksi (doksi_id, tema, dat_be) VALUES ('V-1', 'bérleti szerződés', '2024-03-01')");
    writeFile(QDir(tdb.folder()).filePath("Csatolt/a.txt"), "melléklet");
    TempFolder out;
    data::packFolder(tdb.folder(), out.sub("a.zip"));
    // Deleting the row after archiving means only the archive still holds it.
    run(tdb.db(), "DELETE FROM doksi WHERE doksi_id = 'V-1'");

    // A nested target that does not exist yet; restoreArchive has to create it.
    const QString target = out.sub("uj/visszaallitott");
    qint64 done = 0, total = -1;
    data::ArchiveControl c;
    c.progress = [&](qint64 d, qint64 t) { done = d, total = t; };
    data::restoreArchive(out.sub("a.zip"), target, c);
    EXPECT_EQ(done, total);
    EXPECT_EQ(readFile(QDir(target).filePath("Csatolt/a.txt")), "melléklet");
    data::Database db;
    db.open(target);
    EXPECT_EQ(scalar(db.handle(), "SELECT tema FROM doksi WHERE doksi_id = 'V-1'").toString(),
              "bérleti szerződés");
    // The search index came along too.
    EXPECT_EQ(scalar(db.handle(),
                     "SELECT count(*) FROM velmora_doksi_kereso WHERE velmora_doksi_kereso MATCH "
                     "'\"SZERZ\"'")
                  .toInt(),
              1);
}

TEST(Archive, RestoreRefusesAndLeavesNothingBehind) {
    TempDatabase source(true);
    TempFolder out;
    data::packFolder(source.folder(), out.sub("jo.zip"));
    // The good snapshot bytes, reused below to build the bad archives.
    const QByteArray db = readZip(out.sub("jo.zip")).value("velmora.db");

    // A database of someone else: a sound SQLite file without our tables.
    {
        sqlite3* h = nullptr;
        // A fresh SQLite file with one unrelated table.
        sqlite3_open(out.sub("idegen.db").toUtf8().constData(), &h);
        run(h, "CREATE TABLE x (a); INSERT INTO x VALUES (1)");
        sqlite3_close(h);
    }
    QByteArray damaged = db;
    // Changes the byte at each multiple of 4096 except 0. For a 40 960-byte file that is nine
    // bytes, from 4096 to 36 864, leaving the first page intact so the file still opens.
    for (int i = 4096; i < damaged.size(); i += 4096)
        damaged[i] = char(0x5a); // every page header but the first
    QByteArray cut = readFile(out.sub("jo.zip"));
    // Dropping the second half removes the end of the ZIP, where its central directory sits, so
    // the archive cannot be opened.
    cut.chop(cut.size() / 2);
    writeFile(out.sub("csonka.zip"), cut);

    struct Case {
        const char* name;
        QList<QPair<QByteArray, QByteArray>> entries; // empty: use csonka.zip
        const char* message;
    };
    // Each case pairs a bad archive with a fragment that its error message must contain.
    const QList<Case> cases = {
        {"climbs out", {{"a.txt", "a"}, {"../kint.txt", "x"}, {"velmora.db", db}}, "tiltott"},
        {"absolute", {{"/tmp/kint.txt", "x"}, {"velmora.db", db}}, "tiltott"},
        {"no database", {{"a.txt", "a"}}, "nem tartalmaz"},
        {"damaged database", {{"sub/a.txt", "a"}, {"velmora.db", damaged}}, "sérült"},
        {"not a database", {{"velmora.db", "nem adatbázis"}}, "sérült"},
        {"not ours", {{"velmora.db", readFile(out.sub("idegen.db"))}}, "nem Velmora"},
        {"truncated archive", {}, "nem olvasható"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Cases with entries rebuild rossz.zip each time, overwriting the previous one; the case
        // without entries uses the truncated file.
        const QString zipFile = k.entries.isEmpty() ? out.sub("csonka.zip") : out.sub("rossz.zip");
        if (!k.entries.isEmpty()) makeZip(zipFile, k.entries);
        // The parent "cel" does not exist beforehand, so the check below proves restoreArchive
        // removes the folders it created.
        const QString target = out.sub("cel/uj");
        try {
            // `{}` passes a default ArchiveControl, with no progress callback and no stop flag.
            data::restoreArchive(zipFile, target, {});
            ADD_FAILURE() << "no error";
        } catch (const data::DbError& e) {
            EXPECT_TRUE(e.message().contains(k.message)) << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(out.sub("cel"))); // the folders it made are gone too
        EXPECT_FALSE(QFileInfo::exists(out.sub("kint.txt")));
    }

    // An existing folder keeps what it held; a folder with a database is refused outright.
    writeFile(out.sub("van/sajat.txt"), "sajat");
    // The first entry collides with a file already in the target folder.
    makeZip(out.sub("rossz.zip"), {{"sajat.txt", "felülírná"}, {"velmora.db", db}});
    EXPECT_THROW(data::restoreArchive(out.sub("rossz.zip"), out.sub("van"), {}), data::DbError);
    EXPECT_EQ(QDir(out.sub("van")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"sajat.txt"});
    EXPECT_EQ(readFile(out.sub("van/sajat.txt")), "sajat");
    try {
        // The source folder already holds a database, so a restore there must be refused.
        data::restoreArchive(out.sub("jo.zip"), source.folder(), {});
        ADD_FAILURE() << "no error";
    } catch (const data::DbError& e) {
        EXPECT_TRUE(e.message().contains("már van adatbázis")) << e.message().toStdString();
    }
}

TEST(Archive, EntryNamesThatLeaveTheFolderAreRefused) {
    // Each pair holds an input name and its expected normalized path, where empty means refused.
    // Backslashes become slashes and "." and empty segments drop out. A ".." that climbs out, a
    // leading slash or backslash, or a drive letter gives an empty result. "a..b" is kept because
    // ".." counts only as a whole segment.
    const QList<QPair<QString, QString>> cases = {
        {"a.txt", "a.txt"},
        {"Csatolt/b.txt", "Csatolt/b.txt"},
        {"Csatolt\\b.txt", "Csatolt/b.txt"},
        {"./a//b.txt", "a/b.txt"},
        {"dir/", "dir/"},
        {"a..b/c", "a..b/c"},
        {"../a.txt", ""},
        {"a/../../b", ""},
        {"..\\a.txt", ""},
        {"/etc/passwd", ""},
        {"\\share\\x", ""},
        {"C:/x.txt", ""},
        {"c:x.txt", ""},
        {"", ""},
        {"./", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(data::safeEntryPath(name), expected) << name.toStdString();
}

TEST(Archive, AKilledProgramLeavesNoArchiveAndItsSnapshotIsClearedNextTime) {
    TempDatabase tdb(true);
    writeFile(QDir(tdb.folder()).filePath("zz.bin"), patterned(1 << 20, 5));
    // The child hangs in the snapshot phase at the first progress step, or in the compression
    // phase once progress passes the database's size.
    const qint64 dbSize = QFileInfo(QDir(tdb.folder()).filePath("velmora.db")).size();
    TempFolder out;
    const QString zipFile = out.sub("regi.zip");
    writeFile(zipFile, "older archive");
    // The marker sits beside the output folder rather than inside it, so it never appears in the
    // listing of leftovers.
    const QString marker = out.sub("../" + QFileInfo(out.path()).fileName() + ".jel");

    struct Case {
        const char* name;
        bool whileCopying; // else while compressing
    };
    for (const Case& k : {Case{"snapshot", true}, Case{"compression", false}}) {
        SCOPED_TRACE(k.name);
        QFile::remove(marker);
        // A forked child runs the archiver, so it can be killed with SIGKILL mid-run without any
        // of its cleanup code running.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            data::ArchiveControl c;
            c.progress = [&](qint64 done, qint64) {
                if (k.whileCopying ? done > 0 : done > dbSize) {
                    ::close(::open(QFile::encodeName(marker).constData(), O_CREAT | O_WRONLY, 0644));
                    for (;;)
                        ::pause();
                }
            };
            try {
                data::packFolder(tdb.folder(), zipFile, c);
            } catch (...) {
            }
            // _exit leaves without running atexit handlers or static destructors, so the child
            // skips the test framework's shutdown.
            _exit(0);
        }
        // Polls up to 1000 × 10 ms, about ten seconds, for the marker.
        for (int i = 0; i < 1000 && !QFileInfo::exists(marker); ++i)
            QThread::msleep(10);
        EXPECT_TRUE(QFileInfo::exists(marker));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        EXPECT_EQ(readFile(zipFile), "older archive");
        const QStringList left =
            QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (k.whileCopying) { // only the snapshot being copied, which the next archive clears
            // The older archive plus one leftover snapshot file.
            ASSERT_EQ(left.size(), 2);
            EXPECT_TRUE(left.join(' ').contains(".velmora-pillanatkep-")) << left.join(' ').toStdString();
        } else {
            EXPECT_EQ(left, QStringList{"regi.zip"});
        }
    }
    QFile::remove(marker);
    // A new run must remove the leftover snapshot, leaving only the two archives.
    data::packFolder(tdb.folder(), out.sub("uj.zip"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"regi.zip", "uj.zip"}));
}
