#pragma once

// Thin RAII helpers over the SQLite C API, private to data/.

#include "dberror.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <sqlite3.h>

namespace data::sql {

// Message shown when another program holds the lock longer than the busy timeout.
QString lockedMessage();

// Throws the DbError that belongs to `rc` on `db`: the lock message for a busy or locked
// database, the engine's own text otherwise (a too deep expression told in Hungarian).
[[noreturn]] void fail(sqlite3* db, int rc);
[[noreturn]] void fail(sqlite3* db, int rc, const QString& prefix);

// True for the integer kinds a QVariant can hold (bool not included).
bool isIntegral(const QVariant& v);

// Double-quoted SQL identifier.
QString quoteId(const QString& name);
// Single-quoted SQL text literal.
QString quoteText(const QString& text);

// A read transaction for the guard's lifetime when the connection has none open: reads that
// span many statements see one state of the file under one shared lock. COMMIT at the end.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3* db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* h_ = nullptr;
};

// The file's change counter, which every writer in rollback-journal mode moves at commit before
// it lets readers in again; read from the file itself under `h`'s read transaction. None outside
// a transaction, in WAL mode (the counter may stand still) or while `h` itself is writing (it
// already sees rows the counter does not tell of).
std::optional<quint32> fileChangeCounter(sqlite3* h);

// A prepared statement; finalised on destruction, reset after every completed run so it
// never keeps a read lock.
class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, const QString& sql);
    ~Stmt();
    Stmt(Stmt&& other) noexcept;
    Stmt& operator=(Stmt&& other) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Prepares `sql`; `tail` receives any text left after the first statement.
    void prepare(sqlite3* db, const QByteArray& sql, QByteArray* tail = nullptr);
    bool isValid() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    void finalize();

    // Binding, 1-based like SQLite.
    void bindNull(int i);
    void bindInt(int i, qint64 v);
    void bindText(int i, const QString& v);
    void bindText(int i, const QByteArray& utf8);
    // null, integer types and QDate (ISO text) and text; other types as text.
    void bindVariant(int i, const QVariant& v);
    int paramCount() const;

    // Steps once: true while a row is available, false when done (then the statement is
    // reset). Errors reset the statement and throw.
    bool step();
    // Runs to completion, ignoring rows.
    void run();
    void reset();

    int columnCount() const;
    int columnType(int c) const { return sqlite3_column_type(stmt_, c); }
    bool isNull(int c) const { return columnType(c) == SQLITE_NULL; }
    qint64 columnInt(int c) const { return sqlite3_column_int64(stmt_, c); }
    QString columnText(int c) const;
    // Raw UTF-8 bytes of a text column (valid until the next step).
    const char* columnUtf8(int c, int* len) const;
    // null, qint64, double or QString, as stored.
    QVariant columnVariant(int c) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs one or more statements without parameters.
void exec(sqlite3* db, const QString& sql);
// First column of the first row as an integer (0 when no row).
qint64 scalarInt(sqlite3* db, const QString& sql);

} // namespace data::sql
