// Detailed search: the window, the three methods over a handful of known documents, the
// exact search texts, and moving the main list to an accepted hit.
#include "documents/tfrm_keres.h"

#include "data/query.h"
#include "data/table.h"
#include "support/testsupport.h"
#include "ui/ablak.h"
#include "ui/beall.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

using M = Tfrm_Keres::Modszer;

// Fields left out of an initializer stay null QVariants; aggregate initialization fills them in
// declaration order. For example, {"K3", "Levél", {}, "Kabos"} sets id, tema and szerzo and leaves
// kulcsszavak, figy and megjegyzes null.
struct Dok {
    QVariant id{}, tema{}, kulcsszavak{}, szerzo{}, figy{}, megjegyzes{};
};

// Each document is found (or not) for one reason only.
const Dok kDokumentumok[] = {
    {"AB-1", "Bérleti szerződés"},
    {"AB-1", "Adásvétel"},
    {"X1", "ab"},
    {"AB", "Egyéb"},
    {"K2", "Nyomtatvány", "lAbda"},
    {"K3", "Levél", {}, "Kabos"},
    {"K4", "Jegyzet", {}, {}, "TABLA"},
    {"K5", "Hab"},
    {"Z9", "Semmi", {}, {}, {}, "ab"}, // the remark is not searched
    {"A-B", "a b"},
    {"ÁRV", "árvíztűrő"},
    {"Q1", "Kovács' levele"},
    {{}, {}, {}, {}, {}, "csak megjegyzés"}, // none of the searched fields has text
    {"x7", "aBc"},
};

// Deletes every active timer parented directly to the application. A case that failed before its
// modal window opened can leave its polling helper running, and that helper must not act on a
// later case's windows.
void DropLeftoverTimers() {
    for (QTimer* t : qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (t->isActive()) delete t;
}

// Members are built in declaration order and destroyed in reverse, so foablak and the doksi table
// go before tdb's database does.
class KeresTeszt : public ::testing::Test {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    TempDatabase tdb;
    // Opened in SetUp and ordered by tema. Tests pass it to ReszletesKeres and then check which
    // record it is left on.
    std::unique_ptr<data::Table> doksi; // the main list
    // Parent of every search window. The placement test derives the window's expected position
    // from its frame.
    QWidget foablak;

    // Each entry of kDokumentumok becomes one row with valtozat 1. That gives 14 rows, one of
    // which has no text in any searched field.
    void SetUp() override {
        data::Table t(tdb.db(), QStringLiteral("doksi.DB"));
        t.open();
        for (const Dok& d : kDokumentumok) {
            t.insert();
            t.setValue("doksi_id", d.id);
            t.setValue("valtozat", 1);
            t.setValue("tema", d.tema);
            t.setValue("kulcsszavak", d.kulcsszavak);
            t.setValue("szerzo", d.szerzo);
            t.setValue("figy_szoveg", d.figy);
            // dat_figy is set only alongside a warning text, so K4 is the only row that gets it.
            if (!d.figy.isNull()) t.setValue("dat_figy", QDate(2026, 1, 1));
            t.setValue("megjegyzes", d.megjegyzes);
            t.post();
        }
        // A table of its own for the main list. It is opened after the rows are posted, so it
        // holds all 14, in tema order.
        doksi = std::make_unique<data::Table>(tdb.db(), QStringLiteral("doksi.DB"));
        doksi->setIndexFieldNames("tema");
        doksi->open();
        // A fixed geometry gives the placement check known numbers to work from.
        foablak.setGeometry(100, 80, 900, 700);
        foablak.show();
    }
    void TearDown() override { DropLeftoverTimers(); }

    // Reads grid column 0 (id) and column 2 (téma) of each row, joined by "/", in grid order,
    // giving for example "K3/Levél". Column 1 (változat) is left out because it is 1 in every row.
    static QStringList talalatok(const Tfrm_Keres& d) {
        QStringList out;
        const QAbstractItemModel* m = d.DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, 0)).toString() + "/" + m->data(m->index(r, 2)).toString();
        return out;
    }

    // Uses the method value as the button id in rg1Elemek. It clicks at (4,4), inside the radio
    // button, and then clicks Button1, so the search runs through the window's own click handling.
    static void keres(Tfrm_Keres& d, const QString& szoveg, M modszer) {
        d.Edit1->setText(szoveg);
        QTest::mouseClick(d.rg1Elemek->button(modszer), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    }

    // Scans by both id and tema because AB-1 names two documents. When nothing matches it records
    // a non-fatal failure and returns 0.
    qint64 kulcs(const QString& id, const QString& tema) {
        data::Table t(tdb.db(), QStringLiteral("doksi"));
        t.open();
        for (int i = 0; i < t.recordCount(); ++i)
            if (t.valueAt(i, "doksi_id").toString() == id && t.valueAt(i, "tema").toString() == tema)
                return t.valueAt(i, "doksi").toLongLong();
        ADD_FAILURE() << "no document " << id.toStdString();
        return 0;
    }
};

