#pragma once

#include <QDate>

namespace data {

class Database;

// Fills a new database with a realistic Hungarian office: the six master lists, `documents`
// documents, open and closed loans, dated notes, attached-file rows and a few warnings.
// Deterministic for a given seed; `today` anchors every date.
void fillSampleOffice(Database& db, int documents, unsigned seed = 1, QDate today = QDate::currentDate());

} // namespace data
