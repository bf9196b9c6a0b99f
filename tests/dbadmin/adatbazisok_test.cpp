// The database list window, its entry dialog and the write-back into Velmora.ini.
#include "data/database.h"
#include "data/hungarian.h"
#include "dbadmin/tfrm_adatbazisokbde.h"
#include "dbadmin/tfrm_adatbazisokbde_szerkeszt.h"
#include "support/testsupport.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/inifile.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <gtest/gtest.h>

using namespace testing_support;
using dbadmin::AdatbazisBejegyzes;
using dbadmin::AdatbazisLista;

namespace {

class Adatbazisok : public ::testing::Test {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;

    // Takes alternating key and value strings and writes each pair into the Adatbazis section. The
    // condition i + 1 < size drops a trailing key that has no value, so {"ConStr1"} alone writes
    // nothing.
    void irj(const QStringList& kulcsErtek) {
        ui::IniFile ini(IniFajl);
        for (int i = 0; i + 1 < kulcsErtek.size(); i += 2)
            ini.writeString("Adatbazis", kulcsErtek[i], kulcsErtek[i + 1]);
    }
    // ConStr1..30 as "n=value", empty ones left out.
    QStringList tarolt() {
        const ui::IniFile ini(IniFajl);
        QStringList out;
        // Only keys 1 to 30 are scanned. A key stored as an empty string looks the same here as a
        // missing one, so neither appears in the result.
        for (int n = 1; n <= 30; ++n) {
            const QString v = ini.readString("Adatbazis", QStringLiteral("ConStr%1").arg(n));
            if (!v.isEmpty()) out << QStringLiteral("%1=%2").arg(n).arg(v);
        }
        return out;
    }
    // Runs the command; `action` gets the list window and must close it.
    void mutat(std::function<void(Tfrm_AdatbazisokBDE&)> action) {
        // The handler is registered before the command runs because AdatbazisokMutat shows the
        // list modally and waits until it closes. If another window turns up, it is rejected so
        // the test fails instead of hanging.
        onNextModal([action](QWidget* w) {
            auto* l = qobject_cast<Tfrm_AdatbazisokBDE*>(w);
            if (!l) {
                ADD_FAILURE() << "expected the database list, got " << w->objectName().toStdString();
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                return;
            }
            action(*l);
        });
        // Runs with no parent window; the list is read from and written back to the ini file by
        // the command itself, not by this helper.
        dbadmin::AdatbazisokMutat(nullptr);
    }
    // Runs a window command that opens the entry dialog; `action` acts on it.
    static void szerkesztovel(QAction* a, std::function<void(Tfrm_AdatbazisokBDE_Szerkeszt&)> action) {
        // After `action`, the dialog is rejected if it is still visible. That way a test that only
        // inspects it, or whose save was refused, still lets trigger() return.
        onNextModal([action](QWidget* w) {
            auto* d = qobject_cast<Tfrm_AdatbazisokBDE_Szerkeszt*>(w);
            if (!d) {
                ADD_FAILURE() << "expected the entry dialog, got " << w->objectName().toStdString();
                if (auto* x = qobject_cast<QDialog*>(w)) x->reject();
                return;
            }
            action(*d);
            if (d->isVisible()) d->reject();
        });
        // Triggering the action opens the entry dialog modally, so the handler above runs before
        // this call returns.
        a->trigger();
    }
    // Names in the order the window currently shows them, which is its sorted order.
    static QStringList nevek(const Tfrm_AdatbazisokBDE& l) {
        QStringList out;
        for (const auto& b : l.Sorok())
            out << b.adatbazis_nev;
        return out;
    }
};

TEST_F(Adatbazisok, GapsCloseUpAndTheListIsStoredSortedAfterEsc) {
    const QString mappa = folders.root();
    // ConStr2 is missing and ConStr3's value has no closing semicolon. The expected write-back
    // shows the gap closed up and "Alma;/a" stored as "Alma;/a;".
    irj({"ConStr1", "Zöld;/z;", "ConStr3", "Alma;/a", "ConStr4", "Cserép;/cs;", "ConStr26", "Huszonhat;/x;"});
    mutat([](Tfrm_AdatbazisokBDE& l) {
        EXPECT_EQ(nevek(l), (QStringList{"Alma", "Cserép", "Zöld"}));
        // The counter reads count / current row, one-based: three entries with the first row
        // current gives "3 / 1".
        EXPECT_EQ(l.Szamlalo->text(), "3 / 1");
        // Read order was Zöld (ConStr1) as 0, Alma (ConStr3) as 1 and Cserép (ConStr4) as 2. So
        // Alma carries 1 even though it now sorts first.
        EXPECT_EQ(l.Sorok().at(0).adatbazis, 1); // its place when the window opened
        // On opening, the name column (0) is the sort column, and its first cell shows the sort
        // colour.
        EXPECT_EQ(l.DBGrid1->model()->data(l.DBGrid1->model()->index(0, 0), Qt::BackgroundRole),
                  QVariant(QBrush(ui::RendezesSzin)));
        // Closing with Esc still writes the list back, in its sorted order.
        QTest::keyClick(l.DBGrid1, Qt::Key_Escape);
        EXPECT_FALSE(l.isVisible());
    });
    // Key 26 was never read, so it stays as it was.
    EXPECT_EQ(tarolt(), (QStringList{"1=Alma;/a;", "2=Cserép;/cs;", "3=Zöld;/z;", "26=Huszonhat;/x;"}));
}

TEST_F(Adatbazisok, ClickedTitleSortsHighlightsAndSetsTheStoredOrder) {
    irj({"ConStr1", "B;/3;", "ConStr2", "A;/2;", "ConStr3", "C;/1;"});
    mutat([](Tfrm_AdatbazisokBDE& l) {
        // After sorting by name the rows are A, B, C, so zero-based index 1 is "B" and the counter
        // shows it as the second row.
        l.SorraAll(1); // "B"
        EXPECT_EQ(l.Szamlalo->text(), "3 / 2");
        QHeaderView* fej = l.DBGrid1->horizontalHeader();
        // Clicking 5 pixels into section 1 of the header sorts by the path column.
        QTest::mouseClick(fej->viewport(), Qt::LeftButton, {},
                          QPoint(fej->sectionViewportPosition(1) + 5, 5));
        // Sorting by path gives /1, /2, /3, so the rows become C, A, B.
        EXPECT_EQ(nevek(l), (QStringList{"C", "A", "B"}));
        // The same entry stays current, now the third.
        EXPECT_EQ(l.AktualisUtvonal(), "/3");
        EXPECT_EQ(l.Szamlalo->text(), "3 / 3");
        auto* m = l.DBGrid1->model();
        // The sort colour moves to the path column, and the name column loses its background
        // entirely.
        EXPECT_EQ(m->data(m->index(0, 1), Qt::BackgroundRole), QVariant(QBrush(ui::RendezesSzin)));
        EXPECT_FALSE(m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
        l.close();
    });
    // The write-back follows the displayed order: ConStr1 to ConStr3 now hold C, A, B.
    EXPECT_EQ(tarolt(), (QStringList{"1=C;/1;", "2=A;/2;", "3=B;/3;"}));
}

TEST_F(Adatbazisok, NewEditAndCancelledDialogs) {
    const QString mappa = folders.root();
    // The window is built and shown directly here rather than through the list command, so no ini
    // file is involved. Only the entry dialogs opened by its actions are modal.
    Tfrm_AdatbazisokBDE l;
    // Entries are given as {adatbazis, adatbazis_nev, utvonal}.
    l.Betolt({{0, "Közép", "/k"}});
    l.show();

    // A cancelled new entry leaves nothing behind; a confirmed one takes its sorted place.
    szerkesztovel(l.parancs("aUj"), [](Tfrm_AdatbazisokBDE_Szerkeszt& d) {
        gepel(d.DBEdit1, "Eldobott");
        // Esc cancels the new entry even after a name was typed.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(nevek(l), (QStringList{"Közép"}));
    szerkesztovel(l.parancs("aUj"), [mappa](Tfrm_AdatbazisokBDE_Szerkeszt& d) {
        EXPECT_EQ(d.windowTitle(), "Adatbázis");
        EXPECT_EQ(d.DBEdit1->maxLength(), 50);
        // OK is not the default button, so Enter does not accept. Instead it moves focus on to the
        // path field, as the next step checks.
        EXPECT_FALSE(d.Button1->isDefault());
        gepel(d.DBEdit1, "Első");
        QTest::keyClick(d.DBEdit1, Qt::Key_Return); // Enter moves on
        EXPECT_EQ(QApplication::focusWidget(), d.DBEdit5);
        d.DBEdit5->setText("/elso");
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    // "Első" sorts before "Közép", and the new entry becomes current, so the counter shows "2 /
    // 1".
    EXPECT_EQ(nevek(l), (QStringList{"Első", "Közép"}));
    EXPECT_EQ(l.Szamlalo->text(), "2 / 1");

    // The folder button starts at the row's folder; a chosen folder replaces it.
    dialogs.folders.push_back(mappa);
    // Editing acts on the current row, "Első". Renamed to "Zárt", it sorts after "Közép" and stays
    // current, which is why AktualisUtvonal returns the chosen folder.
    szerkesztovel(l.parancs("aSzerkeszt"), [mappa](Tfrm_AdatbazisokBDE_Szerkeszt& d) {
        QTest::mouseClick(d.BitBtn7, Qt::LeftButton);
        EXPECT_EQ(d.DBEdit5->text(), mappa);
        d.DBEdit1->setText("Zárt");
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(nevek(l), (QStringList{"Közép", "Zárt"}));
    EXPECT_EQ(l.AktualisUtvonal(), mappa);
    // Cancelled edits change nothing.
    szerkesztovel(l.parancs("aSzerkeszt"), [](Tfrm_AdatbazisokBDE_Szerkeszt& d) {
        d.DBEdit1->setText("Más");
        QTest::mouseClick(d.Button2, Qt::LeftButton);
    });
    EXPECT_EQ(nevek(l), (QStringList{"Közép", "Zárt"}));
    l.close();
}

// Entries are stored as "name;path;" in one ini value, so a semicolon in either field must be
// refused with an error message rather than saved.
TEST_F(Adatbazisok, SemicolonIsRefusedInsteadOfSplittingTheEntry) {
    Tfrm_AdatbazisokBDE l;
    l.Betolt({});
    l.show();
    for (const auto& [nev, mappa] :
         std::vector<std::pair<QString, QString>>{{"Egy;kettő", "/a"}, {"Egy", "/a;b"}}) {
        // Messages are cleared on each pass so that "exactly one error" holds for each case
        // separately.
        dialogs.shown.clear();
        // Even with an empty list, the edit command opens the entry dialog here. The refused save
        // must leave the list empty.
        szerkesztovel(l.parancs("aSzerkeszt"), [&](Tfrm_AdatbazisokBDE_Szerkeszt& d) {
            d.DBEdit1->setText(nev);
            d.DBEdit5->setText(mappa);
            QTest::mouseClick(d.Button1, Qt::LeftButton);
            // A refused save keeps the dialog open; szerkesztovel then rejects it.
            EXPECT_TRUE(d.isVisible()) << nev.toStdString();
            ASSERT_EQ(dialogs.texts(ui::UzenetFajta::Hiba).size(), 1);
            EXPECT_TRUE(dialogs.texts().first().contains("(;)"));
        });
        EXPECT_TRUE(l.Sorok().isEmpty());
    }
    l.close();
}

TEST_F(Adatbazisok, TestReportsWhetherTheFolderExists) {
    const QString van = folders.root();
    const QString fajl = QDir(van).filePath("velmora.db");
    // An empty file is made so that a path that exists but is not a folder can be checked.
    QFile(fajl).open(QIODevice::WriteOnly);
    struct Eset {
        QString utvonal;
        ui::UzenetFajta fajta;
        QString szoveg;
    };
    const std::vector<Eset> esetek = {
        {van, ui::UzenetFajta::Info, "Adatbázis mappa elérhető"},
        {"", ui::UzenetFajta::Hiba, "Nem létező adatbázis mappa"},
        {van + "/nincs", ui::UzenetFajta::Hiba, "Nem létező adatbázis mappa"},
        {fajl, ui::UzenetFajta::Hiba, "Nem létező adatbázis mappa"}, // a file is no folder
    };
    for (const Eset& e : esetek) {
        Tfrm_AdatbazisokBDE l;
        // A one-row list, so the test command checks that row's path.
        l.Betolt({{0, "x", e.utvonal}});
        dialogs.shown.clear();
        l.parancs("aTeszt")->trigger();
        ASSERT_EQ(dialogs.shown.size(), 1u) << e.utvonal.toStdString();
        EXPECT_EQ(dialogs.shown[0].kind, e.fajta) << e.utvonal.toStdString();
        EXPECT_EQ(dialogs.shown[0].text, e.szoveg);
    }
    // A temporary window is enough to read the action's shortcut, Ctrl+T.
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_T), Tfrm_AdatbazisokBDE().parancs("aTeszt")->shortcut());
}

TEST_F(Adatbazisok, DeleteAsksAndKeepsTheFolder) {
    const QString mappa = folders.root() + "/adat";
    QDir().mkpath(mappa);
    irj({"ConStr1", "Marad;/m;", "ConStr2", "Megy;" + mappa + ";"});
    // Sorted by name the rows are "Marad", "Megy", so index 1 selects "Megy".
    mutat([this](Tfrm_AdatbazisokBDE& l) {
        l.SorraAll(1);
        // The first confirmation is answered No: both rows must remain, and exactly one question
        // is recorded.
        dialogs.answers = {false};
        l.parancs("aTorol")->trigger();
        EXPECT_EQ(l.Sorok().size(), 2);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "Megerősítés");
        EXPECT_EQ(dialogs.shown[0].text, "Valóban töröljem az adatbázist a listából?");
        dialogs.answers = {true};
        l.parancs("aTorol")->trigger();
        EXPECT_EQ(nevek(l), (QStringList{"Marad"}));
        EXPECT_EQ(l.Szamlalo->text(), "1 / 1");
        // Closing with reject() still writes the shortened list back, as the stored keys below
        // show.
        l.reject();
    });
    EXPECT_EQ(tarolt(), (QStringList{"1=Marad;/m;"}));
    // Deleting removes only the list entry; the database folder stays on disk.
    EXPECT_TRUE(QFileInfo(mappa).isDir());
}

TEST_F(Adatbazisok, ATwentySixthEntryIsRefused) {
    QVector<AdatbazisBejegyzes> sorok;
    for (int i = 0; i < 24; ++i)
        sorok.push_back({i, QStringLiteral("DB %1").arg(i, 2, 10, QLatin1Char('0')), "/x"});
    Tfrm_AdatbazisokBDE l;
    l.Betolt(sorok);
    // "Visszaállított" sorts after every "DB nn" name, so as the 25th entry it lands last and
    // becomes current: "25 / 25".
    EXPECT_TRUE(l.UjBejegyzes("Visszaállított", "/v")); // the 25th
    EXPECT_EQ(l.AktualisUtvonal(), "/v");
    EXPECT_EQ(l.Szamlalo->text(), "25 / 25");
    // A 26th entry is refused. Both this call and the new command below each report one error,
    // which gives the two messages counted.
    EXPECT_FALSE(l.UjBejegyzes("Huszonhatodik", "/h"));
    l.parancs("aUj")->trigger(); // no dialog opens
    EXPECT_EQ(l.Sorok().size(), 25);
    const QStringList hibak = dialogs.texts(ui::UzenetFajta::Hiba);
    ASSERT_EQ(hibak.size(), 2);
    EXPECT_TRUE(hibak[0].contains("legfeljebb 25")) << hibak[0].toStdString();
}

TEST_F(Adatbazisok, WindowLayoutCommandsAndColumnShares) {
    Tfrm_AdatbazisokBDE l;
    EXPECT_EQ(l.windowTitle(), "Adatbázisok");
    EXPECT_EQ(l.Panel1->text(), "Adatbázisok");
    QStringList sav;
    for (QAction* a : l.ToolBar1->actions())
        sav << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(sav, (QStringList{"Új", "Szerkeszt", "Töröl", "-", "Teszt", "-", "Bizt.mentés", "Visszaállítás",
                                "-", "Bezár"}));
    QStringList menu;
    for (QAction* a : l.PopupMenu1->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(menu, (QStringList{"aUj", "aSzerkeszt", "aTorol", "-", "aTeszt", "-", "aArchival",
                                 "aVisszaallit", "-", "aBezar"}));
    EXPECT_EQ(l.Szamlalo->text(), "0 / 0");
    l.resize(700, 300);
    l.show();
    // Processing events lets the show and resize settle before column widths are read.
    QApplication::processEvents();
    // The columns share the grid width minus kFoglalt as 23% and 77%, with integer division. For
    // example, 600 gives 138 and 462.
    const int alap = l.DBGrid1->width() - Tfrm_AdatbazisokBDE::kFoglalt;
    EXPECT_EQ(l.DBGrid1->columnWidth(0), alap * 23 / 100);
    EXPECT_EQ(l.DBGrid1->columnWidth(1), alap * 77 / 100);
    l.close();
}

// Sorting and the sorted place of a new row, against std::stable_sort on a large list.
TEST(AdatbazisListaRendezes, MatchesABruteForceStableSort) {
    // A fixed seed keeps the random list the same on every run.
    QRandomGenerator rng(14);
    const QStringList betuk = {"a", "á", "b", "c",  "cs", "d",  "e", "é", "o",
                               "ö", "ő", "s", "sz", "z",  "zs", "A", "Cs"};
    QVector<AdatbazisBejegyzes> sorok;
    // Names of one to three Hungarian letters, including digraphs and capitals, and paths "0" to
    // "999" give many equal keys. That is what makes stability observable.
    for (int i = 0; i < 20000; ++i) {
        QString nev;
        for (int k = rng.bounded(1, 4); k > 0; --k)
            nev += betuk[rng.bounded(betuk.size())];
        sorok.push_back({i, nev, QString::number(rng.bounded(1000))});
    }
    AdatbazisLista lista;
    lista.setSorok(sorok);
    // Each sort starts from the order the previous one left: equal keys keep it.
    auto vart = sorok;
    // Path, then name, then path: each sort is checked against a stable sort of the previous
    // expected order.
    for (int oszlop : {1, 0, 1}) {
        lista.rendez(oszlop);
        std::stable_sort(vart.begin(), vart.end(), [oszlop](const auto& a, const auto& b) {
            return data::compareHu(oszlop ? a.utvonal : a.adatbazis_nev,
                                   oszlop ? b.utvonal : b.adatbazis_nev) < 0;
        });
        ASSERT_EQ(lista.sorok().size(), vart.size());
        for (int i = 0; i < vart.size(); ++i)
            ASSERT_EQ(lista.sor(i).adatbazis, vart[i].adatbazis) << "column " << oszlop << " row " << i;
    }
    // A new row goes after every row that does not sort after it.
    for (const QString& nev :
         {QStringLiteral("cs"), QStringLiteral("a"), QStringLiteral("zzzz"), QString()}) {
        // The list was last sorted by path, so the new row is placed by its path. For example, if
        // 40 other rows compare less than or equal to "a", it must land at index 40.
        const int hely = lista.hozzaad({-1, "x", nev});
        int varHely = 0;
        for (int i = 0; i < lista.rowCount(); ++i)
            if (i != hely && data::compareHu(lista.sor(i).utvonal, nev) <= 0) ++varHely;
        EXPECT_EQ(hely, varHely) << nev.toStdString();
        EXPECT_EQ(lista.sor(hely).utvonal, nev);
    }
}

// "Bizt.mentés" packs the current row's folder; "Visszaállítás" unpacks it into a new folder and
// lists it; a full list says so before anything is asked.
TEST_F(Adatbazisok, BackupOfTheCurrentRowAndRestoreIntoTheList) {
    TempFolder hely;
    // The folder gets a real database so that the backup has something to pack.
    const QString mappa = hely.sub("Iroda");
    QDir().mkpath(mappa);
    data::Database::create(mappa, QString("Iroda Kft."));
    Beall.MentesUtvonal = hely.sub("Mentes");
    QDir().mkpath(Beall.MentesUtvonal);
    const QString zip = QDir(Beall.MentesUtvonal).filePath("iroda.zip");

    Tfrm_AdatbazisokBDE l;
    l.Betolt({{0, "Iroda", mappa}});
    // The queued file answers the save dialog of the backup command.
    dialogs.files = {zip};
    l.parancs("aArchival")->trigger();
    EXPECT_TRUE(QFileInfo(zip).size() > 0);
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Hiba).isEmpty()) << dialogs.texts().join("\n").toStdString();

    const QString uj = hely.sub("Visszaallitva");
    // Restore takes a file, a folder and a name, in that order, from these queues.
    dialogs.files = {zip};
    dialogs.folders = {uj};
    dialogs.inputs = {QString("Visszaállított iroda")};
    l.parancs("aVisszaallit")->trigger();
    ASSERT_EQ(l.Sorok().size(), 2);
    const auto sor = std::find_if(l.Sorok().begin(), l.Sorok().end(), [](const AdatbazisBejegyzes& b) {
        return b.adatbazis_nev == "Visszaállított iroda";
    });
    ASSERT_NE(sor, l.Sorok().end());
    EXPECT_EQ(sor->utvonal, uj);
    EXPECT_TRUE(data::Database::exists(uj));

    QVector<AdatbazisBejegyzes> tele;
    // The list is filled to kLegtobb, its upper limit.
    for (int i = 0; i < AdatbazisLista::kLegtobb; ++i)
        tele.append({i, QString("db%1").arg(i), mappa});
    l.Betolt(tele);
    dialogs.shown.clear();
    dialogs.files = {zip};
    l.parancs("aVisszaallit")->trigger();
    // The queued file is still unused, so no file dialog was opened before the error.
    EXPECT_EQ(dialogs.files.size(), 1u); // nothing was asked
    ASSERT_EQ(dialogs.texts(ui::UzenetFajta::Hiba).size(), 1);
    EXPECT_EQ(l.Sorok().size(), AdatbazisLista::kLegtobb);
}

} // namespace