TEST_F(KeresTeszt, WindowControlsPlacementAndFontSize) {
    Beall.Betumeret = 13;
    // A place is stored before the window opens; the end of the test reads it back unchanged.
    ui::AblakHelyMent("frm_Keres", 5, 5); // a stored place is ignored
    Tfrm_Keres d(tdb.db(), &foablak);
    d.show();
    QApplication::setActiveWindow(&d);
    QApplication::processEvents();

    EXPECT_EQ(d.windowTitle(), "Termék keresése");
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "fixed size";
    EXPECT_EQ(d.font().pointSize(), 13);
    const QRect fo = foablak.frameGeometry();
    const QRect sajat = d.frameGeometry();
    // The frame sits 25 pixels inside the bottom-right corner of the main window's frame. For
    // example, with foablak's frame at (100,80) sized 900x700 and a 400x300 window, left =
    // 100+900-400-25 = 575 and top = 80+700-300-25 = 455.
    EXPECT_EQ(sajat.topLeft(), QPoint(fo.left() + fo.width() - sajat.width() - 25,
                                      fo.top() + fo.height() - sajat.height() - 25));

    ASSERT_EQ(d.PageControl1->count(), 2);
    EXPECT_EQ(d.PageControl1->tabText(0), "Keresés");
    EXPECT_EQ(d.PageControl1->tabText(1), "Eredmény");
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet1);

    EXPECT_EQ(d.focusWidget(), d.Edit1);
    EXPECT_EQ(d.Edit1->palette().color(QPalette::Base), ui::BeviteliSzin) << "entry colouring";
    EXPECT_EQ(d.rg1->title(), " Módszer ");
    const QStringList modszerek = {"Bárhol előforduló (id, téma, kulcsszavak, figyelmeztetés)",
                                   "A mező elején (id, téma)", "A mezővel teljesen egyező (id, téma)"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.rg1Elemek->button(i)->text(), modszerek[i]);
    // The method enum values double as button ids, so Barhol being checked means the first button
    // is the default.
    EXPECT_EQ(d.rg1Elemek->checkedId(), M::Barhol);

    EXPECT_EQ(d.Button1->text(), "Keres");
    EXPECT_EQ(d.Button2->text(), "Bezár");
    EXPECT_EQ(d.Button3->text(), "Megvan");
    EXPECT_EQ(d.Button4->text(), "Bezár");
    EXPECT_TRUE(d.Button1->isDefault());
    EXPECT_FALSE(d.Button3->isEnabled());

    const QAbstractItemModel* m = d.DBGrid1->model();
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "id");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "változat");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "téma");
    EXPECT_EQ(d.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(d.DBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);

    // Enter in the search edit runs the search; on the result page Megvan is the default.
    d.Edit1->setText("ab");
    // Return in Edit1 searches for "ab". That text has hits, so the result page comes up and
    // Button3 takes over as the default button.
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet2);
    EXPECT_TRUE(d.Button3->isDefault());
    EXPECT_FALSE(d.Button1->isDefault());
    // Closing by reject must not write a place, which the lines below confirm.
    d.reject();

    int left = 0, top = 0;
    ui::AblakHelyBetolt("frm_Keres", left, top);
    EXPECT_EQ(QPoint(left, top), QPoint(5, 5)) << "the place is not stored";
}

