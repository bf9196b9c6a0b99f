#include "table.h"

#include "database.h"
#include "filter.h"
#include "orderrank.h"
#include "readerjob.h"
#include "rowcache.h"
#include "rowlist.h"
#include "sqlite_util.h"
#include "tablestore.h"
#include "values.h"

#include <QDate>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace data {

namespace {

const TableDef& tableOrThrow(const TableDef* def, const QString& requested) {
    if (!def) throw DbError(QStringLiteral("A tábla nem létezik: %1").arg(requested));
    return *def;
}

QString deletedMessage() {
    return QStringLiteral("A sort időközben egy másik felhasználó törölte.");
}

bool sameValue(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}

struct LookupDef {
    FieldDef def;
    int keyIndex = -1;
    QString sourceTable;
};

} // namespace

namespace {

using Done = std::function<void(const QString& error, bool stopped)>;

// Runs `change` and tells `done` how it went.
void tell(const Done& done, const std::function<void()>& change) {
    try {
        change();
    } catch (const DbError& e) {
        done(e.message(), false);
        return;
    }
    done({}, false);
}

// A change whose data a job reads in the background, and the caller waiting for it.
struct Pending {
    std::unique_ptr<ReaderJob> job;
    Done done;
    // The job has ended: the change is made and its caller told how it went.
    void finish(const std::function<void()>& change) {
        job.reset();
        tell(std::exchange(done, {}), change);
    }
    // Dropped before it ended: the caller hears "stopped".
    void drop() {
        if (!job) return;
        job.reset();
        if (const Done f = std::exchange(done, {})) f({}, true);
    }
};

} // namespace

// The rows meeting a filter as another connection read them, and the file's change counter then.
struct Table::FilterRows {
    SqlCondition cond;
    std::optional<quint32> stamp;
    std::vector<qint64> ids;

    // On `reader`, under a read transaction of its own.
    void read(const TableStore& store, sqlite3* reader) {
        const sql::ReadTransaction tx(reader);
        try {
            stamp = sql::fileChangeCounter(reader);
            if (stamp) store.forEachMatch(reader, cond, [&](qint64 id) { ids.push_back(id); });
        } catch (const DbError&) {
            stamp.reset(); // stopped or failed: read by the table itself
            ids.clear();
        }
    }
    // The rows, when they are of `now` and of the file as `h` sees it (inside its read
    // transaction); else nullptr.
    const std::vector<qint64>* serving(sqlite3* h, const SqlCondition& now) const {
        if (!stamp || now != cond) return nullptr;
        return sql::fileChangeCounter(h) == stamp ? &ids : nullptr;
    }
};

struct Table::Impl {
    Impl(Database& d, const QString& name) : db(d), requested(name), def(findTable(name)) {
        if (def) {
            store = std::make_unique<TableStore>(d, *def);
            cache = std::make_unique<RowCache>(*store);
            list = std::make_unique<RowList>(*store, *cache);
            list->setOrder(orderFor(nullptr));
        }
    }

    Database& db;
    QPointer<Database> dbAlive{&db}; // a database may go before its cursors
    QString requested;
    const TableDef* def;
    std::unique_ptr<TableStore> store;
    std::unique_ptr<RowCache> cache;
    std::unique_ptr<RowList> list;
    std::vector<LookupDef> lookups;

    bool readOnly = false;
    bool exclusive = false;
    const IndexDef* index = nullptr;
    QString indexFieldName, indexName; // as set, for the getters
    QString filterText;
    bool filtered = false;
    bool filterCi = false;
    SqlCondition activeFilter; // what the list was built with

    bool open = false;
    int pos = -1;
    State state = State::Inactive;
    Row buffer;         // stored fields of the row being edited or inserted
    Row original;       // the same row as windows saw it when editing began
    Row storedOriginal; // and as the file held it, for the conflict check
    qint64 editId = 0;
    // An order being read in another thread (setIndexFieldNamesInBackground), and its caller.
    Pending ordering;
    std::unique_ptr<ReaderJob> refreshJob; // the list read again after another program's change
    Pending filtering;                     // a filter's rows read (setFilterInBackground)
    int backgroundFrom = 50'000;
    bool refreshPending = false; // another program changed the file while this row was edited
    bool refreshQueued = false;

