// The database folder: schema and indexes as created, connection settings, refused values,
// transactions, snapshots, and two programs working on one folder.
#include "data/database.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/table.h"
#include "dbhelpers.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using data::Database;
using data::DbError;
using data::Table;
using dbtest::count;
using dbtest::run;

// The set of schema names must hold exactly 13 entries and equal, in any order, the tables the
// open database reports; each table's fields must then match the schema's order twice, once
// through fieldNames and once straight from the stored columns.
TEST(DatabaseSchema, HasTheThirteenTablesWithFieldsInStoredOrder) {
    testing_support::TempDatabase tdb;
    Database& db = tdb.db();
    QSet<QString> expected;
    for (const auto& t : data::schema())
        expected.insert(t.name);
    // The set drops duplicates, so a size of 13 also proves the schema names no table twice.
    ASSERT_EQ(expected.size(), 13);
    const QStringList names = db.tableNames();
    // Comparing sets keeps the test independent of the order tableNames returns; the joined list
    // is printed only on a mismatch.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), expected) << names.join(", ").toStdString();
    for (const auto& t : data::schema()) {
        EXPECT_EQ(db.fieldNames(t.name), t.fieldNames()) << t.name.toStdString();
        // The stored columns, not only what the schema table says.
        EXPECT_EQ(
            dbtest::column(
                db, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(t.name)),
            t.fieldNames())
            << t.name.toStdString();
    }
    // A name with other letter case and a ".DB" ending must still reach the doksi table's fields.
    EXPECT_EQ(db.fieldNames("Doksi.DB"), data::findTable("doksi")->fieldNames());
    EXPECT_EQ(count(db, "PRAGMA user_version"), data::kSchemaVersion);
}

TEST(DatabaseSchema, SecondaryIndexesAreStoredUnderTablePrefixedNames) {
    testing_support::TempDatabase tdb;
    Database& db = tdb.db();
    int total = 0;
    for (const auto& t : data::schema()) {
        for (const auto& ix : t.indexes) {
            ++total;
            // storedName builds the index's name from the table's name; the lookup must find
            // exactly that table as its owner.
            const QString stored = ix.storedName(t.name);
            EXPECT_EQ(
                dbtest::scalar(db, QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' "
                                                  "AND name = '%1'")
                                       .arg(stored))
                    .toString(),
                t.name)
                << stored.toStdString();
            // Key column, direction and collation as the index promises.
            const QString info =
                QStringLiteral("SELECT %2 FROM pragma_index_xinfo('%1') WHERE key = 1 ORDER BY seqno");
            // Each schema index is expected to have exactly one key field.
            EXPECT_EQ(dbtest::column(db, info.arg(stored, "name")), QStringList({ix.field}))
                << stored.toStdString();
            // The helper returns text, so the direction is compared as "1" or "0".
            EXPECT_EQ(dbtest::column(db, info.arg(stored, "desc")), QStringList({ix.descending ? "1" : "0"}))
                << stored.toStdString();
            const data::FieldDef* f = t.field(ix.field);
            ASSERT_NE(f, nullptr);
            // Only case-insensitive text fields are checked for the HU collation; other fields'
            // collation is not looked at.
            if (ix.caseInsensitive && f->type == data::FieldType::Text) {
                EXPECT_EQ(dbtest::column(db, info.arg(stored, "coll")), QStringList({"HU"}))
                    << stored.toStdString();
            }
        }
    }
    // The schema's indexes total 17; adding or removing one means changing this count.
    EXPECT_EQ(total, 17);
    // One stored name is spelled out here, because the loop above only checks storedName against
    // its own result.
    EXPECT_EQ(count(db, "SELECT count(*) FROM sqlite_master WHERE name = 'doksi_idx_tema'"), 1);
}

