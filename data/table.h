#pragma once

#include "cursor.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {

class Database;
class ReaderJob;
struct RowOrder;

// The table cursor. It holds the ordered, filtered list of row ids and fetches rows in
// pages on demand, so a million-row table opens and scrolls at once.
class Table : public Cursor {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Table(Database& db, const QString& tableName, QObject* parent = nullptr);
    ~Table() override;

    // Settings (before or after open; changing order or filter of an open table re-reads ids).
    QString tableName() const; // bare name
    void setReadOnly(bool readOnly);
    bool readOnly() const;
    // No other cursor, of this or another program, may use the table while this one has it
    // open: opening takes the database file for this connection alone (maintenance work).
    void setExclusive(bool exclusive);
    bool exclusive() const;
    // Orders by the index on that field; empty = primary key. DbError when no index covers it.
    // The current row stays current.
    void setIndexFieldNames(const QString& field);
    // The same, but a large table's order is read on a connection of its own in another
    // thread first: the old order stays in force and the window answers until `done` runs on
    // this thread (at once for a small table or the same order). DbError at once when no index
    // covers the field. `stopped`: a later order change or close() came first.
    void setIndexFieldNamesInBackground(const QString& field,
                                        std::function<void(const QString& error, bool stopped)> done);
    bool isOrdering() const;
    // From this many rows on, an order change above and the list read again after another
    // program's change read in another thread (default 50 000); the window answers meanwhile.
    void setBackgroundFrom(int rows);
    // A list being read again after another program's change, in another thread.
    bool isRefreshing() const;
    QString indexFieldNames() const;
    // Orders by a named index ("idx_datum_desc"); empty = primary key. DbError when unknown.
    void setIndexName(const QString& name);
    QString indexName() const;
    // Filter text in the filter grammar; a text outside it is a DbError (when applied).
    void setFilter(const QString& filter);
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;
    void setFilterCaseInsensitive(bool on);
    // Filter text and switch as one change. A large list reads the filter's rows on a
    // connection of its own in another thread first: the old rows stay and the window answers
    // until `done` runs on this thread (at once for a small list, or when nothing changes or
    // the filter goes off). DbError at once for a text outside the filter grammar. `stopped`:
    // a later filter change or close() came first.
    void setFilterInBackground(const QString& filter, bool on,
                               std::function<void(const QString& error, bool stopped)> done);
    bool isFiltering() const;

    // Derived field: `name` shows `resultField` of the first row of `sourceTable` whose
    // `sourceKey` equals this row's `keyField`; null when there is none.
    void addLookupField(const QString& name, int width, const QString& label, const QString& keyField,
                        const QString& sourceTable, const QString& sourceKey, const QString& resultField);

    void open();
    void close() override;
    bool isOpen() const override;
    // Re-reads the id list (and drops cached rows), keeping the current row when it still exists,
    // else the row now at its place.
    void refresh();

    State state() const;
    // New empty row; it joins the row list (at its place in the order) when posted. The
    // position stays where it was, so a cancel returns to the same row.
    void insert();
    void edit(); // current row into editing; on an empty row set starts an insert
    // Stores the row. Checks every value first (Hungarian message naming the field). An update
    // writes only the fields this edit changed, on condition that each still holds the value it
    // had when editing began; when another program changed one of them the post is refused
    // ("A sort időközben egy másik felhasználó módosította." naming the fields), the row stays
    // in editing with the typed values and the stored row as its new original, so a second post
    // stores them knowingly. A deleted row gives "... törölte.". Afterwards the cursor is on the
    // stored row, its key and derived fields readable. Flushed to disk at once.
    void post();
    void cancel();
    void remove(); // deletes the current row; no cascade

    // Cursor
    int recordCount() const override;
    int position() const override;
    void moveTo(int pos) override;
    QVariant value(const QString& field) const override;
    QVariant valueAt(int pos, const QString& field) const override;
    QStringList fieldNames() const override;
    FieldDef fieldDef(const QString& field) const override;

    // Sets a field of the row being edited or inserted (DbError in browse state or for the
    // autoincrement key / a derived field). Text is kept as given; width is checked at post.
    void setValue(const QString& field, const QVariant& value);
    void clear(const QString& field) { setValue(field, QVariant()); }
    // The value the row being edited holds in the file as far as this edit knows: as read when
    // editing began, or as re-read after a refused post. Null while inserting or browsing.
    QVariant originalValue(const QString& field) const;

    // Moves to the first row (current order) whose field equals `value` (text compared with
    // case). Returns false and stays put when none.
    bool locate(const QString& field, const QVariant& value);
    // Moves to the first row (current order) whose field begins with `text`, case ignored
    // (Hungarian rules). For a number/date field `text` is converted first; a text that does
    // not convert is a DbError. Returns false and stays put when none.
    bool locatePrefix(const QString& field, const QString& text);

    // Key (rowid) of the current row, 0 when none.
    qint64 currentRowId() const;
    // The connection the table reads through.
    Database& database() const;

private:
    friend class Query;
    // Opens over a row list that a query chose and ordered: read-only, filterable.
    void openOver(std::vector<qint64> orderedIds);
    // `matches`: the new filter's rows, read on another connection, used when the file is
    // still as they were read (`stamp`, its change counter).
    // `rows`: a filter's rows read on another connection, used instead of the scan when they are
    // of this filter and the file is still as they were read.
    struct FilterRows;
    void reapplyFilter(const FilterRows* rows = nullptr);
    // Re-reads the id list, reusing the table's order when it is still valid. The current row
    // stays; when it is gone, the row now at its place (or the first) becomes current.
    void reload(bool firstWhenGone = false, const std::vector<qint64>* matches = nullptr);
    void setOrder(const IndexDef* ix);
    // Drop an order or a filter still being read in the background; its caller hears "stopped".
    void dropOrdering();
    void dropFiltering();
    bool worthABackgroundRead() const;
    // A job that reads the ranks of `order` ahead and then calls `then` on this thread.
    // A job that reads the ranks of `order` ahead, and the rows of `rows->cond` into `rows`
    // when it is given, then calls `then` on this thread.
    std::unique_ptr<ReaderJob> readAhead(const RowOrder& order, std::function<void()> then,
                                         std::shared_ptr<FilterRows> rows = nullptr);
    // `inBackground`: a large list is read again in another thread.
    void followForeignChange(bool inBackground = false, const FilterRows* rows = nullptr);
    // Re-reads the id list as refresh() does, with the filter's rows when they serve.
    void refreshFrom(const FilterRows* rows);
    void resolveConflict(const std::vector<int>& changed, bool mayRetry);
    void noticeMissingRows() const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Cancels a row still being inserted or edited when the scope ends: a dialog that closed
// without saving, or one that could not even be built, leaves nothing half-typed behind.
class SorVisszavon {
public:
    explicit SorVisszavon(Table& table) : table_(table) {}
    ~SorVisszavon() { most(); }
    SorVisszavon(const SorVisszavon&) = delete;
    SorVisszavon& operator=(const SorVisszavon&) = delete;
    void most() {
        if (table_.state() == Table::State::Edit || table_.state() == Table::State::Insert) table_.cancel();
    }

private:
    Table& table_;
};

} // namespace data
