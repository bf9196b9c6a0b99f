// Row orders kept between reads: a selection put in order by ranks must come out as SQLite's
// own ORDER BY gives it, also after another connection changed the file, with row ids far
// apart, and never from ranks the file no longer matches.
#include "data/database.h"
#include "data/orderrank.h"
#include "data/query.h"
#include "data/table.h"

#include "dbhelpers.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <random>

namespace {

const QString kWalk = QStringLiteral(
    "SELECT rowid FROM \"doksi\" ORDER BY \"doksi_id\" COLLATE HU, \"tema\" COLLATE HU, rowid");

class OrderRankTeszt : public ::testing::Test {
protected:
    testing_support::TempDatabase tdb;
    std::mt19937 rnd{42};
    sqlite3* olvaso = nullptr;

    void SetUp() override {
        // Few distinct values: many ties, broken by the row id; accents and letter case.
        const QStringList szavak{"alma", "Álom", "cukor", "Csiga", "cs", "zebra", "Zsák", "ő", "ö", ""};
        sqlite3* h = tdb.db().handle();
        dbtest::run(h, "BEGIN");
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(h, "INSERT INTO doksi (doksi_id, valtozat, tema) VALUES (?, 1, ?)", -1,
                                     &st, nullptr),
                  SQLITE_OK);
        for (int i = 0; i < 20000; ++i) {
            for (int k = 1; k <= 2; ++k) {
                const int n = std::uniform_int_distribution<int>(0, int(szavak.size()))(rnd);
                const QByteArray u = n < szavak.size() ? szavak[n].toUtf8() : QByteArray();
                if (n < szavak.size())
                    sqlite3_bind_text(st, k, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                else
                    sqlite3_bind_null(st, k);
            }
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        dbtest::run(h, "COMMIT");
        olvaso = tdb.db().openReader();
    }
    void TearDown() override { sqlite3_close(olvaso); }

    std::vector<qint64> reszhalmaz(int szazalek) {
        std::vector<qint64> ids;
        for (const QString& s : dbtest::column(olvaso, "SELECT rowid FROM doksi"))
            if (std::uniform_int_distribution<int>(0, 99)(rnd) < szazalek) ids.push_back(s.toLongLong());
        std::shuffle(ids.begin(), ids.end(), rnd);
        return ids;
    }
    // SQLite's own order of the same rows.
    std::vector<qint64> sqliteSorrend(const std::vector<qint64>& ids) {
        dbtest::run(olvaso, "CREATE TEMP TABLE IF NOT EXISTS valasztott (id INTEGER PRIMARY KEY)");
        dbtest::run(olvaso, "DELETE FROM temp.valasztott");
        QStringList v;
        for (qint64 id : ids)
            v << QString::number(id);
        if (!v.isEmpty()) dbtest::run(olvaso, "INSERT INTO temp.valasztott VALUES (" + v.join("),(") + ")");
        std::vector<qint64> out;
        for (const QString& s : dbtest::column(olvaso, "SELECT rowid FROM doksi WHERE rowid IN "
                                                       "(SELECT id FROM temp.valasztott) ORDER BY doksi_id "
                                                       "COLLATE HU, tema COLLATE HU, rowid"))
            out.push_back(s.toLongLong());
        return out;
    }
    // One read transaction: ranks and rows of one state.
    bool rendez(data::OrderRanks& r, std::vector<qint64>& ids, const QString& walk = kWalk) {
        dbtest::run(olvaso, "BEGIN");
        const bool ok = r.sort(olvaso, walk, ids, nullptr);
        dbtest::run(olvaso, "COMMIT");
        return ok;
    }
    static QString walk(const char* mezo) {
        return QStringLiteral("SELECT rowid FROM \"doksi\" ORDER BY \"%1\" COLLATE HU, rowid").arg(mezo);
    }
    // The whole table in SQLite's own order by one field.
    std::vector<qint64> sqliteTabla(const char* mezo) {
        std::vector<qint64> out;
        for (const QString& s : dbtest::column(olvaso, walk(mezo)))
            out.push_back(s.toLongLong());
        return out;
    }
    // The rows meeting a condition in SQLite's own order by subject.
    std::vector<qint64> sqliteSzurt(const char* feltetel) {
        std::vector<qint64> out;
        for (const QString& s : dbtest::column(
                 olvaso, QStringLiteral("SELECT rowid FROM doksi WHERE %1 ORDER BY tema COLLATE HU, rowid")
                             .arg(feltetel)))
            out.push_back(s.toLongLong());
        return out;
    }
    static std::vector<qint64> tablaSorok(const data::Table& t) {
        std::vector<qint64> out;
        for (int i = 0; i < t.recordCount(); ++i)
            out.push_back(t.valueAt(i, "doksi").toLongLong());
        return out;
    }
    bool friss(data::OrderRanks& r, const QString& walk = kWalk) {
        dbtest::run(olvaso, "BEGIN");
        const bool ok = r.current(olvaso, walk);
        dbtest::run(olvaso, "COMMIT");
        return ok;
    }
};

TEST_F(OrderRankTeszt, SortsLikeSqliteAndFollowsEveryChange) {
    data::OrderRanks r;
    EXPECT_FALSE(friss(r));
    for (int szazalek : {0, 1, 50, 100}) {
        std::vector<qint64> ids = reszhalmaz(szazalek);
        const std::vector<qint64> vart = sqliteSorrend(ids);
        ASSERT_TRUE(rendez(r, ids));
        EXPECT_EQ(ids, vart) << szazalek;
        EXPECT_TRUE(friss(r));
    }
    // Another connection changes the order: the ranks are stale and read again.
    dbtest::run(tdb.db(), "UPDATE doksi SET doksi_id = 'aaa' WHERE rowid % 7 = 0");
    EXPECT_FALSE(friss(r));
    std::vector<qint64> ids = reszhalmaz(30);
    std::vector<qint64> vart = sqliteSorrend(ids);
    ASSERT_TRUE(rendez(r, ids));
    EXPECT_EQ(ids, vart);
    // Any change counts, also one of another table.
    dbtest::run(tdb.db(), "UPDATE beallit SET vanbelep = vanbelep");
    dbtest::run(tdb.db(), "INSERT INTO tarolo (tarolo_nev) VALUES ('x')");
    EXPECT_FALSE(friss(r));
    // Row ids far apart; a row added meanwhile has its rank too.
    dbtest::run(tdb.db(), "UPDATE doksi SET doksi = doksi * 100000 WHERE doksi % 3 = 0");
    dbtest::run(tdb.db(), "INSERT INTO doksi (doksi, doksi_id, valtozat) VALUES (9000000000000, 'b', 1)");
    ids = reszhalmaz(40);
    ids.push_back(9000000000000);
    vart = sqliteSorrend(ids);
    ASSERT_TRUE(rendez(r, ids));
    EXPECT_EQ(ids, vart);
    // An id the file does not hold: no order is made up for it.
    ids = {1, 2, 123456789};
    EXPECT_FALSE(rendez(r, ids));
    EXPECT_EQ(ids, (std::vector<qint64>{1, 2, 123456789}));
}

TEST_F(OrderRankTeszt, RefusesWhereItCannotTell) {
    data::OrderRanks r;
    std::vector<qint64> ids = reszhalmaz(10);
    const std::vector<qint64> elotte = ids;
    // No index serves the order: SQLite would sort the whole table every time.
    EXPECT_FALSE(rendez(
        r, ids, "SELECT rowid FROM \"doksi\" ORDER BY \"szerzo\" COLLATE HU, \"tema\" COLLATE HU, rowid"));
    // Outside a read transaction the ranks cannot be matched to the rows.
    EXPECT_FALSE(r.sort(olvaso, kWalk, ids, nullptr));
    // Stopped.
    std::atomic<bool> stop{true};
    dbtest::run(olvaso, "BEGIN");
    EXPECT_FALSE(r.sort(olvaso, kWalk, ids, &stop));
    dbtest::run(olvaso, "COMMIT");
    EXPECT_EQ(ids, elotte);

    // A file in WAL mode: its change counter need not move.
    QTemporaryDir dir;
    sqlite3* wal = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() + "/w.db").toUtf8().constData(), &wal), SQLITE_OK);
    dbtest::run(wal, "PRAGMA journal_mode=WAL; CREATE TABLE t (a); CREATE INDEX t_a ON t (a); "
                     "INSERT INTO t VALUES (2), (1); BEGIN; SELECT * FROM t;");
    std::vector<qint64> w{1, 2};
    EXPECT_FALSE(r.sort(wal, "SELECT rowid FROM t ORDER BY a, rowid", w, nullptr));
    dbtest::run(wal, "COMMIT");
    sqlite3_close(wal);
}