TEST_F(KeresTeszt, ThreeMethodsFindTheirDocumentsInIdThenSubjectOrder) {
    // In the first case every hit holds "ab" in one field, in any letter case. K2 has it in
    // kulcsszavak "lAbda", K3 in szerzo "Kabos", K4 in figy_szoveg "TABLA" and K5 in tema "Hab".
    // Z9 holds it only in megjegyzes and is not returned.
    const struct {
        const char* nev;
        QString szoveg;
        M modszer;
        QStringList vart; // id/subject in grid order; empty: nothing found
    } esetek[] = {
        {"anywhere, any case, five fields",
         "ab",
         M::Barhol,
         {"AB/Egyéb", "AB-1/Adásvétel", "AB-1/Bérleti szerződés", "K2/Nyomtatvány", "K3/Levél", "K4/Jegyzet",
          "K5/Hab", "X1/ab", "x7/aBc"}},
        {"beginning of id or subject",
         "ab",
         M::MezoElejen,
         {"AB/Egyéb", "AB-1/Adásvétel", "AB-1/Bérleti szerződés", "X1/ab", "x7/aBc"}},
        {"whole id or subject", "ab", M::TeljesenEgyezo, {"AB/Egyéb", "X1/ab"}},
        {"accented letters ignore case anywhere", "árv", M::Barhol, {"ÁRV/árvíztűrő"}},
        {"accented prefix ignores case", "ár", M::MezoElejen, {"ÁRV/árvíztűrő"}},
        {"accented whole text ignores case", "ÁRVÍZTŰRŐ", M::TeljesenEgyezo, {"ÁRV/árvíztűrő"}},
        {"a quote is matched as a quote", "s' l", M::Barhol, {"Q1/Kovács' levele"}},
        {"a quote in the whole-text filter", "kovács' levele", M::TeljesenEgyezo, {"Q1/Kovács' levele"}},
        {"a quote in the prefix filter", "Kovács'", M::MezoElejen, {"Q1/Kovács' levele"}},
        {"underscore is one any letter", "ny_mt", M::Barhol, {"K2/Nyomtatvány"}},
        {"percent is any letters", "lev%ele", M::Barhol, {"Q1/Kovács' levele"}},
        {"percent is no wildcard at the beginning of a field", "A%", M::MezoElejen, {}},
        {"a prefix is no whole text", "AB-", M::TeljesenEgyezo, {}},
        {"the remark is not searched", "megjegyzés", M::Barhol, {}},
        {"empty text finds every document with text in a searched field",
         "",
         M::Barhol,
         {"A-B/a b", "AB/Egyéb", "AB-1/Adásvétel", "AB-1/Bérleti szerződés", "K2/Nyomtatvány", "K3/Levél",
          "K4/Jegyzet", "K5/Hab", "Q1/Kovács' levele", "X1/ab", "Z9/Semmi", "x7/aBc", "ÁRV/árvíztűrő"}},
    };
    // Each case gets a fresh window and a cleared message list, so results and error messages
    // never carry over from an earlier case.
    for (const auto& e : esetek) {
        SCOPED_TRACE(e.nev);
        dialogs.shown.clear();
        Tfrm_Keres d(tdb.db(), &foablak);
        // Warning mode reports breaches of the model contract as warnings instead of failing the
        // case.
        QAbstractItemModelTester tester(d.DBGrid1->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        d.show();
        keres(d, e.szoveg, e.modszer);
        QStringList kapott = talalatok(d);
        QStringList vart = e.vart;
        // Both sides are sorted for the empty text, so this case checks membership only: 13 hits
        // of 14 rows, without the row that has no searched text.
        if (e.szoveg.isEmpty()) { // the order of these is the next test's
            kapott.sort();
            vart.sort();
        }
        EXPECT_EQ(kapott, vart);
        // A search with no hits shows exactly one error message, stays on the search page and
        // leaves Button3 disabled. A search with hits shows no message and makes its first row
        // current.
        if (e.vart.isEmpty()) {
            EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba),
                      QStringList{"Nincs ilyen sor, keresés sikertelen"});
            EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet1);
            EXPECT_FALSE(d.Button3->isEnabled());
        } else {
            EXPECT_TRUE(dialogs.shown.empty());
            EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet2);
            EXPECT_TRUE(d.Button3->isEnabled());
            EXPECT_EQ(d.Query1->position(), 0) << "the first hit is current";
            EXPECT_EQ(d.DBGrid1->currentIndex().row(), 0);
        }
        d.reject();
    }
}

