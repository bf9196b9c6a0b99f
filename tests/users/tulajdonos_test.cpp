// The owner's details dialog.
#include "felhasznaloteszt.h"

#include "users/tfrm_tulajdonos.h"

#include <QLabel>

using namespace felhasznaloteszt;

namespace {

// Runs each test as administrator on the fresh database, whose owner table starts with one row
// that the dialog shows as "Teszt Kft.".
class Tulajdonos : public FelhasznaloTeszt {
protected:
    void SetUp() override {
        FelhasznaloTeszt::SetUp();
        // Beall is a global shared by every test in the process, so it is set again in each SetUp
        // after the base setup.
        Beall.Rendszergazda = true;
    }

    // Reads a field of the first row; an empty table gives the text "<nincs sor>" instead of a
    // null, so string checks fail visibly.
    QVariant ertek(const QString& mezoNev) {
        data::Table t(tdb.db(), QStringLiteral("tulajdonos.DB"));
        t.open();
        return t.recordCount() ? t.value(mezoNev) : QVariant(QStringLiteral("<nincs sor>"));
    }

    int sorok() {
        data::Table t(tdb.db(), QStringLiteral("tulajdonos.DB"));
        t.open();
        return t.recordCount();
    }

    // Runs the command; `action` acts on the dialog, which is cancelled unless it closed.
    bool futtat(std::function<void(Tfrm_Tulajdonos&)> action, int* frissites) {
        // The handler only waits here; it runs once TulajdonosSzerkeszt opens its modal dialog, so
        // `action` is captured by value to outlive this call.
        onNextModal([action](QWidget* w) {
            auto* d = qobject_cast<Tfrm_Tulajdonos*>(w);
            if (!d) {
                ADD_FAILURE() << "expected the owner dialog, got " << w->objectName().toStdString();
                if (auto* x = qobject_cast<QDialog*>(w)) x->reject();
                return;
            }
            action(*d);
            // A dialog left open, for example after a refused save, is cancelled so the command
            // returns instead of blocking.
            if (d->isVisible()) d->reject();
        });
        // Each refresh the command asks for raises the counter, so `frissites` must point to an
        // int that lives through the call.
        return users::TulajdonosSzerkeszt(nullptr, tdb.db(), [frissites] { ++*frissites; });
    }
};

TEST_F(Tulajdonos, DialogEditsSevenFieldsOfTheFirstRow) {
    int frissites = 0;
    const bool ok = futtat(
        [](Tfrm_Tulajdonos& d) {
            EXPECT_EQ(d.objectName(), "frm_Tulajdonos");
            // A failed ASSERT only leaves this lambda; the dialog, still visible, is then
            // cancelled by futtat.
            ASSERT_EQ(d.DBEdits.size(), 7);
            QStringList cimkek;
            QList<int> hosszak;
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(d.DBEdits[i]->objectName(), QStringLiteral("DBEdit%1").arg(i + 1));
                cimkek << d.Cimkek[i]->text();
                hosszak << d.DBEdits[i]->maxLength();
            }
            EXPECT_EQ(cimkek, (QStringList{"tulajdonos", "telefon", "mobil", "fax", "irsz", "város", "cím"}));
            EXPECT_EQ(hosszak, (QList<int>{100, 25, 25, 25, 5, 25, 50}));
            EXPECT_TRUE(d.DBEdits[0]->font().bold());
            EXPECT_EQ(d.DBEdits[0]->text(), "Teszt Kft.");
            EXPECT_FALSE(d.Button1->isDefault());
            EXPECT_FALSE(d.Button2->isDefault());
            // Equal minimum and maximum size means the dialog cannot be resized.
            EXPECT_EQ(d.minimumSize(), d.maximumSize());
            // The name is selected first so typing replaces it; the city field gets the text
            // without a select.
            d.DBEdits[0]->selectAll();
            gepel(d.DBEdits[0], QStringLiteral("Új Tulajdonos Bt."));
            gepel(d.DBEdits[5], QStringLiteral("Győr"));
            QTest::mouseClick(d.Button1, Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        },
        &frissites);
    EXPECT_TRUE(ok);
    EXPECT_EQ(frissites, 1);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(ertek("tulajdonos").toString(), "Új Tulajdonos Bt.");
    EXPECT_EQ(ertek("varos").toString(), "Győr");
    EXPECT_EQ(sorok(), 1);
}

TEST_F(Tulajdonos, OkWithoutChangesSavesNothingAndChangesAreSavedOverNoOne) {
    // Another program changes the row while the dialog is open: an unchanged dialog does
    // not write, so that change stays; a changed one is refused and stays open.
    const auto masikProgram = [this](const QString& mezo, const QString& ertek) {
        data::Table t(tdb.db(), QStringLiteral("tulajdonos.DB"));
        t.open();
        t.edit();
        t.setValue(mezo, ertek);
        t.post();
    };
    int frissites = 0;
    EXPECT_TRUE(futtat(
        [&](Tfrm_Tulajdonos& d) {
            // The other write lands after the dialog loaded the row, so an OK that wrote every
            // loaded field would put the old phone number back.
            masikProgram(QStringLiteral("telefon"), QStringLiteral("06-1-234"));
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        },
        &frissites));
    // The unchanged OK still asks for one refresh: 0 becomes 1.
    EXPECT_EQ(frissites, 1);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(ertek("telefon").toString(), "06-1-234");

    // A change to another field is kept beside the one typed here.
    EXPECT_TRUE(futtat(
        [&](Tfrm_Tulajdonos& d) {
            // The mobile field starts empty, so the typed text is its whole value.
            gepel(d.DBEdits[2], QStringLiteral("30-555"));
            masikProgram(QStringLiteral("fax"), QStringLiteral("1"));
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        },
        &frissites));
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(ertek("mobil").toString(), "30-555");
    EXPECT_EQ(ertek("fax").toString(), "1");

    // The same field changed by both is refused and the dialog stays open with what was typed.
    bool nyitva = false;
    QString maradt;
    // The refused save leaves the dialog open; futtat then cancels it and the command returns
    // false.
    EXPECT_FALSE(futtat(
        [&](Tfrm_Tulajdonos& d) {
            d.DBEdits[2]->selectAll();
            gepel(d.DBEdits[2], QStringLiteral("30-666"));
            masikProgram(QStringLiteral("mobil"), QStringLiteral("70-1"));
            QTest::mouseClick(d.Button1, Qt::LeftButton);
            nyitva = d.isVisible();
            maradt = d.DBEdits[2]->text();
        },
        &frissites));
    EXPECT_TRUE(nyitva);
    EXPECT_EQ(maradt, "30-666");
    // The save error is the only message shown; the other program's value stays in the file.
    EXPECT_EQ(dialogs.texts(), QStringList{"Hiba az adatok mentése során"});
    EXPECT_EQ(ertek("mobil").toString(), "70-1");
}

TEST_F(Tulajdonos, CancelDiscardsWhatWasTyped) {
    int frissites = 0;
    EXPECT_FALSE(futtat(
        [](Tfrm_Tulajdonos& d) {
            gepel(d.DBEdits[6], QStringLiteral("Fő utca 1."));
            // Escape in a field cancels the whole dialog, so neither the address nor a refresh is
            // written.
            QTest::keyClick(d.DBEdits[6], Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        },
        &frissites));
    EXPECT_EQ(frissites, 0);
    EXPECT_TRUE(ertek("cim").isNull());
}

TEST_F(Tulajdonos, EmptyTableStartsANewRowThatNeedsAName) {
    // Deleting through SQL empties the table, so the dialog must start a new row in insert state.
    tdb.db().exec(QStringLiteral("DELETE FROM tulajdonos"));
    int frissites = 0;
    bool nyitva = false;
    EXPECT_TRUE(futtat(
        [&](Tfrm_Tulajdonos& d) {
            EXPECT_EQ(d.Table1()->state(), data::Table::State::Insert);
            gepel(d.DBEdits[4], QStringLiteral("9021"));
            // The first OK, with no owner name, is refused and keeps the dialog open; the second,
            // after the name, saves both fields into one row with one refresh.
            QTest::mouseClick(d.Button1, Qt::LeftButton);
            nyitva = d.isVisible();
            gepel(d.DBEdits[0], QStringLiteral("Első Kft."));
            QTest::mouseClick(d.Button1, Qt::LeftButton);
        },
        &frissites));
    EXPECT_TRUE(nyitva);
    EXPECT_EQ(dialogs.texts(), QStringList{"Hiba az adatok mentése során"});
    EXPECT_EQ(frissites, 1);
    EXPECT_EQ(sorok(), 1);
    EXPECT_EQ(ertek("tulajdonos").toString(), "Első Kft.");
    EXPECT_EQ(ertek("irsz").toString(), "9021");
}

} // namespace