    const TableDef& tdef() const { return tableOrThrow(def, requested); }
    int storedCount() const { return int(def->fields.size()); }
    std::vector<qint64>& ids() { return list->ids; }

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

    SqlCondition buildFilter() const { return filterFor(filterText, filtered); }
    // The condition a filter text and switch make (DbError for a text outside the grammar).
    SqlCondition filterFor(const QString& text, bool on) const {
        if (!on || text.trimmed().isEmpty()) return {};
        const TableDef* t = def;
        return translateFilter(
            text,
            [t](const QString& field) -> std::optional<FilterColumn> {
                const FieldDef* f = t->field(field);
                if (!f) return std::nullopt;
                return FilterColumn{QLatin1Char('"') + f->name + QLatin1Char('"'), f->type};
            },
            filterCi);
    }

    // The index ordering by `f` (nullptr: the primary key), DbError when there is none.
    const IndexDef* indexOnField(const QString& f) const {
        const TableDef& t = tdef();
        if (f.isEmpty() || f.compare(t.primaryKey, Qt::CaseInsensitive) == 0) return nullptr;
        const IndexDef* ix = t.indexOnField(f);
        if (!ix) throw DbError(QStringLiteral("Erre a mezőre nincs index: %1").arg(f));
        return ix;
    }

    RowOrder orderFor(const IndexDef* ix) const {
        RowOrder o;
        if (!ix) {
            const FieldDef* pk = def->field(def->primaryKey);
            if (pk && pk->type != FieldType::AutoInc) o.field = def->fieldIndex(def->primaryKey);
            return o;
        }
        o.field = def->fieldIndex(ix->field);
        const FieldType t = def->fields[o.field].type;
        o.hu = ix->caseInsensitive && (t == FieldType::Text || t == FieldType::Memo);
        o.descending = ix->descending;
        return o;
    }

    const Row& rowAt(int p) { return cache->row(ids(), p); }

    void validate() const {
        for (int i = 0; i < storedCount(); ++i)
            values::check(def->fields[i], buffer[i]);
    }

    std::vector<int> changedFields() const {
        std::vector<int> out;
        for (int i = 0; i < storedCount(); ++i)
            if (def->fields[i].type != FieldType::AutoInc && !sameValue(buffer[i], original[i]))
                out.push_back(i);
        return out;
    }
};

Table::Table(Database& db, const QString& tableName, QObject* parent)
    : Cursor(parent), d(std::make_unique<Impl>(db, tableName)) {
    db.registerCursor(this);
    connect(&db, &Database::tableChanged, this, [this](const QString& table) {
        if (!d->def) return;
        // Derived fields read their source tables: a rename there shows on the next read.
        const bool source = std::any_of(d->lookups.begin(), d->lookups.end(),
                                        [&](const LookupDef& l) { return l.sourceTable == table; });
        const bool own = table.isEmpty() || table == d->def->name;
        if (!own && !source) return;
        d->cache->invalidate();
        if (own) d->list->forget();
        if (table.isEmpty()) followForeignChange();
    });
    connect(&db, &Database::foreignChange, this, [this] {
        if (!d->def) return;
        const bool big = worthABackgroundRead(); // before the whole table's list is forgotten
        d->cache->invalidate();
        d->list->forget();
        followForeignChange(big);
    });
}

Table::~Table() {
    if (d->dbAlive) d->dbAlive->unregisterCursor(this);
}

// Rows may have come, gone or changed: a browsing list is read again, keeping its row; one
// being edited waits until the edit ends. A large list reads the new order in another thread
// first, showing the rows at their old places (with their new values) meanwhile.
void Table::followForeignChange(bool inBackground, const FilterRows* rows) {
    if (!d->open) return;
    if (d->state != State::Browse) {
        d->refreshPending = true;
        return;
    }
    if (inBackground) {
        if (d->ordering.job) return; // the order being changed reads the whole list when it is done
        std::shared_ptr<FilterRows> read;
        if (!d->activeFilter.isEmpty()) {
            read = std::make_shared<FilterRows>();
            read->cond = d->activeFilter;
        }
        try {
            d->refreshJob = readAhead(
                d->list->order(),
                [this, read] {
                    d->refreshJob.reset();
                    followForeignChange(false, read.get());
                },
                read);
            return;
        } catch (const DbError&) {
            // no second connection: read here
        }
    }
    try {
        refreshFrom(rows);
    } catch (const DbError&) {
        // A locked file: the next check tries again.
        d->refreshPending = true;
    }
}