// A query whose rows are "key IN (select)": read in the background with ranks, the select's
// ids are put in order without reading the table. Same rows and order as SQLite's own
// statement: repeated ids once, NULLs and ids the table lacks left out, and a value that is no
// whole number sends it the ordinary way.
TEST_F(OrderRankTeszt, KeyInSelectGivesTheStatementsOwnRows) {
    dbtest::run(tdb.db(), "CREATE TABLE lista (x)");
    dbtest::run(tdb.db(), "INSERT INTO lista SELECT doksi FROM doksi WHERE doksi % 4 <> 0");
    dbtest::run(tdb.db(), "INSERT INTO lista SELECT doksi FROM doksi WHERE doksi % 2 = 1");
    dbtest::run(tdb.db(), "INSERT INTO lista VALUES (NULL), (987654321), (-5)");
    const auto olvas = [&](const QString& sql, bool hatterben) {
        data::Query q(tdb.db());
        q.setSql(sql);
        if (hatterben) {
            q.openInBackground(
                [](const QString& hiba, bool) { EXPECT_TRUE(hiba.isEmpty()) << hiba.toStdString(); });
            q.waitOpening(60000);
        } else {
            q.open();
        }
        std::vector<qint64> ids;
        for (int i = 0; i < q.recordCount(); ++i)
            ids.push_back(q.valueAt(i, "doksi").toLongLong());
        return ids;
    };
    const QString sql = "SELECT * FROM doksi WHERE doksi IN (SELECT x FROM lista) ORDER BY doksi_id, tema";
    const std::vector<qint64> vart = olvas(sql, false);
    EXPECT_EQ(vart.size(), 15000u);
    EXPECT_EQ(olvas(sql, true), vart);
    EXPECT_TRUE(friss(tdb.db().orderRanks())); // the ranks were read for it
    dbtest::run(tdb.db(), "INSERT INTO lista VALUES ('12')");
    EXPECT_EQ(olvas(sql, true), olvas(sql, false));
}