TEST(DatabaseSchema, ConnectionIsSafeForSharedFolders) {
    testing_support::TempDatabase tdb;
    Database& db = tdb.db();
    // SQLite may report the journal mode in either case, so it is lowered before comparing.
    EXPECT_EQ(dbtest::scalar(db, "PRAGMA journal_mode").toString().toLower(), QStringLiteral("delete"));
    EXPECT_EQ(count(db, "PRAGMA synchronous"), 2); // FULL
    // Foreign key enforcement stays off on the connection.
    EXPECT_EQ(count(db, "PRAGMA foreign_keys"), 0);
    // A nonzero busy timeout makes a statement wait for another program's lock instead of failing
    // at once; the exact value is not pinned.
    EXPECT_GT(count(db, "PRAGMA busy_timeout"), 0);
}

TEST(DatabaseFolder, CreateOpenAndCloseRules) {
    testing_support::TempFolder dir;
    const QString missing = dir.sub("nincs");
    const QString empty = dir.sub("ures");
    const QString good = dir.sub("jo");
    QDir().mkpath(empty);
    QDir().mkpath(good);

    // create does not make a missing folder; it throws DbError instead.
    EXPECT_THROW(Database::create(missing), DbError);
    EXPECT_FALSE(Database::exists(good));
    Database::create(good);
    EXPECT_TRUE(Database::exists(good));
    EXPECT_TRUE(QFile::exists(QDir(good).filePath(Database::kFileName)));
    // A second create on the same folder throws even though the first one succeeded.
    EXPECT_THROW(Database::create(good), DbError); // never over an existing database

    Database db;
    EXPECT_THROW(db.open(missing), DbError);
    EXPECT_FALSE(db.isOpen());
    // A folder that exists but holds no database file is refused just like a missing one.
    EXPECT_THROW(db.open(empty), DbError);
    EXPECT_FALSE(db.isOpen());
    EXPECT_FALSE(QFile::exists(QDir(empty).filePath(Database::kFileName))); // opening creates nothing

    db.open(good);
    EXPECT_TRUE(db.isOpen());
    // Canonical paths make the comparison ignore symlinks and trailing separators.
    EXPECT_EQ(QDir(db.folder()).canonicalPath(), QDir(good).canonicalPath());
    db.close();
    EXPECT_FALSE(db.isOpen());
}

TEST(DatabaseFolder, InitialRowsGiveSettingsOwnerAndAdministrator) {
    testing_support::TempDatabase tdb;
    Database& db = tdb.db();
    // The owner name given here must come back unchanged in the owner table; the settings get
    // vanbelep = "N", one user is an administrator, and no document rows are made.
    db.addInitialRows(QString::fromUtf8("Próba Kft."));
    EXPECT_EQ(dbtest::column(db, "SELECT vanbelep FROM beallit"), QStringList({"N"}));
    EXPECT_EQ(dbtest::column(db, "SELECT tulajdonos FROM tulajdonos"),
              QStringList({QString::fromUtf8("Próba Kft.")}));
    EXPECT_EQ(count(db, "SELECT count(*) FROM felhasznalo WHERE rendszergazda = 'I'"), 1);
    EXPECT_EQ(count(db, "SELECT count(*) FROM doksi"), 0);
}

