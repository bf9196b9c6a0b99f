/*
 * Builds the sample databases the benchmarks share and reuses them across runs, adding the search
 * index to older ones. It also opens bare SQLite connections that carry the data layer's SQL
 * functions, opens the document list in a chosen order, and reads this process's memory use from
 * /proc/self/status.
 */
#include "benchdb.h"

#include "data/collation.h"
#include "data/database.h"
#include "data/sample.h"
#include "data/textindex.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace bench {

void generate(const QString& folder, int documents, unsigned seed) {
    if (!QDir().mkpath(folder)) throw data::DbError(QStringLiteral("Cannot create folder %1").arg(folder));
    data::Database::create(folder, QStringLiteral("Minta Iroda Kft."));
    data::Database db;
    db.open(folder);
    data::fillSampleOffice(db, documents, seed);
    db.close();
}

QString sharedDatabase(int documents) {
    const QString root = QStringLiteral("/tmp/velmora-bench");
    const QString folder = root + QLatin1Char('/') + QString::number(documents);
    if (data::Database::exists(folder)) {
        // A database generated before the search's full-text index gets it once, in steps.
        data::Database db;
        db.open(folder);
        if (!data::keresoIndexKesz(db)) {
            std::fprintf(stderr, "building the search index of %s ...\n", qPrintable(folder));
            data::keresoIndexEpit(db);
        }
        return folder;
    }
    // Built beside and renamed when complete, so an interrupted run never leaves half a database.
    const QString partial = folder + QStringLiteral(".partial");
    // Clears any leftover of an interrupted earlier run first, since generating fails when the
    // folder already holds a database.
    QDir(partial).removeRecursively();
    std::fprintf(stderr, "generating %d documents into %s ...\n", documents, qPrintable(folder));
    QElapsedTimer timer;
    timer.start();
    generate(partial, documents);
    if (!QDir().rename(partial, folder))
        throw data::DbError(QStringLiteral("Cannot rename %1 to %2").arg(partial, folder));
    std::fprintf(stderr, "generated in %.1f s\n", double(timer.elapsed()) / 1000.0);
    return folder;
}

sqlite3* openRaw(const QString& folder) {
    const QByteArray path = QDir(folder).filePath(QString::fromLatin1(data::Database::kFileName)).toUtf8();
    sqlite3* db = nullptr;
    // On failure the handle may still be set, so the message is copied into a std::string before
    // sqlite3_close frees it, and only then thrown.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(msg);
    }
    // The data layer's own collation, so the baseline runs on the very same indexes.
    data::hu::registerSqlFunctions(db);
    return db;
}

List::List(const QString& folder, const QString& order) {
    db.open(folder);
    t = std::make_unique<data::Table>(db, QStringLiteral("doksi.DB"));
    // The order is set before open(), so the table opens already sorted.
    t->setIndexFieldNames(order);
    t->open();
}

namespace {
// Takes the first token after the key, which is in kB, and divides it by 1024: "VmRSS:   204800
// kB" gives 200. Gives 0 when the file cannot be read or has no such line.
double statusMb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
} // namespace

double rssMb() {
    return statusMb("VmRSS:");
}
// VmHWM is the high-water mark of resident memory.
double peakRssMb() {
    return statusMb("VmHWM:");
}

} // namespace bench
