// Several programs on one folder, as separate processes: conflicting edits of one row lose
// nothing, and a program killed in the middle of its writes leaves whole rows only.
#include "data/database.h"
#include "data/dberror.h"
#include "data/table.h"
#include "dbhelpers.h"
#include "support/testsupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using data::Database;
using data::DbError;
using data::Table;

// Runs `work` in a child process; its exit code comes back (-1 when it was killed).
pid_t spawn(const std::function<int()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        int rc = 1;
        try {
            rc = work();
        } catch (...) {
        }
        _exit(rc);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A new database folder holding one document.
class Processes : public ::testing::Test {
protected:
    void SetUp() override { Database::create(dir.path()); }
    void seed(const char* insert) {
        Database db;
        db.open(dir.path());
        dbtest::run(db, insert);
    }
    testing_support::TempFolder dir;
};

TEST_F(Processes, FourProgramsRaisingOneCounterLoseNoSave) {
    seed("INSERT INTO doksi (doksi, doksi_id, valtozat) VALUES (1, 'K-1', 0)");
    constexpr int kPrograms = 4, kSaves = 40;
    std::vector<pid_t> programs;
    for (int p = 0; p < kPrograms; ++p)
        programs.push_back(spawn([&] {
            Database db;
            db.open(dir.path());
            Table t(db, "doksi.DB");
            t.open();
            int saved = 0, refused = 0;
            while (saved < kSaves && refused < 100000) {
                try {
                    t.refresh();
                    t.edit();
                    t.setValue("valtozat", t.value("valtozat").toLongLong() + 1);
                    t.post();
                    ++saved;
                } catch (const DbError&) {
                    ++refused; // another program saved first, or held the lock: try again
                    t.cancel();
                }
            }
            return saved;
        }));
    int total = 0;
    for (pid_t pid : programs)
        total += waitFor(pid);
    EXPECT_EQ(total, kPrograms * kSaves);
    Database db;
    db.open(dir.path());
    EXPECT_EQ(dbtest::count(db, "SELECT valtozat FROM doksi WHERE doksi = 1"), total);
}

TEST_F(Processes, AProgramKilledWhileWritingLeavesWholeLoansOnly) {
    seed("INSERT INTO doksi (doksi, doksi_id, bent) VALUES (1, 'K-1', 'I')");
    for (int round = 0; round < 3; ++round) {
        const pid_t pid = spawn([&] {
            Database db;
            db.open(dir.path());
            for (;;) {
                // Take back what is out (a killed round may have left it out), then issue, each in
                // one transaction, as the lending dialogs do.
                Database::Transaction back(db);
                db.exec(
                    "UPDATE mozgas SET kesz = 'I', dat_vissza = '2024-01-02' WHERE doksi = 1 AND kesz = 'N'");
                db.exec("UPDATE doksi SET bent = 'I', mozgas = NULL WHERE doksi = 1");
                back.commit();
                Database::Transaction tx(db);
                db.exec("INSERT INTO mozgas (doksi, dat_kiadva, kesz) VALUES (1, '2024-01-01', 'N')");
                db.exec("UPDATE doksi SET bent = 'N', mozgas = last_insert_rowid() WHERE doksi = 1");
                tx.commit();
            }
            return 0;
        });
        // Killed once it is writing (a loaded machine may take a while to start it), at a
        // different moment of its loop each round. A bare connection looks: the writer keeps
        // the file busy, and a look that finds it locked simply looks again.
        {
            sqlite3* watch = nullptr;
            sqlite3_open_v2((dir.path() + "/velmora.db").toUtf8().constData(), &watch, SQLITE_OPEN_READONLY,
                            nullptr);
            for (int wait = 0; wait < 500; ++wait) {
                sqlite3_stmt* st = nullptr;
                qint64 n = -1;
                if (sqlite3_prepare_v2(watch, "SELECT count(*) FROM mozgas", -1, &st, nullptr) == SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_ROW)
                    n = sqlite3_column_int64(st, 0);
                sqlite3_finalize(st);
                if (n > round) break;
                usleep(10000);
            }
            sqlite3_close(watch);
        }
        usleep(useconds_t(5000 + round * 7000));
        kill(pid, SIGKILL);
        EXPECT_EQ(waitFor(pid), -1);
        Database db;
        db.open(dir.path());
        EXPECT_EQ(dbtest::scalar(db, "PRAGMA integrity_check").toString(), "ok");
        EXPECT_GT(dbtest::count(db, "SELECT count(*) FROM mozgas"), round); // it did write
        const QString bent = dbtest::scalar(db, "SELECT bent FROM doksi WHERE doksi = 1").toString();
        const qint64 open = dbtest::count(db, "SELECT count(*) FROM mozgas WHERE kesz = 'N'");
        EXPECT_EQ(open, bent == "N" ? 1 : 0) << "round " << round;
        if (bent == "N")
            EXPECT_EQ(dbtest::count(db, "SELECT count(*) FROM mozgas m JOIN doksi d ON d.mozgas = m.mozgas "
                                        "WHERE m.kesz = 'N'"),
                      1);
    }
}

} // namespace
