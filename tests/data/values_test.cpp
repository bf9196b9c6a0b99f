// What a field may hold: the same rules through the cursor and through SQL, each refusal a
// Hungarian message naming the field; rows holding bytes that are not UTF-8 can still be saved.
#include "data/dberror.h"
#include "data/query.h"
#include "data/table.h"
#include "dbhelpers.h"
#include "support/testsupport.h"

#include <QDate>
#include <gtest/gtest.h>
#include <limits>

namespace {

using data::DbError;
using data::Query;
using data::Table;
using dbtest::run;

class Values : public ::testing::Test {
protected:
    data::Database& db() { return tdb.db(); }
    testing_support::TempDatabase tdb;
};

TEST_F(Values, TheCursorRefusesWhatAFieldCannotHoldAndStoresNothing) {
    struct Case {
        const char* field;
        QVariant value;
        const char* message; // part of the refusal
    };
    const Case cases[] = {
        {"ervenyes", "i", "„érvényes” mező: csak „I” vagy „N” lehet"},
        {"bent", "IN", "„bent” mező: csak „I” vagy „N”"},
        {"doksi_id", QString("D-1") + QChar(0) + QString(29, 'x'),
         "„ID” mező: a szöveg nem tartalmazhat NUL"},
        {"megjegyzes", QString("a") + QChar(0), "„megjegyzés” mező: a szöveg nem tartalmazhat NUL"},
        {"doksi_id", QString(16, QChar(0x0151)), "„ID” mező: legfeljebb 15 karakter"},
        {"dat_be", QDate(2024, 2, 30), "„beérkezés” mező: érvénytelen dátum"},
        {"dat_be", "holnap", "„beérkezés” mező: csak dátum"},
        {"valtozat", QVariant::fromValue(std::numeric_limits<quint64>::max()),
         "„változat” mező: az érték túl nagy"},
        {"valtozat", qint64(1) << 31, "„változat” mező: az érték túl nagy"},
        {"valtozat", -(qint64(1) << 31) - 1, "túl kicsi"},
        {"valtozat", 1.5, "csak egész szám"},
    };
    Table t(db(), "doksi.DB");
    t.open();
    for (const Case& c : cases) {
        t.insert();
        t.setValue(c.field, c.value);
        try {
            t.post();
            ADD_FAILURE() << c.field << ": stored";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.field << ": " << e.what();
        }
        EXPECT_EQ(t.state(), Table::State::Insert);
        t.cancel();
    }
    EXPECT_EQ(dbtest::count(db(), "SELECT count(*) FROM doksi"), 0);
    // The edges themselves are fine: 15 accented characters, the 32-bit limits, a real date.
    t.insert();
    t.setValue("doksi_id", QString(15, QChar(0x0151)));
    t.setValue("valtozat", std::numeric_limits<qint32>::max());
    t.setValue("dat_be", QDate(2024, 2, 29));
    t.setValue("ervenyes", "I");
    t.post();
    EXPECT_EQ(t.value("doksi_id").toString(), QString(15, QChar(0x0151)));
}

TEST_F(Values, StatementsTypedByUsersMeetTheSameRules) {
    const char* refused[] = {
        "INSERT INTO doksi (doksi_id) VALUES ('D-1' || char(0) || 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxx')",
        "INSERT INTO doksi (ervenyes) VALUES ('x')",
        "INSERT INTO doksi (doksi_id) VALUES ('1234567890123456')",
        "INSERT INTO doksi (dat_be) VALUES ('2024-02-30')",
        "INSERT INTO doksi (valtozat) VALUES (2147483648)",
        "INSERT INTO doksi_megj (megjegyzes) VALUES ('a' || char(0))",
    };
    for (const char* sql : refused) {
        Query q(db());
        q.setSql(sql);
        EXPECT_THROW(q.execute(), DbError) << sql;
    }
    EXPECT_EQ(dbtest::count(db(), "SELECT count(*) FROM doksi"), 0);
}

// Bytes another tool wrote that are not UTF-8 do not make the row unsavable, and stay as they
// were unless the field itself is changed.
TEST_F(Values, ARowHoldingBytesThatAreNotUtf8CanBeEditedAgain) {
    run(db(), "INSERT INTO doksi (doksi, doksi_id, tema) VALUES (1, 'D-1', CAST(x'41ff42' AS TEXT))");
    Table t(db(), "doksi.DB");
    t.open();
    t.edit();
    t.setValue("doksi_id", "D-2");
    t.post();
    EXPECT_EQ(dbtest::scalar(db(), "SELECT hex(tema) || doksi_id FROM doksi").toString(), "41FF42D-2");
    t.edit();
    t.setValue("tema", "Javított");
    t.post();
    EXPECT_EQ(dbtest::scalar(db(), "SELECT tema FROM doksi").toString(), "Javított");
}

} // namespace