// Read ahead while a window waits for its user: the ranks are there before the first open, and
// closing the query meanwhile stops the reading.
TEST_F(OrderRankTeszt, ReadAheadFillsTheRanksAndStopsAtClose) {
    data::Query q(tdb.db());
    q.setSql("SELECT * FROM doksi WHERE doksi_id IS NOT NULL ORDER BY doksi_id, tema");
    q.warmOrder();
    EXPECT_TRUE(QTest::qWaitFor([&] { return friss(tdb.db().orderRanks()); }, 10000));
    // After a change the next read-ahead reads them again.
    dbtest::run(tdb.db(), "UPDATE doksi SET tema = 'más' WHERE rowid = 1");
    EXPECT_FALSE(friss(tdb.db().orderRanks()));
    q.warmOrder();
    EXPECT_TRUE(QTest::qWaitFor([&] { return friss(tdb.db().orderRanks()); }, 10000));
    tdb.db().orderRanks().clear();
    q.close();
    q.warmOrder();
    q.close(); // waits for the reading to stop
    tdb.db().close();
}

// The main window's title sort: the order read in the background is SQLite's, the current row
// stays, a newer order or close() stops an older one, and kept ranks never hide a change.
TEST_F(OrderRankTeszt, TableOrderReadInTheBackground) {
    data::Table t(tdb.db(), "doksi");
    t.setBackgroundFrom(0);
    const auto sorok = [&] { return tablaSorok(t); };
    const auto sqlite = [&](const char* mezo) { return sqliteTabla(mezo); };
    std::vector<std::pair<QString, bool>> hallott;
    const auto figyel = [&](const QString& mezo) {
        return [&hallott, mezo](const QString& hiba, bool megallt) {
            EXPECT_EQ(hiba, QString());
            hallott.emplace_back(mezo, megallt);
        };
    };
    t.open();
    t.moveTo(777);
    const qint64 sor = t.currentRowId();

    t.setIndexFieldNamesInBackground("doksi_id", figyel("doksi_id"));
    ASSERT_TRUE(t.isOrdering());
    t.setIndexFieldNamesInBackground("tema", figyel("tema"));
    EXPECT_EQ(t.indexFieldNames(), QString()); // the old order meanwhile
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.isOrdering(); }, 10000));
    EXPECT_EQ(hallott, (std::vector<std::pair<QString, bool>>{{"doksi_id", true}, {"tema", false}}));
    EXPECT_EQ(t.indexFieldNames(), "tema");
    EXPECT_TRUE(friss(tdb.db().orderRanks(), walk("tema")));
    EXPECT_EQ(sorok(), sqlite("tema"));
    EXPECT_EQ(t.currentRowId(), sor);

    // The search's order and the list's are kept side by side.
    tdb.db().orderRanks().readAhead(olvaso, kWalk, nullptr);
    EXPECT_TRUE(friss(tdb.db().orderRanks(), walk("tema")));
    EXPECT_TRUE(friss(tdb.db().orderRanks()));

    // Ranks of the file as it was; a change comes before the order is built from them.
    tdb.db().orderRanks().readAhead(olvaso, walk("doksi_id"), nullptr);
    ASSERT_TRUE(friss(tdb.db().orderRanks(), walk("doksi_id")));
    dbtest::run(tdb.db(), "UPDATE doksi SET doksi_id = '0000' WHERE rowid = 19999");
    t.setIndexFieldNames("doksi_id");
    EXPECT_EQ(sorok(), sqlite("doksi_id"));
    // The table's own connection in the middle of writing: the file's counter moves only at commit.
    tdb.db().orderRanks().readAhead(olvaso, walk("doksi_id"), nullptr);
    ASSERT_TRUE(friss(tdb.db().orderRanks(), walk("doksi_id")));
    const int elotte = t.recordCount();
    dbtest::run(tdb.db(), "BEGIN");
    dbtest::run(tdb.db(), "INSERT INTO doksi (doksi_id, valtozat) VALUES ('0001', 1)");
    t.refresh();
    EXPECT_EQ(t.recordCount(), elotte + 1);
    dbtest::run(tdb.db(), "COMMIT");

    hallott.clear();
    t.setIndexFieldNamesInBackground("tema", figyel("tema"));
    t.close();
    EXPECT_EQ(hallott, (std::vector<std::pair<QString, bool>>{{"tema", true}}));
    EXPECT_FALSE(t.isOrdering());
    EXPECT_THROW(t.setIndexFieldNamesInBackground("megjegyzes", figyel("x")), data::DbError);
}