// A new database is built whole under another name and renamed into place: the folder never
// holds a velmora.db without its tables or its first rows.
TEST(DatabaseCreate, LeavesExactlyTheDatabaseWithItsInitialRows) {
    testing_support::TempFolder dir;
    QDir folder(dir.path());
    // What a killed create leaves behind: a build file, its journal, a journal alone.
    for (const char* name : {"velmora.db.new-123-0badf00d", "velmora.db.new-123-0badf00d-journal",
                             "velmora.db.new-77-12345678-journal"}) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("half a database");
    }
    // None of the leftovers counts as a database, and open refuses the folder.
    EXPECT_FALSE(Database::exists(dir.path()));
    Database none;
    EXPECT_THROW(none.open(dir.path()), DbError);

    Database::create(dir.path(), QString::fromUtf8("Próba Kft."));
    // Hidden files are listed too; only the database file may remain, so the leftover build files
    // and journals were removed and no journal sits beside it.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList({Database::kFileName}));
    Database db;
    db.open(dir.path());
    EXPECT_EQ(db.tableNames().size(), data::schema().size());
    EXPECT_EQ(count(db, "PRAGMA user_version"), data::kSchemaVersion);
    EXPECT_EQ(dbtest::column(db, "SELECT vanbelep FROM beallit"), QStringList({"N"}));
    EXPECT_EQ(dbtest::column(db, "SELECT tulajdonos FROM tulajdonos"),
              QStringList({QString::fromUtf8("Próba Kft.")}));
    // The administrator account made by create is named "rendszergazda".
    EXPECT_EQ(dbtest::column(db, "SELECT felhasznalo FROM felhasznalo WHERE rendszergazda = 'I'"),
              QStringList({"rendszergazda"}));
    // integrity_check returns the single row "ok" when the file is sound.
    EXPECT_EQ(dbtest::scalar(db, "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

TEST(DatabaseCreate, AFailureLeavesNothingBehind) {
    testing_support::TempFolder dir;
    // The owner row is refused (wider than its field) after every table was made.
    EXPECT_THROW(Database::create(dir.path(), QString(101, QLatin1Char('x'))), DbError);
    // The failed build must remove its build file and journal, leaving the folder empty.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_FALSE(Database::exists(dir.path()));
    // Nothing is in the way of the next attempt.
    Database::create(dir.path(), QString());
    EXPECT_TRUE(Database::exists(dir.path()));
}

// Another program's create that is still at work holds its build file's write lock.
TEST(DatabaseCreate, LeavesABuildInProgressAlone) {
    testing_support::TempFolder dir;
    const QString busy = dir.sub("velmora.db.new-99-00c0ffee");
    sqlite3* other = nullptr;
    // A plain connection opens a file named like another program's build file.
    ASSERT_EQ(sqlite3_open(busy.toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE with an uncommitted insert holds the file's write lock while create runs.
    run(other, "CREATE TABLE t (x); BEGIN IMMEDIATE; INSERT INTO t VALUES (1)");
    Database::create(dir.path());
    // create must neither delete nor stop on a build file whose lock is held.
    EXPECT_TRUE(QFile::exists(busy));
    EXPECT_TRUE(Database::exists(dir.path()));
    // Committing and closing frees the file before the temporary folder is removed.
    run(other, "COMMIT");
    sqlite3_close(other);
}

// Values a field cannot hold are refused by the storage itself, so free SQL cannot store them.
TEST(DatabaseSchema, StatementsStoringBadValuesAreRefusedAndChangeNothing) {
    testing_support::TempDatabase tdb;
    Database& db = tdb.db();
    run(db, "INSERT INTO doksi (doksi, doksi_id, valtozat, tema, dat_be) VALUES (1, 'A', 1, 'téma', "
            "'2024-01-02')");
    run(db, "INSERT INTO alkalmazott VALUES (1, 'Kiss Éva')");
    // Every field of both tables is joined into one string, so a refused statement that changed
    // anything would alter it.
    const QString dumpSql =
        "SELECT (SELECT group_concat(doksi || doksi_id || valtozat || tema || dat_be, ';') FROM doksi)"
        " || '#' || (SELECT group_concat(alkalmazott || alkalmazott_nev, ';') FROM alkalmazott)";
    const QString before = dbtest::scalar(db, dumpSql).toString();
    const QString x101 = QString(101, QLatin1Char('x'));
    // U+0151 takes two bytes in UTF-8; 101 of them are refused while 100 are accepted at the end,
    // so the width counts characters: 100 ő is 200 bytes and still fits.
    const QString o101 = QString(101, QChar(0x0151));
    // The statements cover too-wide text (tema past 100, alkalmazott_nev past 50), non-integer
    // text in valtozat, 3000000000 beyond the largest 32-bit integer, dates that do not exist or
    // are not dates, and a two-character value in ervenyes.
    const QString statements[] = {
        "UPDATE doksi SET tema = '" + x101 + "' WHERE doksi = 1",
        "UPDATE doksi SET tema = '" + o101 + "'",
        "INSERT INTO doksi (tema) VALUES ('" + x101 + "')",
        "INSERT INTO alkalmazott (alkalmazott_nev) VALUES ('" + QString(51, QLatin1Char('n')) + "')",
        "UPDATE doksi SET valtozat = 'abc'",
        "INSERT INTO doksi (valtozat) VALUES ('x1')",
        "UPDATE doksi SET valtozat = 3000000000",
        "UPDATE doksi SET dat_be = '2024-02-30'",
        "UPDATE doksi SET dat_be = 'tegnap'",
        "INSERT INTO doksi (ervenyes) VALUES ('IN')",
    };
    for (const QString& sql : statements) {
        data::Query q(db);
        q.setSql(sql);
        // Each statement goes through data::Query, so a refusal has to surface as DbError; the
        // message shows the statement's first 80 characters.
        EXPECT_THROW(q.execute(), DbError) << sql.left(80).toStdString();
    }
    // An identical dump shows that no refused statement left any partial change.
    EXPECT_EQ(dbtest::scalar(db, dumpSql).toString(), before);

    // Right at the limits is fine.
    data::Query ok(db);
    // 2147483647 is the largest 32-bit integer; execute returns the number of changed rows, 1
    // since doksi holds one row.
    ok.setSql("UPDATE doksi SET tema = '" + QString(100, QChar(0x0151)) + "', valtozat = 2147483647");
    EXPECT_EQ(ok.execute(), 1);
}

TEST(DatabaseTransaction, CommitKeepsRollbackDropsNestedJoinsTheOuter) {
    testing_support::TempDatabase tdb;
    Database& db = tdb.db();
    EXPECT_FALSE(db.inTransaction());
    {
        Database::Transaction tr(db);
        EXPECT_TRUE(db.inTransaction());
        db.exec("INSERT INTO tipus (tipus_nev) VALUES ('megmarad')");
        // Only this committed row survives the whole test.
        tr.commit();
    }
    EXPECT_FALSE(db.inTransaction());
    {
        Database::Transaction tr(db);
        // The guard ends without commit, so its insert is rolled back.
        db.exec("INSERT INTO tipus (tipus_nev) VALUES ('elvész')");
    }
    try {
        Database::Transaction tr(db);
        db.exec("INSERT INTO tipus (tipus_nev) VALUES ('kivétel')");
        // An exception leaving the guard's scope rolls its insert back as well.
        throw DbError("megszakítva");
    } catch (const DbError&) {
    }
    {
        Database::Transaction outer(db);
        {
            Database::Transaction inner(db);
            db.exec("INSERT INTO tipus (tipus_nev) VALUES ('belső')");
            // An inner guard's commit only joins the outer transaction; nothing is written until
            // the outer one commits.
            inner.commit(); // joins the outer one: not stored yet
        }
        EXPECT_TRUE(db.inTransaction());
        // A cursor's post inside the guard belongs to it too.
        Table t(db, "tipus.DB");
        t.open();
        t.insert();
        t.setValue("tipus_nev", QString::fromUtf8("kurzorból"));
        // The cursor's post runs inside the outer guard and is rolled back with it when the guard
        // ends without commit.
        t.post();
    }
    EXPECT_FALSE(db.inTransaction());
    // Of the five inserts only the one committed at top level remains.
    EXPECT_EQ(dbtest::column(db, "SELECT tipus_nev FROM tipus"), QStringList({"megmarad"}));
}

TEST(DatabaseFolder, SnapshotIsACompleteDatabase) {
    testing_support::TempDatabase tdb;
    Database& db = tdb.db();
    // The second row leaves dat_be NULL, so the snapshot must carry NULL values too.
    run(db, "INSERT INTO doksi (doksi_id, tema, dat_be) VALUES ('S-1', 'árvíz', '2024-01-02'), ('S-2', 'b', "
            "NULL)");
    testing_support::TempFolder target;
    // The snapshot is written under the database's own file name, so the target folder can be
    // opened as a database.
    db.snapshot(QDir(target.path()).filePath(Database::kFileName));

    Database copy;
    copy.open(target.path());
    EXPECT_EQ(dbtest::column(copy, "SELECT doksi_id || tema FROM doksi ORDER BY doksi"),
              QStringList({QString::fromUtf8("S-1árvíz"), "S-2b"}));
    Table t(copy, "doksi.DB");
    t.open();
    // Under the Hungarian order "árvíz" sorts before "b", since á follows a, so the first row by
    // tema is S-1.
    t.setIndexFieldNames("tema"); // the indexes came along
    EXPECT_EQ(t.value("doksi_id").toString(), QStringLiteral("S-1"));
    // The stored date reads back as a QDate, not as text.
    EXPECT_EQ(t.value("dat_be").toDate(), QDate(2024, 1, 2));
}

TEST(DatabaseFolder, PostsAnnounceTheChangedTable) {
    testing_support::TempDatabase tdb;
    Database& db = tdb.db();
    // The spy records each tableChanged emission with its arguments.
    QSignalSpy changed(&db, &Database::tableChanged);
    const quint64 before = db.changeCounter();
    // The table is named in mixed case with ".DB", yet the signal carries the plain lower-case
    // name.
    Table t(db, "Osztaly.DB");
    t.open();
    t.insert();
    t.setValue("Osztaly_nev", QStringLiteral("Pénzügy"));
    t.post();
    t.remove();
    // The post and the remove each announce the change; more emissions are allowed.
    EXPECT_GE(changed.count(), 2);
    for (const auto& args : changed)
        EXPECT_EQ(args.at(0).toString(), QStringLiteral("osztaly"));
    // The change counter only has to grow, not by a set amount.
    EXPECT_GT(db.changeCounter(), before);
}

// Two programs on one folder: each has its own Database.
class TwoPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        // Both Database objects open the same folder, each with its own connection, as two
        // programs would.
        Database::create(dir.path());
        a.open(dir.path());
        b.open(dir.path());
        run(a, "INSERT INTO doksi (doksi, doksi_id, valtozat, tema) VALUES (1, 'K-1', 1, 'eredeti'), (2, "
               "'K-2', 1, 'másik')");
    }
    // dir is declared before a and b, so it is destroyed after them and the folder outlives both
    // connections.
    testing_support::TempFolder dir;
    Database a, b;
};

TEST_F(TwoPrograms, EachSeesTheOthersPosts) {
    Table ta(a, "doksi.DB"), tb(b, "doksi.DB");
    ta.open();
    tb.open();
    ta.insert();
    ta.setValue("tema", QStringLiteral("A-tól"));
    ta.post();
    // b's cursor sees a's insert only after refresh.
    tb.refresh();
    // SetUp's two rows plus a's insert make 3.
    EXPECT_EQ(tb.recordCount(), 3);
    tb.last();
    EXPECT_EQ(tb.value("tema").toString(), QStringLiteral("A-tól"));
}

// A post conflicts only where the other program changed a field this edit changed too; the
// refused edit keeps the typed values and a second post stores them knowingly.
TEST_F(TwoPrograms, AnEditNeverOverwritesTheOthersChange) {
    struct Case {
        const char* what;
        std::function<void(Table&)> change;
        // A refusal text must appear in the DbError message of a's first post.
        const char* refusal;      // nullptr: the first post goes through
        QString fileAfterRefusal; // tema/valtozat of row 1 after the refused post, "" when deleted
        QString fileAtEnd;        // after the second post (or the first, when it went through)
    };
    const Case cases[] = {
        {"same field",
         [](Table& t) {
             t.edit();
             t.setValue("tema", QStringLiteral("B változata"));
             t.post();
         },
         "módosította.\nEzeket a mezőket ő is módosította: téma.", QString::fromUtf8("B változata/1"),
         QString::fromUtf8("A változata/1")},
        {"other field",
         [](Table& t) {
             t.edit();
             t.setValue("valtozat", 2);
             t.post();
         },
         nullptr,
         {},
         QString::fromUtf8("A változata/2")},
        {"same value typed by both",
         [](Table& t) {
             t.edit();
             t.setValue("tema", QStringLiteral("A változata"));
             t.setValue("valtozat", 3);
             t.post();
         },
         "módosította.\nEzeket a mezőket ő is módosította: téma.", QString::fromUtf8("A változata/3"),
         QString::fromUtf8("A változata/3")},
        {"deleted", [](Table& t) { t.remove(); }, "törölte.", QString(), QString()},
    };
    // Row 1 is reset to "eredeti" and version 1 before each case, so every case starts from the
    // same row.
    for (const Case& c : cases) {
        run(a, "DELETE FROM doksi WHERE doksi = 1");
        run(a, "INSERT INTO doksi (doksi, doksi_id, valtozat, tema) VALUES (1, 'K-1', 1, 'eredeti')");
        Table ta(a, "doksi.DB"), tb(b, "doksi.DB");
        ta.open();
        tb.open();
        ta.first();
        tb.first();
        // a starts its edit of tema before b changes the row, so b's change happens behind a's
        // back.
        ta.edit();
        ta.setValue("tema", QStringLiteral("A változata"));
        c.change(tb);
        // The row is read through b's connection, showing what is actually stored.
        const auto file = [&] {
            return dbtest::column(b, "SELECT tema || '/' || valtozat FROM doksi WHERE doksi = 1");
        };
        if (c.refusal) {
            try {
                ta.post();
                ADD_FAILURE() << c.what << ": the post overwrote the other program's change";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << c.what << ": " << e.what();
            }
            // After a refusal the cursor is still editing and still holds the typed value.
            EXPECT_EQ(ta.state(), Table::State::Edit) << c.what;
            EXPECT_EQ(ta.value("tema").toString(), QStringLiteral("A változata")) << c.what;
            EXPECT_EQ(file(),
                      c.fileAfterRefusal.isEmpty() ? QStringList() : QStringList({c.fileAfterRefusal}))
                << c.what;
        }
        // An empty final value marks the deleted case: a second post fails too, and cancel leaves
        // the edit.
        if (c.fileAtEnd.isEmpty()) {
            EXPECT_THROW(ta.post(), DbError) << c.what; // still gone
            ta.cancel();
        } else {
            // In every other case a's post, on its second try if refused, stores a's tema: "B
            // változata" is overwritten, b's version 2 and 3 are kept.
            ta.post();
            EXPECT_EQ(ta.state(), Table::State::Browse) << c.what;
        }
        EXPECT_EQ(file(), c.fileAtEnd.isEmpty() ? QStringList() : QStringList({c.fileAtEnd})) << c.what;
    }
}

TEST_F(TwoPrograms, AHeldWriteLockFailsThePostCleanly) {
    // The post waits up to the busy timeout before failing, so a long timeout would make this test
    // slow.
    if (count(a, "PRAGMA busy_timeout") > 6000) GTEST_SKIP() << "busy timeout too long for a quick test";
    Table ta(a, "doksi.DB");
    ta.open();
    ta.first();
    {
        // b's open transaction with an uncommitted update holds the write lock on the whole file.
        Database::Transaction held(b);
        b.exec("UPDATE doksi SET tema = 'B félkész' WHERE doksi = 2");
        ta.edit();
        ta.setValue("tema", QStringLiteral("A változata"));
        try {
            ta.post();
            ADD_FAILURE() << "post went through a held write lock";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.message().isEmpty());
            // A lock failure must not be reported as the other program's change.
            EXPECT_FALSE(e.message().contains(QString::fromUtf8("módosította"))) << e.what();
        }
        // The refused post leaves a's cursor in edit with its typed value.
        EXPECT_EQ(ta.state(), Table::State::Edit);
    } // B gives up its change
    // b's guard ended without commit, so its update was rolled back and both rows are as SetUp
    // left them.
    EXPECT_EQ(dbtest::column(a, "SELECT tema FROM doksi ORDER BY doksi"),
              QStringList({"eredeti", QString::fromUtf8("másik")}));
    // Once the lock is gone the same post succeeds.
    ta.post();
    EXPECT_EQ(dbtest::column(b, "SELECT tema FROM doksi ORDER BY doksi"),
              QStringList({QStringLiteral("A változata"), QString::fromUtf8("másik")}));
    EXPECT_EQ(dbtest::scalar(b, "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

} // namespace

namespace {

// Open descriptors of this process that point at `file`.
int openHandles(const QString& file) {
    int n = 0;
    // Each entry of /proc/self/fd is a symlink to an open file, so descriptors match when the link
    // target equals the file's canonical path.
    const QString target = QFileInfo(file).canonicalFilePath();
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == target) ++n;
    // Only the main database file is counted; a journal has another name and never matches.
    return n;
}

} // namespace

TEST(DatabaseClose, ReleasesEveryFileOfTheFolderAndTheCursorsOpenAgain) {
    testing_support::TempFolder dir;
    Database::create(dir.path());
    const QString file = QDir(dir.path()).filePath(Database::kFileName);
    Database db;
    db.open(dir.path());
    run(db, "INSERT INTO doksi (doksi_id, tema) VALUES ('D-1', 'egy'), ('D-2', 'kettő')");
    Table t(db, "doksi.DB");
    // The order by field is set before open and must survive close and reopen.
    t.setIndexFieldNames("tema");
    t.open();
    t.last();
    data::Query q(db);
    q.setSql("SELECT * FROM doksi ORDER BY tema");
    q.open();
    data::Query joined(db);
    // The joined query is opened but not reopened later; it only has to be closed by db.close.
    joined.setSql("SELECT d.tema, m.rovid FROM doksi d LEFT JOIN doksi_megj m ON (m.doksi = d.doksi)");
    joined.open();
    EXPECT_GT(openHandles(file), 0);

    // Closing the database closes every cursor on it, so no descriptor to the file remains.
    db.close();
    EXPECT_FALSE(t.isOpen());
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(joined.isOpen());
    EXPECT_EQ(openHandles(file), 0);
    // The folder can be packed, moved or replaced now; the same cursors serve the reopened file.
    db.open(dir.path());
    // The same cursor objects open again on the reopened file.
    t.open();
    q.open();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(q.recordCount(), 2);
    // With the tema order kept, the first row is "egy", since "egy" sorts before "kettő".
    EXPECT_EQ(t.value("tema").toString(), "egy");
}

TEST_F(TwoPrograms, AnExclusiveCursorKeepsEveryOtherCursorOut) {
    // 50 ms keeps b's failed open from waiting long on a's lock.
    sqlite3_busy_timeout(b.handle(), 50); // the other program gives up quickly
    Table own(a, "doksi.DB");
    own.setExclusive(true);
    own.open();
    Table second(a, "doksi.DB");
    // A second cursor on the same Database is refused, not only one from b.
    EXPECT_THROW(second.open(), DbError);
    Table other(b, "doksi.DB");
    EXPECT_THROW(other.open(), DbError);
    // The exclusive cursor itself works as any other.
    own.first();
    own.edit();
    own.setValue("tema", QStringLiteral("kizárólag"));
    own.post();
    own.close();
    // Once the exclusive cursor is closed, b's cursor opens and sees its post.
    other.open();
    EXPECT_EQ(other.value("tema").toString(), QStringLiteral("kizárólag"));
    // Not while another cursor has it open.
    Table again(a, "doksi.DB");
    again.setExclusive(true);
    Table reader(a, "doksi.DB");
    reader.open();
    // An exclusive open is refused while any cursor on the table is open.
    EXPECT_THROW(again.open(), DbError);
}

// A file of the first layout, whose checks knew neither flags nor NUL characters, gets today's
// checks when opened; its rows stay as they were.
TEST(DatabaseUpgrade, AnOlderFileGetsTodaysChecksAndKeepsItsRows) {
    testing_support::TempFolder dir;
    Database::create(dir.path());
    {
        Database db;
        db.open(dir.path());
        run(db, "INSERT INTO doksi (doksi_id, ervenyes) VALUES ('D-1', 'I')");
        // Back to the first layout: width checks only.
        run(db, "PRAGMA writable_schema=ON");
        run(db, "UPDATE sqlite_schema SET sql = 'CREATE TABLE \"beallit\" (\"beallit\" INTEGER PRIMARY KEY "
                "AUTOINCREMENT, \"vanbelep\" TEXT CHECK(length(\"vanbelep\") <= 1)) STRICT' WHERE name = "
                "'beallit'");
        run(db, "PRAGMA writable_schema=OFF");
        // Version 1 marks the file as the older layout, so the next open upgrades it.
        run(db, "PRAGMA user_version=1");
    }
    {
        sqlite3* raw = nullptr; // as the older program left it
        ASSERT_EQ(sqlite3_open(QDir(dir.path()).filePath(Database::kFileName).toUtf8().constData(), &raw),
                  SQLITE_OK);
        // The old check allows 'x', so the row gets in through a plain connection.
        run(raw, "INSERT INTO beallit (vanbelep) VALUES ('x')");
        sqlite3_close(raw);
    }
    Database db;
    db.open(dir.path());
    // Opening raises the version to 2 by installing today's checks.
    EXPECT_EQ(count(db, "PRAGMA user_version"), 2);
    // The old row now breaks the new check, and integrity_check names the table; the row itself is
    // kept.
    EXPECT_EQ(dbtest::scalar(db, "PRAGMA integrity_check").toString(), "CHECK constraint failed in beallit");
    EXPECT_EQ(count(db, "SELECT count(*) FROM beallit WHERE vanbelep = 'x'"), 1);
    data::Query q(db);
    q.setSql("INSERT INTO beallit (vanbelep) VALUES ('y')");
    // A new value outside what the new check allows is refused.
    EXPECT_THROW(q.execute(), DbError);
    q.setSql("UPDATE beallit SET vanbelep = 'N' WHERE vanbelep = 'x'");
    // The old row can be updated to an allowed value, after which the file checks out whole.
    EXPECT_EQ(q.execute(), 1); // the old row can be put right
    EXPECT_EQ(dbtest::scalar(db, "PRAGMA integrity_check").toString(), "ok");
}

// The list filters' fields have indexes of our own: in a new file, added to an older one when it
// is opened, and used by the filter's scan.
TEST(DatabaseUpgrade, FilterFieldsGetOurOwnIndexes) {
    testing_support::TempFolder dir;
    Database::create(dir.path());
    // Indexes are matched by the velmora_ prefix; LIKE also takes "_" as any single character.
    const auto names = [&](Database& db) {
        return dbtest::column(db.handle(),
                              "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE "
                              "'velmora_%' ORDER BY name");
    };
    // The nine names are listed in the sorted order the query returns.
    const QStringList ours = {
        "velmora_doksi_bent",    "velmora_doksi_doksi_id_eleje", "velmora_doksi_doksi_id_tema",
        "velmora_doksi_osztaly", "velmora_doksi_tarolo",         "velmora_doksi_tema_eleje",
        "velmora_doksi_terulet", "velmora_doksi_tipus",          "velmora_doksi_ugyfel"};
    {
        Database db;
        db.open(dir.path());
        EXPECT_EQ(names(db), ours);
        // Dropping them all gives the reopen below something to add back.
        for (const QString& n : ours)
            run(db, "DROP INDEX " + n);
    }
    Database db;
    db.open(dir.path());
    EXPECT_EQ(names(db), ours);
    QString plan;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), "EXPLAIN QUERY PLAN SELECT rowid FROM doksi WHERE \"tarolo\" = 3", -1,
                       &st, nullptr);
    // Column 3 of an EXPLAIN QUERY PLAN row holds the step's text; if the prepare failed, st is
    // null and the plan stays empty.
    while (st && sqlite3_step(st) == SQLITE_ROW)
        plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + ' ';
    sqlite3_finalize(st);
    // The plan must use the added index for a tarolo filter.
    EXPECT_TRUE(plan.contains("velmora_doksi_tarolo")) << plan.toStdString();
}
