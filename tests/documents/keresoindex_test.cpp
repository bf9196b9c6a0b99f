// The detailed search through the full-text index against the same search without it, on a
// generated office of 20 000 documents: random fragments (accents, letters whose case rules
// are unusual, quotes, % and _), the triggers after changes, an older file filled in steps,
// and a search that reads long enough to be stopped.
#include "documents/tfrm_keres.h"

#include "data/hungarian.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/textindex.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

using namespace testing_support;

namespace {

using M = Tfrm_Keres::Modszer;

// Letters that fold, upper-case or collate unusually, the LIKE wildcards and both quotes.
const QString kBetuk = QStringLiteral("aábcdeéfghiíjklmnoóöőpqrstuúüűvwxyzAÁBCDEÉGHIÍKLMNOÓÖŐSTUÚÜŰZ"
                                      "ßẞıİǅǆǄKkΣσςſ'\"%_-/ 0123456789");

class KeresoIndexTeszt : public ::testing::Test {
protected:
    TempProgramFolders folders;
    TempDatabase tdb;
    std::mt19937 rnd{20261212};

    QString veletlen(int maxHossz) {
        const int n = std::uniform_int_distribution<int>(0, maxHossz)(rnd);
        QString s;
        for (int i = 0; i < n; ++i) {
            s += kBetuk[std::uniform_int_distribution<int>(0, int(kBetuk.size()) - 1)(rnd)];
            if (std::uniform_int_distribution<int>(0, 40)(rnd) == 0) s += QChar(0x0301); // combining acute
        }
        return s;
    }
    QVariant mezo(int maxHossz) {
        if (std::uniform_int_distribution<int>(0, 9)(rnd) == 0) return {};
        return veletlen(maxHossz);
    }

