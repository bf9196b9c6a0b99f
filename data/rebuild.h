#pragma once

// What the maintenance tool does to a database file: its exclusive use, the rebuild of each
// table's indexes and objects of our own, the integrity check and compaction.

#include <QString>
#include <QStringList>
#include <QVector>

namespace data {

class Database;
struct TableDef;

// One object a creating statement makes, with the statements that follow it up to the next
// creating one (a full-text table's filling, for instance).
struct OwnObject {
    QString kind; // "index", "table", "trigger" or "view"
    QString name;
    bool virtualTable = false;
    QStringList statements;
};

// Reads the objects that `statements` create, in order. Statements before the first creating
// one are refused (DbError): they would belong to nothing.
QVector<OwnObject> objectsOf(const QStringList& statements);

// The statements that make a table's indexes and the objects of our own that belong to it, in
// creation order: the schema's indexes, then ownIndexStatements().
QStringList indexStatements(const TableDef& table);

// Rebuilds the indexes of `table` in one transaction, so that a failure (DbError) leaves them
// as they were: the primary key's own index and indexes made by others are rebuilt in place
// as they are defined; every index, trigger and view
// that `statements` make is dropped and made again in its order and with its options. A table
// of ours is kept with its rows when it exists: a full-text table is checked and rebuilt by its
// own commands (or, when damaged, dropped and made again by its statements, which must then
// fill it); a missing one is made.
void rebuildIndexes(Database& db, const QString& table, const QStringList& statements);
void rebuildIndexes(Database& db, const TableDef& table);

// This connection alone may use the file until it is closed (SQLite's exclusive locking mode);
// DbError when another connection holds a lock longer than the busy timeout.
void lockExclusive(Database& db);

// PRAGMA integrity_check: {"ok"} or the problems found.
QStringList integrityCheck(Database& db);

// Rewrites the file without free pages (VACUUM).
void compact(Database& db);

} // namespace data
