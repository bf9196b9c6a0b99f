#pragma once

#include <QString>

struct sqlite3;

namespace bench {

// Creates `folder` when missing and a new database in it holding a sample office of `documents`
// documents. Fails when the folder already holds a database.
void generate(const QString& folder, int documents, unsigned seed = 1);

// Folder of the shared database of that many documents under /tmp/velmora-bench, generated on
// first use and reused afterwards.
QString sharedDatabase(int documents);

// Bare SQLite connection to a folder's database with the HU collation registered: the baseline
// every case is compared with. Close with sqlite3_close.
sqlite3* openRaw(const QString& folder);

} // namespace bench