// Another program's change to a large list: read again in the background (the rows at their old
// places meanwhile), then SQLite's order with the change, the current row kept; a change during
// the read wins, and closing stops it.
TEST_F(OrderRankTeszt, AnotherProgramsChangeIsFollowedInTheBackground) {
    data::Table t(tdb.db(), "doksi");
    t.setBackgroundFrom(0);
    t.setIndexFieldNames("tema");
    t.open();
    int hely = 5000;
    while (t.valueAt(hely, "doksi").toLongLong() % 10 == 3)
        ++hely;
    t.moveTo(hely);
    const qint64 sor = t.currentRowId();
    data::Database masik;
    masik.open(tdb.db().folder());
    tdb.db().checkForeignChanges();

    dbtest::run(masik,
                "INSERT INTO doksi (doksi_id, valtozat, tema) VALUES ('új', 1, 'Álom'), ('új2', 1, NULL)");
    dbtest::run(masik, "DELETE FROM doksi WHERE rowid % 10 = 3");
    ASSERT_TRUE(tdb.db().checkForeignChanges());
    EXPECT_TRUE(t.isRefreshing());
    EXPECT_EQ(t.recordCount(), 20000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.isRefreshing(); }, 10000));
    EXPECT_EQ(tablaSorok(t), sqliteTabla("tema"));
    EXPECT_EQ(t.recordCount(), 18002);
    EXPECT_EQ(t.currentRowId(), sor);

    dbtest::run(masik, "UPDATE doksi SET tema = 'aaa' WHERE rowid % 10 = 4");
    ASSERT_TRUE(tdb.db().checkForeignChanges());
    dbtest::run(masik, "UPDATE doksi SET tema = 'zzz' WHERE rowid % 10 = 5");
    ASSERT_TRUE(tdb.db().checkForeignChanges());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.isRefreshing(); }, 10000));
    EXPECT_EQ(tablaSorok(t), sqliteTabla("tema"));

    // A filtered list: the filter's rows are read in the background with the order, and serve
    // only while the file is as they were read.
    t.setFilter("(doksi_id='alma')");
    t.setFiltered(true);
    dbtest::run(masik, "UPDATE doksi SET doksi_id = 'alma' WHERE rowid % 10 = 7");
    ASSERT_TRUE(tdb.db().checkForeignChanges());
    EXPECT_TRUE(t.isRefreshing());
    QThread::msleep(300); // read by now; another program writes before the list is built
    dbtest::run(masik, "UPDATE doksi SET doksi_id = 'alma' WHERE rowid % 10 = 8");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.isRefreshing(); }, 10000));
    EXPECT_EQ(tablaSorok(t), sqliteSzurt("doksi_id = 'alma'"));
    dbtest::run(masik, "UPDATE doksi SET doksi_id = 'alma' WHERE rowid % 10 = 9");
    ASSERT_TRUE(tdb.db().checkForeignChanges());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.isRefreshing(); }, 10000));
    EXPECT_EQ(tablaSorok(t), sqliteSzurt("doksi_id = 'alma'"));

    dbtest::run(masik, "DELETE FROM doksi WHERE rowid % 10 = 6");
    ASSERT_TRUE(tdb.db().checkForeignChanges());
    t.close();
    EXPECT_FALSE(t.isRefreshing());
}

