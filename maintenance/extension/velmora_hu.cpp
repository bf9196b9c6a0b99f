// The program's Hungarian collation HU and Unicode upper()/lower() for other SQLite tools:
//   sqlite3 velmora.db
//   sqlite> .load /path/to/velmora_hu
// Built from the program's own source, so the order is the program's.

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "data/collation.h"

#include <exception>

extern "C" __attribute__((visibility("default"))) int
sqlite3_velmorahu_init(sqlite3* db, char** pzErrMsg, const sqlite3_api_routines* pApi) {
    SQLITE_EXTENSION_INIT2(pApi);
    try {
        data::hu::registerSqlFunctions(db);
        return SQLITE_OK;
    } catch (const std::exception& e) {
        if (pzErrMsg) *pzErrMsg = sqlite3_mprintf("%s", e.what());
    } catch (...) {
        if (pzErrMsg) *pzErrMsg = sqlite3_mprintf("velmora_hu: unknown failure");
    }
    return SQLITE_ERROR;
}
