#pragma once

#include "data/cursor.h"

namespace data {
class Query;
}

namespace dbadmin {

// The free SQL window's result as the grid and the export see it: the query's rows, each
// column a field whose display label is its own name.
class SqlEredmeny : public data::Cursor {
    Q_OBJECT
public:
    explicit SqlEredmeny(data::Query& q, QObject* parent = nullptr);

    // Opens the SELECT `sql` on the query. Plain columns of one of our tables are read through
    // "SELECT * FROM" that table, which pages, and only the chosen columns are shown.
    void nyit(const QString& sql);

    bool isOpen() const override;
    void close() override;
    int recordCount() const override;
    int position() const override;
    void moveTo(int pos) override;
    QVariant value(const QString& field) const override;
    QVariant valueAt(int pos, const QString& field) const override;
    QStringList fieldNames() const override;
    data::FieldDef fieldDef(const QString& field) const override;

private:
    data::Query& q_;
    QStringList oszlopok_; // the columns shown when the query reads more; empty: all of them
};

} // namespace dbadmin
