#pragma once

// The ordered, filtered list of row keys behind a table cursor: what the order is, which rows
// the filter lets through, where a value falls in the order, and locating rows in it.

#include "rowcache.h"
#include "tablestore.h"

#include <optional>
#include <vector>

namespace data {

class RowList {
public:
    RowList(TableStore& store, RowCache& cache) : store_(store), cache_(cache) {}

    std::vector<qint64> ids; // the rows the cursor shows, in order

    void setOrder(const RowOrder& order) { order_ = order; }
    // Rows of the whole table (or of the base) as last read, filter or not.
    size_t wholeSize() const { return base_ ? base_->size() : (allOrder_ ? all_.size() : ids.size()); }
    const RowOrder& order() const { return order_; }
    // Rows and order chosen from outside (a query's result); the filter still applies.
    void setBase(std::vector<qint64> base) {
        base_ = std::move(base);
        pruneBase_ = false;
    }
    bool hasBase() const { return base_.has_value(); }

    // Reads the list again under `cond`. The whole table's order is kept between calls, so
    // switching a filter costs only the filter's own scan; forget() drops it. `matches`: the
    // rows meeting `cond`, already read (of the file as it is now), instead of the scan.
    void load(const SqlCondition& cond, const std::vector<qint64>* matches = nullptr);
    void forget();
    void clear();

    // First position whose row does not come before (value, id) in the order.
    int lowerBound(const QVariant& value, qint64 id);
    int positionOf(qint64 id) const;
    // Where row `id` belongs now (its order value re-read), or -1 when the filter drops it.
    int placeFor(qint64 id, const SqlCondition& filter);

    // First position whose field equals `value` (text compared with case), -1 when none.
    int findEqual(int field, const QVariant& value, const SqlCondition& filter);
    // First position whose text field begins with `text`, case ignored, -1 when none.
    int findPrefix(int field, const QString& text, const SqlCondition& filter);

    static int compareValues(const QVariant& a, const QVariant& b, FieldType type, bool hu);

private:
    int compareOrder(const QVariant& a, qint64 ida, const QVariant& b, qint64 idb) const;
    int firstOf(const std::vector<qint64>& hits) const;
    // First position in [from, to) whose order field satisfies `pred`, binary search.
    int partition(int from, int to, const std::function<bool(const QByteArray&, bool null)>& before);

    TableStore& store_;
    RowCache& cache_;
    RowOrder order_;
    std::optional<std::vector<qint64>> base_;
    bool pruneBase_ = false; // the file changed: drop base rows that are gone
    std::vector<qint64> all_;
    std::optional<RowOrder> allOrder_;
};

} // namespace data
