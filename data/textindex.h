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

// A condition on "doksi" that narrows a search to the rows the index can tell apart.
// `pontos`: the condition alone finds exactly the rows of the test it stands for, so the
// test itself need not run on them.
struct Jeloltek {
    QString feltetel; // empty: nothing to narrow by
    bool pontos = false;
};

// Holds for every row whose upper-cased fields (those of keresoMezok()) match the LIKE pattern
// `upperPattern` (already upper-cased, % and _ as wildcards), and for few others: the row must
// hold each literal stretch of three or more characters. Exact for one stretch between two %
// whose characters the search form does not merge with others.
Jeloltek likeJeloltek(const QString& upperPattern);

// Likewise for rows where one of `fields` begins with `prefix`, letter case ignored (the
// filter's 'text*'): a range of each field's search-form index (elejeIndex). Exact where the
// search form merges no characters that fold apart.
Jeloltek prefixJeloltek(const QString& prefix, const QStringList& fields);

} // namespace data
