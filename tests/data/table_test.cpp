// The table cursor: opening, reading typed values, insert/edit/post/cancel/remove, walking,
// ordering by indexes, locate, lookup fields and notifications.
#include "data/dberror.h"
#include "data/schema.h"
#include "data/table.h"
#include "dbhelpers.h"
#include "support/testsupport.h"

#include <QDate>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

using data::DbError;
using data::Table;
using dbtest::count;
using dbtest::run;
using State = data::Table::State;

class TableTest : public ::testing::Test {
protected:
    data::Database& db() { return tdb.db(); }

    // Rows with keys 1..n in the given order.
    void seedDoksi(const QStringList& temas) {
        // Keys are counted from 1 so they match positions in the list: seedDoksi({"a", "b"})
        // writes (1, 'D-1', 1, 'a') and (2, 'D-2', 2, 'b'). Tests later rely on key, doksi_id and
        // valtozat all being equal for each row, and on key order matching list order. The subject
        // text goes through dbtest::lit before it is placed into the statement.
        int key = 0;
        for (const QString& t : temas) {
            ++key;
            run(db(), QStringLiteral(
                          "INSERT INTO doksi (doksi, doksi_id, valtozat, tema) VALUES (%1, 'D-%1', %1, %2)")
                          .arg(key)
                          .arg(dbtest::lit(t)));
        }
    }
    // Walks from first() until eof(), so the cursor is moved. Callers that check the position
    // afterwards must place the cursor again, for example with first() or moveTo().
    QStringList walk(data::Cursor& c, const QString& field) {
        QStringList out;
        for (c.first(); !c.eof(); c.next())
            out << c.value(field).toString();
        return out;
    }

    // Google Test builds a new fixture object for every test, so each test gets its own
    // TempDatabase and starts with no seeded rows.
    testing_support::TempDatabase tdb;
};

TEST_F(TableTest, OpensByFileNameOrBareNameInAnyCase) {
    seedDoksi({"a", "b"});
    // The four spellings differ in case and in whether they carry the file extension. Each must
    // resolve to the same table "doksi", with the two seeded rows and the schema's field list.
    for (const char* name : {"doksi.DB", "Doksi.db", "doksi", "DOKSI.DB"}) {
        Table t(db(), QString::fromUtf8(name));
        t.open();
        EXPECT_TRUE(t.isOpen()) << name;
        EXPECT_EQ(t.tableName(), QStringLiteral("doksi")) << name;
        EXPECT_EQ(t.recordCount(), 2) << name;
        EXPECT_EQ(t.fieldNames(), data::findTable("doksi")->fieldNames()) << name;
        t.close();
        EXPECT_FALSE(t.isOpen()) << name;
    }
    // The block both builds and opens the cursor, so the case passes whichever of those two steps
    // throws for the unknown table.
    EXPECT_THROW(
        {
            Table t(db(), QStringLiteral("nincs.DB"));
            t.open();
        },
        DbError);
}

