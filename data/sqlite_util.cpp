/*
 * Wraps the SQLite C API for the rest of data/ so that every failure becomes a DbError carrying
 * either the lock message or the engine's text. Stmt owns one prepared statement: it finalises it
 * on destruction or move, and resets it when a run completes or fails. exec and scalarInt build on
 * Stmt for one-off SQL. ReadTransaction starts a BEGIN only on a connection in autocommit mode,
 * and fileChangeCounter reads the header counter under such a transaction.
 */
#include "sqlite_util.h"

#include <QDate>
#include <QRegularExpression>

namespace data::sql {

namespace {

// The engine's own text, in Hungarian where a user can provoke it with ordinary input (a long
// filter, a generated statement); other texts stay as the engine wrote them.
QString engineText(const QString& text) {
    // Compiled once and anchored at both ends, so only the whole message is translated; "maximum
    // depth 1000" yields "legfeljebb 1000 mélység".
    static const QRegularExpression tooDeep(
        QStringLiteral("^Expression tree is too large \\(maximum depth (\\d+)\\)$"));
    const QRegularExpressionMatch m = tooDeep.match(text);
    if (m.hasMatch())
        return QStringLiteral("A kifejezés túl bonyolult (legfeljebb %1 mélység).").arg(m.captured(1));
    return text;
}

} // namespace

QString lockedMessage() {
    return QStringLiteral("Az adatbázist egy másik program zárolja, próbálja újra később.");
}

void fail(sqlite3* db, int rc) {
    fail(db, rc, QString());
}

void fail(sqlite3* db, int rc, const QString& prefix) {
    // Extended codes keep the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT (517) masks to
    // SQLITE_BUSY (5).
    const int primary = rc & 0xff;
    QString text;
    if (primary == SQLITE_BUSY)
        text = lockedMessage();
    else if (db)
        text = engineText(QString::fromUtf8(sqlite3_errmsg(db)));
    else
        text = QString::fromUtf8(sqlite3_errstr(rc));
    throw DbError(prefix.isEmpty() ? text : prefix + text);
}

bool isIntegral(const QVariant& v) {
    // Bool is not listed, so bindVariant binds it through its own case as 0 or 1.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString quoteId(const QString& name) {
    QString s = name;
    // Embedded quotes are doubled: a"b becomes "a""b".
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString quoteText(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

std::optional<quint32> fileChangeCounter(sqlite3* h) {
    // In autocommit mode no transaction spans the caller's statements, so the counter could move
    // between them.
    if (sqlite3_get_autocommit(h)) return std::nullopt; // no read transaction to hold it still
    if (sqlite3_txn_state(h, nullptr) == SQLITE_TXN_WRITE) return std::nullopt;
    // The transaction takes the shared lock at its first read.
    scalarInt(h, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM sqlite_schema LIMIT 1)"));
    sqlite3_file* f = nullptr;
    // A null pMethods means the file is not open, and there is nothing to read.
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return std::nullopt;
    // The database header: bytes 18 and 19 are the read and write format versions, and bytes 24 to
    // 27 are the change counter.
    unsigned char b[28];
    if (f->pMethods->xRead(f, b, int(sizeof b), 0) != SQLITE_OK) return std::nullopt;
    // Read and write versions 2: WAL mode.
    if (b[18] != 1 || b[19] != 1) return std::nullopt;
    // Big-endian, so the bytes 00 00 01 02 give 258.
    return quint32(b[24]) << 24 | quint32(b[25]) << 16 | quint32(b[26]) << 8 | quint32(b[27]);
}

ReadTransaction::ReadTransaction(sqlite3* db) {
    // h_ is set only when this guard began the transaction; otherwise the destructor leaves the
    // connection alone.
    if (db && sqlite3_get_autocommit(db) && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
        h_ = db;
}

ReadTransaction::~ReadTransaction() {
    // Skips COMMIT when the transaction has already ended on the connection.
    if (h_ && !sqlite3_get_autocommit(h_)) sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr);
}

Stmt::Stmt(sqlite3* db, const QString& sql) {
    prepare(db, sql.toUtf8());
}

Stmt::~Stmt() {
    finalize();
}

Stmt::Stmt(Stmt&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // The moved-from object keeps db_ but loses stmt_, so its destructor finalises nothing.
    other.stmt_ = nullptr;
}

Stmt& Stmt::operator=(Stmt&& other) noexcept {
    if (this != &other) {
        finalize();
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

void Stmt::prepare(sqlite3* db, const QByteArray& sql, QByteArray* tail) {
    finalize();
    db_ = db;
    const char* rest = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt_, &rest);
    if (rc != SQLITE_OK) {
        // Cleared first so that no half-made handle is left when fail throws.
        stmt_ = nullptr;
        fail(db, rc);
    }
    // rest points into sql's buffer, so the remainder is copied out; it is empty when nothing
    // follows.
    if (tail) *tail = rest ? QByteArray(rest) : QByteArray();
}

void Stmt::finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

void Stmt::bindNull(int i) {
    sqlite3_bind_null(stmt_, i);
}
void Stmt::bindInt(int i, qint64 v) {
    sqlite3_bind_int64(stmt_, i, v);
}

void Stmt::bindText(int i, const QString& v) {
    bindText(i, v.toUtf8());
}

void Stmt::bindText(int i, const QByteArray& utf8) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 may be a temporary built from a
    // QString.
    sqlite3_bind_text(stmt_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Stmt::bindVariant(int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        bindNull(i);
        return;
    }
    if (isIntegral(v)) {
        bindInt(i, v.toLongLong());
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        bindInt(i, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt_, i, v.toDouble());
        break;
    case QMetaType::QDate:
        bindText(i, v.toDate().toString(Qt::ISODate));
        break;
    case QMetaType::QDateTime:
        // Only the date part is stored; the time is dropped.
        bindText(i, v.toDateTime().date().toString(Qt::ISODate));
        break;
    default:
        bindText(i, v.toString());
    }
}

int Stmt::paramCount() const {
    return sqlite3_bind_parameter_count(stmt_);
}

bool Stmt::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        // The reset at the end of a run releases the statement's read lock.
        sqlite3_reset(stmt_);
        return false;
    }
    // The error text belongs to the connection; read it before the reset clears it.
    const QString text = engineText(QString::fromUtf8(sqlite3_errmsg(db_)));
    sqlite3_reset(stmt_);
    if ((rc & 0xff) == SQLITE_BUSY) throw DbError(lockedMessage());
    throw DbError(text);
}

void Stmt::run() {
    while (step()) {
    }
}

void Stmt::reset() {
    if (stmt_) sqlite3_reset(stmt_);
}

int Stmt::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString Stmt::columnText(int c) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    const int n = sqlite3_column_bytes(stmt_, c);
    // A NULL column gives a null pointer, which comes back as a null QString.
    return p ? QString::fromUtf8(p, n) : QString();
}

const char* Stmt::columnUtf8(int c, int* len) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
    *len = sqlite3_column_bytes(stmt_, c);
    return p;
}

QVariant Stmt::columnVariant(int c) const {
    switch (columnType(c)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qint64(columnInt(c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, c));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, c)),
                                   sqlite3_column_bytes(stmt_, c)));
    default:
        return QVariant(columnText(c));
    }
}

void exec(sqlite3* db, const QString& sql) {
    QByteArray rest = sql.toUtf8();
    // Each prepare consumes one statement and hands back the rest of the text, until only
    // whitespace remains.
    while (!rest.trimmed().isEmpty()) {
        Stmt st;
        QByteArray tail;
        st.prepare(db, rest, &tail);
        if (st.isValid()) st.run(); // comments alone give no statement
        rest = tail;
    }
}

qint64 scalarInt(sqlite3* db, const QString& sql) {
    Stmt st(db, sql);
    qint64 v = 0;
    if (st.step()) {
        v = st.columnInt(0);
        // Reset after the first row so the statement holds no lock. With no row, step has already
        // reset it and 0 is returned.
        st.reset();
    }
    return v;
}

} // namespace data::sql
