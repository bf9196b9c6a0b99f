#include "table.h"

#include "collation.h"
#include "database.h"
#include "filter.h"
#include "hungarian.h"
#include "sqlite_util.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace data {

namespace {

constexpr int kPage = 64;           // rows fetched by one query
constexpr size_t kMaxCached = 8192; // rows kept before the cache starts over
constexpr int kPrefixWindow = 256;  // rows looked at after the binary search of a prefix

using Row = QVector<QVariant>;

QString noDb() {
    return QStringLiteral("Nincs megnyitott adatbázis.");
}

// Stored value -> the variant the windows see.
QVariant fromStored(const QVariant& v, FieldType type) {
    if (v.isNull()) return {};
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        return QVariant(v.toLongLong());
    case FieldType::Date: {
        const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Text:
    case FieldType::Memo:
        return QVariant(v.toString());
    }
    return v;
}

// A value set by a window, in the field's own type where it converts; what does not convert
// is kept as given and refused by the checks of post().
QVariant normalize(const QVariant& v, FieldType type) {
    if (!v.isValid() || v.isNull()) return {};
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer: {
        if (sql::isIntegral(v)) return QVariant(v.toLongLong());
        if (v.metaType().id() == QMetaType::Double) {
            const double d = v.toDouble();
            if (d == double(qint64(d))) return QVariant(qint64(d));
            return v;
        }
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return {};
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(v.toString());
    }
    case FieldType::Date: {
        if (v.metaType().id() == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
        if (v.metaType().id() == QMetaType::QDateTime) return QVariant(v.toDateTime().date());
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return {};
        const QDate d = parseDateText(s);
        return d.isValid() ? QVariant(d) : QVariant(v.toString());
    }
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s =
            v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        // The registry never tells an empty text from a missing one.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    }
    return v;
}

int compareNullable(const QVariant& a, const QVariant& b, FieldType type, bool hu) {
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
    if (hu) return compareHu(a.toString(), b.toString());
    // BINARY collation: UTF-8 byte order.
    const QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
    const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
    if (c != 0) return c < 0 ? -1 : 1;
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

struct Lookup {
    FieldDef def;
    int keyIndex = -1; // stored field of this table holding the key
    QString sourceTable, sourceKey, resultField;
    FieldType resultType = FieldType::Text;
    sql::Stmt stmt;
};

} // namespace

struct Table::Impl {
    Impl(Database& d, const QString& name) : db(d), requested(name), def(findTable(name)) {}

    Database& db;
    QString requested;
    const TableDef* def;
    bool readOnly = false;

    // Order: -1 primary key, else the field of `index`.
    const IndexDef* index = nullptr;
    int orderField = -1;
    QString indexFieldName, indexName; // as set, for the getters

    QString filterText;
    bool filtered = false;
    bool filterCi = false;
    SqlCondition activeFilter; // what the id list was built with
    // Rows and order given from outside (a query's result); the filter still applies.
    std::optional<std::vector<qint64>> baseIds;
    // The whole table in the current order, as last read: switching a filter on or off needs
    // only the filter's own scan. Dropped on every change and on an explicit re-read.
    std::vector<qint64> allIds;
    QString allIdsOrder;

    std::vector<Lookup> lookups;

    bool open = false;
    std::vector<qint64> ids;
    int pos = -1;
    State state = State::Inactive;
    Row buffer;   // stored fields of the row being edited or inserted
    Row original; // the same row as read when editing began
    qint64 editId = 0;

    sql::Stmt pageStmt;
    sql::Stmt orderStmt; // one field by rowid, for binary searches
    int orderStmtField = -1;
    std::unordered_map<qint64, Row> cache;

    sqlite3* h() const {
        sqlite3* p = db.handle();
        if (!p) throw DbError(noDb());
        return p;
    }
    const TableDef& tdef() const {
        if (!def) throw DbError(QStringLiteral("A tábla nem létezik: %1").arg(requested));
        return *def;
    }
    int storedCount() const { return int(def->fields.size()); }
    QString tableId() const { return sql::quoteId(def->name); }
    bool pkIsRowid() const {
        const FieldDef* f = def->field(def->primaryKey);
        return f && f->type == FieldType::AutoInc;
    }

    // Field position in a Row: stored fields first, then the lookups. -1 when unknown.
    int fieldPos(const QString& name) const {
        if (!def) return -1;
        const int i = def->fieldIndex(name);
        if (i >= 0) return i;
        for (size_t k = 0; k < lookups.size(); ++k)
            if (lookups[k].def.name.compare(name, Qt::CaseInsensitive) == 0) return storedCount() + int(k);
        return -1;
    }
    int fieldPosOrThrow(const QString& name) const {
        tdef();
        const int i = fieldPos(name);
        if (i < 0) throw DbError(QStringLiteral("Nincs ilyen mező: %1.%2").arg(def->name, name));
        return i;
    }
    FieldType typeAt(int i) const {
        return i < storedCount() ? def->fields[i].type : lookups[size_t(i - storedCount())].resultType;
    }

    SqlCondition buildFilter() const {
        if (!filtered || filterText.trimmed().isEmpty()) return {};
        const TableDef* t = def;
        return translateFilter(
            filterText,
            [t](const QString& field) -> std::optional<FilterColumn> {
                const FieldDef* f = t->field(field);
                if (!f) return std::nullopt;
                return FilterColumn{sql::quoteId(f->name), f->type};
            },
            filterCi);
    }

    QString orderSql() const {
        if (orderField < 0) {
            if (pkIsRowid()) return QStringLiteral("rowid");
            return sql::quoteId(def->primaryKey) + QStringLiteral(", rowid");
        }
        const FieldDef& f = def->fields[orderField];
        QString s = sql::quoteId(f.name);
        if (orderIsHu()) s += QStringLiteral(" COLLATE HU");
        if (index && index->descending) s += QStringLiteral(" DESC");
        return s + QStringLiteral(", rowid");
    }
    bool orderIsHu() const {
        if (orderField < 0 || !index || !index->caseInsensitive) return false;
        const FieldType t = def->fields[orderField].type;
        return t == FieldType::Text || t == FieldType::Memo;
    }
    // The field that orders the rows, -1 when it is the rowid itself.
    int effectiveOrderField() const {
        if (orderField >= 0) return orderField;
        return pkIsRowid() ? -1 : def->fieldIndex(def->primaryKey);
    }

    // The ordered ids, filtered. With a filter the order comes from the sort index alone and the
    // condition from a separate scan: SQLite would otherwise walk the sort index and look every
    // row up in the table, several times slower on a large table.
    std::vector<qint64> loadIds(const SqlCondition& cond) {
        std::vector<qint64> out;
        out.reserve(ids.size() + 16);
        std::vector<bool> pass;
        std::unordered_set<qint64> farHits; // rowids too large for the bitmap (never in practice)
        if (!cond.isEmpty()) {
            sql::Stmt hits(h(), QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(tableId(), cond.sql));
            for (int i = 0; i < cond.binds.size(); ++i)
                hits.bindVariant(i + 1, cond.binds[i]);
            constexpr qint64 kBitmapLimit = qint64(1) << 28;
            while (hits.step()) {
                const qint64 id = hits.columnInt(0);
                if (id >= 0 && id < kBitmapLimit) {
                    if (size_t(id) >= pass.size()) pass.resize(size_t(id) + 1 + pass.size() / 2);
                    pass[size_t(id)] = true;
                } else {
                    farHits.insert(id);
                }
            }
        }
        auto keep = [&](qint64 id) {
            if (cond.isEmpty()) return true;
            return (id >= 0 && size_t(id) < pass.size()) ? bool(pass[size_t(id)]) : farHits.count(id) > 0;
        };
        const std::vector<qint64>* ordered = baseIds ? &*baseIds : nullptr;
        if (!ordered) {
            const QString order = orderSql();
            if (allIdsOrder != order) {
                allIds.clear();
                sql::Stmt st(h(), QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(tableId(), order));
                while (st.step())
                    allIds.push_back(st.columnInt(0));
                allIdsOrder = order;
            }
            ordered = &allIds;
        }
        for (qint64 id : *ordered)
            if (keep(id)) out.push_back(id);
        return out;
    }
    void forgetAllIds() {
        allIds.clear();
        allIds.shrink_to_fit();
        allIdsOrder.clear();
    }

    void preparePage() {
        QStringList cols;
        for (const auto& f : def->fields)
            cols << sql::quoteId(f.name);
        QStringList marks;
        for (int i = 0; i < kPage; ++i)
            marks << QStringLiteral("?");
        pageStmt.prepare(h(),
                         QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                             .arg(cols.join(QStringLiteral(", ")), tableId(), marks.join(QStringLiteral(",")))
                             .toUtf8());
    }

    QVariant lookupValue(Lookup& l, const QVariant& key) {
        if (key.isNull()) return {};
        l.stmt.bindVariant(1, key);
        QVariant v;
        if (l.stmt.step()) {
            v = fromStored(l.stmt.columnVariant(0), l.resultType);
            l.stmt.reset();
        }
        return v;
    }

    void fillLookups(Row& r) {
        for (size_t k = 0; k < lookups.size(); ++k)
            r[storedCount() + int(k)] = lookupValue(lookups[k], r[lookups[k].keyIndex]);
    }

    // The stored row of `id` straight from the file; nullopt when it no longer exists.
    std::optional<Row> readRow(qint64 id) {
        QStringList cols;
        for (const auto& f : def->fields)
            cols << sql::quoteId(f.name);
        sql::Stmt st(h(),
                     QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(cols.join(", "), tableId()));
        st.bindInt(1, id);
        if (!st.step()) return std::nullopt;
        Row r(storedCount() + int(lookups.size()));
        for (int i = 0; i < storedCount(); ++i)
            r[i] = fromStored(st.columnVariant(i), def->fields[i].type);
        st.reset();
        fillLookups(r);
        return r;
    }

    // Valid until the next call: the cache may start over then.
    const Row& rowAt(int p) {
        const qint64 id = ids[size_t(p)];
        if (auto it = cache.find(id); it != cache.end()) return it->second;
        if (cache.size() > kMaxCached) cache.clear();
        const int start = p - p % kPage;
        const int end = std::min(start + kPage, int(ids.size()));
        std::unordered_set<qint64> wanted;
        for (int i = 0; i < kPage; ++i) {
            const int q = start + i;
            if (q < end && !cache.count(ids[size_t(q)])) {
                pageStmt.bindInt(i + 1, ids[size_t(q)]);
                wanted.insert(ids[size_t(q)]);
            } else {
                pageStmt.bindNull(i + 1);
            }
        }
        const int n = storedCount();
        while (pageStmt.step()) {
            const qint64 rid = pageStmt.columnInt(0);
            Row r(n + int(lookups.size()));
            for (int i = 0; i < n; ++i)
                r[i] = fromStored(pageStmt.columnVariant(i + 1), def->fields[i].type);
            fillLookups(r);
            cache[rid] = r;
            wanted.erase(rid);
        }
        // Rows another program deleted meanwhile read as empty until the list is re-read.
        for (qint64 gone : wanted)
            cache[gone] = Row(n + int(lookups.size()));
        return cache[id];
    }

    // The sort value of a row: from the cache, else only that one field (a binary search touches
    // twenty scattered rows and needs nothing else of them).
    QVariant orderValueAt(int p) {
        const int f = effectiveOrderField();
        const qint64 id = ids[size_t(p)];
        if (f < 0) return QVariant(id);
        if (auto it = cache.find(id); it != cache.end()) return it->second[f];
        if (orderStmtField != f || !orderStmt.isValid()) {
            orderStmt.prepare(h(), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                       .arg(sql::quoteId(def->fields[f].name), tableId())
                                       .toUtf8());
            orderStmtField = f;
        }
        orderStmt.bindInt(1, id);
        QVariant v;
        if (orderStmt.step()) {
            v = fromStored(orderStmt.columnVariant(0), def->fields[f].type);
            orderStmt.reset();
        }
        return v;
    }

    // <0 when the row (value a, key ida) comes before (b, idb) in the current order.
    int compareOrder(const QVariant& a, qint64 ida, const QVariant& b, qint64 idb) const {
        const int f = effectiveOrderField();
        int c = 0;
        if (f >= 0) {
            c = compareNullable(a, b, def->fields[f].type, orderIsHu());
            if (index && index->descending) c = -c;
        }
        if (c != 0) return c;
        return ida < idb ? -1 : (ida > idb ? 1 : 0);
    }

    // First position whose row is not before (value, id), searching [0, n) of the id list.
    int lowerBound(const QVariant& value, qint64 id) {
        int lo = 0, hi = int(ids.size());
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (compareOrder(orderValueAt(mid), ids[size_t(mid)], value, id) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    bool passesFilter(qint64 id) {
        if (activeFilter.isEmpty()) return true;
        sql::Stmt st(
            h(),
            QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ? AND (%2)").arg(tableId(), activeFilter.sql));
        st.bindInt(1, id);
        for (int i = 0; i < activeFilter.binds.size(); ++i)
            st.bindVariant(i + 2, activeFilter.binds[i]);
        const bool ok = st.step();
        st.reset();
        return ok;
    }

    // Rowids matching `where` (with the filter), and the first of them in the current order.
    int firstPositionWhere(const QString& where, const QVariantList& binds) {
        QString q = QStringLiteral("SELECT rowid FROM %1 WHERE (%2)").arg(tableId(), where);
        if (!activeFilter.isEmpty()) q += QStringLiteral(" AND (%1)").arg(activeFilter.sql);
        sql::Stmt st(h(), q);
        int k = 1;
        for (const auto& b : binds)
            st.bindVariant(k++, b);
        for (const auto& b : activeFilter.binds)
            st.bindVariant(k++, b);
        std::unordered_set<qint64> hits;
        while (st.step())
            hits.insert(st.columnInt(0));
        if (hits.empty()) return -1;
        if (!baseIds && effectiveOrderField() < 0) {
            // Rowid order: the smallest hit that is in the list.
            std::vector<qint64> sorted(hits.begin(), hits.end());
            std::sort(sorted.begin(), sorted.end());
            for (qint64 id : sorted) {
                auto it = std::lower_bound(ids.begin(), ids.end(), id);
                if (it != ids.end() && *it == id) return int(it - ids.begin());
            }
            return -1;
        }
        for (size_t i = 0; i < ids.size(); ++i)
            if (hits.count(ids[i])) return int(i);
        return -1;
    }

    int positionOf(qint64 id) const {
        if (!baseIds && effectiveOrderField() < 0) {
            auto it = std::lower_bound(ids.begin(), ids.end(), id);
            return it != ids.end() && *it == id ? int(it - ids.begin()) : -1;
        }
        auto it = std::find(ids.begin(), ids.end(), id);
        return it == ids.end() ? -1 : int(it - ids.begin());
    }

    void validate() const {
        for (int i = 0; i < storedCount(); ++i) {
            const FieldDef& f = def->fields[i];
            const QVariant& v = buffer[i];
            if (v.isNull()) continue;
            const QString label = f.displayLabel();
            switch (f.type) {
            case FieldType::AutoInc:
                break;
            case FieldType::Integer: {
                if (!sql::isIntegral(v))
                    throw DbError(QStringLiteral("A(z) „%1” mezőbe csak egész szám írható: %2")
                                      .arg(label, v.toString()));
                const qint64 n = v.toLongLong();
                if (n < -2147483648LL || n > 2147483647LL)
                    throw DbError(QStringLiteral("A(z) „%1” mező értéke túl nagy: %2").arg(label).arg(n));
                break;
            }
            case FieldType::Date:
                if (v.metaType().id() != QMetaType::QDate)
                    throw DbError(
                        QStringLiteral("A(z) „%1” mezőbe csak dátum írható: %2").arg(label, v.toString()));
                break;
            case FieldType::Text: {
                const int n = hu::charCount(v.toString());
                if (n > f.width)
                    throw DbError(QStringLiteral("A(z) „%1” mező legfeljebb %2 karakter lehet (most %3).")
                                      .arg(label)
                                      .arg(f.width)
                                      .arg(n));
                break;
            }
            case FieldType::Memo:
                break;
            }
        }
    }
};

Table::Table(Database& db, const QString& tableName, QObject* parent)
    : Cursor(parent), d(std::make_unique<Impl>(db, tableName)) {
    connect(&db, &Database::tableChanged, this, [this](const QString& table) {
        if (!d->def) return;
        // Derived fields read their source tables: a rename there shows on the next read.
        const bool source = std::any_of(d->lookups.begin(), d->lookups.end(),
                                        [&](const Lookup& l) { return l.sourceTable == table; });
        if (!(table.isEmpty() || table == d->def->name || source)) return;
        d->cache.clear();
        if (table.isEmpty() || table == d->def->name) d->forgetAllIds();
        if (table.isEmpty() && d->open && d->state == State::Browse) {
            // A rolled-back transaction may have taken rows back out.
            try {
                refresh();
            } catch (const DbError&) {
            }
        }
    });
}

Table::~Table() = default;

QString Table::tableName() const {
    return d->def ? d->def->name : bareTableName(d->requested);
}

void Table::setReadOnly(bool readOnly) {
    d->readOnly = readOnly;
}
bool Table::readOnly() const {
    return d->readOnly;
}

void Table::setIndexFieldNames(const QString& field) {
    const TableDef& t = d->tdef();
    const QString f = field.trimmed();
    const IndexDef* ix = nullptr;
    if (!f.isEmpty() && f.compare(t.primaryKey, Qt::CaseInsensitive) != 0) {
        ix = t.indexOnField(f);
        if (!ix) throw DbError(QStringLiteral("Erre a mezőre nincs index: %1").arg(f));
    }
    setOrder(ix);
    d->indexFieldName = f;
    d->indexName.clear();
}

QString Table::indexFieldNames() const {
    return d->indexFieldName;
}

void Table::setIndexName(const QString& name) {
    const TableDef& t = d->tdef();
    const QString n = name.trimmed();
    const IndexDef* ix = nullptr;
    if (!n.isEmpty()) {
        ix = t.indexByName(n);
        if (!ix) throw DbError(QStringLiteral("Nincs ilyen index: %1.%2").arg(t.name, n));
    }
    setOrder(ix);
    d->indexName = n;
    d->indexFieldName.clear();
}

// Orders by `ix` (nullptr: primary key); a failed re-read leaves the old order in force.
void Table::setOrder(const IndexDef* ix) {
    const IndexDef* oldIx = d->index;
    const int oldField = d->orderField;
    d->index = ix;
    d->orderField = ix ? d->def->fieldIndex(ix->field) : -1;
    try {
        if (d->open) refresh();
    } catch (...) {
        d->index = oldIx;
        d->orderField = oldField;
        throw;
    }
}

QString Table::indexName() const {
    return d->indexName;
}

void Table::setFilter(const QString& filter) {
    const QString old = d->filterText;
    d->filterText = filter;
    try {
        if (d->open && d->filtered) reapplyFilter();
    } catch (...) {
        d->filterText = old;
        throw;
    }
}

QString Table::filter() const {
    return d->filterText;
}

void Table::setFiltered(bool on) {
    if (d->filtered == on) return;
    d->filtered = on;
    try {
        if (d->open) reapplyFilter();
    } catch (...) {
        d->filtered = !on;
        throw;
    }
}

bool Table::filtered() const {
    return d->filtered;
}

void Table::setFilterCaseInsensitive(bool on) {
    if (d->filterCi == on) return;
    d->filterCi = on;
    try {
        if (d->open && d->filtered) reapplyFilter();
    } catch (...) {
        d->filterCi = !on;
        throw;
    }
}

void Table::addLookupField(const QString& name, int width, const QString& label, const QString& keyField,
                           const QString& sourceTable, const QString& sourceKey, const QString& resultField) {
    if (d->open) throw DbError(QStringLiteral("Származtatott mező csak zárt táblához adható: %1").arg(name));
    const TableDef& t = d->tdef();
    Lookup l;
    l.def = FieldDef{name, FieldType::Text, width, label};
    l.keyIndex = t.fieldIndex(keyField);
    if (l.keyIndex < 0) throw DbError(QStringLiteral("Nincs ilyen mező: %1.%2").arg(t.name, keyField));
    const TableDef* src = findTable(sourceTable);
    if (!src) throw DbError(QStringLiteral("A tábla nem létezik: %1").arg(sourceTable));
    const FieldDef* key = src->field(sourceKey);
    const FieldDef* result = src->field(resultField);
    if (!key || !result)
        throw DbError(
            QStringLiteral("Nincs ilyen mező: %1.%2").arg(src->name, key ? resultField : sourceKey));
    l.sourceTable = src->name;
    l.sourceKey = key->name;
    l.resultField = result->name;
    l.resultType = result->type;
    d->lookups.push_back(std::move(l));
}

void Table::open() {
    if (d->open) return;
    const TableDef& t = d->tdef();
    sqlite3* h = d->h();
    // Opening fails when the file lacks a field this cursor shows (an older database).
    {
        sql::Stmt st(h, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        st.bindText(1, t.name);
        QSet<QString> have;
        while (st.step())
            have.insert(st.columnText(0).toLower());
        if (have.isEmpty()) throw DbError(QStringLiteral("A tábla nem létezik: %1").arg(d->requested));
        for (const auto& f : t.fields)
            if (!have.contains(f.name.toLower()))
                throw DbError(QStringLiteral("A(z) %1 táblából hiányzik a(z) %2 mező.").arg(t.name, f.name));
    }
    for (auto& l : d->lookups)
        l.stmt.prepare(
            h, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                   .arg(sql::quoteId(l.resultField), sql::quoteId(l.sourceTable), sql::quoteId(l.sourceKey))
                   .toUtf8());
    d->preparePage();
    const SqlCondition cond = d->buildFilter();
    d->ids = d->loadIds(cond);
    d->activeFilter = cond;
    d->cache.clear();
    d->open = true;
    d->state = State::Browse;
    d->pos = d->ids.empty() ? -1 : 0;
    eof_ = bof_ = d->ids.empty();
    notifyReset();
    notifyScroll();
    emit stateChanged();
}

void Table::openOver(std::vector<qint64> orderedIds) {
    close();
    d->baseIds = std::move(orderedIds);
    d->readOnly = true;
    open();
}

void Table::close() {
    if (!d->open) return;
    d->open = false;
    d->state = State::Inactive;
    d->ids.clear();
    d->ids.shrink_to_fit();
    d->baseIds.reset();
    d->forgetAllIds();
    d->cache.clear();
    d->buffer.clear();
    d->original.clear();
    d->pos = -1;
    d->pageStmt.finalize();
    d->orderStmt.finalize();
    d->orderStmtField = -1;
    for (auto& l : d->lookups)
        l.stmt.finalize();
    eof_ = bof_ = true;
    notifyReset();
    emit stateChanged();
}

bool Table::isOpen() const {
    return d->open;
}

void Table::refresh() {
    if (!d->open) return;
    d->forgetAllIds();
    reload();
}

void Table::reload() {
    const qint64 current = currentRowId();
    const int oldPos = d->pos;
    const SqlCondition cond = d->buildFilter();
    std::vector<qint64> ids = d->loadIds(cond);
    d->ids = std::move(ids);
    d->activeFilter = cond;
    d->cache.clear();
    int p = current ? d->positionOf(current) : -1;
    if (p < 0) p = d->ids.empty() ? -1 : std::clamp(oldPos, 0, int(d->ids.size()) - 1);
    d->pos = p;
    eof_ = bof_ = d->ids.empty();
    notifyReset();
    notifyScroll();
}

void Table::reapplyFilter() {
    // Turning a filter off and its text to empty is one change to the rows, not two.
    const SqlCondition cond = d->buildFilter();
    if (cond.sql == d->activeFilter.sql && cond.binds == d->activeFilter.binds) return;
    reload();
}

Table::State Table::state() const {
    return d->state;
}

namespace {
void requireOpen(bool open) {
    if (!open) throw DbError(QStringLiteral("A tábla nincs megnyitva."));
}
} // namespace

void Table::insert() {
    requireOpen(d->open);
    if (d->readOnly) throw DbError(QStringLiteral("A tábla csak olvasható: %1").arg(d->def->name));
    if (d->state != State::Browse) post();
    d->buffer = Row(d->storedCount());
    d->original.clear();
    d->editId = 0;
    d->state = State::Insert;
    emit stateChanged();
}

void Table::edit() {
    requireOpen(d->open);
    if (d->readOnly) throw DbError(QStringLiteral("A tábla csak olvasható: %1").arg(d->def->name));
    if (d->state != State::Browse) return;
    if (d->ids.empty()) {
        insert();
        return;
    }
    const qint64 id = d->ids[size_t(d->pos)];
    // Edit what is in the file now, so only changes made from here on count as conflicts.
    std::optional<Row> fresh = d->readRow(id);
    if (!fresh) throw DbError(QStringLiteral("A sort időközben egy másik felhasználó törölte."));
    d->cache[id] = *fresh;
    d->buffer = fresh->mid(0, d->storedCount());
    d->original = d->buffer;
    d->editId = id;
    d->state = State::Edit;
    emit stateChanged();
}

void Table::post() {
    requireOpen(d->open);
    if (d->state == State::Browse) return;
    d->validate();
    sqlite3* h = d->h();
    const TableDef& t = *d->def;
    const bool inserting = d->state == State::Insert;
    qint64 id = d->editId;
    if (inserting) {
        QStringList cols, marks;
        QVariantList binds;
        for (int i = 0; i < d->storedCount(); ++i) {
            const FieldDef& f = t.fields[i];
            if (f.type == FieldType::AutoInc) continue;
            cols << sql::quoteId(f.name);
            marks << QStringLiteral("?");
            binds << d->buffer[i];
        }
        sql::Stmt st(h, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(d->tableId(), cols.join(", "), marks.join(", ")));
        for (int i = 0; i < binds.size(); ++i)
            st.bindVariant(i + 1, binds[i]);
        st.run();
        id = sqlite3_last_insert_rowid(h);
    } else {
        QStringList sets, where;
        QVariantList setBinds, whereBinds;
        for (int i = 0; i < d->storedCount(); ++i) {
            const FieldDef& f = t.fields[i];
            if (f.type == FieldType::AutoInc) continue;
            if (d->buffer[i] != d->original[i] || d->buffer[i].isNull() != d->original[i].isNull()) {
                sets << sql::quoteId(f.name) + QStringLiteral(" = ?");
                setBinds << d->buffer[i];
            }
            where << sql::quoteId(f.name) + QStringLiteral(" IS ?");
            whereBinds << d->original[i];
        }
        if (!sets.isEmpty()) {
            // Every original value in the WHERE: zero rows changed means someone else was faster.
            sql::Stmt st(h, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ? AND %3")
                                .arg(d->tableId(), sets.join(", "), where.join(" AND ")));
            int k = 1;
            for (const auto& v : setBinds)
                st.bindVariant(k++, v);
            st.bindInt(k++, id);
            for (const auto& v : whereBinds)
                st.bindVariant(k++, v);
            st.run();
            if (sqlite3_changes(h) == 0)
                throw DbError(QStringLiteral("A sort időközben egy másik felhasználó módosította."));
        }
    }
    d->state = State::Browse;
    d->buffer.clear();
    d->original.clear();
    d->editId = 0;
    d->db.noteChange(t.name); // drops every cursor's cached rows of this table

    // Put the row at its place in the order (or out of the list when the filter drops it).
    const int oldPos = d->pos;
    if (!inserting && oldPos >= 0 && oldPos < int(d->ids.size()) && d->ids[size_t(oldPos)] == id)
        d->ids.erase(d->ids.begin() + oldPos);
    int newPos = -1;
    if (d->passesFilter(id)) {
        const int f = d->effectiveOrderField();
        QVariant key;
        if (f >= 0) {
            std::optional<Row> r = d->readRow(id);
            key = r ? (*r)[f] : QVariant();
        } else {
            key = QVariant(id);
        }
        newPos = d->lowerBound(key, id);
        d->ids.insert(d->ids.begin() + newPos, id);
    }
    if (newPos >= 0)
        d->pos = newPos;
    else
        d->pos = d->ids.empty() ? -1 : std::clamp(oldPos, 0, int(d->ids.size()) - 1);
    eof_ = bof_ = d->ids.empty();
    if (!inserting && newPos == oldPos)
        emit rowChanged(newPos);
    else
        notifyReset();
    emit stateChanged();
    emit afterPost();
    notifyScroll();
}

void Table::cancel() {
    if (d->state != State::Edit && d->state != State::Insert) return;
    d->state = State::Browse;
    d->buffer.clear();
    d->original.clear();
    d->editId = 0;
    emit stateChanged();
    notifyScroll();
}

void Table::remove() {
    requireOpen(d->open);
    if (d->readOnly) throw DbError(QStringLiteral("A tábla csak olvasható: %1").arg(d->def->name));
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    if (d->state == State::Edit) cancel();
    if (d->ids.empty()) throw DbError(QStringLiteral("Nincs törölhető sor."));
    const qint64 id = d->ids[size_t(d->pos)];
    sql::Stmt st(d->h(), QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(d->tableId()));
    st.bindInt(1, id);
    st.run();
    d->ids.erase(d->ids.begin() + d->pos);
    d->db.noteChange(d->def->name);
    if (d->ids.empty())
        d->pos = -1;
    else
        d->pos = std::min(d->pos, int(d->ids.size()) - 1);
    eof_ = bof_ = d->ids.empty();
    notifyReset();
    notifyScroll();
}

int Table::recordCount() const {
    return d->open ? int(d->ids.size()) : 0;
}

int Table::position() const {
    return d->open ? d->pos : -1;
}

void Table::moveTo(int pos) {
    requireOpen(d->open);
    // Leaving a changed row stores it, as the list windows expect.
    if (d->state == State::Edit || d->state == State::Insert) post();
    placeAt(d->pos, pos);
}

QVariant Table::value(const QString& field) const {
    const int i = d->fieldPosOrThrow(field);
    if (d->state == State::Edit || d->state == State::Insert) {
        if (i < d->storedCount()) return d->buffer[i];
        Lookup& l = d->lookups[size_t(i - d->storedCount())];
        return d->lookupValue(l, d->buffer[l.keyIndex]);
    }
    if (!d->open || d->pos < 0) return {};
    return d->rowAt(d->pos)[i];
}

QVariant Table::valueAt(int pos, const QString& field) const {
    const int i = d->fieldPosOrThrow(field);
    if (!d->open || pos < 0 || pos >= int(d->ids.size())) return {};
    return d->rowAt(pos)[i];
}

QStringList Table::fieldNames() const {
    QStringList out = d->tdef().fieldNames();
    for (const auto& l : d->lookups)
        out << l.def.name;
    return out;
}

FieldDef Table::fieldDef(const QString& field) const {
    const int i = d->fieldPosOrThrow(field);
    if (i < d->storedCount()) return d->def->fields[i];
    return d->lookups[size_t(i - d->storedCount())].def;
}

void Table::setValue(const QString& field, const QVariant& value) {
    const int i = d->fieldPosOrThrow(field);
    if (d->state != State::Edit && d->state != State::Insert)
        throw DbError(QStringLiteral("A tábla nincs szerkesztés alatt: %1").arg(d->def->name));
    if (i >= d->storedCount()) throw DbError(QStringLiteral("Származtatott mező nem írható: %1").arg(field));
    const FieldDef& f = d->def->fields[i];
    if (f.type == FieldType::AutoInc)
        throw DbError(QStringLiteral("Az automatikus kulcs nem írható: %1").arg(f.name));
    const QVariant v = normalize(value, f.type);
    if (v == d->buffer[i] && v.isNull() == d->buffer[i].isNull()) return;
    d->buffer[i] = v;
    emit stateChanged();
}

bool Table::locate(const QString& field, const QVariant& value) {
    requireOpen(d->open);
    const int i = d->fieldPosOrThrow(field);
    if (d->ids.empty()) return false;
    if (i >= d->storedCount()) {
        // A derived field has no index: walk the rows in order.
        for (int p = 0; p < int(d->ids.size()); ++p)
            if (d->rowAt(p)[i] == value) {
                moveTo(p);
                return true;
            }
        return false;
    }
    const FieldDef& f = d->def->fields[i];
    const QVariant v = normalize(value, f.type);
    if ((f.type == FieldType::Integer || f.type == FieldType::AutoInc) && !v.isNull() && !sql::isIntegral(v))
        return false;
    if (f.type == FieldType::Date && !v.isNull() && v.metaType().id() != QMetaType::QDate) return false;

    int found = -1;
    if (!d->baseIds && i == d->effectiveOrderField() && !v.isNull()) {
        // Ordered by this field: binary search, then step over case variants of the same key.
        int p = d->lowerBound(v, std::numeric_limits<qint64>::min());
        for (; p < int(d->ids.size()); ++p) {
            const QVariant at = d->rowAt(p)[i];
            if (compareNullable(at, v, f.type, d->orderIsHu()) != 0) break;
            if (at == v) {
                found = p;
                break;
            }
        }
    } else {
        const QString col = f.type == FieldType::AutoInc ? QStringLiteral("rowid") : sql::quoteId(f.name);
        if (v.isNull())
            found = d->firstPositionWhere(col + QStringLiteral(" IS NULL"), {});
        else
            found = d->firstPositionWhere(col + QStringLiteral(" = ?"), {v});
    }
    if (found < 0) return false;
    moveTo(found);
    return true;
}

bool Table::locatePrefix(const QString& field, const QString& text) {
    requireOpen(d->open);
    const int i = d->fieldPosOrThrow(field);
    if (i >= d->storedCount())
        throw DbError(QStringLiteral("Származtatott mezőben nem lehet keresni: %1").arg(field));
    const FieldDef& f = d->def->fields[i];
    switch (f.type) {
    case FieldType::AutoInc:
    case FieldType::Integer: {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok) throw DbError(QStringLiteral("Nem egész szám: %1").arg(text));
        return locate(field, QVariant(n));
    }
    case FieldType::Date: {
        const QDate dt = parseDateText(text);
        if (!dt.isValid()) throw DbError(QStringLiteral("Nem dátum: %1").arg(text));
        return locate(field, QVariant(dt));
    }
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    if (d->ids.empty()) return false;
    if (text.isEmpty()) {
        moveTo(0);
        return true;
    }
    int found = -1;
    if (!d->baseIds && i == d->effectiveOrderField() && d->orderIsHu() &&
        !(d->index && d->index->descending)) {
        // Rows beginning with the text follow its lower bound in Hungarian order.
        int p = d->lowerBound(QVariant(text), std::numeric_limits<qint64>::min());
        const int end = std::min(int(d->ids.size()), p + kPrefixWindow);
        for (; p < end; ++p) {
            const QVariant at = d->rowAt(p)[i];
            if (!at.isNull() && startsWithHu(at.toString(), text)) {
                found = p;
                break;
            }
        }
    } else {
        found = d->firstPositionWhere(QStringLiteral("hu_prefix(%1, ?)").arg(sql::quoteId(f.name)), {text});
    }
    if (found < 0) return false;
    moveTo(found);
    return true;
}

qint64 Table::currentRowId() const {
    if (!d->open || d->pos < 0 || d->pos >= int(d->ids.size())) return 0;
    return d->ids[size_t(d->pos)];
}

} // namespace data
