#pragma once

#include "cursor.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {

class Database;

// SQL text with :name parameters (date or integer). open() gives a read-only row set browsed
// like a Table; execute() runs one data-changing statement.
//
// "SELECT * FROM <table> ..." on one table keeps only the row ids and reads rows in pages, so a
// search over a million documents costs a few megabytes; any other SELECT is held in memory.
class Query : public Cursor {
    Q_OBJECT
public:
    explicit Query(Database& db, QObject* parent = nullptr);
    ~Query() override;

    void setSql(const QString& sql); // several lines allowed; a trailing ";" is dropped
    QString sql() const;
    // QDate or integer value for :name (name without the colon, any case).
    void setParam(const QString& name, const QVariant& value);

    // Row filter in the filter grammar (as Table's), over the fields of a one-table
    // "SELECT * FROM <table>" query; setting it on an open query re-reads the rows.
    void setFilter(const QString& filter);
    void setFiltered(bool on);
    void setFilterCaseInsensitive(bool on);

    void open();
    // Like open(), but a one-table query reads its row ids on a connection of its own in
    // another thread while this one goes on; `done` runs here afterwards: with an empty error
    // the query is open, unless `stopped` (stopOpening) or an error says otherwise. Any other
    // statement opens at once.
    void openInBackground(std::function<void(const QString& error, bool stopped)> done);
    void stopOpening();
    // Reads ahead, in the background, the kept row order (OrderRanks) the statement's sort will
    // use, so its first open does not wait for it; one read at a time, a finished one is done
    // again (the file may have changed since). close() stops it.
    void warmOrder();
    bool isWarming() const;
    bool isOpening() const;
    // Waits up to `ms` for the background read; when it ends in time, `done` has run on return.
    bool waitOpening(int ms);
    void close() override;
    bool isOpen() const override;
    // Runs the statement; returns the number of rows changed.
    int execute();

    // Cursor
    int recordCount() const override;
    int position() const override;
    void moveTo(int pos) override;
    QVariant value(const QString& field) const override;
    QVariant valueAt(int pos, const QString& field) const override;
    QStringList fieldNames() const override;
    FieldDef fieldDef(const QString& field) const override;

    struct IdPlan;

private:
    struct Background;
    std::optional<IdPlan> planPaged() const;
    void installPaged(const IdPlan& plan, std::vector<qint64> ids);
    void finishBackground();
    bool openPaged();
    void refilter(const std::function<void()>& change);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace data
