// Password storage: hashes, the plain-text form of older rows, the 10-character cut.
#include "data/jelszo.h"

#include <gtest/gtest.h>

namespace {

// Every test in this suite derives from this fixture, so any test that raises the cost is followed
// by a reset to the cheap setting.
class Jelszo : public ::testing::Test {
protected:
    // The test entry sets cheap hashes for every fixture; put them back after the costly case.
    void TearDown() override { data::JelszoKoltsegTeszthez(1, 8192); }
};

// JelszoKoltsegAlap sets the program's real cost. The prefix is the standard encoded Argon2id
// form, with memory 65536 KiB, 2 passes and 1 lane, and a fresh hash at that cost must not be
// flagged for rehash.
TEST_F(Jelszo, TheProgramHashesWithTheInteractiveArgon2idCost) {
    data::JelszoKoltsegAlap();
    const QString h = data::JelszoHash(QStringLiteral("kelvoru"));
    EXPECT_TRUE(h.startsWith(QLatin1String("$argon2id$v=19$m=65536,t=2,p=1$"))) << h.toStdString();
    EXPECT_TRUE(data::JelszoEgyezik(h, QStringLiteral("kelvoru")));
    EXPECT_FALSE(data::JelszoUjraHashelendo(h));
}

// Two hashes of the same password must differ because each gets its own salt, yet both must still
// verify.
TEST_F(Jelszo, HashIsSaltedAndNeverHoldsThePassword) {
    const QString a = data::JelszoHash(QStringLiteral("Titok123"));
    const QString b = data::JelszoHash(QStringLiteral("Titok123"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(data::JelszoHashE(a));
    EXPECT_FALSE(a.contains(QStringLiteral("Titok123")));
    // The encoded hash must stay within 128 characters.
    EXPECT_LE(a.size(), 128);
    EXPECT_TRUE(data::JelszoEgyezik(a, QStringLiteral("Titok123")));
    EXPECT_TRUE(data::JelszoEgyezik(b, QStringLiteral("Titok123")));
}

// A case is either a plain-text stored value, a stored hash of tarolt, or a null field when tarolt
// is nullptr.
struct Osszevetes {
    const char* tarolt; // nullptr: null field
    bool hashelve;      // stored as our hash of `tarolt`
    const char* gepelt;
    bool egyezik;
};

class JelszoOsszevetes : public Jelszo, public ::testing::WithParamInterface<Osszevetes> {};

// A null tarolt leaves the QVariant null, testing comparison against a field that was never set.
TEST_P(JelszoOsszevetes, ComparesCaseSensitivelyAndEmptyNeverMatches) {
    const Osszevetes& c = GetParam();
    QVariant tarolt;
    if (c.tarolt) {
        const QString t = QString::fromUtf8(c.tarolt);
        tarolt = c.hashelve ? data::JelszoHash(t) : t;
    }
    EXPECT_EQ(data::JelszoEgyezik(tarolt, QString::fromUtf8(c.gepelt)), c.egyezik);
}

// Plain text and hashes are both compared exactly: case, a trailing space and a missing letter all
// fail. An empty typed password never matches, not even an empty stored one.
INSTANTIATE_TEST_SUITE_P(
    Esetek, JelszoOsszevetes,
    ::testing::Values(
        Osszevetes{"kelvoru", false, "kelvoru", true}, Osszevetes{"kelvoru", false, "Kelvoru", false},
        Osszevetes{"kelvoru", false, "kelvoru ", false}, Osszevetes{"kelvoru", false, "kelvor", false},
        Osszevetes{"kelvoru", false, "", false}, Osszevetes{"", false, "", false},
        Osszevetes{nullptr, false, "", false}, Osszevetes{nullptr, false, "x", false},
        Osszevetes{"Árvíztűrő", false, "Árvíztűrő", true}, Osszevetes{"Árvíztűrő", false, "árvíztűrő", false},
        Osszevetes{"Titok", true, "Titok", true}, Osszevetes{"Titok", true, "titok", false},
        Osszevetes{"Titok", true, "TITOK", false}, Osszevetes{"Titok", true, "Titok1", false},
        Osszevetes{"Titok", true, "", false}, Osszevetes{"", true, "", false},
        Osszevetes{"Őszibarack", true, "Őszibarack", true}));

// A hash made at the cheap fixture cost passes until JelszoKoltsegAlap raises the cost, and then
// the same hash is flagged. Plain text and a null field are always flagged.
TEST_F(Jelszo, PlainTextAndWeakerHashesAreMarkedForRehash) {
    EXPECT_TRUE(data::JelszoUjraHashelendo(QStringLiteral("kelvoru")));
    EXPECT_TRUE(data::JelszoUjraHashelendo(QVariant()));
    const QString gyenge = data::JelszoHash(QStringLiteral("x"));
    EXPECT_FALSE(data::JelszoUjraHashelendo(gyenge));
    data::JelszoKoltsegAlap();
    EXPECT_TRUE(data::JelszoUjraHashelendo(gyenge));
}

// The cut counts characters, not bytes: twelve ő/ű letters keep ten ő.
TEST_F(Jelszo, CutKeepsTheFirstTenCharacters) {
    EXPECT_EQ(data::JelszoVag(QStringLiteral("abcdefghijkl")), QStringLiteral("abcdefghij"));
    EXPECT_EQ(data::JelszoVag(QStringLiteral("abcdefghij")), QStringLiteral("abcdefghij"));
    EXPECT_EQ(data::JelszoVag(QStringLiteral("rövid")), QStringLiteral("rövid"));
    EXPECT_EQ(data::JelszoVag(QStringLiteral("őőőőőőőőőőűű")), QStringLiteral("őőőőőőőőőő"));
    // A character outside the basic plane is one character, never split.
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji is a surrogate pair, two QChar units, yet counts as the tenth character, so the
    // result is 11 code units long and the x is dropped.
    EXPECT_EQ(data::JelszoVag(QStringLiteral("abcdefghi") + smiley + QStringLiteral("x")),
              QStringLiteral("abcdefghi") + smiley);
}

} // namespace
