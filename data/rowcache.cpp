/*
 * Caches rows of a table by key, read a page at a time through TableStore, with the derived lookup
 * fields placed after the stored ones. row() fills in the whole page around a position at once;
 * field() and scanField() take single fields from cached rows and read only that field for the
 * others. invalidate() moves the cached rows into stale_, which only row() consults, to stand in
 * for rows that vanished since; clear() drops both maps and the missing flag.
 */
#include "rowcache.h"

#include <unordered_set>

namespace data {

void RowCache::fillLookups(Row& r) {
    // Lookup k lands in column fieldCount() + k, so `r` must already be width() long.
    const int stored = store_.fieldCount();
    for (size_t k = 0; k < lookups_.size(); ++k)
        r[stored + int(k)] = store_.lookup(lookups_[k].k, r[lookups_[k].keyIndex]);
}

QVariant RowCache::lookupOf(int derived, const Row& stored) {
    const Lookup& l = lookups_[size_t(derived)];
    return store_.lookup(l.k, stored[l.keyIndex]);
}

const Row& RowCache::row(const std::vector<qint64>& ids, int pos) {
    const qint64 id = ids[size_t(pos)];
    if (auto it = rows_.find(id); it != rows_.end()) return it->second;
    // Past kMaxCached rows the map is emptied wholesale rather than trimmed, so the requested page
    // is read again from scratch.
    if (rows_.size() > kMaxCached) rows_.clear();
    // The page holding pos: with a page size of 100, pos 250 reads positions 200..299, cut at the
    // list's end. Only keys not already cached are asked of the store.
    const int start = pos - pos % TableStore::kPageSize;
    const int end = std::min(start + TableStore::kPageSize, int(ids.size()));
    std::vector<qint64> want;
    for (int q = start; q < end; ++q)
        if (!rows_.count(ids[size_t(q)])) want.push_back(ids[size_t(q)]);
    std::unordered_set<qint64> missing(want.begin(), want.end());
    const int n = width();
    store_.readRows(want.data(), int(want.size()), [&](qint64 rid, Row&& stored) {
        stored.resize(n);
        fillLookups(stored);
        rows_[rid] = std::move(stored);
        missing.erase(rid);
    });
    for (qint64 gone : missing) {
        missingSeen_ = true;
        auto old = stale_.find(gone);
        // A row never seen before stands in as width() nulls.
        rows_[gone] = old != stale_.end() ? old->second : Row(n);
    }
    return rows_[id];
}

QVariant RowCache::field(qint64 id, int field) {
    if (auto it = rows_.find(id); it != rows_.end()) return it->second[field];
    return store_.readField(id, field);
}

void RowCache::scanField(const std::vector<qint64>& ids, int from, int to, int field,
                         const std::function<bool(int, const QVariant&)>& visit) {
    std::unordered_map<qint64, QVariant> page;
    for (int start = from; start < to; start += TableStore::kPageSize) {
        const int end = std::min(to, start + TableStore::kPageSize);
        page.clear();
        std::vector<qint64> want;
        for (int q = start; q < end; ++q) {
            const qint64 id = ids[size_t(q)];
            if (auto it = rows_.find(id); it != rows_.end())
                page[id] = it->second[field];
            else
                want.push_back(id);
        }
        if (!want.empty())
            store_.readField(want.data(), int(want.size()), field,
                             [&](qint64 id, QVariant&& v) { page[id] = std::move(v); });
        for (int q = start; q < end; ++q) {
            auto it = page.find(ids[size_t(q)]);
            if (it == page.end()) continue; // deleted meanwhile
            if (!visit(q, it->second)) return;
        }
    }
}

void RowCache::invalidate() {
    if (rows_.empty()) return;
    // rows_ is left empty, so every later row() call reads from the store again.
    stale_ = std::move(rows_);
    rows_.clear();
}

void RowCache::clear() {
    rows_.clear();
    stale_.clear();
    missingSeen_ = false;
}

} // namespace data
