// Two programs on one folder: an open list follows what the other adds, changes and deletes,
// without disturbing a row being edited; a deleted row never shows blank.
#include "data/database.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/table.h"
#include "dbhelpers.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using data::Database;
using data::DbError;
using data::Table;
using dbtest::run;

class ForeignChanges : public ::testing::Test {
protected:
    void SetUp() override {
        Database::create(dir.path());
        a.open(dir.path());
        b.open(dir.path());
        run(b, "INSERT INTO doksi (doksi, doksi_id, tema, tarolo) VALUES (1, 'D-1', 'Alma', 1), (2, 'D-2', "
               "'Béka', 1), "
               "(3, 'D-3', 'Cica', 2), (4, 'D-4', 'Dinnye', 1), (5, 'D-5', 'Eper', 1)");
        list = std::make_unique<Table>(a, "doksi.DB");
        list->setIndexFieldNames("tema");
        list->setFilter("(tarolo=1)");
        list->setFiltered(true);
        list->open();
    }
    QStringList shown() {
        QStringList out;
        for (int p = 0; p < list->recordCount(); ++p)
            out << list->valueAt(p, "tema").toString();
        return out;
    }

    testing_support::TempFolder dir;
    Database a, b;
    std::unique_ptr<Table> list;
};

TEST_F(ForeignChanges, ABrowsingListShowsAddedChangedAndDeletedRowsKeepingItsRowOrderAndFilter) {
    ASSERT_TRUE(list->locate("doksi_id", "D-4"));
    a.checkForeignChanges();               // the rows written before the list opened
    EXPECT_FALSE(a.checkForeignChanges()); // nothing new since
    run(b, "INSERT INTO doksi (doksi_id, tema, tarolo) VALUES ('D-6', 'Árpa', 1), ('D-7', 'Zab', 2)");
    run(b, "UPDATE doksi SET tema = 'Banán' WHERE doksi = 2");
    run(b, "DELETE FROM doksi WHERE doksi = 5");
    EXPECT_TRUE(a.checkForeignChanges());
    EXPECT_EQ(shown(), (QStringList{"Alma", "Árpa", "Banán", "Dinnye"}));
    EXPECT_EQ(list->recordCount(), 4);
    EXPECT_EQ(list->value("doksi_id").toString(), "D-4");
    EXPECT_TRUE(list->locatePrefix("tema", "árp"));
    EXPECT_EQ(list->value("doksi_id").toString(), "D-6");

    // The current row deleted: the list stands on the row now at its place.
    run(b, "DELETE FROM doksi WHERE doksi_id = 'D-6'");
    EXPECT_TRUE(a.checkForeignChanges());
    EXPECT_EQ(shown(), (QStringList{"Alma", "Banán", "Dinnye"}));
    EXPECT_EQ(list->value("tema").toString(), "Banán");
}

TEST_F(ForeignChanges, TheIdleTimerNoticesWithoutBeingAsked) {
    a.watchForeignChanges(20);
    run(b, "INSERT INTO doksi (doksi_id, tema, tarolo) VALUES ('D-6', 'Füge', 1)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->recordCount() == 5; }, 2000));
    a.watchForeignChanges(0);
}

TEST_F(ForeignChanges, ARowBeingEditedIsLeftAloneUntilTheEditEnds) {
    list->first();
    list->edit();
    list->setValue("tema", "Almás");
    run(b, "INSERT INTO doksi (doksi_id, tema, tarolo) VALUES ('D-6', 'Füge', 1)");
    EXPECT_TRUE(a.checkForeignChanges());
    EXPECT_EQ(list->state(), Table::State::Edit);
    EXPECT_EQ(list->value("tema").toString(), "Almás");
    EXPECT_EQ(list->recordCount(), 4); // not yet
    list->post();
    EXPECT_EQ(shown(), (QStringList{"Almás", "Béka", "Dinnye", "Eper", "Füge"}));
    EXPECT_EQ(list->value("tema").toString(), "Almás");
}

TEST_F(ForeignChanges, ADeletedRowNeverShowsBlankAndCannotBeEdited) {
    ASSERT_EQ(shown(), (QStringList{"Alma", "Béka", "Dinnye", "Eper"})); // every row read once
    run(b, "DELETE FROM doksi WHERE doksi = 2");
    a.noteChange("doksi"); // something of ours invalidated the rows meanwhile
    // Before anyone looked: the row reads as it was, and the list is read again right after.
    EXPECT_EQ(list->valueAt(1, "tema").toString(), "Béka");
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), (QStringList{"Alma", "Dinnye", "Eper"}));

    // Editing, or saving over, a row another program deleted says so.
    list->first();
    list->edit();
    list->setValue("tema", "Alma 2");
    run(b, "DELETE FROM doksi WHERE doksi = 1");
    try {
        list->post();
        ADD_FAILURE() << "post of a deleted row went through";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "A sort időközben egy másik felhasználó törölte.");
    }
    list->cancel();
    EXPECT_EQ(shown(), (QStringList{"Dinnye", "Eper"}));
    list->first();
    run(b, "DELETE FROM doksi WHERE doksi = 4");
    try {
        list->edit();
        ADD_FAILURE() << "edit of a deleted row went through";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "A sort időközben egy másik felhasználó törölte.");
    }
    EXPECT_EQ(shown(), (QStringList{"Eper"}));
}

} // namespace

namespace {

// A query's result keeps its rows, but one another program deleted leaves it rather than
// showing blank (or being read again and again).
TEST_F(ForeignChanges, AQueryResultDropsRowsDeletedElsewhere) {
    data::Query q(a);
    q.setSql("SELECT * FROM doksi WHERE tarolo = 1 ORDER BY tema");
    q.open();
    ASSERT_EQ(q.recordCount(), 4);
    run(b, "DELETE FROM doksi WHERE doksi = 2");
    run(b, "INSERT INTO doksi (doksi_id, tema, tarolo) VALUES ('D-6', 'Füge', 1)"); // not in the result
    EXPECT_TRUE(a.checkForeignChanges());
    QStringList temas;
    for (int p = 0; p < q.recordCount(); ++p)
        temas << q.valueAt(p, "tema").toString();
    EXPECT_EQ(temas, (QStringList{"Alma", "Dinnye", "Eper"}));
}

} // namespace
