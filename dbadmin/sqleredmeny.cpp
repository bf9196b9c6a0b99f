/*
 * Adapts a data::Query to the Cursor interface for the free SQL window: navigation and values go
 * to the query, and its reset, scroll and row signals are relayed. `nyit` may rewrite a plain
 * one-table column selection into "SELECT *" so the query pages. In that case it keeps the chosen
 * columns in `oszlopok_`, which `fieldNames` then reports instead of all the query's columns.
 * Every field's label is its own name.
 */
#include "sqleredmeny.h"

#include "data/query.h"
#include "data/schema.h"
#include "sqlszkript.h"

namespace dbadmin {

SqlEredmeny::SqlEredmeny(data::Query& q, QObject* parent) : data::Cursor(parent), q_(q) {
    connect(&q, &data::Cursor::modelReset, this, [this] {
        // Both flags are true only for an empty result, recomputed on each reset.
        eof_ = bof_ = recordCount() == 0;
        notifyReset();
    });
    connect(&q, &data::Cursor::afterScroll, this, [this] { notifyScroll(); });
    connect(&q, &data::Cursor::rowChanged, this, &data::Cursor::rowChanged);
    eof_ = bof_ = recordCount() == 0;
}

void SqlEredmeny::nyit(const QString& sql) {
    q_.close();
    oszlopok_.clear();
    QString szoveg = sql;
    if (const auto v = EgyTablasOszlopok(sql)) {
        const data::TableDef* t = data::findTable(v->tabla);
        QStringList nevek;
        // `mind` stays true only if the table is known and every written column is one of its
        // fields; one miss keeps the SQL unchanged.
        bool mind = t != nullptr;
        for (const QString& o : v->oszlopok) {
            const data::FieldDef* f = mind ? t->field(o) : nullptr;
            mind = f != nullptr;
            if (mind) nevek << f->name; // as the engine names a plain column: its own name
        }
        if (mind) {
            // `maradek` keeps the text after the table name: "SELECT a, b FROM t WHERE x=1"
            // becomes `SELECT * FROM "t" WHERE x=1`.
            szoveg = QStringLiteral("SELECT * FROM \"%1\"").arg(t->name) + v->maradek;
            oszlopok_ = nevek;
        }
    }
    q_.setSql(szoveg);
    try {
        q_.open();
    } catch (...) {
        // A failed open drops the column list, so `fieldNames` falls back to the query's own, then
        // the error goes on to the caller.
        oszlopok_.clear();
        throw;
    }
}

bool SqlEredmeny::isOpen() const {
    return q_.isOpen();
}

void SqlEredmeny::close() {
    q_.close();
}

int SqlEredmeny::recordCount() const {
    return q_.recordCount();
}

int SqlEredmeny::position() const {
    return q_.position();
}

void SqlEredmeny::moveTo(int pos) {
    q_.moveTo(pos);
    eof_ = bof_ = recordCount() == 0;
}

QVariant SqlEredmeny::value(const QString& field) const {
    return q_.value(field);
}

QVariant SqlEredmeny::valueAt(int pos, const QString& field) const {
    return q_.valueAt(pos, field);
}

QStringList SqlEredmeny::fieldNames() const {
    return oszlopok_.isEmpty() ? q_.fieldNames() : oszlopok_;
}

data::FieldDef SqlEredmeny::fieldDef(const QString& field) const {
    data::FieldDef f = q_.fieldDef(field);
    // The label is replaced so the grid and the export show raw column names.
    f.label = f.name;
    return f;
}

} // namespace dbadmin
