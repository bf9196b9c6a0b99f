/*
 * Reads chosen stored fields of one table's rows by rowid through one prepared statement, reused
 * for each row. Each value is exposed as a raw NyersErtek slot that points into SQLite's row only
 * during the visit callback. Olvasas opens a transaction only when none is open and commits it
 * when its scope ends, so a batch of olvas calls shares one lock.
 */
#include "nyerssorok.h"

#include "database.h"
#include "schema.h"
#include "sqlite_util.h"

#include <vector>

namespace data {

struct NyersSorok::Impl {
    sql::Stmt st;
    std::vector<NyersErtek> ertekek;
};

NyersSorok::NyersSorok(Database& db, const QString& tabla, const QStringList& mezok)
    : d(std::make_unique<Impl>()) {
    const TableDef* t = findTable(tabla);
    if (!t) throw DbError(QStringLiteral("Nincs ilyen tábla: %1").arg(tabla));
    QStringList oszlopok;
    // The order of `mezok` is the column order, so ertek(i) belongs to mezok[i].
    for (const QString& m : mezok) {
        const FieldDef* f = t->field(m);
        if (!f) throw DbError(QStringLiteral("Nincs ilyen mező: %1.%2").arg(t->name, m));
        oszlopok << sql::quoteId(f->name);
    }
    // With no fields the SQL is still valid; ertekek stays empty, so olvas reads no column.
    if (oszlopok.isEmpty()) oszlopok << QStringLiteral("NULL");
    sqlite3* h = db.handle();
    if (!h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    d->st.prepare(h, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                         .arg(oszlopok.join(QStringLiteral(", ")), sql::quoteId(t->name))
                         .toUtf8());
    d->ertekek.resize(size_t(mezok.size()));
}

NyersSorok::~NyersSorok() = default;

bool NyersSorok::olvas(qint64 id, const std::function<void()>& visit) {
    d->st.bindInt(1, id);
    if (!d->st.step()) return false;
    sqlite3_stmt* s = d->st.get();
    for (int i = 0; i < int(d->ertekek.size()); ++i) {
        NyersErtek& e = d->ertekek[size_t(i)];
        // The default case covers text and blobs alike; column_text is called before column_bytes
        // so the length is that of the text form.
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_NULL:
            e.tipus = NyersErtek::Null;
            break;
        case SQLITE_INTEGER:
            e.tipus = NyersErtek::Egesz;
            e.egesz = sqlite3_column_int64(s, i);
            break;
        case SQLITE_FLOAT:
            e.tipus = NyersErtek::Valos;
            e.valos = sqlite3_column_double(s, i);
            break;
        default:
            e.tipus = NyersErtek::Szoveg;
            // This pointer is valid only until the statement is reset, which is why `visit` runs
            // before Vege's destructor.
            e.szoveg = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            e.hossz = sqlite3_column_bytes(s, i);
            break;
        }
    }
    // No statement stays open between rows, so no lock outlives the batch, also on a throw.
    struct Vege {
        sql::Stmt& st;
        // Reset runs after `visit` returns or throws, so the next olvas can bind again.
        ~Vege() { st.reset(); }
    } vege{d->st};
    visit();
    return true;
}

const NyersErtek& NyersSorok::ertek(int i) const {
    return d->ertekek[size_t(i)];
}

NyersSorok::Olvasas::Olvasas(Database& db) {
    sqlite3* h = db.handle();
    // When a transaction is already open, h_ stays null and the destructor leaves that transaction
    // alone.
    if (h && sqlite3_get_autocommit(h) && sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
        h_ = h;
}

NyersSorok::Olvasas::~Olvasas() {
    auto* h = static_cast<sqlite3*>(h_);
    if (h && !sqlite3_get_autocommit(h)) sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

} // namespace data
