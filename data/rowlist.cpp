/*
 * Builds and searches the ordered key list behind a cursor. load() walks either a base list set
 * from outside or the whole table's ordered keys, and keeps the keys that a KeySet of matching
 * rows contains. The whole table's keys stay in all_ across calls for as long as the order is
 * unchanged. Searches binary-search by the order field read through RowCache, with ties broken by
 * key. When the list is not ordered by the searched field, they fall back to a store query and a
 * scan over the list.
 */
#include "rowlist.h"

#include "collation.h"
#include "hungarian.h"

#include <QDate>
#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace data {

namespace {

// The keys of the rows meeting a condition: a bitmap for the keys a table really has, a set for
// any beyond it.
class KeySet {
public:
    KeySet(const TableStore& store, const SqlCondition& cond) {
        store.forEachMatch(cond, [&](qint64 id) { add(id); });
    }
    explicit KeySet(const std::vector<qint64>& ids) {
        for (qint64 id : ids)
            add(id);
    }
    bool contains(qint64 id) const {
        return (id >= 0 && size_t(id) < bits_.size()) ? bool(bits_[size_t(id)]) : far_.count(id) > 0;
    }

private:
    void add(qint64 id) {
        if (id >= 0 && id < kBitmapLimit) {
            // The bitmap grows by half its current size on top of the needed length, so resizes
            // stay few. Adding 10 to an empty bitmap gives 11 bits, and adding 20 after that gives
            // 26.
            if (size_t(id) >= bits_.size()) bits_.resize(size_t(id) + 1 + bits_.size() / 2);
            bits_[size_t(id)] = true;
        } else {
            far_.insert(id);
        }
    }
    static constexpr qint64 kBitmapLimit = qint64(1) << 28;
    std::vector<bool> bits_;
    std::unordered_set<qint64> far_;
};

} // namespace

int RowList::compareValues(const QVariant& a, const QVariant& b, FieldType type, bool hu) {
    const bool na = a.isNull(), nb = b.isNull();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1); // SQLite puts nulls first
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Date: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    // Text is compared by compareHu when `hu` is set. Otherwise it is compared by UTF-8 bytes,
    // with a shorter text first when it is a prefix of the other: "ab" sorts before "abc".
    if (hu) return compareHu(a.toString(), b.toString());
    // BINARY collation: UTF-8 byte order.
    const QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
    const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
    if (c != 0) return c < 0 ? -1 : 1;
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

void RowList::load(const SqlCondition& cond, const std::vector<qint64>* matches) {
    std::optional<KeySet> pass;
    // An empty condition lets every row through without building a key set.
    if (!cond.isEmpty()) {
        if (matches)
            pass.emplace(*matches);
        else
            pass.emplace(store_, cond);
    }
    // Pruning runs once after forget(). The condition "1" matches every row, so `exists` holds all
    // the keys the table has now.
    if (base_ && pruneBase_) {
        // Rows of a query's result that were deleted since leave it for good.
        const KeySet exists(store_, SqlCondition{QStringLiteral("1"), {}});
        std::erase_if(*base_, [&](qint64 id) { return !exists.contains(id); });
    }
    pruneBase_ = false;
    const std::vector<qint64>* ordered = base_ ? &*base_ : nullptr;
    if (!ordered) {
        // The whole table's order is read again only when the order changed or forget() dropped
        // it; a change of filter alone reuses all_.
        if (allOrder_ != order_) {
            all_ = store_.orderedIds(order_);
            allOrder_ = order_;
        }
        ordered = &all_;
    }
    std::vector<qint64> out;
    out.reserve(cond.isEmpty() ? ordered->size() : ids.size() + 16);
    for (qint64 id : *ordered)
        if (!pass || pass->contains(id)) out.push_back(id);
    ids = std::move(out);
}

void RowList::forget() {
    pruneBase_ = true;
    // Together with resetting allOrder_, this makes the next load() read the order from the store.
    all_.clear();
    all_.shrink_to_fit();
    allOrder_.reset();
}

void RowList::clear() {
    ids.clear();
    ids.shrink_to_fit();
    base_.reset();
    forget();
    pruneBase_ = false;
}

int RowList::compareOrder(const QVariant& a, qint64 ida, const QVariant& b, qint64 idb) const {
    int c = 0;
    if (order_.field >= 0) {
        c = compareValues(a, b, store_.def().fields[order_.field].type, order_.hu);
        // Descending flips only the value comparison. Equal values still go by ascending key, so
        // any two distinct rows have a fixed order.
        if (order_.descending) c = -c;
    }
    if (c != 0) return c;
    return ida < idb ? -1 : (ida > idb ? 1 : 0);
}

