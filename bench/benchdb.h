#pragma once

#include "data/database.h"
#include "data/table.h"

#include <QString>
#include <memory>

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

// The main window's document list as it opens: a connection and "doksi" in `order`.
struct List {
    explicit List(const QString& folder, const QString& order = QStringLiteral("doksi_id"));
    data::Database db;
    std::unique_ptr<data::Table> t;
};

// Resident memory of this process now and at its peak, in MB.
double rssMb();
double peakRssMb();

} // namespace bench