// The hits are listed as the main list orders identifiers: Hungarian alphabet, case ignored
// (Á with A, lower case among upper case), then the subject the same way.
TEST_F(KeresTeszt, HitsFollowTheHungarianAlphabet) {
    Tfrm_Keres d(tdb.db(), &foablak);
    d.show();
    keres(d, "", M::Barhol);
    // ÁRV falls between AB-1 and K2, and lower-case x7 follows X1 but precedes Z9; both orders are
    // the ones the comment above states.
    EXPECT_EQ(talalatok(d), (QStringList{"A-B/a b", "AB/Egyéb", "AB-1/Adásvétel", "AB-1/Bérleti szerződés",
                                         "ÁRV/árvíztűrő", "K2/Nyomtatvány", "K3/Levél", "K4/Jegyzet",
                                         "K5/Hab", "Q1/Kovács' levele", "X1/ab", "x7/aBc", "Z9/Semmi"}));
    d.reject();
}

TEST_F(KeresTeszt, SearchTextsAreBuiltAsTheyStand) {
    // Every single quote is doubled and the result is wrapped in single quotes: the two quotes in
    // ''x become four.
    EXPECT_EQ(Tfrm_Keres::Idezet("O'Brien ''x"), "'O''Brien ''''x'");
    // For Barhol the text is upper-cased, its quote is doubled, and it is wrapped in % on both
    // sides for a LIKE over five fields. The _ and % typed by the user are kept as wildcards, and
    // no filter is used.
    EXPECT_EQ(Tfrm_Keres::KeresoSql(M::Barhol, "ár'v_%"),
              "SELECT * FROM doksi\n"
              "WHERE (UPPER(doksi_id) LIKE '%ÁR''V_%%') OR (UPPER(tema) LIKE '%ÁR''V_%%') OR "
              "(UPPER(kulcsszavak) LIKE '%ÁR''V_%%') OR (UPPER(szerzo) LIKE '%ÁR''V_%%') OR "
              "(UPPER(figy_szoveg) LIKE '%ÁR''V_%%')\n"
              "ORDER BY doksi_id, tema;");
    EXPECT_EQ(Tfrm_Keres::KeresoSzuro(M::Barhol, "ab"), "");
    // The prefix and whole-text methods send the unconditioned statement (without the trailing
    // semicolon) and select rows through KeresoSzuro's filter. For the prefix method the filter
    // value ends in *.
    for (M m : {M::MezoElejen, M::TeljesenEgyezo})
        EXPECT_EQ(Tfrm_Keres::KeresoSql(m, "ab"), "SELECT * FROM doksi\nORDER BY doksi_id, tema");
    EXPECT_EQ(Tfrm_Keres::KeresoSzuro(M::MezoElejen, "d'Ab"), "(doksi_id='d''Ab*') or (tema='d''Ab*')");
    EXPECT_EQ(Tfrm_Keres::KeresoSzuro(M::TeljesenEgyezo, "d'Ab"), "(doksi_id='d''Ab') or (tema='d''Ab')");

    // Without the search's indexes the statements stand as they are. With them a condition on
    // the candidates comes first: a stretch of three or more characters of the full-text
    // index, or a range of the beginnings' index; the test itself stays where the index's
    // search form merges characters it keeps apart (K and the Kelvin sign; ı and i).
    for (M m : {M::Barhol, M::MezoElejen, M::TeljesenEgyezo})
        EXPECT_EQ(Tfrm_Keres::KeresoTerv(m, "x'yz", false).sql, Tfrm_Keres::KeresoSql(m, "x'yz"));
    // The whole-text method sends the plain statement even when the index is available.
    EXPECT_EQ(Tfrm_Keres::KeresoTerv(M::TeljesenEgyezo, "abc", true).sql,
              Tfrm_Keres::KeresoSql(M::TeljesenEgyezo, "abc"));
    // "ab" has fewer than three characters, so the index cannot narrow it and the plain statement
    // is sent.
    EXPECT_EQ(Tfrm_Keres::KeresoTerv(M::Barhol, "ab", true).sql, Tfrm_Keres::KeresoSql(M::Barhol, "ab"));
    // The prefix method's range runs from the upper-cased text to the same text with its last
    // letter raised: 'D''B' up to 'D''C'. In this case no filter follows.
    const Tfrm_Keres::Terv eleje = Tfrm_Keres::KeresoTerv(M::MezoElejen, "d'b", true);
    EXPECT_TRUE(eleje.szuro.isEmpty());
    EXPECT_TRUE(eleje.sql.contains("hu_kereso(\"tema\") >= 'D''B' AND hu_kereso(\"tema\") < 'D''C'"))
        << eleje.sql.toStdString();
    // "iroda" contains i, so the filter stays in place behind the range.
    EXPECT_EQ(Tfrm_Keres::KeresoTerv(M::MezoElejen, "iroda", true).szuro,
              "(doksi_id='iroda*') or (tema='iroda*')");
    const Tfrm_Keres::Terv barhol = Tfrm_Keres::KeresoTerv(M::Barhol, "iroda", true);
    // For "iroda" the MATCH phrase alone decides, with no LIKE test.
    EXPECT_TRUE(barhol.sql.contains("MATCH '\"IRODA\"'") && !barhol.sql.contains("LIKE"))
        << barhol.sql.toStdString();
    // Both of these keep a LIKE test: "kód" holds a K, and "ab%cd" holds a wildcard.
    EXPECT_TRUE(Tfrm_Keres::KeresoTerv(M::Barhol, "kód", true).sql.contains("LIKE"));
    EXPECT_TRUE(Tfrm_Keres::KeresoTerv(M::Barhol, "ab%cd", true).sql.contains("LIKE"));

    // The window sends exactly these.
    Tfrm_Keres d(tdb.db(), &foablak);
    d.show();
    keres(d, "x'y", M::Barhol);
    // The window sends the indexed plan's statement, so the test database's index counts as ready.
    EXPECT_EQ(d.Query1->sql(), Tfrm_Keres::KeresoTerv(M::Barhol, "x'y", true).sql);
    // Inside the MATCH phrase the quote appears doubled.
    EXPECT_TRUE(d.Query1->sql().contains("MATCH '\"X''Y\"'"));
    keres(d, "abc", M::MezoElejen);
    EXPECT_EQ(d.Query1->sql(), Tfrm_Keres::KeresoTerv(M::MezoElejen, "abc", true).sql);
    d.reject();
}

