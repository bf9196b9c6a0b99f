#pragma once

// Hungarian text rules on raw UTF-8, shared by the SQL functions and the cursors.

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace data::hu {

// Same order as compareHu, on UTF-8 bytes.
int compareUtf8(const char* a, int na, const char* b, int nb);
// Binary key whose byte order equals compareHu order.
QByteArray sortKey(const QString& s);
// Case-insensitive prefix test on UTF-8 (per code point simple case folding).
bool startsWithUtf8(const char* text, int nt, const char* prefix, int np);
// Per code point simple case mapping (length preserving in code points).
QByteArray upperUtf8(const char* s, int n);
QByteArray lowerUtf8(const char* s, int n);
// Number of characters (code points) of a text.
int charCount(const QString& s);

// Registers the collation HU and the functions upper, lower (Unicode-aware, replacing
// SQLite's ASCII-only ones) and hu_prefix(text, prefix) on a connection.
void registerSqlFunctions(sqlite3* db);

} // namespace data::hu
