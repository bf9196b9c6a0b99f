#pragma once

#include "dberror.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct sqlite3;

namespace data {

// One database folder: the SQLite file velmora.db inside it, holding all tables.
class Cursor;
class OrderRanks;
class Table;
struct TableDef;

class Database : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "velmora.db";

    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    // Opens the database of `folder`. Fails with DbError when the folder is missing
    // or holds no database.
    void open(const QString& folder);
    // Closes every table and query opened on this database, then the connection, so that no
    // file of the folder stays open. The cursors can be opened again after open().
    void close();
    bool isOpen() const;
    QString folder() const;

    // True when `folder` holds a database file.
    static bool exists(const QString& folder);
    // Creates a new database (all tables and indexes) in an existing folder; with an owner
    // (an empty name too) it also holds the rows of addInitialRows. All or nothing: it is
    // built under a temporary name and renamed into place when complete. Fails when the
    // folder is missing or already holds a database.
    static void create(const QString& folder, const std::optional<QString>& initialOwner = std::nullopt);
    // Adds the rows every new database starts with: beallit (vanbelep "N"), an owner
    // row and the administrator user.
    void addInitialRows(const QString& ownerName);

    QStringList tableNames() const;                     // bare names
    QStringList fieldNames(const QString& table) const; // stored order
    // The file's table has exactly our fields in our order (not an older layout).
    bool hasOurLayout(const TableDef& t) const;

    // Consistent copy of the whole database into `targetFile` (backup API).
    void snapshot(const QString& targetFile) const;

    // Runs one statement with no parameters and no result (own use, not user SQL).
    void exec(const QString& sql);

    // Bumped by every change made through this connection; cursors use it to notice
    // that rows they cached may be stale.
    quint64 changeCounter() const { return changeCounter_; }
    void noteChange(const QString& table);

    sqlite3* handle() const;
    // A second, read-only connection to the same file, for reading in another thread; the
    // caller closes it (sqlite3_close). Throws DbError when no database is open.
    sqlite3* openReader() const;
    // Row orders read once and kept while the file is unchanged; any thread may use them.
    OrderRanks& orderRanks() const;

    // Other programs' changes. True when another connection changed the file since the last
    // look; then foreignChange() tells the cursors, which read their rows again.
    bool checkForeignChanges();
    // Looks every `ms` milliseconds while the event loop runs (0 stops).
    void watchForeignChanges(int ms);

    // Cursors tell the connection they exist, so close() can close them.
    void registerCursor(Cursor* c);
    void unregisterCursor(Cursor* c);
    // An exclusive table cursor: the file is locked for this connection alone while it is open.
    void takeExclusive(const Table* owner, const QString& table);
    void releaseExclusive(const Table* owner);
    // Refuses a cursor on a table another cursor holds exclusively.
    void allowOpen(const Table* cursor, const QString& table) const;

    // BEGIN IMMEDIATE ... COMMIT; rolls back when destroyed without commit().
    // Nested guards join the outermost transaction.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Database& db_;
        bool owner_ = false;
        bool done_ = false;
    };

    bool inTransaction() const;

signals:
    // A table was changed through this connection (post or delete of any cursor).
    void tableChanged(const QString& table);
    // Another program changed the file.
    void foreignChange();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    quint64 changeCounter_ = 0;
};

} // namespace data