// A filter switched on a large list: its rows read in the background (the old rows meanwhile)
// are SQLite's, also when another program writes while they are read; off again at once; a
// newer filter or close() stops an older one.
TEST_F(OrderRankTeszt, TableFilterReadInTheBackground) {
    data::Table t(tdb.db(), "doksi");
    t.setBackgroundFrom(0);
    t.setIndexFieldNames("tema");
    t.open();
    std::vector<std::pair<QString, bool>> hallott;
    const auto figyel = [&](const QString& nev) {
        return [&hallott, nev](const QString& hiba, bool megallt) {
            EXPECT_EQ(hiba, QString());
            hallott.emplace_back(nev, megallt);
        };
    };
    data::Database masik;
    masik.open(tdb.db().folder());

    t.setFilterInBackground("(doksi_id='alma')", true, figyel("alma"));
    ASSERT_TRUE(t.isFiltering());
    EXPECT_EQ(t.recordCount(), 20000);
    EXPECT_FALSE(t.filtered());
    // The rows are read by now (the thread's end waits in the event queue); then another
    // program writes, before the list is built from them.
    QThread::msleep(300);
    dbtest::run(masik, "UPDATE doksi SET doksi_id = 'alma' WHERE rowid % 100 = 7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.isFiltering(); }, 10000));
    EXPECT_TRUE(t.filtered());
    EXPECT_EQ(tablaSorok(t), sqliteSzurt("doksi_id = 'alma'"));

    // The same filter read without another program: the rows read in the background serve.
    t.setFilterInBackground(QString(), false, figyel("ki"));
    EXPECT_EQ(t.recordCount(), 20000);
    t.setFilterInBackground("(doksi_id='Zsák')", true, figyel("zsák"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.isFiltering(); }, 10000));
    EXPECT_EQ(tablaSorok(t), sqliteSzurt("doksi_id = 'Zsák'"));

    t.setFilterInBackground("(doksi_id='cukor')", true, figyel("cukor"));
    t.setFilterInBackground("(doksi_id='Csiga')", true, figyel("csiga"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !t.isFiltering(); }, 10000));
    EXPECT_EQ(tablaSorok(t), sqliteSzurt("doksi_id = 'Csiga'"));
    t.setFilterInBackground("(doksi_id='cs')", true, figyel("cs"));
    t.close();
    EXPECT_EQ(hallott, (std::vector<std::pair<QString, bool>>{{"alma", false},
                                                              {"ki", false},
                                                              {"zsák", false},
                                                              {"cukor", true},
                                                              {"csiga", false},
                                                              {"cs", true}}));
    EXPECT_THROW(t.setFilterInBackground("(doksi_id=", true, figyel("x")), data::DbError);
}

} // namespace
