// Prefix locate on Hungarian-ordered lists at size: every answer is checked against a walk of
// the whole list, on lists of 20 000 subjects rich in accents, letter case and double letters.
#include "data/hungarian.h"
#include "data/table.h"
#include "dbhelpers.h"
#include "support/testsupport.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using data::Table;

// Folded (case-ignored) form, character by character, as the locate compares.
QString folded(const QString& s) {
    return s.toCaseFolded();
}

// Subjects built from Hungarian letters, with the contractions and their doubled forms in
// every letter case ("cs", "Cs", "CS", "cS", "ccs", "Ccs" ...) and the accented vowels.
QStringList subjects(int n, quint32 seed) {
    static const QStringList letters = {
        "a", "á",  "b",   "c", "cs", "ccs", "d",   "dz", "dzs", "ddz", "ddzs", "e",  "é",   "g", "gy", "ggy",
        "l", "ly", "lly", "n", "ny", "nny", "o",   "ó",  "ö",   "ő",   "s",    "sz", "ssz", "t", "ty", "tty",
        "u", "ú",  "ü",   "ű", "z",  "zs",  "zzs", "k",  "m",   "r",   "i",    "í",  " ",   "1", "-"};
    QRandomGenerator rng(seed);
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString s;
        const int len = 1 + int(rng.bounded(6));
        for (int k = 0; k < len; ++k) {
            QString part = letters[int(rng.bounded(qint64(letters.size())))];
            // Every letter case, each character on its own.
            for (QChar& c : part)
                if (rng.bounded(3) == 0) c = c.toUpper();
            s += part;
        }
        out << s;
    }
    return out;
}

class PrefixAtSize : public ::testing::Test {
protected:
    void fill(const QStringList& temas) {
        sqlite3* h = tdb.db().handle();
        dbtest::run(h, "BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT INTO doksi (tema, tarolo) VALUES (?, ?)", -1, &st, nullptr);
        int k = 0;
        for (const QString& t : temas) {
            const QByteArray u = t.toUtf8();
            sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, ++k % 3);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        dbtest::run(h, "COMMIT");
    }

    // Checks every prefix of 1..maxLen characters that occurs (as written, any case) against
    // the first position whose value begins with it, from one walk of the list.
    void checkEveryPrefix(Table& t, int maxLen, const QStringList& extra) {
        QStringList values;
        for (int p = 0; p < t.recordCount(); ++p)
            values << t.valueAt(p, "tema").toString();
        QHash<QString, int> first; // folded prefix -> first position
        QSet<QString> asWritten;
        for (int p = 0; p < values.size(); ++p)
            for (int k = 1; k <= maxLen && k <= values[p].size(); ++k) {
                first.insert(folded(values[p].left(k)), first.value(folded(values[p].left(k)), p));
                asWritten.insert(values[p].left(k));
            }
        QStringList probes(asWritten.begin(), asWritten.end());
        probes << extra;
        int wrong = 0;
        const auto walk = [&](const QString& prefix) {
            for (int p = 0; p < values.size(); ++p)
                if (folded(values[p]).startsWith(folded(prefix))) return p;
            return -1;
        };
        for (const QString& prefix : probes) {
            const int want = prefix.size() <= maxLen ? first.value(folded(prefix), -1) : walk(prefix);
            t.first();
            const bool found = t.locatePrefix("tema", prefix);
            const int got = found ? t.position() : -1;
            if (got != want && ++wrong <= 10)
                ADD_FAILURE() << "prefix \"" << prefix.toStdString() << "\": found " << got << ", first is "
                              << want << (want >= 0 ? " \"" + values[want].toStdString() + "\"" : "");
        }
        EXPECT_EQ(wrong, 0) << "of " << probes.size() << " prefixes";
    }

    testing_support::TempDatabase tdb;
};

TEST_F(PrefixAtSize, EveryPrefixFindsTheFirstRowThatBeginsWithIt) {
    fill(subjects(20000, 7));
    Table t(tdb.db(), "doksi.DB");
    t.setIndexFieldNames("tema");
    t.open();
    ASSERT_EQ(t.recordCount(), 20000);
    // Prefixes no row begins with, and the long ones that end inside a contraction.
    checkEveryPrefix(t, 4, {"q", "xy", "ccsq", "ÉÉÉÉÉ", "cSz", "ddzsd"});
}

TEST_F(PrefixAtSize, AFilteredListFindsOnlyItsOwnRows) {
    fill(subjects(20000, 11));
    Table t(tdb.db(), "doksi.DB");
    t.setIndexFieldNames("tema");
    t.setFilter("(tarolo=1)");
    t.setFiltered(true);
    t.open();
    ASSERT_GT(t.recordCount(), 6000);
    checkEveryPrefix(t, 3, {});
}

// The cases users met: a prefix ending inside a double letter ("Megg" of "Meggyes") and an
// accented capital in a short list of clients.
TEST_F(PrefixAtSize, PrefixesEndingInsideADoubleLetterOrAccent) {
    QStringList temas = subjects(6000, 3);
    temas << "Meggyes út"
          << "Megállapodás"
          << "Megbízás";
    fill(temas);
    Table t(tdb.db(), "doksi.DB");
    t.setIndexFieldNames("tema");
    t.open();
    ASSERT_TRUE(t.locatePrefix("tema", "Megg"));
    EXPECT_EQ(t.value("tema").toString(), "Meggyes út");
    ASSERT_TRUE(t.locatePrefix("tema", "mEGÁ"));
    EXPECT_EQ(t.value("tema").toString(), "Megállapodás");

    dbtest::run(tdb.db(),
                "INSERT INTO ugyfel (ugyfel_nev) VALUES ('Árpád Kft.'), ('Alfa Bt.'), ('Zeta Zrt.')");
    Table u(tdb.db(), "ugyfel.DB");
    u.setIndexFieldNames("ugyfel_nev");
    u.open();
    ASSERT_TRUE(u.locatePrefix("ugyfel_nev", "Á"));
    EXPECT_EQ(u.value("ugyfel_nev").toString(), "Árpád Kft.");
}

} // namespace
