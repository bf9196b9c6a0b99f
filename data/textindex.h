#pragma once

// The detailed search's full-text index (the table and triggers are in schema.h): whether it
// is whole, filling it for a file made before it existed, and the candidate conditions that
// let a search read only the rows that can match.

#include <QString>
#include <QStringList>
#include <functional>

namespace data {

class Database;

// The index exists and holds every document.
bool keresoIndexKesz(Database& db);

// Fills the index of an older file in steps of a few thousand documents, each its own
// transaction, so other programs keep working and a stop loses nothing: the next call goes on
// where this one stopped. `progress(done, total)` after each step; false from it stops.
// Returns whether the index is whole. Throws DbError on a failure of the file.
bool keresoIndexEpit(Database& db, const std::function<bool(qint64, qint64)>& progress = {});

// Condition on "doksi" that holds for every row whose upper-cased fields (those of
// keresoMezok()) match the LIKE pattern `upperPattern` (already upper-cased, % and _ as
// wildcards), and for few others: the row must hold each literal stretch of three or more
// characters. Empty when the pattern has no such stretch (nothing to narrow by).
QString likeJeloltek(const QString& upperPattern);

// Likewise for rows where one of `fields` begins with `prefix`, letter case ignored
// (the filter's 'text*'). Empty for a prefix shorter than three characters.
QString prefixJeloltek(const QString& prefix, const QStringList& fields);

} // namespace data
