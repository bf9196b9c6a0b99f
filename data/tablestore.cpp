/*
 * Turns one table's operations into SQLite statements on the database's connection. It checks the
 * file's layout, lists row ids in an order, finds ids by condition, equality or prefix, reads rows
 * page by page or one field at a time, serves lookup fields, and inserts, updates and deletes.
 * Statements that run again and again (page, field, field page, lookups) are prepared on first
 * use, kept in Prepared and rebound on each call; release() finalizes them, and the next call
 * prepares them anew. Every call reaches the handle through handleOf, so without an open
 * connection each one throws DbError.
 */
#include "tablestore.h"

#include "database.h"
#include "orderrank.h"
#include "sqlite_util.h"
#include "values.h"

#include <QSet>

namespace data {

namespace {

// Message of the DbError thrown when the database has no handle.
QString noDb() {
    return QStringLiteral("Nincs megnyitott adatbázis.");
}

// A list of n placeholders for an IN or VALUES list, e.g. 3 gives "?,?,?" and 0 gives an empty
// string.
QString marks(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// A stored value in the form the file holds it: text as its raw bytes, which may not even be
// valid UTF-8 when another tool wrote them.
QVariant storedColumn(const sql::Stmt& st, int c) {
    // Non-text columns come back as columnVariant converts them; for text the byte count n is
    // kept, so the whole value survives even when it is not valid UTF-8.
    if (st.columnType(c) != SQLITE_TEXT) return st.columnVariant(c);
    int n = 0;
    const char* p = st.columnUtf8(c, &n);
    return QVariant(QByteArray(p, n));
}

// The counterpart of storedColumn: a QByteArray goes back as text with the same bytes, so an IS
// comparison against a value read that way matches what the file holds.
void bindStored(sql::Stmt& st, int i, const QVariant& v) {
    if (v.metaType().id() == QMetaType::QByteArray)
        st.bindText(i, v.toByteArray()); // as text, byte for byte
    else
        st.bindVariant(i, v);
}

// Binds the values to consecutive parameters starting at `first` (1-based), e.g. first 2 with
// three values fills ?2, ?3 and ?4.
void bindAll(sql::Stmt& st, int first, const QVariantList& binds) {
    for (int i = 0; i < binds.size(); ++i)
        st.bindVariant(first + i, binds[i]);
}

} // namespace

// Statements kept between calls. fieldIndex and fieldPageIndex record which field the single-field
// statements were prepared for; -1 means none. The three lookup vectors run in parallel, indexed
// by the number addLookup returns.
struct TableStore::Prepared {
    sql::Stmt page, field;
    int fieldIndex = -1;
    sql::Stmt fieldPage;
    int fieldPageIndex = -1;
    std::vector<sql::Stmt> lookups;
    std::vector<FieldType> lookupTypes;
    std::vector<QString> lookupSql;
};

TableStore::TableStore(Database& db, const TableDef& def)
    : db_(db), def_(def), p_(std::make_unique<Prepared>()) {}

TableStore::~TableStore() = default;

QString TableStore::tableId() const {
    return sql::quoteId(def_.name);
}

QString TableStore::columnList() const {
    QStringList cols;
    for (const auto& f : def_.fields)
        cols << sql::quoteId(f.name);
    return cols.join(QStringLiteral(", "));
}

namespace {
// Every statement goes through here, so a closed database surfaces as a DbError rather than as a
// null handle passed to SQLite.
sqlite3* handleOf(Database& db) {
    sqlite3* h = db.handle();
    if (!h) throw DbError(noDb());
    return h;
}
} // namespace

// Column names are compared lowercased, so a difference in case alone passes. No columns at all
// means no such table, and that message names the table as the caller asked for it.
void TableStore::checkLayout(const QString& requested) const {
    sql::Stmt st(handleOf(db_), QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    st.bindText(1, def_.name);
    QSet<QString> have;
    while (st.step())
        have.insert(st.columnText(0).toLower());
    if (have.isEmpty()) throw DbError(QStringLiteral("A tábla nem létezik: %1").arg(requested));
    for (const auto& f : def_.fields)
        if (!have.contains(f.name.toLower()))
            throw DbError(QStringLiteral("A(z) %1 táblából hiányzik a(z) %2 mező.").arg(def_.name, f.name));
}

// A negative field orders by rowid alone. Otherwise rowid follows as the tie-breaker, always
// ascending, so equal values keep a fixed order: e.g. a descending HU order on "nev" gives ORDER
// BY "nev" COLLATE HU DESC, rowid.
QString TableStore::orderWalk(const RowOrder& order) const {
    QString by = QStringLiteral("rowid");
    if (order.field >= 0) {
        by = sql::quoteId(def_.fields[order.field].name);
        if (order.hu) by += QStringLiteral(" COLLATE HU");
        if (order.descending) by += QStringLiteral(" DESC");
        by += QStringLiteral(", rowid");
    }
    return QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(tableId(), by);
}

// The walk's text is first offered to the database's order ranks inside a read transaction; when
// they answer, their list is returned. Otherwise the transaction has ended with its scope and the
// walk runs as a plain query.
std::vector<qint64> TableStore::orderedIds(const RowOrder& order) const {
    sqlite3* h = handleOf(db_);
    const QString walk = orderWalk(order);
    std::vector<qint64> out;
    {
        const sql::ReadTransaction tx(h);
        if (db_.orderRanks().orderedIds(h, walk, out)) return out;
    }
    sql::Stmt st(h, walk);
    while (st.step())
        out.push_back(st.columnInt(0));
    return out;
}

void TableStore::forEachMatch(const SqlCondition& cond, const std::function<void(qint64)>& hit) const {
    forEachMatch(handleOf(db_), cond, hit);
}

// This overload takes the handle, so the search can run on a connection other than the table's
// own. The condition's text becomes the WHERE clause and its binds start at ?1.
void TableStore::forEachMatch(sqlite3* h, const SqlCondition& cond,
                              const std::function<void(qint64)>& hit) const {
    sql::Stmt st(h, QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(tableId(), cond.sql));
    bindAll(st, 1, cond.binds);
    while (st.step())
        hit(st.columnInt(0));
}

// An empty condition holds for every row, with no query. The id is ?1 and the condition's binds
// start at ?2.
bool TableStore::meets(qint64 id, const SqlCondition& cond) const {
    if (cond.isEmpty()) return true;
    sql::Stmt st(handleOf(db_),
                 QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ? AND (%2)").arg(tableId(), cond.sql));
    st.bindInt(1, id);
    bindAll(st, 2, cond.binds);
    const bool ok = st.step();
    st.reset();
    return ok;
}

namespace {
// The binds of `where` come first and the filter's binds are numbered on after them: one bind in
// `where` and two in the filter use ?1, ?2 and ?3.
std::vector<qint64> idsWhere(sqlite3* h, const QString& table, const QString& where,
                             const QVariantList& binds, const SqlCondition& filter) {
    QString q = QStringLiteral("SELECT rowid FROM %1 WHERE (%2)").arg(table, where);
    if (!filter.isEmpty()) q += QStringLiteral(" AND (%1)").arg(filter.sql);
    sql::Stmt st(h, q);
    bindAll(st, 1, binds);
    bindAll(st, 1 + int(binds.size()), filter.binds);
    std::vector<qint64> out;
    while (st.step())
        out.push_back(st.columnInt(0));
    return out;
}
} // namespace

// An AutoInc field is compared through rowid. A null value uses IS NULL, since "= NULL" matches no
// row in SQL.
std::vector<qint64> TableStore::idsWhereEquals(int field, const QVariant& value,
                                               const SqlCondition& filter) const {
    const FieldDef& f = def_.fields[field];
    const QString col = f.type == FieldType::AutoInc ? QStringLiteral("rowid") : sql::quoteId(f.name);
    if (value.isNull())
        return idsWhere(handleOf(db_), tableId(), col + QStringLiteral(" IS NULL"), {}, filter);
    return idsWhere(handleOf(db_), tableId(), col + QStringLiteral(" = ?"), {value}, filter);
}

std::vector<qint64> TableStore::idsWherePrefix(int field, const QString& prefix,
                                               const SqlCondition& filter) const {
    return idsWhere(handleOf(db_), tableId(),
                    QStringLiteral("hu_prefix(%1, ?)").arg(sql::quoteId(def_.fields[field].name)), {prefix},
                    filter);
}

// Visits rows whose field sorts at or after `from` in HU collation, in that order, with rowid
// breaking ties. `visit` gets the rowid and the raw UTF-8 bytes with their length ("" for a null
// pointer); returning false stops the walk.
void TableStore::walkHu(int field, const QString& from,
                        const std::function<bool(qint64, const char*, int)>& visit) {
    const QString col = sql::quoteId(def_.fields[field].name);
    sql::Stmt st(handleOf(db_), QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %1 COLLATE HU >= ? "
                                               "ORDER BY %1 COLLATE HU, rowid")
                                    .arg(col, tableId()));
    st.bindText(1, from);
    while (st.step()) {
        int n = 0;
        const char* p = st.columnUtf8(1, &n);
        if (!visit(st.columnInt(0), p ? p : "", n)) break;
    }
    st.reset();
}

// Reads up to kPageSize rows with one prepared statement. Places past n are bound to NULL, which
// IN never matches. Rows arrive in the order SQLite yields them, not in the order of `ids`, hence
// the rowid passed to the callback; an id with no row gives no callback. Column 0 is the rowid, so
// field i is column i+1.
void TableStore::readRows(const qint64* ids, int n, const std::function<void(qint64, Row&&)>& row) {
    if (!p_->page.isValid())
        p_->page.prepare(handleOf(db_), QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                            .arg(columnList(), tableId(), marks(kPageSize))
                                            .toUtf8());
    for (int i = 0; i < kPageSize; ++i)
        if (i < n)
            p_->page.bindInt(i + 1, ids[i]);
        else
            p_->page.bindNull(i + 1);
    const int count = fieldCount();
    while (p_->page.step()) {
        Row r(count);
        for (int i = 0; i < count; ++i)
            r[i] = values::fromStored(p_->page.columnVariant(i + 1), def_.fields[i].type);
        row(p_->page.columnInt(0), std::move(r));
    }
}

// Same paging as readRows for a single field. The statement is prepared again whenever the field
// differs from the last call's, so alternating between two fields prepares it on each call.
void TableStore::readField(const qint64* ids, int n, int field,
                           const std::function<void(qint64, QVariant&&)>& value) {
    if (p_->fieldPageIndex != field || !p_->fieldPage.isValid()) {
        p_->fieldPage.prepare(handleOf(db_),
                              QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                  .arg(sql::quoteId(def_.fields[field].name), tableId(), marks(kPageSize))
                                  .toUtf8());
        p_->fieldPageIndex = field;
    }
    for (int i = 0; i < kPageSize; ++i)
        if (i < n)
            p_->fieldPage.bindInt(i + 1, ids[i]);
        else
            p_->fieldPage.bindNull(i + 1);
    const FieldType type = def_.fields[field].type;
    while (p_->fieldPage.step())
        value(p_->fieldPage.columnInt(0), values::fromStored(p_->fieldPage.columnVariant(1), type));
}

// A rowid with no row gives a null QVariant.
QVariant TableStore::readField(qint64 id, int field) {
    if (p_->fieldIndex != field || !p_->field.isValid()) {
        p_->field.prepare(handleOf(db_), QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                             .arg(sql::quoteId(def_.fields[field].name), tableId())
                                             .toUtf8());
        p_->fieldIndex = field;
    }
    p_->field.bindInt(1, id);
    QVariant v;
    if (p_->field.step()) {
        v = values::fromStored(p_->field.columnVariant(0), def_.fields[field].type);
        p_->field.reset();
    }
    return v;
}

// nullopt when no row has this rowid. When `stored` is given it also receives each column in the
// file's own form (storedColumn), as update expects for its originals.
std::optional<Row> TableStore::readRow(qint64 id, Row* stored) const {
    sql::Stmt st(handleOf(db_),
                 QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(columnList(), tableId()));
    st.bindInt(1, id);
    if (!st.step()) return std::nullopt;
    const int count = fieldCount();
    Row r(count);
    if (stored) stored->resize(count);
    for (int i = 0; i < count; ++i) {
        r[i] = values::fromStored(st.columnVariant(i), def_.fields[i].type);
        if (stored) (*stored)[i] = storedColumn(st, i);
    }
    st.reset();
    return r;
}

// Only the SQL and the result type are recorded here; the statement is prepared on the first
// lookup. LIMIT 1 takes the first row the query yields.
int TableStore::addLookup(const QString& sourceTable, const QString& sourceKey, const QString& resultField,
                          FieldType resultType) {
    p_->lookupSql.push_back(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
            .arg(sql::quoteId(resultField), sql::quoteId(sourceTable), sql::quoteId(sourceKey)));
    p_->lookupTypes.push_back(resultType);
    p_->lookups.emplace_back();
    return int(p_->lookups.size()) - 1;
}

// A null key gives null without a query, and so does a key that matches no row.
QVariant TableStore::lookup(int k, const QVariant& key) {
    if (key.isNull()) return {};
    sql::Stmt& st = p_->lookups[size_t(k)];
    if (!st.isValid()) st.prepare(handleOf(db_), p_->lookupSql[size_t(k)].toUtf8());
    st.bindVariant(1, key);
    QVariant v;
    if (st.step()) {
        v = values::fromStored(st.columnVariant(0), p_->lookupTypes[size_t(k)]);
        st.reset();
    }
    return v;
}

// `values` holds one entry per field, in the order of the table's fields. AutoInc fields are left
// out, so SQLite assigns the rowid, which is returned.
qint64 TableStore::insert(const Row& values) {
    sqlite3* h = handleOf(db_);
    QStringList cols;
    QVariantList binds;
    for (int i = 0; i < fieldCount(); ++i) {
        if (def_.fields[i].type == FieldType::AutoInc) continue;
        cols << sql::quoteId(def_.fields[i].name);
        binds << values[i];
    }
    sql::Stmt st(h, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(tableId(), cols.join(QStringLiteral(", ")), marks(int(binds.size()))));
    bindAll(st, 1, binds);
    st.run();
    return sqlite3_last_insert_rowid(h);
}

// Binds run new values, then the id, then the originals: changed {2, 5} gives ?1 and ?2 for the
// new values, ?3 for the id, ?4 and ?5 for the originals. IS makes a null original match a null
// column. False means no row matched: the row is gone or one of those fields no longer holds its
// original value. An empty `changed` list writes nothing and counts as success.
bool TableStore::update(qint64 id, const std::vector<int>& changed, const Row& values,
                        const Row& storedOriginals) {
    if (changed.empty()) return true;
    sqlite3* h = handleOf(db_);
    QStringList sets, where;
    for (int i : changed) {
        sets << sql::quoteId(def_.fields[i].name) + QStringLiteral(" = ?");
        where << sql::quoteId(def_.fields[i].name) + QStringLiteral(" IS ?");
    }
    sql::Stmt st(h,
                 QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ? AND %3")
                     .arg(tableId(), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))));
    int k = 1;
    for (int i : changed)
        st.bindVariant(k++, values[i]);
    st.bindInt(k++, id);
    for (int i : changed)
        bindStored(st, k++, storedOriginals[i]);
    st.run();
    return sqlite3_changes(h) > 0;
}

// A rowid with no row deletes nothing.
void TableStore::remove(qint64 id) {
    sql::Stmt st(handleOf(db_), QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(tableId()));
    st.bindInt(1, id);
    st.run();
}

// Opens a read transaction on the connection that lasts as long as the Reading object.
TableStore::Reading::Reading(TableStore& store) : tx_(store.db_.handle()) {}

// Finalizes every prepared statement. The field indexes go back to -1 so readField prepares again;
// the lookup SQL and types stay, so lookups are prepared again on their next use.
void TableStore::release() {
    p_->page.finalize();
    p_->field.finalize();
    p_->fieldIndex = -1;
    p_->fieldPage.finalize();
    p_->fieldPageIndex = -1;
    for (auto& l : p_->lookups)
        l.finalize();
}

} // namespace data
