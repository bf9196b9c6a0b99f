#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace dbadmin {

// Cuts a script into statements as SQLite reads them: a ";" ends a statement only where
// sqlite3_complete says the text so far is complete, so one inside a quoted text, a quoted name,
// a comment or a trigger body does not. Text after the last such ";" is a statement too.
// Pieces holding nothing but blanks, comments and ";" are left out.
QStringList SqlUtasitasok(const QString& szkript);

// True when `sql` holds nothing but blanks, comments and ";".
bool UresSql(const QString& sql);

// "SELECT a, b FROM t [WHERE ...] [ORDER BY ...]": plain column names of one table and nothing
// between the table and WHERE / ORDER / the end. Such a selection can be read as
// "SELECT * FROM t ..." (which a query pages) showing only those columns.
struct OszlopValasztas {
    QString tabla;
    QStringList oszlopok; // as written, quotes removed
    QString maradek;      // the text after the table name
};
std::optional<OszlopValasztas> EgyTablasOszlopok(const QString& sql);

} // namespace dbadmin
