/*
 * Caches the rank of every row id in the order a given SQL walk returns, keyed by the walk and the
 * file's change counter. This lets a set of ids be put into that order without asking SQLite
 * again. sort builds the ranks (only when an index serves the order) and keeps them in kept_ under
 * m_. Later calls reuse them while the counter is unchanged. current and orderedIds only read the
 * cache, and readAhead fills it from a reader connection.
 */
#include "orderrank.h"

#include "dberror.h"
#include "sqlite_util.h"

#include <algorithm>
#include <optional>
#include <sqlite3.h>

namespace data {

struct OrderRanks::Ranks {
    QString walk;
    quint32 stamp = 0;
    // Rows close together (the usual case): rank + 1 of row base + i, 0 for no row.
    qint64 base = 0;
    std::vector<quint32> dense;
    // Rows far apart: (row id, rank) by row id.
    std::vector<std::pair<qint64, quint32>> sparse;

    bool find(qint64 id, quint32& rank) const {
        if (!dense.empty()) {
            // Example: base 100 with three slots; id 101 reads dense[1]. A stored value of 0 means
            // the walk did not return that id, so ranks are stored plus one.
            if (id < base || id - base >= qint64(dense.size()) || dense[size_t(id - base)] == 0) return false;
            rank = dense[size_t(id - base)] - 1;
            return true;
        }
        // sparse is sorted by id, so a binary search finds the id in it.
        const auto it = std::lower_bound(sparse.begin(), sparse.end(), std::make_pair(id, quint32(0)));
        if (it == sparse.end() || it->first != id) return false;
        rank = it->second;
        return true;
    }
};

namespace {

// SQLite walks an index for the order instead of sorting the whole table.
bool servedByIndex(sqlite3* h, const QString& walk) {
    sql::Stmt plan(h, QStringLiteral("EXPLAIN QUERY PLAN ") + walk);
    while (plan.step())
        if (plan.columnText(3).contains(QLatin1String("TEMP B-TREE"))) return false;
    return true;
}

} // namespace

OrderRanks::OrderRanks() = default;
OrderRanks::~OrderRanks() = default;

bool OrderRanks::current(sqlite3* h, const QString& walk) {
    const std::optional<quint32> stamp = sql::fileChangeCounter(h);
    std::lock_guard lock(m_);
    return stamp && find(walk, *stamp);
}

bool OrderRanks::orderedIds(sqlite3* h, const QString& walk, std::vector<qint64>& out) {
    const std::optional<quint32> stamp = sql::fileChangeCounter(h);
    std::shared_ptr<const Ranks> r;
    {
        std::lock_guard lock(m_);
        if (!stamp || !(r = find(walk, *stamp))) return false;
    }
    // The row count is the number of sparse entries plus the non-zero dense slots; `out` is
    // indexed by rank.
    size_t n = r->sparse.size();
    for (quint32 rank : r->dense)
        n += rank != 0;
    out.assign(n, 0);
    for (size_t i = 0; i < r->dense.size(); ++i)
        if (r->dense[i] != 0) out[r->dense[i] - 1] = r->base + qint64(i);
    for (const auto& [id, rank] : r->sparse)
        out[rank] = id;
    return true;
}

void OrderRanks::readAhead(sqlite3* reader, const QString& walk, const std::atomic<bool>* stop) {
    // The read runs under one read transaction; a DbError just leaves this walk out of the cache.
    const sql::ReadTransaction tx(reader);
    try {
        std::vector<qint64> none;
        sort(reader, walk, none, stop);
    } catch (const DbError&) {
    }
}

void OrderRanks::clear() {
    std::lock_guard lock(m_);
    kept_.clear();
}

// Every caller holds m_ while calling this.
std::shared_ptr<const OrderRanks::Ranks> OrderRanks::find(const QString& walk, quint32 stamp) const {
    for (const auto& r : kept_)
        if (r->walk == walk && r->stamp == stamp) return r;
    return nullptr;
}

bool OrderRanks::sort(sqlite3* h, const QString& walk, std::vector<qint64>& ids,
                      const std::atomic<bool>* stop, Missing missing) {
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const std::optional<quint32> stamp = sql::fileChangeCounter(h);
    if (!stamp) return false;
    std::shared_ptr<const Ranks> r;
    {
        std::lock_guard lock(m_);
        r = find(walk, *stamp);
        // Ranks of an older state of the file never serve again: they go before new ones are
        // read, so memory stays bounded.
        if (!r) std::erase_if(kept_, [&](const auto& k) { return k->stamp != *stamp || k->walk == walk; });
    }
    if (!r) {
        // Read without the lock: the window's thread asks for ranks too, and must not wait for a
        // walk of the whole table.
        if (!servedByIndex(h, walk)) return false;
        std::vector<qint64> order;
        sql::Stmt st(h, walk);
        while (st.step()) {
            order.push_back(st.columnInt(0));
            // The stop flag is checked once every 4096 rows.
            if ((order.size() & 0xfff) == 0 && stopped()) return false;
        }
        auto fresh = std::make_shared<Ranks>();
        fresh->walk = walk;
        fresh->stamp = *stamp;
        if (!order.empty()) {
            const auto [lo, hi] = std::minmax_element(order.begin(), order.end());
            const quint64 span = quint64(*hi) - quint64(*lo) + 1;
            // Example: 1000 ids spread over 1..2500 give span 2500 ≤ 3024, so a dense array is
            // used; ids spread up to a million are kept sparse instead.
            if (span <= 2 * order.size() + 1024) {
                fresh->base = *lo;
                fresh->dense.assign(size_t(span), 0);
                for (size_t i = 0; i < order.size(); ++i)
                    fresh->dense[size_t(order[i] - *lo)] = quint32(i + 1);
            } else {
                fresh->sparse.reserve(order.size());
                for (size_t i = 0; i < order.size(); ++i)
                    fresh->sparse.emplace_back(order[i], quint32(i));
                std::sort(fresh->sparse.begin(), fresh->sparse.end());
            }
        }
        r = fresh;
        std::lock_guard lock(m_);
        // Another thread may have stored the same walk in the meantime; that entry is removed
        // first, then the newest goes to the front and the oldest past kKept is dropped.
        std::erase_if(kept_, [&](const auto& k) { return k->stamp != *stamp || k->walk == walk; });
        kept_.insert(kept_.begin(), std::move(fresh));
        if (kept_.size() > kKept) kept_.pop_back();
    }
    // Rank in the high half, the id's place in the low half: one integer sort.
    std::vector<quint64> keyed;
    keyed.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        quint32 rank = 0;
        if (!r->find(ids[i], rank)) {
            if (missing == Missing::Drop) continue;
            // Without Drop, one id missing from the walk fails the whole sort and leaves `ids`
            // unchanged.
            return false;
        }
        // Example: rank 5 at index 2 gives (5 << 32) | 2, so equal ranks keep their input order.
        keyed.push_back(quint64(rank) << 32 | quint64(i));
    }
    if (stopped()) return false;
    std::sort(keyed.begin(), keyed.end());
    std::vector<qint64> out;
    out.reserve(keyed.size());
    for (size_t k = 0; k < keyed.size(); ++k)
        if (k == 0 || keyed[k] >> 32 != keyed[k - 1] >> 32)
            out.push_back(ids[size_t(keyed[k] & 0xffffffffu)]);
    ids = std::move(out);
    return true;
}

} // namespace data