TEST_F(KeresTeszt, FailedRepeatSearchEmptiesTheListAndKeepsMegvan) {
    Tfrm_Keres d(tdb.db(), &foablak);
    d.show();
    keres(d, "ab", M::TeljesenEgyezo);
    ASSERT_EQ(talalatok(d).size(), 2);
    // Back on the search page by hand, as a user would go before a second try.
    d.PageControl1->setCurrentWidget(d.TabSheet1);
    keres(d, "nincs ilyen", M::Barhol);
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba), QStringList{"Nincs ilyen sor, keresés sikertelen"});
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet1);
    EXPECT_TRUE(talalatok(d).isEmpty());
    // Button3 stays enabled after a failed repeat even though the list is empty. The main-list
    // test shows that Megvan then leaves that list where it was.
    EXPECT_TRUE(d.Button3->isEnabled());
    EXPECT_TRUE(d.isVisible()) << "stays open for another try";
    // A later search with hits works as the first did.
    keres(d, "K3", M::TeljesenEgyezo);
    EXPECT_EQ(talalatok(d), QStringList{"K3/Levél"});
    d.reject();
}

TEST_F(KeresTeszt, NothingIsRememberedBetweenOpenings) {
    {
        Tfrm_Keres d(tdb.db(), &foablak);
        d.show();
        keres(d, "ab", M::TeljesenEgyezo);
        d.reject();
    }
    Tfrm_Keres d(tdb.db(), &foablak);
    d.show();
    EXPECT_TRUE(d.Edit1->text().isEmpty());
    EXPECT_EQ(d.rg1Elemek->checkedId(), M::Barhol);
    EXPECT_FALSE(d.Button3->isEnabled());
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet1);
    EXPECT_TRUE(talalatok(d).isEmpty());
    d.reject();
}

