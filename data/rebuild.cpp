#include "rebuild.h"

#include "database.h"
#include "schema.h"
#include "sqlite_util.h"

#include <algorithm>

namespace data {

namespace {

// Words and quoted names at the head of a statement, enough to read what it creates.
QStringList headTokens(const QString& s, int count) {
    QStringList out;
    int i = 0;
    const int n = int(s.size());
    while (i < n && out.size() < count) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString name;
            ++i;
            while (i < n) {
                if (s.at(i) == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && s.at(i + 1) == close) {
                        name += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += s.at(i++);
            }
            out << QLatin1Char('"') + name; // marked as a quoted name
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            const int start = i;
            while (i < n &&
                   (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_') || s.at(i) == QLatin1Char('$')))
                ++i;
            out << s.mid(start, i - start);
        } else {
            out << QString(c);
            ++i;
        }
    }
    return out;
}

bool isWord(const QStringList& t, int i, const char* word) {
    return i < t.size() && t[i].compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString nameOf(const QString& token) {
    return token.startsWith(QLatin1Char('"')) ? token.mid(1) : token;
}

// "CREATE [TEMP] [UNIQUE] [VIRTUAL] INDEX|TABLE|TRIGGER|VIEW [IF NOT EXISTS] [schema.]name"
bool readCreate(const QString& statement, OwnObject& o) {
    const QStringList t = headTokens(statement, 12);
    if (!isWord(t, 0, "CREATE")) return false;
    int i = 1;
    if (isWord(t, i, "TEMP") || isWord(t, i, "TEMPORARY")) ++i;
    if (isWord(t, i, "UNIQUE")) ++i;
    if (isWord(t, i, "VIRTUAL")) {
        o.virtualTable = true;
        ++i;
    }
    if (i >= t.size()) return false;
    o.kind = t[i].toLower();
    if (o.kind != QLatin1String("index") && o.kind != QLatin1String("table") &&
        o.kind != QLatin1String("trigger") && o.kind != QLatin1String("view"))
        return false;
    ++i;
    if (isWord(t, i, "IF") && isWord(t, i + 1, "NOT") && isWord(t, i + 2, "EXISTS")) i += 3;
    if (i >= t.size()) return false;
    o.name = nameOf(t[i]);
    if (i + 2 < t.size() && t[i + 1] == QLatin1String(".")) o.name = nameOf(t[i + 2]);
    return !o.name.isEmpty();
}

// The object's type and creating SQL as the file has it; empty type when it is missing.
std::pair<QString, QString> stored(sqlite3* h, const QString& name) {
    sql::Stmt st(h, QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name = ? COLLATE NOCASE"));
    st.bindText(1, name);
    std::pair<QString, QString> out;
    if (st.step()) out = {st.columnText(0), st.columnText(1)};
    st.reset();
    return out;
}

bool isFts5(const QString& createSql) {
    const QStringList t = headTokens(createSql, 16);
    for (int i = 0; i + 1 < t.size(); ++i)
        if (isWord(t, i, "USING")) return isWord(t, i + 1, "fts5");
    return false;
}

// A double-quoted name that is no column would silently become a text constant in the index
// (SQLite's leniency for old schemas): while the rebuild runs, it is an error.
class StrictNames {
public:
    explicit StrictNames(sqlite3* h) : h_(h) {
        sqlite3_db_config(h_, SQLITE_DBCONFIG_DQS_DDL, -1, &old_);
        sqlite3_db_config(h_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    }
    ~StrictNames() { sqlite3_db_config(h_, SQLITE_DBCONFIG_DQS_DDL, old_, nullptr); }
    StrictNames(const StrictNames&) = delete;
    StrictNames& operator=(const StrictNames&) = delete;

private:
    sqlite3* h_;
    int old_ = 1;
};

void runAll(sqlite3* h, const QStringList& statements) {
    for (const QString& s : statements)
        sql::exec(h, s);
}

// A full-text table kept with its rows: checked, then rebuilt from its content where it has
// one, else merged into one tree. A damaged one is made again when its statements fill it.
void refreshFullText(sqlite3* h, const OwnObject& o) {
    const QString id = sql::quoteId(o.name);
    const QString command = QStringLiteral("INSERT INTO %1(%1) VALUES ('%2')").arg(id);
    try {
        sql::exec(h, command.arg(QStringLiteral("integrity-check")));
    } catch (const DbError&) {
        if (o.statements.size() < 2) throw; // nothing would fill it again
        sql::exec(h, QStringLiteral("DROP TABLE %1").arg(id));
        runAll(h, o.statements);
        return;
    }
    try {
        sql::exec(h, command.arg(QStringLiteral("rebuild")));
    } catch (const DbError&) {
        // A contentless table cannot be rebuilt from itself.
        sql::exec(h, command.arg(QStringLiteral("optimize")));
    }
}

} // namespace

QVector<OwnObject> objectsOf(const QStringList& statements) {
    QVector<OwnObject> out;
    for (const QString& s : statements) {
        OwnObject o;
        if (readCreate(s, o)) {
            o.statements << s;
            out << o;
        } else if (out.isEmpty()) {
            throw DbError(QStringLiteral("Az utasítás nem hoz létre objektumot: %1").arg(s));
        } else {
            out.last().statements << s;
        }
    }
    return out;
}

QStringList indexStatements(const TableDef& table) {
    QStringList out;
    for (const QString& s : createStatements(table)) {
        OwnObject o;
        // The table itself is the data, not one of its indexes.
        if (readCreate(s, o) && o.kind == QLatin1String("table") && !o.virtualTable &&
            o.name.compare(table.name, Qt::CaseInsensitive) == 0)
            continue;
        out << s;
    }
    return out;
}

void rebuildIndexes(Database& db, const QString& table, const QStringList& statements) {
    const QVector<OwnObject> objects = objectsOf(statements);
    sqlite3* h = db.handle();
    if (!h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    const StrictNames strict(h);
    Database::Transaction tx(db);
    {
        sql::Stmt st(h, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? "
                                       "COLLATE NOCASE"));
        st.bindText(1, table);
        const bool exists = st.step() && st.columnInt(0) > 0;
        st.reset();
        if (!exists) throw DbError(QStringLiteral("A tábla nem létezik: %1").arg(table));
    }

    // The primary key: a text key has an index of SQLite's own, which cannot be dropped but
    // can be built again; an integer key is the table's own tree, which the compaction rewrites.
    // Indexes that are neither the schema's nor ours (made with SQL by an administrator) are
    // built again in place too, as they are defined.
    QStringList inPlace;
    {
        sql::Stmt st(h, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                       "COLLATE NOCASE ORDER BY rowid"));
        st.bindText(1, table);
        while (st.step()) {
            const QString name = st.columnText(0);
            if (std::none_of(objects.begin(), objects.end(), [&](const OwnObject& o) {
                    return o.kind == QLatin1String("index") && o.name.compare(name, Qt::CaseInsensitive) == 0;
                }))
                inPlace << name;
        }
    }
    for (const QString& name : inPlace)
        sql::exec(h, QStringLiteral("REINDEX %1").arg(sql::quoteId(name)));

    // Dropped last to first, so that nothing is left that depends on a dropped object.
    for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
        if (it->kind == QLatin1String("table")) continue;
        // Only what the statement makes: a name taken by something else is left to fail below.
        if (stored(h, it->name).first == it->kind)
            sql::exec(h, QStringLiteral("DROP %1 %2").arg(it->kind.toUpper(), sql::quoteId(it->name)));
    }
    for (const OwnObject& o : objects) {
        if (o.kind == QLatin1String("table")) {
            const auto [type, createSql] = stored(h, o.name);
            if (type.isEmpty())
                runAll(h, o.statements);
            else if (isFts5(createSql))
                refreshFullText(h, o);
            continue;
        }
        runAll(h, o.statements);
    }
    tx.commit();
}

void rebuildIndexes(Database& db, const TableDef& table) {
    rebuildIndexes(db, table.name, indexStatements(table));
}

void lockExclusive(Database& db) {
    sqlite3* h = db.handle();
    if (!h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    // In exclusive locking mode the lock of a write transaction stays after it ends.
    sql::exec(h, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    try {
        sql::exec(h, QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
    } catch (const DbError&) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr);
        throw;
    }
}

QStringList integrityCheck(Database& db) {
    sqlite3* h = db.handle();
    if (!h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    sql::Stmt st(h, QStringLiteral("PRAGMA integrity_check"));
    QStringList out;
    while (st.step())
        out << st.columnText(0);
    return out;
}

void compact(Database& db) {
    db.exec(QStringLiteral("VACUUM"));
}

} // namespace data
