#include "seged.h"

#include "data/hungarian.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

using namespace upd;

namespace {

// A connection with nothing of ours on it, as another SQLite tool has.
struct SimaKapcsolat {
    sqlite3* h = nullptr;
    explicit SimaKapcsolat(const QString& file = QStringLiteral(":memory:")) {
        EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &h), SQLITE_OK);
    }
    ~SimaKapcsolat() { sqlite3_close(h); }
    // sqlite3_load_extension; the error text when it fails.
    QString betolt() {
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        char* err = nullptr;
        const int rc = sqlite3_load_extension(h, VELMORA_HU_EXTENSION, nullptr, &err);
        const QString msg = rc == SQLITE_OK ? QString() : QString::fromUtf8(err ? err : "?");
        sqlite3_free(err);
        return msg;
    }
};

// Words where the Hungarian alphabet differs from code point order: double letters, accents,
// case, and the long contractions.
QStringList szavak() {
    QStringList out;
    for (const char* w :
         {"cukor", "Csaba", "csúcs", "cz",  "dzsungel", "dzéta", "Dzsó", "ggy",  "gyár",   "Gyula",
          "gz",    "ly",    "lyuk",  "lz",  "nyúl",     "nz",    "ötös", "Őz",   "öz",     "oz",
          "óz",    "szem",  "sz",    "sza", "Sza",      "tyúk",  "tz",   "zsák", "Zsófia", "zz",
          "Ádám",  "adam",  "Éva",   "eva", "ívelt",    "ível",  "ü",    "ű",    "u",      "Ü",
          "1",     "10",    "2",     "",    "Ω",        "ß",     "İ"})
        out << QString::fromUtf8(w);
    return out;
}

} // namespace

// The extension gives a plain connection the program's order and case rules, from the same source.
TEST(HuBovitmeny, SameOrderAndCaseAsTheProgram) {
    SimaKapcsolat c;
    sqlite3_stmt* st = nullptr;
    EXPECT_NE(sqlite3_prepare_v2(c.h, "SELECT 'a' < 'b' COLLATE HU", -1, &st, nullptr), SQLITE_OK);
    sqlite3_finalize(st);
    ASSERT_EQ(c.betolt(), QString());

    const QStringList w = szavak();
    QStringList sorok;
    for (const QString& s : w)
        sorok << "(" + dbtest::lit(s) + ")";
    dbtest::run(c.h, "CREATE TABLE t (w TEXT); INSERT INTO t VALUES " + sorok.join(','));

    QStringList vart = w;
    std::stable_sort(vart.begin(), vart.end(),
                     [](const QString& a, const QString& b) { return data::compareHu(a, b) < 0; });
    // Equal words in either order: compare the order's classes, not the ties.
    const QStringList kapott = dbtest::column(c.h, "SELECT w FROM t ORDER BY w COLLATE HU");
    ASSERT_EQ(kapott.size(), vart.size());
    for (int i = 0; i < vart.size(); ++i)
        EXPECT_EQ(data::compareHu(kapott[i], vart[i]), 0)
            << i << " " << kapott[i].toStdString() << " / " << vart[i].toStdString();
    // Every pair, as the program compares it.
    for (const QString& a : w)
        for (const QString& b : w) {
            const int r = dbtest::scalar(c.h, "SELECT CASE WHEN " + dbtest::lit(a) + " < " + dbtest::lit(b) +
                                                  " COLLATE HU THEN -1 WHEN " + dbtest::lit(a) + " = " +
                                                  dbtest::lit(b) + " COLLATE HU THEN 0 ELSE 1 END")
                              .toInt();
            const int p = data::compareHu(a, b);
            EXPECT_EQ(r, p < 0 ? -1 : p > 0 ? 1 : 0) << a.toStdString() << " ? " << b.toStdString();
        }
    for (const QString& s : w) {
        EXPECT_EQ(dbtest::scalar(c.h, "SELECT upper(" + dbtest::lit(s) + ")").toString(), data::upperHu(s));
        EXPECT_EQ(dbtest::scalar(c.h, "SELECT lower(" + dbtest::lit(s) + ")").toString(), data::lowerHu(s));
    }
}

// What an administrator does with our files: the integrity check and a change of an indexed
// text column through a plain connection, and the sqlite3 shell's .load.
TEST(HuBovitmeny, OtherToolsCheckAndChangeOurFiles) {
    testing_support::TempFolder dir;
    data::Database::create(dir.path());
    {
        data::Database db;
        db.open(dir.path());
        mintaSorok(db);
    }
    {
        SimaKapcsolat c(dbFajl(dir.path()));
        EXPECT_NE(sqlite3_exec(c.h, "PRAGMA integrity_check", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(c.betolt(), QString());
        EXPECT_EQ(dbtest::scalar(c.h, "PRAGMA integrity_check").toString(), "ok");
        dbtest::run(c.h, QString::fromUtf8("UPDATE doksi SET tema = 'Ágyú' WHERE doksi = 1"));
    }
    {
        data::Database db;
        db.open(dir.path());
        EXPECT_EQ(dbtest::scalar(db, "PRAGMA integrity_check").toString(), "ok");
    }

    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) GTEST_SKIP() << "no sqlite3 shell";
    QProcess p;
    p.start(shell, {dbFajl(dir.path()), QStringLiteral(".load ") + VELMORA_HU_EXTENSION,
                    QStringLiteral("PRAGMA integrity_check;"), QStringLiteral("SELECT upper('árvíztűrő');")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8("ok\nÁRVÍZTŰRŐ\n"));
}