TEST_F(TableTest, ValuesComeBackAsNullIntegerTextOrDate) {
    // The text || char(10) || text expression stores a real line feed, so the read-back checks
    // that an embedded newline and the accented letters both survive.
    run(db(), "INSERT INTO doksi (doksi, doksi_id, valtozat, dat_be, megjegyzes) "
              "VALUES (1, 'A-1', 7, '2024-02-29', 'két' || char(10) || 'sor')");
    Table t(db(), "doksi.DB");
    t.open();
    ASSERT_EQ(t.recordCount(), 1);

    const QVariant key = t.value("doksi");
    // Integer columns come back as 64-bit LongLong, not int. currentRowId matches the key column
    // here.
    EXPECT_EQ(key.typeId(), QMetaType::LongLong);
    EXPECT_EQ(key.toLongLong(), 1);
    EXPECT_EQ(t.currentRowId(), 1);
    EXPECT_EQ(t.value("valtozat").typeId(), QMetaType::LongLong);
    EXPECT_EQ(t.value("valtozat").toLongLong(), 7);
    EXPECT_EQ(t.value("dat_be").typeId(), QMetaType::QDate);
    EXPECT_EQ(t.value("dat_be").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(t.value("doksi_id").typeId(), QMetaType::QString);
    EXPECT_EQ(t.value("Doksi_ID").toString(), QStringLiteral("A-1")); // field names in any case
    EXPECT_EQ(t.value("megjegyzes").toString(), QString::fromUtf8("két\nsor"));
    // None of these three columns were in the INSERT. Each reads as null both through value() and
    // through isNull().
    for (const char* empty : {"tarolo", "dat_figy", "tema"}) {
        EXPECT_TRUE(t.value(empty).isNull()) << empty;
        EXPECT_TRUE(t.isNull(empty)) << empty;
    }
    EXPECT_THROW(t.value("nincs"), DbError);

    const data::FieldDef tema = t.fieldDef("tema");
    EXPECT_EQ(tema.type, data::FieldType::Text);
    // A width of 100 for tema is the limit that the refusal cases below probe, where 101
    // characters fail and 100 pass.
    EXPECT_EQ(tema.width, 100);
    EXPECT_EQ(tema.displayLabel(), QString::fromUtf8("téma"));
    EXPECT_EQ(t.fieldDef("dat_be").type, data::FieldType::Date);
    EXPECT_THROW(t.fieldDef("nincs"), DbError);
}

TEST_F(TableTest, PostOfANewRowGivesItsKeyAndStaysOnIt) {
    seedDoksi({"első", "második"});
    Table t(db(), "doksi.DB");
    t.open();
    t.first();
    // Insert leaves the previous row current in the table and starts an empty row whose key is
    // still null. The key only appears after post.
    t.insert();
    EXPECT_EQ(t.state(), State::Insert);
    EXPECT_TRUE(t.value("doksi").isNull());
    EXPECT_TRUE(t.value("tema").isNull());
    t.setValue("doksi_id", QString::fromUtf8("ÚJ-1"));
    t.setValue("valtozat", 1);
    t.setValue("dat_be", QDate(2024, 5, 6));
    t.setValue("tema", QString::fromUtf8("harmadik"));
    t.post();

    EXPECT_EQ(t.state(), State::Browse);
    EXPECT_EQ(t.value("doksi").typeId(), QMetaType::LongLong);
    // Seeding used keys 1 and 2, so the new row gets 3. In key order it is third, hence recNo 3,
    // which is 1-based.
    EXPECT_EQ(t.value("doksi").toLongLong(), 3);
    EXPECT_EQ(t.currentRowId(), 3);
    EXPECT_EQ(t.value("doksi_id").toString(), QString::fromUtf8("ÚJ-1"));
    EXPECT_EQ(t.value("dat_be").toDate(), QDate(2024, 5, 6));
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(count(db(), "SELECT count(*) FROM doksi WHERE doksi = 3 AND doksi_id = 'ÚJ-1' AND valtozat = 1 "
                          "AND dat_be = '2024-05-06' AND tema = 'harmadik'"),
              1);

    // A removed key is never handed out again.
    t.remove();
    // Removing row 3 brings the count back to 3 rows. The next insert must still get 4, not reuse
    // 3.
    t.insert();
    t.setValue("tema", QStringLiteral("negyedik"));
    t.post();
    EXPECT_EQ(t.value("doksi").toLongLong(), 4);
}

TEST_F(TableTest, PostedRowTakesItsPlaceInTheCurrentOrder) {
    seedDoksi({"kecske", "béka", "zebra"});
    Table t(db(), "doksi.DB");
    t.open();
    // Ordering by tema before inserting makes post place the new row by its subject, not at the
    // end.
    t.setIndexFieldNames("tema");
    t.insert();
    t.setValue("tema", QStringLiteral("cica"));
    t.post();
    EXPECT_EQ(t.value("tema").toString(), QStringLiteral("cica"));
    // In tema order the rows are béka, cica, kecske, zebra, so cica sits at 1-based position 2,
    // and the cursor is left there after post.
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(walk(t, "tema"), QStringList({"béka", "cica", "kecske", "zebra"}));

    // Changing the ordering field moves the row, and the cursor with it.
    t.first();
    // After first() in tema order the current row is "béka". Renaming it to "zsiráf" moves it from
    // position 1 to position 4, and recNo must follow it there.
    t.edit();
    t.setValue("tema", QStringLiteral("zsiráf"));
    t.post();
    EXPECT_EQ(t.value("tema").toString(), QString::fromUtf8("zsiráf"));
    EXPECT_EQ(t.recNo(), 4);
    EXPECT_EQ(walk(t, "tema"), QStringList({"cica", "kecske", "zebra", QString::fromUtf8("zsiráf")}));
}

// 7919 and 3000 share no factor, so x -> (x * 7919) % 3000 hits each of 0..2999 exactly once. For
// example x = 1 gives 1919, so key 2 holds t01919. Because valtozat equals the number in tema, the
// row at position i in tema order must have valtozat i.
TEST_F(TableTest, ManyRowsReadCorrectlyAcrossPages) {
    // Subjects t00000..t02999 stored in a scrambled key order.
    run(db(), "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 2999) "
              "INSERT INTO doksi (tema, valtozat) SELECT printf('t%05d', (x * 7919) % 3000), (x * 7919) % "
              "3000 FROM n");
    Table t(db(), "doksi.DB");
    t.open();
    t.setIndexFieldNames("tema");
    ASSERT_EQ(t.recordCount(), 3000);
    auto expected = [](int i) { return QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')); };
    int i = 0;
    bool inOrder = true;
    // Mismatches are gathered into one flag, so a failure gives a single assertion rather than up
    // to 3000.
    for (t.first(); !t.eof(); t.next(), ++i)
        inOrder =
            inOrder && t.value("tema").toString() == expected(i) && t.value("valtozat").toLongLong() == i;
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(i, 3000);
    // valueAt takes a 0-based position and reads without moving the cursor. The positions cover
    // both ends and neighbours such as 255/256, so reads near the edges of any cached stretch are
    // checked.
    for (int pos : {2999, 0, 1777, 255, 256, 1024, 2048, 1})
        EXPECT_EQ(t.valueAt(pos, "tema").toString(), expected(pos)) << pos;
    // Walks backwards from the last row. i reaches -1 only if all 3000 rows matched and bof() was
    // hit, because the loop breaks early on the first mismatch.
    for (t.last(), i = 2999; !t.bof(); t.prior(), --i)
        if (t.value("tema").toString() != expected(i)) break;
    EXPECT_EQ(i, -1);

    // A row changed in the middle is re-read, not served stale from a page.
    t.moveTo(1500);
    // valtozat is not the ordering field, so the edited row stays at position 1500.
    t.edit();
    t.setValue("valtozat", -1);
    t.post();
    EXPECT_EQ(t.valueAt(1500, "valtozat").toLongLong(), -1);
    // Moving away and back forces the row to be fetched again rather than taken from what was read
    // before the edit.
    t.first();
    t.moveTo(1500);
    EXPECT_EQ(t.value("valtozat").toLongLong(), -1);
    EXPECT_EQ(t.value("tema").toString(), expected(1500));
}

TEST_F(TableTest, SettingsGivenBeforeOpenApplyOnOpen) {
    seedDoksi({"c", "B", "a", "d"});
    // Row 4, subject "d", is marked bent = 'N', so the filter applied on open hides it.
    run(db(), "UPDATE doksi SET bent = CASE WHEN doksi = 4 THEN 'N' ELSE 'I' END");
    Table t(db(), "doksi.DB");
    t.setIndexFieldNames("tema");
    t.setFilter("(bent='I')");
    t.setFiltered(true);
    t.open();
    // The order is case-insensitive, so "B" falls between "a" and "c", and the filtered-out "d" is
    // absent.
    EXPECT_EQ(walk(t, "tema"), QStringList({"a", "B", "c"}));
    // Filtered-out rows cannot be located either.
    EXPECT_FALSE(t.locate("tema", QStringLiteral("d")));
    EXPECT_FALSE(t.locatePrefix("tema", QStringLiteral("d")));
    // A field without an index is searched in the current order.
    EXPECT_TRUE(t.locatePrefix("doksi_id", QStringLiteral("d-")));
    EXPECT_EQ(t.value("tema").toString(), QStringLiteral("a"));
}

TEST_F(TableTest, EditOnAnEmptyTableStartsANewRow) {
    Table t(db(), "beallit.DB");
    t.open();
    ASSERT_EQ(t.recordCount(), 0);
    // With no rows to edit, edit() behaves like insert(), so the state becomes Insert.
    t.edit();
    EXPECT_EQ(t.state(), State::Insert);
    t.setValue("vanbelep", QStringLiteral("I"));
    t.post();
    EXPECT_EQ(count(db(), "SELECT count(*) FROM beallit"), 1);
    EXPECT_EQ(dbtest::scalar(db(), "SELECT vanbelep FROM beallit").toString(), QStringLiteral("I"));
    EXPECT_EQ(t.recordCount(), 1);
    // After post the cursor holds the new row, and its key has been filled in.
    EXPECT_FALSE(t.value("beallit").isNull());

    // The next edit changes that row instead of adding one.
    t.edit();
    // Now a row exists, so edit() edits it. The table must still contain exactly one row, with its
    // value changed to "N".
    EXPECT_EQ(t.state(), State::Edit);
    t.setValue("vanbelep", QStringLiteral("N"));
    t.post();
    EXPECT_EQ(dbtest::column(db(), "SELECT vanbelep FROM beallit"), QStringList({"N"}));
}

TEST_F(TableTest, EditChangesOnlyTheCurrentRowAndKeepsThePosition) {
    seedDoksi({"egy", "kettő", "három"});
    run(db(), "UPDATE doksi SET tarolo = 4");
    Table t(db(), "doksi.DB");
    t.open();
    // moveTo is 0-based, so position 1 is the second row, "kettő", which has recNo 2. The same row
    // and position must still be current after post.
    t.moveTo(1);
    t.edit();
    EXPECT_EQ(t.state(), State::Edit);
    EXPECT_EQ(t.value("tema").toString(), QString::fromUtf8("kettő"));
    t.setValue("tema", QString::fromUtf8("új téma"));
    // clear() sets the field to null. The check below shows it as "-" in the second row, while
    // rows 1 and 3 keep tarolo = 4.
    t.clear("tarolo");
    EXPECT_EQ(t.value("tema").toString(), QString::fromUtf8("új téma")); // pending value readable
    t.post();
    EXPECT_EQ(t.state(), State::Browse);
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(
        dbtest::column(db(),
                       "SELECT coalesce(tema, '') || '/' || coalesce(tarolo, '-') FROM doksi ORDER BY doksi"),
        QStringList({"egy/4", QString::fromUtf8("új téma/-"), QString::fromUtf8("három/4")}));
}

TEST_F(TableTest, CancelDropsPendingChanges) {
    seedDoksi({"egy", "kettő"});
    Table t(db(), "doksi.DB");
    t.open();
    t.moveTo(1);
    t.edit();
    t.setValue("tema", QStringLiteral("elvetve"));
    // Cancel throws away the pending subject and shows the stored "kettő" again.
    t.cancel();
    EXPECT_EQ(t.state(), State::Browse);
    EXPECT_EQ(t.value("tema").toString(), QString::fromUtf8("kettő"));

    t.insert();
    t.setValue("tema", QStringLiteral("sosem"));
    // Cancelling an insert adds no row. The cursor returns to key 2, the row that was current
    // before insert().
    t.cancel();
    EXPECT_EQ(t.state(), State::Browse);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.currentRowId(), 2); // back on the row that was current
    EXPECT_EQ(dbtest::column(db(), "SELECT tema FROM doksi ORDER BY doksi"),
              QStringList({"egy", QString::fromUtf8("kettő")}));
}

TEST_F(TableTest, SetValueNeedsAnEditedRowAndAWritableField) {
    seedDoksi({"egy"});
    Table t(db(), "doksi.DB");
    t.open();
    // Before edit or insert the cursor is in Browse state, where setValue is refused.
    EXPECT_THROW(t.setValue("tema", QStringLiteral("x")), DbError); // browsing
    t.edit();
    // Even in Edit state the autoincrement key cannot be set. An unknown field is refused the same
    // way.
    EXPECT_THROW(t.setValue("doksi", 99), DbError); // autoincrement key
    EXPECT_THROW(t.setValue("nincs", 1), DbError);
    t.cancel();
    // After the refused calls and the cancel, row 1 is unchanged.
    EXPECT_EQ(count(db(), "SELECT count(*) FROM doksi WHERE doksi = 1 AND tema = 'egy'"), 1);
}

TEST_F(TableTest, PostRefusesWhatTheFieldCannotHoldAndStoresNothing) {
    seedDoksi({"eredeti"});
    struct Bad {
        const char* field;
        QVariant value;
    };
    const Bad cases[] = {
        {"tema", QString(101, QLatin1Char('x'))},
        {"doksi_id", QString(16, QLatin1Char('A'))},
        {"ervenyes", QStringLiteral("IN")},
        {"tema", QString(101, QChar(0x0151))}, // characters, not bytes, are counted
        {"valtozat", QStringLiteral("abc")},
        {"valtozat", qint64(1) << 31}, // integers are 32-bit
        {"dat_be", QStringLiteral("tegnap")},
    };
    Table t(db(), "doksi.DB");
    t.open();
    for (const Bad& c : cases) {
        // The same checks for a new row and for a changed one.
        for (bool inserting : {true, false}) {
            if (inserting)
                t.insert();
            else
                t.edit();
            EXPECT_THROW(
                {
                    t.setValue(c.field, c.value);
                    t.post();
                },
                DbError)
                << c.field << " " << (inserting ? "insert" : "edit");
            // Cancel returns to Browse so the next insert() or edit() starts clean.
            t.cancel();
        }
    }
    // coalesce turns the null dat_be and ervenyes into "-". The single row must still be exactly
    // what seedDoksi wrote.
    EXPECT_EQ(dbtest::column(
                  db(), "SELECT doksi_id || '/' || valtozat || '/' || tema || '/' || coalesce(dat_be, '-') "
                        "|| '/' || coalesce(ervenyes, '-') FROM doksi"),
              QStringList({"D-1/1/eredeti/-/-"}));

    // The limits themselves are fine; a failed post leaves the row for correcting.
    t.insert();
    t.setValue("tema", QString(101, QChar(0x0151)));
    // The refused post keeps the cursor in Insert with its pending values, so the field can be
    // corrected and posted again.
    EXPECT_THROW(t.post(), DbError);
    EXPECT_EQ(t.state(), State::Insert);
    t.setValue("tema", QString(100, QChar(0x0151)));
    // 2147483647 is the largest 32-bit value, and 15 characters is the doksi_id width. Both sit
    // exactly on the limits and must be accepted.
    t.setValue("valtozat", qint64(2147483647));
    t.setValue("doksi_id", QString(15, QLatin1Char('A')));
    t.post();
    EXPECT_EQ(count(db(), "SELECT count(*) FROM doksi"), 2);
    EXPECT_EQ(t.value("tema").toString(), QString(100, QChar(0x0151)));
}

TEST_F(TableTest, ReadOnlyCursorChangesNothing) {
    seedDoksi({"egy"});
    Table t(db(), "doksi.DB");
    t.setReadOnly(true);
    t.open();
    EXPECT_TRUE(t.readOnly());
    // Each attempt runs a whole change sequence. Whichever step throws first is enough for the
    // expected-throw check.
    const std::function<void()> attempts[] = {
        [&] {
            t.insert();
            t.setValue("tema", QStringLiteral("új"));
            t.post();
        },
        [&] {
            t.edit();
            t.setValue("tema", QStringLiteral("más"));
            t.post();
        },
        [&] { t.remove(); },
    };
    for (const auto& attempt : attempts) {
        EXPECT_THROW(attempt(), DbError);
        // An attempt may throw after insert() or edit() has already changed the state. Cancelling
        // only then puts each attempt back in Browse.
        if (t.state() != State::Browse) t.cancel();
    }
    EXPECT_EQ(dbtest::column(db(), "SELECT tema FROM doksi"), QStringList({"egy"}));
}

TEST_F(TableTest, RemoveDeletesTheRowAndNothingThatPointsToIt) {
    seedDoksi({"egy", "kettő"});
    // These three rows in mozgas, doksi_megj and megj refer to doksi 1. They must all still be
    // there after doksi 1 is removed, giving a count of 3.
    run(db(), "INSERT INTO mozgas (doksi, dat_kiadva, kesz) VALUES (1, '2024-01-02', 'N')");
    run(db(), "INSERT INTO doksi_megj (doksi, datum, rovid) VALUES (1, '2024-01-03', 'jegyzet')");
    run(db(), "INSERT INTO megj (doksi, doknev) VALUES (1, '/tmp/a.pdf')");
    Table t(db(), "doksi.DB");
    t.open();
    t.first();
    t.remove();
    EXPECT_EQ(t.recordCount(), 1);
    // Removing the first row leaves the cursor on the next one, key 2.
    EXPECT_EQ(t.currentRowId(), 2);
    EXPECT_EQ(dbtest::column(db(), "SELECT doksi FROM doksi"), QStringList({"2"}));
    EXPECT_EQ(count(db(), "SELECT (SELECT count(*) FROM mozgas WHERE doksi = 1) + "
                          "(SELECT count(*) FROM doksi_megj WHERE doksi = 1) + (SELECT count(*) FROM megj "
                          "WHERE doksi = 1)"),
              3);
}

TEST_F(TableTest, WalksEveryRowOnceInKeyOrder) {
    Table t(db(), "doksi.DB");
    t.open();
    t.first();
    // On an empty table first() lands at eof, and recNo is 0.
    EXPECT_TRUE(t.eof()); // nothing to walk
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_EQ(t.recNo(), 0);
    // Closing and reopening after seeding makes the cursor pick up the newly written rows.
    t.close();

    seedDoksi({"c", "a", "b"});
    t.open();
    QStringList seen;
    QList<int> recNos;
    for (t.first(); !t.eof(); t.next()) {
        seen << t.value("tema").toString();
        recNos << t.recNo();
    }
    EXPECT_EQ(seen, QStringList({"c", "a", "b"}));
    // With no index the order is key order (c, a, b, not alphabetical). recNo runs 1, 2, 3.
    EXPECT_EQ(recNos, QList<int>({1, 2, 3}));
    EXPECT_EQ(t.recNo(), 3); // eof leaves the cursor on the last row
    t.first();
    EXPECT_FALSE(t.eof());

    t.last();
    EXPECT_EQ(t.recNo(), 3);
    t.prior();
    EXPECT_EQ(t.recNo(), 2);
    t.first();
    // prior() on the first row sets bof() but stays on row 1.
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 1);

    // valueAt reads any row without moving; moveTo clamps.
    EXPECT_EQ(t.valueAt(2, "tema").toString(), QStringLiteral("b"));
    EXPECT_EQ(t.recNo(), 1);
    // 99 is clamped to the last row (recNo 3) and -5 to the first (recNo 1).
    t.moveTo(99);
    EXPECT_EQ(t.recNo(), 3);
    t.moveTo(-5);
    EXPECT_EQ(t.recNo(), 1);
}

