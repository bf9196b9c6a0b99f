#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;

namespace data {

// The place of every row of a table in an order, read by one walk of an index that serves the
// order and kept while the file stays unchanged (a few orders at once). A selection of many rows is then put
// in that order by integers, without reading its rows or computing collation keys. Shared by the connections
// of one database (each call locks).
class OrderRanks {
public:
    OrderRanks();
    ~OrderRanks();
    OrderRanks(const OrderRanks&) = delete;
    OrderRanks& operator=(const OrderRanks&) = delete;

    // `walk` is "SELECT rowid FROM t ORDER BY ..., rowid": the order, ties included. Both calls
    // run inside a read transaction of `h` in which it wrote nothing, so that the ranks and the
    // caller's rows are of one state of the file.

    // The ranks of `walk` are at hand for the file as it is.
    bool current(sqlite3* h, const QString& walk);
    // Puts `ids` in the walk's order, reading the ranks first when they are missing or stale.
    // False, `ids` untouched, when it cannot: no index serves the order (SQLite would sort the
    // whole table), the file is in WAL mode (its change counter may stand still), an id has no
    // rank, or `stop` was set meanwhile.
    // With Missing::Drop, ids the table does not hold are left out and repeated ones kept once
    // (the rows of "key IN (...)").
    enum class Missing { Refuse, Drop };
    bool sort(sqlite3* h, const QString& walk, std::vector<qint64>& ids, const std::atomic<bool>* stop,
              Missing missing = Missing::Refuse);

    // The whole walk, from ranks that are current; false when they are not.
    bool orderedIds(sqlite3* h, const QString& walk, std::vector<qint64>& out);
    // Reads the ranks of `walk` on `reader` (a connection without a transaction of its own)
    // unless they are current. A head start only: whatever fails is left for the real read.
    void readAhead(sqlite3* reader, const QString& walk, const std::atomic<bool>* stop);

    // Forgets the ranks (their memory too).
    void clear();

private:
    struct Ranks;
    std::mutex m_;
    // The orders of one state of the file, newest first: the main list's and the search's both
    // stay at hand (4 bytes a row each).
    static constexpr size_t kKept = 3;
    std::vector<std::shared_ptr<const Ranks>> kept_;
    std::shared_ptr<const Ranks> find(const QString& walk, quint32 stamp) const; // under m_
};

} // namespace data