    void sorokBeszur(int db) {
        sqlite3* h = tdb.db().handle();
        ASSERT_EQ(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(
                      h,
                      "INSERT INTO doksi (doksi_id, valtozat, tema, kulcsszavak, szerzo, figy_szoveg) "
                      "VALUES (?, 1, ?, ?, ?, ?)",
                      -1, &st, nullptr),
                  SQLITE_OK);
        for (int i = 0; i < db; ++i) {
            const QVariant v[] = {mezo(7), mezo(30), mezo(30), mezo(20), mezo(20)};
            for (int k = 0; k < 5; ++k) {
                if (v[k].isNull()) {
                    sqlite3_bind_null(st, k + 1);
                } else {
                    const QByteArray u = v[k].toString().toUtf8();
                    sqlite3_bind_text(st, k + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                }
            }
            ASSERT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(h);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        ASSERT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    // A fragment as a user might type it: a piece of a stored value in another letter case,
    // now and then with a wildcard inside, or made up.
    QString toredek(const std::vector<QString>& ertekek, bool rovidIs) {
        QString s;
        if (std::uniform_int_distribution<int>(0, 4)(rnd) == 0 || ertekek.empty()) {
            while (s.size() < (rovidIs ? 1 : 3))
                s = veletlen(6);
        } else {
            const QString& e = ertekek[std::uniform_int_distribution<size_t>(0, ertekek.size() - 1)(rnd)];
            // Mostly three or more characters (what the index narrows by), now and then fewer.
            const int hossz = rovidIs && std::uniform_int_distribution<int>(0, 3)(rnd) == 0
                                  ? std::uniform_int_distribution<int>(1, 2)(rnd)
                                  : std::uniform_int_distribution<int>(3, 8)(rnd);
            const int tol = std::uniform_int_distribution<int>(0, std::max(0, int(e.size()) - hossz))(rnd);
            s = e.mid(tol, hossz);
            for (QChar& c : s)
                if (std::uniform_int_distribution<int>(0, 2)(rnd) == 0)
                    c = c.isUpper() ? c.toLower() : c.toUpper();
            // A wildcard inside, leaving three characters on one side (or fewer when short ones
            // are wanted).
            const int hely = std::uniform_int_distribution<int>(0, int(s.size()))(rnd);
            if (hely < s.size() && (rovidIs || hely >= 3 || s.size() - hely > 3) &&
                std::uniform_int_distribution<int>(0, 5)(rnd) == 0)
                s[hely] = std::uniform_int_distribution<int>(0, 1)(rnd) ? QLatin1Char('%') : QLatin1Char('_');
        }
        return s;
    }

    std::vector<QString> ertekek() {
        std::vector<QString> out;
        data::Query q(tdb.db());
        q.setSql("SELECT doksi_id, tema, kulcsszavak, szerzo, figy_szoveg FROM doksi WHERE doksi % 7 = 0");
        q.open();
        for (int i = 0; i < q.recordCount(); ++i)
            for (const char* f : {"doksi_id", "tema", "kulcsszavak", "szerzo", "figy_szoveg"})
                if (!q.valueAt(i, f).isNull()) out.push_back(q.valueAt(i, f).toString());
        return out;
    }

    std::vector<qint64> talalat(M m, const QString& szoveg, bool index) {
        const Tfrm_Keres::Terv t = Tfrm_Keres::KeresoTerv(m, szoveg, index);
        data::Query q(tdb.db());
        q.setSql(t.sql);
        q.setFilterCaseInsensitive(true);
        q.setFilter(t.szuro);
        q.setFiltered(!t.szuro.isEmpty());
        // As the window reads it: on a connection of its own, with the database's kept orders.
        bool kesz = false;
        q.openInBackground([&](const QString& hiba, bool) {
            EXPECT_TRUE(hiba.isEmpty()) << hiba.toStdString();
            kesz = true;
        });
        q.waitOpening(60000);
        EXPECT_TRUE(kesz);
        std::vector<qint64> ids;
        for (int i = 0; i < q.recordCount(); ++i)
            ids.push_back(q.valueAt(i, "doksi").toLongLong());
        return ids;
    }

    // The plain conditions, read fast: the upper-cased fields kept in a table of their own, so
    // thousands of fragments can be checked against every row.
    void referenciaEpit() {
        tdb.db().exec("DROP TABLE IF EXISTS temp.ref");
        tdb.db().exec("CREATE TEMP TABLE ref AS SELECT doksi, UPPER(doksi_id) AS a, UPPER(tema) AS b, "
                      "UPPER(kulcsszavak) AS c, UPPER(szerzo) AS d, UPPER(figy_szoveg) AS e, doksi_id, tema "
                      "FROM doksi");
    }
    std::vector<qint64> referencia(M m, const QString& szoveg) {
        sqlite3* h = tdb.db().handle();
        sqlite3_stmt* st = nullptr;
        // An empty beginning ('*') takes every row.
        const char* sql = m == M::Barhol
                              ? "SELECT doksi FROM ref WHERE a LIKE ?1 OR b LIKE ?1 OR c LIKE ?1 OR "
                                "d LIKE ?1 OR e LIKE ?1 ORDER BY doksi"
                          : szoveg.isEmpty() ? "SELECT doksi FROM ref WHERE ?1 IS NOT NULL ORDER BY doksi"
                                             : "SELECT doksi FROM ref WHERE hu_prefix(doksi_id, ?1) OR "
                                               "hu_prefix(tema, ?1) ORDER BY doksi";
        EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), SQLITE_OK);
        const QByteArray p = (m == M::Barhol ? "%" + data::upperHu(szoveg) + "%" : szoveg).toUtf8();
        sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        std::vector<qint64> ids;
        while (sqlite3_step(st) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return ids;
    }

    // Both methods over `n` fragments: with the index the same rows come back as without it.
    // The first fragments go through the plain statement itself (rows and order); the others
    // are checked against the plain conditions as a set.
    void osszevet(int n) {
        referenciaEpit();
        const std::vector<QString> e = ertekek();
        int szukitett = 0, talalt = 0, pontos = 0;
        for (int i = 0; i < n; ++i) {
            // Texts under three characters read the whole table either way: a few suffice.
            const QString s = toredek(e, i < 6);
            for (M m : {M::Barhol, M::MezoElejen}) {
                std::vector<qint64> ids = talalat(m, s, true);
                if (i < 6) {
                    ASSERT_EQ(ids, talalat(m, s, false))
                        << "method " << int(m) << " text \"" << s.toStdString() << "\"";
                }
                std::sort(ids.begin(), ids.end());
                ASSERT_EQ(ids, referencia(m, s))
                    << "method " << int(m) << " text \"" << s.toStdString() << "\"";
                const QString sql = Tfrm_Keres::KeresoTerv(m, s, true).sql;
                if (sql != Tfrm_Keres::KeresoTerv(m, s, false).sql) ++szukitett;
                // The index alone decides (no LIKE, no filter).
                if (!sql.contains("LIKE") && Tfrm_Keres::KeresoTerv(m, s, true).szuro.isEmpty() &&
                    sql.contains("MATCH"))
                    ++pontos;
                if (!ids.empty()) ++talalt;
            }
        }
        // The fragments must exercise the index and find rows, or the comparison proves little.
        EXPECT_GT(szukitett, n);
        EXPECT_GT(talalt, n / 2);
        EXPECT_GT(pontos, n / 4);
    }
};

TEST_F(KeresoIndexTeszt, SameRowsAsThePlainSearchOnRandomFragmentsAtSize) {
    sorokBeszur(20000);
    ASSERT_TRUE(data::keresoIndexKesz(tdb.db()));
    osszevet(700);

    // Changes through the triggers: new values found, old ones gone.
    sqlite3* h = tdb.db().handle();
    ASSERT_EQ(sqlite3_exec(h,
                           "UPDATE doksi SET tema = 'ÚJ ' || tema, szerzo = NULL WHERE doksi % 3 = 0;"
                           "UPDATE doksi SET doksi = doksi + 100000 WHERE doksi % 11 = 0;"
                           "DELETE FROM doksi WHERE doksi % 5 = 0;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    osszevet(200);
    EXPECT_EQ(talalat(M::Barhol, "új ", true), talalat(M::Barhol, "új ", false));
    EXPECT_FALSE(talalat(M::MezoElejen, "új ", true).empty());
}

TEST_F(KeresoIndexTeszt, AnOlderFileIsFilledInStepsThatCanStopAndGoOn) {
    sorokBeszur(45000);
    // A file made before the index: its table and triggers are missing.
    for (const QString& n : data::keresoNames().mid(1))
        tdb.db().exec("DROP TRIGGER " + n);
    tdb.db().exec("DROP TABLE " + data::kKeresoTabla);
    const QString mappa = tdb.db().folder();
    tdb.db().close();
    tdb.db().open(mappa);
    EXPECT_FALSE(data::keresoIndexKesz(tdb.db()));
    // Without the index the search still finds everything (it reads the whole table).
    EXPECT_EQ(Tfrm_Keres::KeresoTerv(M::Barhol, "abc", data::keresoIndexKesz(tdb.db())).sql,
              Tfrm_Keres::KeresoSql(M::Barhol, "abc"));

    // Stopped after the first step; changes made meanwhile reach the index by the triggers.
    int lepes = 0;
    EXPECT_FALSE(data::keresoIndexEpit(tdb.db(), [&](qint64, qint64) { return lepes++ < 1; }));
    EXPECT_FALSE(data::keresoIndexKesz(tdb.db()));
    sorokBeszur(500);
    sqlite3* h = tdb.db().handle();
    ASSERT_EQ(sqlite3_exec(h, "UPDATE doksi SET tema = 'Későbbi ' || tema WHERE doksi % 9 = 0", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::vector<std::pair<qint64, qint64>> haladas;
    EXPECT_TRUE(data::keresoIndexEpit(tdb.db(), [&](qint64 kesz, qint64 osszes) {
        haladas.emplace_back(kesz, osszes);
        return true;
    }));
    EXPECT_TRUE(data::keresoIndexKesz(tdb.db()));
    ASSERT_FALSE(haladas.empty());
    EXPECT_EQ(haladas.back(), std::make_pair(qint64(45500), qint64(45500)));
    for (size_t i = 1; i < haladas.size(); ++i)
        EXPECT_LE(haladas[i - 1].first, haladas[i].first);
    // Every row once: the index holds as many rows as the table.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT (SELECT count(*) FROM velmora_doksi_kereso), (SELECT count(*) FROM doksi)",
                       -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1));
    sqlite3_finalize(st);
    // Every row a hit (the empty text): the order is the plain statement's, in the Hungarian
    // alphabet with the key last.
    const auto rendezve = [&](const char* feltetel) {
        std::vector<qint64> ids;
        sqlite3_stmt* r = nullptr;
        const QByteArray sql = QByteArray("SELECT doksi FROM doksi ") + feltetel +
                               " ORDER BY doksi_id COLLATE HU, tema COLLATE HU, doksi";
        EXPECT_EQ(sqlite3_prepare_v2(h, sql.constData(), -1, &r, nullptr), SQLITE_OK);
        while (sqlite3_step(r) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(r, 0));
        sqlite3_finalize(r);
        return ids;
    };
    const std::vector<qint64> mind = talalat(M::MezoElejen, "", true);
    EXPECT_EQ(mind.size(), 45500u);
    EXPECT_EQ(mind, rendezve(""));
    const std::vector<qint64> barhol = talalat(M::Barhol, "", true);
    EXPECT_GT(barhol.size(), 40000u);
    EXPECT_EQ(barhol, rendezve("WHERE doksi_id IS NOT NULL OR tema IS NOT NULL OR kulcsszavak IS NOT NULL OR "
                               "szerzo IS NOT NULL OR figy_szoveg IS NOT NULL"));
    // The orders read for those stay at hand: the fragments below are put in order by them.
    osszevet(100);
}

// A statement that reads for seconds: a constant subquery counting to a large number.
const QString kLassu = QStringLiteral("SELECT * FROM doksi WHERE (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                      "SELECT x + 1 FROM c WHERE x < 200000000) "
                                      "SELECT count(*) FROM c) > 0 ORDER BY doksi_id");

TEST_F(KeresoIndexTeszt, ABackgroundReadEndsStopsOrFailsAndTheConnectionStaysFree) {
    sorokBeszur(300);
    data::Query q(tdb.db());

    // Ends: open afterwards, in the statement's order.
    q.setSql("SELECT * FROM doksi ORDER BY doksi_id");
    int hivas = 0;
    q.openInBackground([&](const QString& hiba, bool megallt) {
        ++hivas;
        EXPECT_TRUE(hiba.isEmpty());
        EXPECT_FALSE(megallt);
    });
    EXPECT_TRUE(q.waitOpening(5000));
    EXPECT_EQ(hivas, 1);
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q.recordCount(), 300);

    // Stopped: the window's own connection answers meanwhile; the query stays closed.
    q.setSql(kLassu);
    bool megallitva = false;
    q.openInBackground([&](const QString&, bool megallt) { megallitva = megallt; });
    EXPECT_FALSE(q.waitOpening(50));
    EXPECT_TRUE(q.isOpening());
    data::Query masik(tdb.db());
    masik.setSql("SELECT count(*) AS n FROM doksi");
    masik.open();
    EXPECT_EQ(masik.value("n").toInt(), 300);
    QElapsedTimer ora;
    ora.start();
    q.stopOpening();
    EXPECT_TRUE(QTest::qWaitFor([&] { return megallitva; }, 2000));
    EXPECT_LT(ora.elapsed(), 2000);
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(q.isOpening());

    // Fails: the message comes back, nothing is open.
    q.setSql("SELECT * FROM doksi WHERE nincs_ilyen = 1");
    QString hiba;
    q.openInBackground([&](const QString& h, bool) { hiba = h; });
    q.waitOpening(5000);
    EXPECT_TRUE(hiba.contains("nincs_ilyen")) << hiba.toStdString();
    EXPECT_FALSE(q.isOpen());

    // Closed while reading (the window closed): it waits briefly and calls nothing.
    q.setSql(kLassu);
    bool hivott = false;
    q.openInBackground([&](const QString&, bool) { hivott = true; });
    ora.restart();
    q.close();
    EXPECT_LT(ora.elapsed(), 2000);
    QTest::qWait(50);
    EXPECT_FALSE(hivott);
    EXPECT_FALSE(q.isOpening());
}

} // namespace