TEST_F(TableTest, IndexOnTextOrdersHungarianCaseInsensitiveKeepingTheCurrentRow) {
    // The expected order puts Cukor before csiga, which plain letter-by-letter comparison would
    // reverse. It also puts Álom right after alma, and Oroszlán before öröm.
    seedDoksi({"Zebra", "csiga", "Cukor", "dinnye", "alma", "Álom", "öröm", "Oroszlán"});
    Table t(db(), "doksi.DB");
    t.open();
    // Position 3 (0-based) in key order is "dinnye", key 4. After switching to tema order it is
    // fifth, so recNo becomes 5 while the same row stays current.
    t.moveTo(3);
    ASSERT_EQ(t.value("tema").toString(), QStringLiteral("dinnye"));
    t.setIndexFieldNames("tema");
    EXPECT_EQ(t.indexFieldNames().toLower(), QStringLiteral("tema"));
    EXPECT_EQ(t.value("tema").toString(), QStringLiteral("dinnye"));
    EXPECT_EQ(t.recNo(), 5);
    EXPECT_EQ(walk(t, "tema"),
              QStringList({"alma", QString::fromUtf8("Álom"), "Cukor", "csiga", "dinnye",
                           QString::fromUtf8("Oroszlán"), QString::fromUtf8("öröm"), "Zebra"}));

    // Field names in any case; empty goes back to key order.
    t.setIndexFieldNames("TEMA");
    EXPECT_EQ(walk(t, "tema").first(), QStringLiteral("alma"));
    // An empty name goes back to key order, where key 1, "Zebra", is first.
    t.setIndexFieldNames(QString());
    EXPECT_EQ(walk(t, "tema").first(), QStringLiteral("Zebra"));
}

