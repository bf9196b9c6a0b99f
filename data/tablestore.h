#pragma once

// Every SQL statement of a table cursor, in one place: the row list, the row cache and the
// cursor itself speak to the file only through this class, so a second storage engine needs
// only its own version of it.

#include "filter.h"
#include "schema.h"
#include "sqlite_util.h"

#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace data {

class Database;

using Row = QVector<QVariant>;

// How a cursor orders its rows: by the row key, or by one field (its index's options).
struct RowOrder {
    int field = -1; // -1: the row key
    bool hu = false;
    bool descending = false;
    bool operator==(const RowOrder&) const = default;
};

class TableStore {
public:
    TableStore(Database& db, const TableDef& def);
    ~TableStore();
    TableStore(const TableStore&) = delete;
    TableStore& operator=(const TableStore&) = delete;

    const TableDef& def() const { return def_; }
    int fieldCount() const { return int(def_.fields.size()); }

    // Fails when the file has no such table or lacks a field of ours (an older layout).
    void checkLayout(const QString& requested) const;

    // Every row key in the order.
    std::vector<qint64> orderedIds(const RowOrder& order) const;
    // "SELECT rowid FROM t ORDER BY ..., rowid": the statement orderedIds runs, and the walk whose
    // kept ranks (the database's OrderRanks) stand in for it while the file is unchanged.
    QString orderWalk(const RowOrder& order) const;
    // Calls `hit` with the key of every row meeting the condition (any order).
    void forEachMatch(const SqlCondition& cond, const std::function<void(qint64)>& hit) const;
    // The same on another connection of the file (a reader thread's).
    void forEachMatch(sqlite3* h, const SqlCondition& cond, const std::function<void(qint64)>& hit) const;
    bool meets(qint64 id, const SqlCondition& cond) const;
    // Keys of the rows whose field equals `value` (null: is empty) and that meet `filter`.
    std::vector<qint64> idsWhereEquals(int field, const QVariant& value, const SqlCondition& filter) const;
    // Keys of the rows whose text field begins with `prefix` (case ignored) and meet `filter`.
    std::vector<qint64> idsWherePrefix(int field, const QString& prefix, const SqlCondition& filter) const;

    // Walks the rows in Hungarian order of text field `field` from the first whose value is not
    // before `from`, giving each key and its value as raw UTF-8, until `visit` returns false.
    void walkHu(int field, const QString& from,
                const std::function<bool(qint64 id, const char* text, int len)>& visit);

    // The rows of `ids` (at most pageSize), in window form; rows that are gone are not reported.
    static constexpr int kPageSize = 64;
    void readRows(const qint64* ids, int n, const std::function<void(qint64, Row&&)>& row);
    // One field of the rows of `ids` (at most pageSize).
    void readField(const qint64* ids, int n, int field, const std::function<void(qint64, QVariant&&)>& value);
    QVariant readField(qint64 id, int field);
    // The row as windows see it, and as stored (text as its raw bytes) when `stored` is given.
    std::optional<Row> readRow(qint64 id, Row* stored = nullptr) const;

    // Derived fields: `resultField` of the first `sourceTable` row whose `sourceKey` equals a key.
    int addLookup(const QString& sourceTable, const QString& sourceKey, const QString& resultField,
                  FieldType resultType);
    QVariant lookup(int k, const QVariant& key);

    // Stores a new row (the autoincrement key is assigned) and returns its key.
    qint64 insert(const Row& values);
    // Writes the fields `changed` of row `id`, on condition that each still holds its stored
    // original. False when no row qualified: another program changed one of them or deleted it.
    bool update(qint64 id, const std::vector<int>& changed, const Row& values, const Row& storedOriginals);
    void remove(qint64 id);

    // Several reads under one shared lock, taken and given back once instead of per statement.
    // Writers of other programs wait meanwhile, so it spans one operation only.
    class Reading {
    public:
        explicit Reading(TableStore& store);

    private:
        sql::ReadTransaction tx_;
    };

    // Drops the prepared statements (the connection is about to close).
    void release();

private:
    QString columnList() const;
    QString tableId() const;

    Database& db_;
    const TableDef& def_;
    struct Prepared;
    std::unique_ptr<Prepared> p_;
};

} // namespace data