// The whole command as the main window runs it: search "ab" anywhere, act on the window,
// and see where the main list (ordered by subject) ends up.
TEST_F(KeresTeszt, AcceptedHitMovesTheMainListOtherwiseItStays) {
    using Lepes = std::function<void(Tfrm_Keres&)>;
    // sorra(n) moves the grid's current row down n times with the Down key, starting from the
    // first hit.
    const auto sorra = [](int sor) {
        return [sor](Tfrm_Keres& d) {
            for (int i = 0; i < sor; ++i)
                QTest::keyClick(d.DBGrid1, Qt::Key_Down);
        };
    };
    const auto megvan = [](Tfrm_Keres& d) { QTest::mouseClick(d.Button3, Qt::LeftButton); };
    const struct {
        const char* nev;
        Lepes lepes;
        QString vartId, vartTema; // empty: the list does not move
    } esetek[] = {
        {"Megvan on the first hit", megvan, "AB", "Egyéb"},
        {"Megvan on the third hit",
         [&](Tfrm_Keres& d) {
             // Two steps down from row 0 reaches the third "ab" hit, AB-1/Bérleti szerződés.
             sorra(2)(d);
             megvan(d);
         },
         "AB-1", "Bérleti szerződés"},
        {"Enter on the result page",
         [&](Tfrm_Keres& d) {
             // One step down reaches AB-1/Adásvétel, and Return then accepts it.
             sorra(1)(d);
             QTest::keyClick(d.DBGrid1, Qt::Key_Return);
         },
         "AB-1", "Adásvétel"},
        {"double-click on a hit",
         [](Tfrm_Keres& d) {
             // Row 4 of the "ab" hits is K3/Levél. A single click selects it before the
             // double-click.
             const QRect r = d.DBGrid1->visualRect(d.DBGrid1->model()->index(4, 2));
             QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
         },
         "K3", "Levél"},
        {"Bezár on the result page", [](Tfrm_Keres& d) { QTest::mouseClick(d.Button4, Qt::LeftButton); }, "",
         ""},
        {"Bezár on the search page",
         [](Tfrm_Keres& d) {
             // Bezár on the search page is Button2; on the result page it is Button4.
             d.PageControl1->setCurrentWidget(d.TabSheet1);
             QTest::mouseClick(d.Button2, Qt::LeftButton);
         },
         "", ""},
        {"Esc", [](Tfrm_Keres& d) { QTest::keyClick(d.DBGrid1, Qt::Key_Escape); }, "", ""},
        {"close box", [](Tfrm_Keres& d) { d.close(); }, "", ""},
        {"Megvan after a repeat search found nothing",
         [&](Tfrm_Keres& d) {
             d.PageControl1->setCurrentWidget(d.TabSheet1);
             // The failing repeat empties the list but leaves Megvan enabled, so the click that
             // follows must not move the main list.
             keres(d, "nincs ilyen", M::Barhol);
             d.PageControl1->setCurrentWidget(d.TabSheet2);
             megvan(d);
         },
         "", ""},
    };
    for (const auto& e : esetek) {
        SCOPED_TRACE(e.nev);
        // Each case starts from Z9/Semmi, which is not an "ab" hit, so any move of the list shows
        // up.
        doksi->locate("doksi", kulcs("Z9", "Semmi"));
        const qint64 kiindulo = doksi->value("doksi").toLongLong();
        bool lefutott = false;
        // The action runs once ReszletesKeres has opened its window modally. It searches for "ab"
        // anywhere and then performs the case's step.
        onNextModal([&](QWidget* w) {
            auto* d = qobject_cast<Tfrm_Keres*>(w);
            ASSERT_NE(d, nullptr);
            lefutott = true;
            keres(*d, "ab", M::Barhol);
            e.lepes(*d);
        });
        // Returns only after the window has closed, which is why lefutott can be checked right
        // after it.
        ReszletesKeres(&foablak, tdb.db(), *doksi);
        EXPECT_TRUE(lefutott);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<Tfrm_Keres*>(w), nullptr) << "the window is destroyed";
        // An empty expected id means the list must still be on the starting key.
        const qint64 vart = e.vartId.isEmpty() ? kiindulo : kulcs(e.vartId, e.vartTema);
        EXPECT_EQ(doksi->value("doksi").toLongLong(), vart);
        // Whatever the case does, the main table ends in browse state, not in insert or edit.
        EXPECT_EQ(doksi->state(), data::Table::State::Browse);
    }
}

