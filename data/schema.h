#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace data {

enum class FieldType { AutoInc, Integer, Text, Date, Memo };

struct FieldDef {
    QString name;
    FieldType type;
    int width = 0;     // characters, for Text only
    QString label;     // display label; empty means the field name
    bool flag = false; // text(1) holding "I" or "N"
    QString displayLabel() const { return label.isEmpty() ? name : label; }
};

struct IndexDef {
    QString name; // per-table name, e.g. "idx_tema"; stored as "<table>_<name>"
    QString field;
    bool caseInsensitive = false;
    bool descending = false;
    QString storedName(const QString& table) const { return table + "_" + name; }
};

struct TableDef {
    QString name; // bare name, e.g. "doksi"
    QVector<FieldDef> fields;
    QString primaryKey;
    QVector<IndexDef> indexes; // secondary indexes in creation order

    const FieldDef* field(const QString& name) const; // case-insensitive
    int fieldIndex(const QString& name) const;        // case-insensitive, -1 when missing
    const IndexDef* indexByName(const QString& name) const;
    const IndexDef* indexOnField(const QString& field) const;
    QStringList fieldNames() const;
};

// Current layout version of a database file (PRAGMA user_version). Version 1 files lack the
// flag and NUL checks; opening one rewrites its table definitions (the rows stay as they are).
constexpr int kSchemaVersion = 2;

// The thirteen tables, in a fixed order.
const QVector<TableDef>& schema();

// Looks a table up by its bare or file name ("doksi", "Doksi.DB"), any case.
const TableDef* findTable(const QString& name);

// Bare lower-case table name from "Doksi.DB" / "doksi".
QString bareTableName(const QString& name);

// SQL that creates one table and its indexes (ours included) on an empty database.
QStringList createStatements(const TableDef& table);

// Indexes of our own beside the schema's named ones, called "velmora_<table>_<field>" so they are
// recognisably ours: the document list's filter fields and the detailed search's order.
// CREATE INDEX IF NOT EXISTS, so they can be added to an older file when it is opened.
QStringList ownIndexStatements(const TableDef& table);
QStringList ownIndexNames();
// The fields the detailed search looks up by their beginning, and the index of each on its
// search form (hu_kereso): a beginning is a range of that index.
inline const QStringList kElejeMezok = {QStringLiteral("doksi_id"), QStringLiteral("tema")};
QString elejeIndex(const QString& field);

// The detailed search's full-text index: an FTS5 trigram table of its own over the search form
// (hu_kereso) of the five searched document fields, row id = document key, kept in step by
// triggers. It stores its own copy of the text, so removing a row never depends on recomputing
// what was indexed. Part of a new database; an older file gets the table and triggers when
// opened and is filled afterwards (see textindex.h), `kKeresoEpites` marking it unfinished.
inline const QString kKeresoTabla = QStringLiteral("velmora_doksi_kereso");
inline const QString kKeresoEpites = QStringLiteral("velmora_doksi_kereso_epites");
const QStringList& keresoMezok();
// CREATE ... IF NOT EXISTS of the table, the statement that fills it from "doksi", and its three
// triggers (empty for other tables).
QStringList keresoStatements(const TableDef& table);
// Names of those objects (table first, then triggers), for dropping and checking.
QStringList keresoNames();

} // namespace data