QString Table::tableName() const {
    return d->def ? d->def->name : bareTableName(d->requested);
}

void Table::setReadOnly(bool readOnly) {
    d->readOnly = readOnly;
}
bool Table::readOnly() const {
    return d->readOnly;
}

void Table::setExclusive(bool exclusive) {
    if (d->open)
        throw DbError(
            QStringLiteral("A kizárólagos használat csak zárt táblán állítható: %1").arg(tableName()));
    d->exclusive = exclusive;
}
bool Table::exclusive() const {
    return d->exclusive;
}

void Table::setIndexFieldNames(const QString& field) {
    dropOrdering();
    const QString f = field.trimmed();
    setOrder(d->indexOnField(f));
    d->indexFieldName = f;
    d->indexName.clear();
}

void Table::setIndexFieldNamesInBackground(const QString& field,
                                           std::function<void(const QString& error, bool stopped)> done) {
    dropOrdering();
    const IndexDef* ix = d->indexOnField(field.trimmed());
    if (ix != d->index && worthABackgroundRead()) {
        // The ordinary order change then finds the ranks current and builds the list from them,
        // or reads the file itself when it changed meanwhile.
        try {
            d->ordering.job = readAhead(
                d->orderFor(ix), [this, field] { d->ordering.finish([&] { setIndexFieldNames(field); }); });
            d->ordering.done = std::move(done);
            return;
        } catch (const DbError&) {
            // no second connection: the order is read here
        }
    }
    tell(done, [&] { setIndexFieldNames(field); });
}

bool Table::worthABackgroundRead() const {
    return d->open && d->dbAlive && !d->list->hasBase() && d->list->wholeSize() >= size_t(d->backgroundFrom);
}

std::unique_ptr<ReaderJob> Table::readAhead(const RowOrder& order, std::function<void()> then,
                                            std::shared_ptr<FilterRows> rows) {
    OrderRanks* ranks = &d->db.orderRanks();
    return std::make_unique<ReaderJob>(
        d->db,
        [ranks, walk = d->store->orderWalk(order), store = d->store.get(),
         rows](sqlite3* reader, const std::atomic<bool>& stop) {
            ranks->readAhead(reader, walk, &stop);
            if (rows) rows->read(*store, reader);
        },
        this, std::move(then));
}

void Table::setBackgroundFrom(int rows) {
    d->backgroundFrom = std::max(rows, 0);
}

bool Table::isRefreshing() const {
    return d->refreshJob != nullptr;
}

bool Table::isOrdering() const {
    return d->ordering.job != nullptr;
}

void Table::dropOrdering() {
    d->ordering.drop();
}

QString Table::indexFieldNames() const {
    return d->indexFieldName;
}

