#pragma once

// Rows of a table cursor read in pages by key and kept for a while, with their derived
// (lookup) fields filled in.

#include "tablestore.h"

#include <unordered_map>

namespace data {

class RowCache {
public:
    explicit RowCache(TableStore& store) : store_(store) {}

    // A derived field computed from the stored field `keyIndex` through the store's lookup `k`.
    void addLookup(int keyIndex, int k) { lookups_.push_back({keyIndex, k}); }
    int width() const { return store_.fieldCount() + int(lookups_.size()); }

    // The row at `pos` of `ids`; its page is read when missing. Valid until the next call.
    // A row another program deleted keeps its last known values (or reads empty when it was
    // never seen) and sets missingSeen() until the list is re-read.
    const Row& row(const std::vector<qint64>& ids, int pos);
    // One field of row `id`: from the cache, else only that field from the file.
    QVariant field(qint64 id, int field);
    // One field of the rows ids[from, to), in order, stopping when `visit` returns false.
    void scanField(const std::vector<qint64>& ids, int from, int to, int field,
                   const std::function<bool(int pos, const QVariant&)>& visit);

    // Derived fields of a row whose stored part is filled in.
    void fillLookups(Row& r);
    QVariant lookupOf(int derived, const Row& stored);

    // The file changed: rows are read again when next wanted, the old ones kept only to stand
    // in for rows that meanwhile disappeared.
    void invalidate();
    void clear();
    void put(qint64 id, const Row& r) { rows_[id] = r; }
    bool missingSeen() const { return missingSeen_; }
    void resetMissing() { missingSeen_ = false; }

private:
    struct Lookup {
        int keyIndex;
        int k;
    };
    static constexpr size_t kMaxCached = 8192;

    TableStore& store_;
    std::vector<Lookup> lookups_;
    std::unordered_map<qint64, Row> rows_;
    std::unordered_map<qint64, Row> stale_;
    bool missingSeen_ = false;
};

} // namespace data