int RowList::lowerBound(const QVariant& value, qint64 id) {
    int lo = 0, hi = int(ids.size());
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const qint64 at = ids[size_t(mid)];
        // Without an order field the compared value is the key itself, and compareOrder decides by
        // key alone.
        const QVariant v = order_.field >= 0 ? cache_.field(at, order_.field) : QVariant(at);
        if (compareOrder(v, at, value, id) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int RowList::positionOf(qint64 id) const {
    // Only a list in key order (no base and no order field) is sorted by key, which allows a
    // binary search; any other list is scanned.
    if (!base_ && order_.field < 0) {
        auto it = std::lower_bound(ids.begin(), ids.end(), id);
        return it != ids.end() && *it == id ? int(it - ids.begin()) : -1;
    }
    auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : int(it - ids.begin());
}

int RowList::placeFor(qint64 id, const SqlCondition& filter) {
    TableStore::Reading reading(store_);
    // The filter is checked, and the order value read, from the store rather than the cache,
    // because the row may just have changed.
    if (!store_.meets(id, filter)) return -1;
    const QVariant key = order_.field >= 0 ? store_.readField(id, order_.field) : QVariant(id);
    return lowerBound(key, id);
}

int RowList::firstOf(const std::vector<qint64>& hits) const {
    if (hits.empty()) return -1;
    if (!base_ && order_.field < 0) {
        // Key order: the smallest hit that is in the list.
        std::vector<qint64> sorted = hits;
        std::sort(sorted.begin(), sorted.end());
        for (qint64 id : sorted) {
            auto it = std::lower_bound(ids.begin(), ids.end(), id);
            if (it != ids.end() && *it == id) return int(it - ids.begin());
        }
        return -1;
    }
    const std::unordered_set<qint64> set(hits.begin(), hits.end());
    for (size_t i = 0; i < ids.size(); ++i)
        if (set.count(ids[i])) return int(i);
    return -1;
}

int RowList::findEqual(int field, const QVariant& v, const SqlCondition& filter) {
    TableStore::Reading reading(store_);
    if (!base_ && field == order_.field && !v.isNull()) {
        // Ordered by this field: binary search, then step over case variants of the same key.
        const FieldType type = store_.def().fields[field].type;
        // Starting from the smallest possible key finds the first row whose value is not before v.
        // Rows that compare equal in the order but differ from v as values are passed over until
        // an exact match is found or the equal run ends.
        for (int p = lowerBound(v, std::numeric_limits<qint64>::min()); p < int(ids.size()); ++p) {
            const QVariant at = cache_.field(ids[size_t(p)], field);
            if (compareValues(at, v, type, order_.hu) != 0) break;
            if (at == v) return p;
        }
        return -1;
    }
    return firstOf(store_.idsWhereEquals(field, v, filter));
}

// `before` must be true for a leading run of [from, to) and false after it; otherwise the search
// lands anywhere. A null value is passed as an empty key with the flag set.
int RowList::partition(int from, int to, const std::function<bool(const QByteArray&, bool)>& before) {
    int lo = from, hi = to;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const QVariant v = cache_.field(ids[size_t(mid)], order_.field);
        const bool null = v.isNull();
        if (before(null ? QByteArray() : hu::sortKey(v.toString()), null))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int RowList::findPrefix(int field, const QString& text, const SqlCondition& filter) {
    if (ids.empty()) return -1;
    // Empty text matches the first row.
    if (text.isEmpty()) return 0;
    TableStore::Reading reading(store_);
    // The range search is used only when the list is the whole table, ordered ascending by this
    // field with order_.hu set; any other case asks the store for the matching keys.
    const bool huOrder = !base_ && field == order_.field && order_.hu && !order_.descending;
    const std::optional<std::vector<hu::KeyRange>> ranges =
        huOrder ? hu::prefixRanges(text) : std::optional<std::vector<hu::KeyRange>>();
    if (!ranges) return firstOf(store_.idsWherePrefix(field, text, filter));

    // Each reading of the text is one stretch of the order; the first matching row of each
    // stretch is a candidate, and the earliest candidate wins.
    int best = -1;
    const int n = int(ids.size());
    const QByteArray prefix = text.toUtf8();
    for (const hu::KeyRange& r : *ranges) {
        // Nulls come first in the order, so they always count as before a range. This makes [lo,
        // hi) the stretch whose keys lie between r.lower and r.upper.
        const int lo = partition(0, n, [&](const QByteArray& k, bool null) { return null || k < r.lower; });
        const int hi = partition(lo, n, [&](const QByteArray& k, bool null) { return null || k <= r.upper; });
        // A candidate at or after the best so far cannot win, so the stretch is cut at `best`.
        const int end = best >= 0 ? std::min(hi, best) : hi;
        if (lo >= end) continue;
        // Unfiltered, the sort index holds the list's rows in the list's order: walk it from the
        // first row of the stretch, as long as it agrees with the list.
        int pos = lo;
        if (filter.isEmpty()) {
            const QVariant first = cache_.field(ids[size_t(lo)], field);
            if (!first.isNull())
                store_.walkHu(field, first.toString(), [&](qint64 id, const char* t, int len) {
                    // The walk stops as soon as the index's row differs from the list's row at
                    // pos. This leaves pos where the field scan below takes over.
                    if (pos >= end || ids[size_t(pos)] != id) return false;
                    if (hu::startsWithUtf8(t, len, prefix.constData(), int(prefix.size()))) {
                        best = pos;
                        return false;
                    }
                    ++pos;
                    return true;
                });
        }
        // Found during the walk. Otherwise the rest of the stretch from pos is scanned field by
        // field.
        if (best >= 0 && best < end) continue;
        cache_.scanField(ids, pos, end, field, [&](int at, const QVariant& v) {
            if (v.isNull() || !startsWithHu(v.toString(), text)) return true;
            best = at;
            return false;
        });
    }
    return best;
}

} // namespace data