void Table::setIndexName(const QString& name) {
    dropOrdering();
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

QString Table::indexName() const {
    return d->indexName;
}

// Orders by `ix` (nullptr: primary key); a failed re-read leaves the old order in force.
void Table::setOrder(const IndexDef* ix) {
    if (ix == d->index) return; // the same order: nothing to read again
    const IndexDef* oldIx = d->index;
    d->index = ix;
    d->list->setOrder(d->orderFor(ix));
    try {
        if (d->open) refresh();
    } catch (...) {
        d->index = oldIx;
        d->list->setOrder(d->orderFor(oldIx));
        throw;
    }
}

void Table::setFilter(const QString& filter) {
    dropFiltering();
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
    dropFiltering();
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
    dropFiltering();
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
    LookupDef l;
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
    const int k = d->store->addLookup(src->name, key->name, result->name, result->type);
    d->cache->addLookup(l.keyIndex, k);
    d->lookups.push_back(std::move(l));
}

void Table::open() {
    if (d->open) return;
    d->tdef();
    // Opening fails when the file lacks a field this cursor shows (an older database).
    d->store->checkLayout(d->requested);
    if (d->exclusive)
        d->db.takeExclusive(this, d->def->name);
    else
        d->db.allowOpen(this, d->def->name);
    try {
        const SqlCondition cond = d->buildFilter();
        d->list->load(cond);
        d->activeFilter = cond;
    } catch (...) {
        if (d->exclusive) d->db.releaseExclusive(this);
        throw;
    }
    d->cache->clear();
    d->open = true;
    d->state = State::Browse;
    d->refreshPending = false;
    d->pos = d->ids().empty() ? -1 : 0;
    eof_ = bof_ = d->ids().empty();
    notifyReset();
    notifyScroll();
    emit stateChanged();
}

void Table::openOver(std::vector<qint64> orderedIds) {
    close();
    d->list->setBase(std::move(orderedIds));
    d->readOnly = true;
    open();
}

void Table::close() {
    dropOrdering();
    dropFiltering();
    d->refreshJob.reset();
    if (!d->open) return;
    d->open = false;
    d->state = State::Inactive;
    d->list->clear();
    d->cache->clear();
    d->store->release();
    d->buffer.clear();
    d->original.clear();
    d->storedOriginal.clear();
    d->pos = -1;
    if (d->exclusive) d->db.releaseExclusive(this);
    eof_ = bof_ = true;
    notifyReset();
    emit stateChanged();
}

bool Table::isOpen() const {
    return d->open;
}

void Table::refresh() {
    refreshFrom(nullptr);
}

void Table::refreshFrom(const FilterRows* rows) {
    d->refreshJob.reset(); // read here and now instead
    if (!d->open) return;
    d->list->forget();
    sqlite3* h = d->db.handle();
    const sql::ReadTransaction tx(h);
    reload(false, rows ? rows->serving(h, d->buildFilter()) : nullptr);
}

void Table::reload(bool firstWhenGone, const std::vector<qint64>* matches) {
    const qint64 current = currentRowId();
    const int oldPos = firstWhenGone ? 0 : d->pos;
    const SqlCondition cond = d->buildFilter();
    d->list->load(cond, matches);
    d->activeFilter = cond;
    d->cache->clear();
    d->refreshPending = false;
    int p = current ? d->list->positionOf(current) : -1;
    if (p < 0) p = d->ids().empty() ? -1 : std::clamp(oldPos, 0, int(d->ids().size()) - 1);
    d->pos = p;
    eof_ = bof_ = d->ids().empty();
    notifyReset();
    notifyScroll();
}

void Table::reapplyFilter(const FilterRows* rows) {
    // Turning a filter off and its text to empty is one change to the rows, not two.
    const SqlCondition cond = d->buildFilter();
    if (cond == d->activeFilter) return;
    // The rows read elsewhere are checked and used under one read transaction.
    sqlite3* h = d->db.handle();
    const sql::ReadTransaction tx(h);
    // The current row stays when the new filter lets it through, else the first row is current.
    reload(true, rows ? rows->serving(h, cond) : nullptr);
}

void Table::setFilterInBackground(const QString& filter, bool on,
                                  std::function<void(const QString& error, bool stopped)> done) {
    dropFiltering();
    const SqlCondition cond = d->filterFor(filter, on);
    const bool changes = cond != d->activeFilter;
    const auto apply = [this, filter, on](const FilterRows* rows) {
        const QString oldText = std::exchange(d->filterText, filter);
        const bool oldOn = std::exchange(d->filtered, on);
        try {
            if (d->open) reapplyFilter(rows);
        } catch (...) {
            d->filterText = oldText;
            d->filtered = oldOn;
            throw;
        }
    };
    if (!cond.isEmpty() && changes && worthABackgroundRead()) {
        auto read = std::make_shared<FilterRows>();
        read->cond = cond;
        try {
            d->filtering.job = std::make_unique<ReaderJob>(
                d->db,
                [store = d->store.get(), read](sqlite3* reader, const std::atomic<bool>&) {
                    read->read(*store, reader);
                },
                this, [this, apply, read] { d->filtering.finish([&] { apply(read.get()); }); });
            d->filtering.done = std::move(done);
            return;
        } catch (const DbError&) {
            // no second connection: read here
        }
    }
    tell(done, [&] { apply(nullptr); });
}

bool Table::isFiltering() const {
    return d->filtering.job != nullptr;
}

void Table::dropFiltering() {
    d->filtering.drop();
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
    d->storedOriginal.clear();
    d->editId = 0;
    d->state = State::Insert;
    emit stateChanged();
}

void Table::edit() {
    requireOpen(d->open);
    if (d->readOnly) throw DbError(QStringLiteral("A tábla csak olvasható: %1").arg(d->def->name));
    if (d->state != State::Browse) return;
    if (d->ids().empty()) {
        insert();
        return;
    }
    const qint64 id = d->ids()[size_t(d->pos)];
    // Edit what is in the file now, so only changes made from here on count as conflicts.
    Row stored;
    std::optional<Row> fresh = d->store->readRow(id, &stored);
    if (!fresh) {
        followForeignChange();
        throw DbError(deletedMessage());
    }
    Row shown = *fresh;
    shown.resize(d->cache->width());
    d->cache->fillLookups(shown);
    d->cache->put(id, shown);
    d->buffer = *fresh;
    d->original = *fresh;
    d->storedOriginal = stored;
    d->editId = id;
    d->state = State::Edit;
    emit stateChanged();
}

// The update found the row changed or gone. The stored row becomes the new original, so the
// values typed stay and a second OK stores them knowingly.
void Table::resolveConflict(const std::vector<int>& changed, bool mayRetry) {
    Row stored;
    std::optional<Row> fresh = d->store->readRow(d->editId, &stored);
    if (!fresh) {
        d->refreshPending = true; // the list drops the row once the edit ends
        throw DbError(deletedMessage());
    }
    QStringList clashes;
    for (int i : changed)
        if (!sameValue(stored[i], d->storedOriginal[i])) clashes << d->def->fields[i].displayLabel();
    // Fields this edit left alone follow the stored row, so a second post cannot undo the other
    // program's change to them.
    for (int i = 0; i < d->storedCount(); ++i)
        if (sameValue(d->buffer[i], d->original[i])) d->buffer[i] = (*fresh)[i];
    d->original = *fresh;
    d->storedOriginal = stored;
    emit stateChanged();
    // None of these fields differs any more (changed and changed back): nothing to ask. A field
    // the other program set, even to the value typed here, is asked about: both meant to write it.
    if (mayRetry && clashes.isEmpty()) return;
    throw DbError(QStringLiteral("A sort időközben egy másik felhasználó módosította.\n"
                                 "Ezeket a mezőket ő is módosította: %1.\n"
                                 "A beírt értékek megmaradtak; az újabb mentés ezeket írja a sorba.")
                      .arg(clashes.isEmpty() ? QStringLiteral("–") : clashes.join(QStringLiteral(", "))));
}

void Table::post() {
    requireOpen(d->open);
    if (d->state == State::Browse) return;
    d->validate();
    const TableDef& t = *d->def;
    const bool inserting = d->state == State::Insert;
    qint64 id = d->editId;
    if (inserting) {
        id = d->store->insert(d->buffer);
    } else {
        std::vector<int> changed = d->changedFields();
        if (!d->store->update(id, changed, d->buffer, d->storedOriginal)) {
            resolveConflict(changed, true);
            changed = d->changedFields();
            if (!d->store->update(id, changed, d->buffer, d->storedOriginal)) resolveConflict(changed, false);
        }
    }
    d->state = State::Browse;
    d->buffer.clear();
    d->original.clear();
    d->storedOriginal.clear();
    d->editId = 0;
    d->db.noteChange(t.name); // every cursor of this table reads its rows again

    // Put the row at its place in the order (or out of the list when the filter drops it).
    auto& ids = d->ids();
    const int oldPos = d->pos;
    if (!inserting && oldPos >= 0 && oldPos < int(ids.size()) && ids[size_t(oldPos)] == id)
        ids.erase(ids.begin() + oldPos);
    const int newPos = d->list->placeFor(id, d->activeFilter);
    if (newPos >= 0) ids.insert(ids.begin() + newPos, id);
    if (newPos >= 0)
        d->pos = newPos;
    else
        d->pos = ids.empty() ? -1 : std::clamp(oldPos, 0, int(ids.size()) - 1);
    eof_ = bof_ = ids.empty();
    if (!inserting && newPos == oldPos)
        emit rowChanged(newPos);
    else
        notifyReset();
    emit stateChanged();
    emit afterPost();
    notifyScroll();
    if (d->refreshPending) followForeignChange();
}

void Table::cancel() {
    if (d->state != State::Edit && d->state != State::Insert) return;
    d->state = State::Browse;
    d->buffer.clear();
    d->original.clear();
    d->storedOriginal.clear();
    d->editId = 0;
    emit stateChanged();
    notifyScroll();
    if (d->refreshPending) followForeignChange();
}

void Table::remove() {
    requireOpen(d->open);
    if (d->readOnly) throw DbError(QStringLiteral("A tábla csak olvasható: %1").arg(d->def->name));
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    if (d->state == State::Edit) cancel();
    auto& ids = d->ids();
    if (ids.empty()) throw DbError(QStringLiteral("Nincs törölhető sor."));
    const qint64 id = ids[size_t(d->pos)];
    d->store->remove(id);
    ids.erase(ids.begin() + d->pos);
    d->db.noteChange(d->def->name);
    if (ids.empty())
        d->pos = -1;
    else
        d->pos = std::min(d->pos, int(ids.size()) - 1);
    eof_ = bof_ = ids.empty();
    notifyReset();
    notifyScroll();
}

int Table::recordCount() const {
    return d->open ? int(d->list->ids.size()) : 0;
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

// A row that vanished under a page read: the list is read again once the view has drawn.
void Table::noticeMissingRows() const {
    if (!d->cache->missingSeen() || d->refreshQueued) return;
    d->cache->resetMissing();
    d->refreshQueued = true;
    auto* self = const_cast<Table*>(this);
    QMetaObject::invokeMethod(
        self,
        [self] {
            self->d->refreshQueued = false;
            self->followForeignChange();
        },
        Qt::QueuedConnection);
}

QVariant Table::value(const QString& field) const {
    const int i = d->fieldPosOrThrow(field);
    if (d->state == State::Edit || d->state == State::Insert) {
        if (i < d->storedCount()) return d->buffer[i];
        return d->cache->lookupOf(i - d->storedCount(), d->buffer);
    }
    if (!d->open || d->pos < 0) return {};
    const QVariant v = d->rowAt(d->pos)[i];
    noticeMissingRows();
    return v;
}

QVariant Table::valueAt(int pos, const QString& field) const {
    const int i = d->fieldPosOrThrow(field);
    if (!d->open || pos < 0 || pos >= int(d->list->ids.size())) return {};
    // The autoincrement key is the row id itself: the list holds it, no page is read.
    if (i < d->storedCount() && d->def->fields[i].type == FieldType::AutoInc)
        return QVariant(d->list->ids[size_t(pos)]);
    const QVariant v = d->rowAt(pos)[i];
    noticeMissingRows();
    return v;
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
    const QVariant v = values::normalize(f, value);
    if (sameValue(v, d->buffer[i]) && v.metaType() == d->buffer[i].metaType()) return;
    d->buffer[i] = v;
    emit stateChanged();
}

QVariant Table::originalValue(const QString& field) const {
    const int i = d->fieldPosOrThrow(field);
    if (d->state != State::Edit || i >= d->storedCount() || i >= d->original.size()) return {};
    return d->original[i];
}

bool Table::locate(const QString& field, const QVariant& value) {
    requireOpen(d->open);
    const int i = d->fieldPosOrThrow(field);
    if (d->ids().empty()) return false;
    int found = -1;
    if (i >= d->storedCount()) {
        // A derived field has no index: walk the rows in order.
        for (int p = 0; p < int(d->ids().size()) && found < 0; ++p)
            if (d->rowAt(p)[i] == value) found = p;
    } else {
        const FieldDef& f = d->def->fields[i];
        const QVariant v = values::normalize(f, value);
        // A value the field cannot hold is in no row.
        try {
            values::check(f, v);
        } catch (const DbError&) {
            return false;
        }
        found = d->list->findEqual(i, v, d->activeFilter);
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
    const int found = d->list->findPrefix(i, text, d->activeFilter);
    if (found < 0) return false;
    moveTo(found);
    return true;
}

qint64 Table::currentRowId() const {
    if (!d->open || d->pos < 0 || d->pos >= int(d->list->ids.size())) return 0;
    return d->list->ids[size_t(d->pos)];
}

Database& Table::database() const {
    return d->db;
}

} // namespace data