TEST_F(KeresTeszt, HitHiddenByTheMainFilterLeavesTheListInPlace) {
    // Only ids beginning with K pass the main filter, so the X1 hit below cannot be shown in the
    // main list.
    doksi->setFilter("(doksi_id='K*')");
    doksi->setFiltered(true);
    ASSERT_TRUE(doksi->locate("doksi", kulcs("K5", "Hab")));
    onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<Tfrm_Keres*>(w);
        keres(*d, "X1", M::TeljesenEgyezo);
        QTest::mouseClick(d->Button3, Qt::LeftButton);
    });
    ReszletesKeres(&foablak, tdb.db(), *doksi);
    // Accepting a hit that the main filter hides leaves the list on K5/Hab.
    EXPECT_EQ(doksi->value("doksi").toLongLong(), kulcs("K5", "Hab"));
}

} // namespace

namespace {

// Enter on the search page searches, also after a search by click and a return to the page.
TEST_F(KeresTeszt, EnterSearchesEveryTimeOnTheSearchPage) {
    Tfrm_Keres d(tdb.db(), &foablak);
    d.show();
    // The window must be active for Return to reach Edit1.
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    keres(d, "ab", M::TeljesenEgyezo);
    ASSERT_EQ(d.PageControl1->currentWidget(), d.TabSheet2);
    // After a search by click, the test returns to the search page and puts the focus back in
    // Edit1, and then checks that Enter searches again.
    d.PageControl1->setCurrentWidget(d.TabSheet1);
    d.Edit1->setFocus();
    d.Edit1->setText("K3");
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSheet2);
    EXPECT_EQ(talalatok(d), QStringList{"K3/Levél"});
    EXPECT_TRUE(d.isVisible());
    d.reject();
}

} // namespace

namespace {

// The result's id column shows a long ID whole.
TEST_F(KeresTeszt, TheIdColumnShowsLongIdsWhole) {
    Tfrm_Keres d(tdb.db(), &foablak);
    d.show();
    QApplication::processEvents();
    const QFontMetrics fm = d.DBGrid1->fontMetrics();
    // The id column must fit the text plus 8 pixels of margin. The sample is longer than any
    // seeded id, so the width cannot come from the data shown.
    EXPECT_GE(d.DBGrid1->columnWidth(0), fm.horizontalAdvance(QStringLiteral("SZE-2024/000001")) + 8);
    d.reject();
}

} // namespace
