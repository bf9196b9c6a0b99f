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
class Database : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFileName = "velmora.db";

    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    // Opens the database of `folder`. Fails with DbError when the folder is missing
    // or holds no database.
    void open(const QString& folder);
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

    // Consistent copy of the whole database into `targetFile` (backup API).
    void snapshot(const QString& targetFile) const;

    // Runs one statement with no parameters and no result (own use, not user SQL).
    void exec(const QString& sql);

    // Bumped by every change made through this connection; cursors use it to notice
    // that rows they cached may be stale.
    quint64 changeCounter() const { return changeCounter_; }
    void noteChange(const QString& table);

    sqlite3* handle() const;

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

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    quint64 changeCounter_ = 0;
};

} // namespace data