TEST_F(TableTest, OrderingByAFieldWithoutIndexIsRefused) {
    seedDoksi({"a"});
    Table t(db(), "doksi.DB");
    t.open();
    // These fields exist but have no index, and "nincs" is not a field. setIndexFieldNames refuses
    // all of them, and setIndexName refuses an unknown index name.
    for (const char* field : {"osztaly_nev", "ugyfel_nev", "kulcsszavak", "nincs"})
        EXPECT_THROW(t.setIndexFieldNames(field), DbError) << field;
    EXPECT_THROW(t.setIndexName("idx_nincs"), DbError);
}

TEST_F(TableTest, IndexesOnNumbersDatesAndIdsOrderByValue) {
    struct Case {
        const char* field;
        QStringList values; // SQL literals, stored in this key order
        QStringList expected;
    };
    // Stored order differs from value order. valtozat must sort numerically (10 after 3), dates
    // chronologically, and doksi_id without regard to case (a0, A1, B1, b2).
    const Case cases[] = {
        {"valtozat", {"10", "2", "1", "33", "3"}, {"1", "2", "3", "10", "33"}},
        {"dat_be",
         {"'2024-03-01'", "'2023-12-31'", "'2024-01-15'", "'2024-10-02'"},
         {"2023-12-31", "2024-01-15", "2024-03-01", "2024-10-02"}},
        {"dat_rogzit", {"'2024-11-01'", "'2024-02-01'"}, {"2024-02-01", "2024-11-01"}},
        {"doksi_id",
         {"'b2'", "'A1'", "'a0'", "'B1'", "'CS-1'", "'C-9'"},
         {"a0", "A1", "B1", "b2", "C-9", "CS-1"}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty doksi table and leaves every other column at its default.
        run(db(), "DELETE FROM doksi");
        for (const QString& v : c.values)
            run(db(), QStringLiteral("INSERT INTO doksi (%1) VALUES (%2)").arg(c.field, v));
        Table t(db(), "doksi.DB");
        t.open();
        t.setIndexFieldNames(c.field);
        QStringList got;
        for (t.first(); !t.eof(); t.next()) {
            const QVariant v = t.value(c.field);
            // Dates are turned into ISO text so they compare equal to the expected strings. Other
            // types use toString().
            got << (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        EXPECT_EQ(got, c.expected) << c.field;
    }
}

TEST_F(TableTest, NamedDescendingIndexOrdersNewestFirst) {
    // Dates are stored out of order on purpose. Two tables both carry an index named
    // idx_datum_desc, and each must return its dates newest first.
    for (const char* d : {"2024-03-01", "2023-12-31", "2024-11-20", "2024-01-15"})
        run(db(), QStringLiteral("INSERT INTO mozgas (doksi, dat_kiadva) VALUES (1, '%1')").arg(d));
    for (const char* d : {"2024-03-01", "2024-11-20", "2023-12-31"})
        run(db(), QStringLiteral("INSERT INTO doksi_megj (doksi, datum) VALUES (1, '%1')").arg(d));
    struct Case {
        const char* table;
        const char* field;
        QStringList expected;
    };
    const Case cases[] = {
        {"mozgas.DB", "dat_kiadva", {"2024-11-20", "2024-03-01", "2024-01-15", "2023-12-31"}},
        {"doksi_megj.DB", "datum", {"2024-11-20", "2024-03-01", "2023-12-31"}},
    };
    for (const Case& c : cases) {
        Table t(db(), c.table);
        t.open();
        t.setIndexName("idx_datum_desc");
        EXPECT_EQ(t.indexName(), QStringLiteral("idx_datum_desc"));
        QStringList got;
        for (t.first(); !t.eof(); t.next())
            got << t.value(c.field).toDate().toString(Qt::ISODate);
        EXPECT_EQ(got, c.expected) << c.table;
    }
}

TEST_F(TableTest, LocateFindsTheFirstExactMatchInTheCurrentOrder) {
    // Key order and tema order (Alma, alma, Banán, Körte) differ.
    run(db(), "INSERT INTO doksi (doksi, doksi_id, valtozat, tema, dat_be) VALUES "
              "(1, 'K-1', 5, 'Körte', '2024-01-01'), (2, 'K-2', 7, 'alma', '2024-02-01'), "
              "(3, 'K-3', 5, 'Banán', '2024-03-01'), (4, 'K-4', 9, 'Alma', '2024-03-01')");
    Table t(db(), "doksi.DB");
    t.open();
    struct Case {
        const char* field;
        QVariant value;
        qint64 key; // 0: not found
    };
    const Case cases[] = {
        {"tema", QStringLiteral("alma"), 2}, // text compared with case
        {"tema", QStringLiteral("Alma"), 4},
        {"tema", QStringLiteral("ALMA"), 0},
        {"tema", QString::fromUtf8("Körte"), 1},
        {"tema", QStringLiteral("Korte"), 0},
        {"valtozat", 7, 2},
        {"valtozat", qint64(9), 4},
        {"valtozat", 8, 0},
        {"dat_be", QDate(2024, 3, 1), 3},
        {"doksi_id", QStringLiteral("K-4"), 4},
        {"doksi", qint64(3), 3},
    };
    for (const Case& c : cases) {
        // Position 2 in key order is key 3. A failed locate must leave the cursor there, which is
        // why an expected key of 0 checks for 3.
        t.moveTo(2);
        const bool found = t.locate(c.field, c.value);
        EXPECT_EQ(found, c.key != 0) << c.field << " " << c.value.toString().toStdString();
        EXPECT_EQ(t.currentRowId(), c.key ? c.key : 3) << c.field << " " << c.value.toString().toStdString();
    }
    // "First" means first in the cursor's order.
    t.setIndexFieldNames("tema");
    // In tema order (Alma, alma, Banán, Körte) the rows with valtozat 5 are Banán and Körte, so
    // Banán comes first.
    ASSERT_TRUE(t.locate("valtozat", 5));
    EXPECT_EQ(t.currentRowId(), 3); // Banán before Körte
    ASSERT_TRUE(t.locate("dat_be", QDate(2024, 3, 1)));
    EXPECT_EQ(t.currentRowId(), 4); // Alma before Banán
}

TEST_F(TableTest, LocatePrefixIgnoresCaseAndFollowsTheOrder) {
    // Key order differs from tema order on purpose.
    seedDoksi({"ab 4", "Ac", "aB 3", "AB 1", "Aa", "Ab 2", QString::fromUtf8("Ábra")});
    Table t(db(), "doksi.DB");
    t.open();
    t.setIndexFieldNames("tema");
    struct Case {
        const char* prefix;
        const char* found; // nullptr: not found
    };
    const Case cases[] = {
        {"ab", "AB 1"}, {"AB", "AB 1"}, {"aB 3", "aB 3"}, {"ac", "Ac"},
        {"a", "Aa"},    {"ÁB", "Ábra"}, {"ő", nullptr},   {"abc", nullptr},
    };
    for (const Case& c : cases) {
        // The current subject is noted before each search. A failed prefix search must leave that
        // same row current.
        t.moveTo(3);
        const QString before = t.value("tema").toString();
        const bool found = t.locatePrefix("tema", QString::fromUtf8(c.prefix));
        EXPECT_EQ(found, c.found != nullptr) << c.prefix;
        EXPECT_EQ(t.value("tema").toString(), c.found ? QString::fromUtf8(c.found) : before) << c.prefix;
    }
}

TEST_F(TableTest, LocatePrefixConvertsTextForNumberAndDateFields) {
    run(db(), "INSERT INTO doksi (doksi, valtozat, dat_be) VALUES "
              "(1, 10, '2024-03-01'), (2, 2, '2024-01-15'), (3, 1, '2023-05-05'), (4, 15, '2024-01-16')");
    Table t(db(), "doksi.DB");
    t.open();

    t.setIndexFieldNames("valtozat");
    t.last();
    // In valtozat order (1, 2, 10, 15) the text "1" finds the value 1 at recNo 1. This holds even
    // though the cursor started on the last row.
    ASSERT_TRUE(t.locatePrefix("valtozat", "1"));
    EXPECT_EQ(t.value("valtozat").toLongLong(), 1);
    EXPECT_EQ(t.recNo(), 1);

    t.setIndexFieldNames("dat_be");
    // Both an ISO date and a dotted form with spaces are turned into 2024-01-15, key 2. The
    // neighbouring 2024-01-16 must not be the hit.
    for (const char* text : {"2024-01-15", "2024. 01. 15."}) {
        t.first();
        ASSERT_TRUE(t.locatePrefix("dat_be", text)) << text;
        EXPECT_EQ(t.currentRowId(), 2) << text;
    }

    t.moveTo(1);
    const qint64 before = t.currentRowId();
    const std::pair<const char*, const char*> bad[] = {
        {"dat_be", "nem dátum"}, {"dat_be", "2024-02-30"}, {"valtozat", "abc"}};
    for (const auto& [field, text] : bad) {
        EXPECT_THROW(t.locatePrefix(field, QString::fromUtf8(text)), DbError) << field << " " << text;
        EXPECT_EQ(t.currentRowId(), before);
    }
}

class LookupTest : public TableTest {
protected:
    void SetUp() override {
        // Staff 1 and 2 exist. The four loans point to staff 1, staff 2, no one (NULL) and a key
        // with no staff row (99), in that order.
        run(db(), QString::fromUtf8("INSERT INTO alkalmazott VALUES (1, 'Kovács Anna'), (2, 'Nagy Béla')"));
        run(db(), "INSERT INTO mozgas (mozgas, doksi, elv_alkalmazott, dat_kiadva) VALUES "
                  "(1, 1, 1, '2024-01-01'), (2, 1, 2, '2024-01-02'), (3, 1, NULL, '2024-01-03'), "
                  "(4, 1, 99, '2024-01-04')");
        // The lookup field is added before open(). The test below reads its name, its width of 50
        // and its display label "alkalmazott" back from the open cursor.
        loans.addLookupField("elv_alkalmazott_nev", 50, "alkalmazott", "elv_alkalmazott", "alkalmazott.DB",
                             "alkalmazott", "alkalmazott_nev");
        loans.open();
    }
    // moveTo is 0-based here too, so nameAt(0) is loan 1.
    QVariant nameAt(int pos) {
        loans.moveTo(pos);
        return loans.value("elv_alkalmazott_nev");
    }
    // Base-class members are built before derived ones, so tdb already exists when db() is called
    // here.
    Table loans{db(), "mozgas.DB"};
};

TEST_F(LookupTest, DerivedFieldReadsTheSourceRowOrNull) {
    // The derived field is listed after the table's own fields.
    EXPECT_EQ(loans.fieldNames().last(), QStringLiteral("elv_alkalmazott_nev"));
    const data::FieldDef def = loans.fieldDef("elv_alkalmazott_nev");
    EXPECT_EQ(def.width, 50);
    EXPECT_EQ(def.displayLabel(), QStringLiteral("alkalmazott"));
    EXPECT_EQ(nameAt(0).toString(), QString::fromUtf8("Kovács Anna"));
    EXPECT_EQ(nameAt(1).toString(), QString::fromUtf8("Nagy Béla"));
    EXPECT_TRUE(nameAt(2).isNull()); // no key
    EXPECT_TRUE(nameAt(3).isNull()); // key of no row
    EXPECT_EQ(loans.valueAt(1, "elv_alkalmazott_nev").toString(), QString::fromUtf8("Nagy Béla"));

    loans.edit();
    // The derived field can be read but not set, even in Edit state.
    EXPECT_THROW(loans.setValue("elv_alkalmazott_nev", QStringLiteral("x")), DbError);
    loans.cancel();
}

TEST_F(LookupTest, DerivedFieldFollowsRenamesAndDeletionsOfTheSource) {
    ASSERT_EQ(nameAt(0).toString(), QString::fromUtf8("Kovács Anna"));
    ASSERT_EQ(nameAt(1).toString(), QString::fromUtf8("Nagy Béla"));
    Table staff(db(), "alkalmazott.DB");
    staff.open();
    // A second cursor on the same connection renames staff 1 and deletes staff 2. The loans cursor
    // must show the new name and a null, with no refresh.
    ASSERT_TRUE(staff.locate("alkalmazott", 1));
    staff.edit();
    staff.setValue("alkalmazott_nev", QString::fromUtf8("Dr. Kovács Anna"));
    staff.post();
    ASSERT_TRUE(staff.locate("alkalmazott", 2));
    staff.remove();

    EXPECT_EQ(nameAt(0).toString(), QString::fromUtf8("Dr. Kovács Anna"));
    EXPECT_TRUE(nameAt(1).isNull());
}

TEST_F(LookupTest, NewRowShowsKeyAndDerivedFieldRightAfterPost) {
    loans.insert();
    loans.setValue("doksi", 1);
    loans.setValue("elv_alkalmazott", 2);
    loans.setValue("dat_kiadva", QDate(2024, 6, 1));
    loans.post();
    // The setup wrote loans 1..4, so the new row's key is 5, readable right after post. Its
    // derived name is filled in at the same time.
    EXPECT_EQ(loans.value("mozgas").toLongLong(), 5);
    EXPECT_EQ(loans.value("elv_alkalmazott_nev").toString(), QString::fromUtf8("Nagy Béla"));

    // Changing the key of the row changes the derived value with it.
    loans.edit();
    loans.setValue("elv_alkalmazott", 1);
    loans.post();
    EXPECT_EQ(loans.value("elv_alkalmazott_nev").toString(), QString::fromUtf8("Kovács Anna"));
}

TEST_F(TableTest, NotifiesAfterScrollAndAfterPost) {
    seedDoksi({"a", "b", "c"});
    Table t(db(), "doksi.DB");
    t.open();
    t.first();
    QSignalSpy scrolled(&t, &data::Cursor::afterScroll);
    QSignalSpy posted(&t, &data::Cursor::afterPost);

    t.next();
    // GE is used rather than EQ, so more than one afterScroll per move still passes.
    EXPECT_GE(scrolled.count(), 1);

    t.edit();
    t.setValue("tema", QStringLiteral("B"));
    t.cancel();
    // A cancelled edit does not emit afterPost. Both the edit post and the insert post each add
    // one.
    EXPECT_EQ(posted.count(), 0);
    t.edit();
    t.setValue("tema", QStringLiteral("B"));
    t.post();
    EXPECT_EQ(posted.count(), 1);
    t.insert();
    t.setValue("tema", QStringLiteral("d"));
    t.post();
    EXPECT_EQ(posted.count(), 2);

    // A long walk with controls disabled notifies once, at the end.
    scrolled.clear();
    // While controls are disabled the whole walk emits no afterScroll. enableControls then emits
    // exactly one.
    t.disableControls();
    for (t.first(); !t.eof(); t.next()) {
    }
    EXPECT_EQ(scrolled.count(), 0);
    t.enableControls();
    EXPECT_EQ(scrolled.count(), 1);
}

TEST_F(TableTest, RefreshShowsRowsWrittenElsewhereAndKeepsTheCurrentRow) {
    seedDoksi({"a", "b"});
    Table t(db(), "doksi.DB");
    t.open();
    t.moveTo(1);
    // Rows are written past the cursor with keys 0 and 3, one on each side of the existing keys 1
    // and 2.
    run(db(), "INSERT INTO doksi (doksi, tema) VALUES (0, 'nulla'), (3, 'c')");
    t.refresh();
    EXPECT_EQ(t.recordCount(), 4);
    EXPECT_EQ(t.value("tema").toString(), QStringLiteral("b"));
    // In key order 0, 1, 2, 3 the current row "b" (key 2) has moved from recNo 2 to 3, and refresh
    // keeps it current.
    EXPECT_EQ(t.recNo(), 3);
}

TEST_F(TableTest, TablesOnOneConnectionSeeEachOthersPosts) {
    seedDoksi({"a"});
    Table writer(db(), "doksi.DB");
    Table reader(db(), "doksi.DB");
    writer.open();
    reader.open();
    ASSERT_EQ(reader.value("tema").toString(), QStringLiteral("a"));
    writer.edit();
    writer.setValue("tema", QStringLiteral("A2"));
    // The writer both changes the row the reader already holds and adds a second row.
    writer.post();
    writer.insert();
    writer.setValue("tema", QStringLiteral("b"));
    writer.post();
    // Rows the other cursor cached must not hide the change.
    reader.first();
    EXPECT_EQ(reader.value("tema").toString(), QStringLiteral("A2"));
    // After refresh the reader's row count includes the row the writer inserted.
    reader.refresh();
    EXPECT_EQ(reader.recordCount(), 2);
}

} // namespace
