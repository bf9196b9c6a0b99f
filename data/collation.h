#pragma once

// Hungarian text rules on raw UTF-8, shared by the SQL functions and the cursors.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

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
// What the full-text index holds of a text (SQL hu_kereso): per code point the upper case of
// the case fold. hu_prefix(t, p) implies searchForm(t) begins with searchForm(p), and
// upper(t) LIKE holding a stretch s implies searchForm(t) holds searchForm(s).
QString searchForm(const QString& s);
// Whether the search form tells no more than the test itself: every code point with the same
// search form as a character of the text has that character as its upper case (for upper(t)
// LIKE, given the upper-cased text) or folds as it does (for hu_prefix). Then the index's
// candidates are exactly the rows the test would find.
bool searchFormExactForUpper(const QString& upperText);
bool searchFormExactForFold(const QString& text);
// A stretch of the Hungarian order: the texts whose sortKey() lies in [lower, upper].
struct KeyRange {
    QByteArray lower, upper;
    bool holds(const QByteArray& key) const { return lower <= key && key <= upper; }
};
// Stretches of the order that together hold every text beginning with `prefix`, letter case
// ignored. A prefix may end inside a contraction ("c" of "cs", "cc" of "ccs") and its letter case
// decides whether one forms ("Cs" does, "cS" does not), so each way of reading the prefix gives
// its own stretch. Nullopt when there are too many readings to list; the caller then scans.
std::optional<std::vector<KeyRange>> prefixRanges(const QString& prefix);
// Number of characters (code points) of a text.
int charCount(const QString& s);

// Registers the collation HU and the functions upper, lower (Unicode-aware, replacing
// SQLite's ASCII-only ones), hu_kereso(text) and hu_prefix(text, prefix) on a connection.
void registerSqlFunctions(sqlite3* db);

} // namespace data::hu
