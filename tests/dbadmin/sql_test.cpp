// The free SQL window: statements cut as SQLite reads them, results, scripts, files, the right.
#include "data/query.h"
#include "dbadmin/sqleredmeny.h"
#include "dbadmin/sqlszkript.h"
#include "dbadmin/tfrm_sql.h"
#include "support/testsupport.h"
#include "ui/beall.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace dbadmin;
using namespace testing_support;

namespace {

// Semicolons inside strings, quoted names, comments and trigger bodies do not split. Empty
// statements and a trailing comment after the last ';' are dropped. A final statement without ';'
// or with an unclosed string is kept whole.
TEST(SqlUtasitasok, ASemicolonEndsAStatementOnlyWhereSqliteSaysItIsComplete) {
    struct Eset {
        const char* szkript;
        QStringList vart;
    };
    const std::vector<Eset> esetek = {
        {"a; b;c;", {"a;", "b;", "c;"}},
        {"INSERT INTO t VALUES ('x;y'); UPDATE t SET a = 1",
         {"INSERT INTO t VALUES ('x;y');", "UPDATE t SET a = 1"}},
        {"UPDATE \"we;ird\" SET a = 1;", {"UPDATE \"we;ird\" SET a = 1;"}},
        {"-- first; still a comment\nUPDATE t SET a = 1;",
         {"-- first; still a comment\nUPDATE t SET a = 1;"}},
        {"/* a; b */ DELETE FROM t; /* end; */", {"/* a; b */ DELETE FROM t;"}},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE t SET a = 1; END; DELETE FROM t;",
         {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE t SET a = 1; END;", "DELETE FROM t;"}},
        {";; ;\n-- nothing\n", {}},
        {"UPDATE doksi SET bent='I'", {"UPDATE doksi SET bent='I'"}},
        {"INSERT INTO t VALUES ('unclosed;", {"INSERT INTO t VALUES ('unclosed;"}},
    };
    for (const Eset& e : esetek)
        EXPECT_EQ(SqlUtasitasok(QString::fromUtf8(e.szkript)), e.vart) << e.szkript;
}

TEST(EgyTablasOszlopok, OnlyPlainColumnsOfOneTableWithWhereOrOrder) {
    // Quotes and brackets are removed from column names, but their case is kept ("TEMA").
    const auto v = EgyTablasOszlopok(
        "select doksi_id, \"TEMA\" , [dat_be] from doksi where tema like 'a%' order by tema;");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->tabla, "doksi");
    EXPECT_EQ(v->oszlopok, (QStringList{"doksi_id", "TEMA", "dat_be"}));
    // The rest starts right after the table name, leading space included, and keeps the trailing
    // ';'.
    EXPECT_EQ(v->maradek, " where tema like 'a%' order by tema;");
    EXPECT_TRUE(EgyTablasOszlopok("SELECT tema FROM doksi").has_value());
    EXPECT_TRUE(EgyTablasOszlopok("SELECT tema FROM doksi -- end").has_value());
    EXPECT_TRUE(EgyTablasOszlopok("SELECT tema FROM doksi ORDER BY tema LIMIT 10").has_value());
    // Rejected: star, DISTINCT, functions, aliases, qualified or schema names, more than one
    // table, GROUP BY, ORDER BY by position, literals, and anything that is not a SELECT.
    for (const char* nem :
         {"SELECT * FROM doksi", "SELECT DISTINCT tema FROM doksi", "SELECT count(*) FROM doksi",
          "SELECT tema AS t FROM doksi", "SELECT d.tema FROM doksi d", "SELECT tema FROM doksi, mozgas",
          "SELECT tema FROM doksi JOIN mozgas ON 1", "SELECT tema FROM doksi GROUP BY tema",
          "SELECT tema, doksi_id FROM doksi ORDER BY 2", "SELECT tema FROM doksi ORDER BY tema, 1 DESC",
          "SELECT 'x' FROM doksi", "SELECT tema FROM main.doksi", "UPDATE doksi SET tema = 1"})
        EXPECT_FALSE(EgyTablasOszlopok(nem).has_value()) << nem;
}

class SqlAblakTest : public ::testing::Test {
protected:
    // Two tipus rows give a result with a known order; the window is shown so visibility checks
    // mean something.
    void SetUp() override {
        data::Query q(tdb.db());
        q.setSql("INSERT INTO tipus (tipus_nev) VALUES ('egy'), ('kettő')");
        q.execute();
        w = std::make_unique<Tfrm_SQL>(tdb.db());
        w->show();
    }
    // Runs whatever the editor holds, just as the Futtat command does.
    void Futtat(const QString& sql) {
        w->Memo1->setText(sql);
        w->aFuttat->trigger();
    }
    // Returns the first column of the first row, as used by the count(*) checks.
    qint64 Szam(const QString& sql) {
        data::Query q(tdb.db());
        q.setSql(sql);
        q.open();
        return q.value(q.fieldNames().first()).toLongLong();
    }

    TempProgramFolders folders;
    TempDatabase tdb;
    ScriptedDialogs dialogs;
    std::unique_ptr<Tfrm_SQL> w;
};

TEST_F(SqlAblakTest, ShowsItsTextsCommandsAndMenus) {
    EXPECT_EQ(w->windowTitle(), "SQL lekérdezés");
    EXPECT_EQ(w->Pg1->tabText(0), "SQL");
    EXPECT_EQ(w->Pg1->tabText(1), "Eredmény");
    EXPECT_EQ(w->aFuttat->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(w->aExport->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    // Export stays disabled until a result is open, and the progress bar stays hidden until a
    // script runs.
    EXPECT_FALSE(w->aExport->isEnabled());
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    QStringList editor;
    for (QAction* a : w->PopupMenu1->actions())
        editor << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(editor, (QStringList{"Futtat", "-", "Új SQL file", "Megnyit", "Mentés"}));
    // The grid's popup menu holds only the export command.
    EXPECT_EQ(w->PopupMenu2->actions(), QList<QAction*>{w->aExport});
}

TEST_F(SqlAblakTest, ALowerCaseSelectOpensAReadOnlyResultWithNarrowColumnsNamedAsTheyAre) {
    // Leading spaces and lowercase still make this a result-opening SELECT; the header shows raw
    // field names, columns are 64 wide, and cells are read-only.
    Futtat("  select tipus, tipus_nev from tipus order by tipus_nev");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(w->Pg1->currentWidget(), w->tsEredmeny);
    EXPECT_TRUE(w->aExport->isEnabled());
    auto* m = w->DBGrid1->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "tipus_nev");
    EXPECT_EQ(w->Eredmeny().fieldDef("tipus_nev").displayLabel(), "tipus_nev");
    EXPECT_EQ(m->index(1, 1).data().toString(), "kettő");
    EXPECT_EQ(w->DBGrid1->columnWidth(0), 64);
    EXPECT_EQ(w->DBGrid1->columnWidth(1), 64);
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    // The next run closes the result first.
    Futtat("UPDATE tipus SET tipus_nev = 'három' WHERE tipus = 1;");
    EXPECT_FALSE(w->aExport->isEnabled());
}

TEST_F(SqlAblakTest, ABadSelectIsReportedWithTheEnginesText) {
    Futtat("SELECT nincs FROM tipus");
    const QStringList hibak = dialogs.texts(ui::UzenetFajta::Hiba);
    ASSERT_EQ(hibak.size(), 1);
    // The engine's message follows a fixed "SQL hiba:" line.
    EXPECT_TRUE(hibak[0].startsWith("SQL hiba:\r\n")) << hibak[0].toStdString();
    EXPECT_FALSE(w->aExport->isEnabled());
}

TEST_F(SqlAblakTest, AScriptRunsEveryStatementQuotesCommentsAndTheLastOneWithoutSemicolon) {
    // Each comment joins the statement after it, so this is three statements: the progress bar's
    // maximum and value are both 3, and it is hidden once done.
    Futtat("INSERT INTO tipus (tipus_nev) VALUES ('a;b');\n"
           "-- a comment; with a semicolon\n"
           "INSERT INTO tipus (tipus_nev) VALUES ('c'); /* x; y */\n"
           "UPDATE tipus SET tipus_nev = 'utolsó' WHERE tipus_nev = 'c'");
    EXPECT_EQ(dialogs.texts(), QStringList{"SQL futtatás kész."});
    EXPECT_EQ(Szam("SELECT count(*) FROM tipus WHERE tipus_nev = 'a;b'"), 1);
    EXPECT_EQ(Szam("SELECT count(*) FROM tipus WHERE tipus_nev = 'utolsó'"), 1);
    EXPECT_EQ(w->ProgressBar1->maximum(), 3);
    EXPECT_EQ(w->ProgressBar1->value(), 3);
    EXPECT_FALSE(w->ProgressBar1->isVisible());
}

TEST_F(SqlAblakTest, AFailingStatementStopsTheScriptAndKeepsWhatRanBefore) {
    // Statements already run are not undone. The script stops at the failing one, skips the third,
    // and shows no completion message.
    Futtat("INSERT INTO tipus (tipus_nev) VALUES ('első');\n"
           "INSERT INTO nincsilyen VALUES (1);\n"
           "INSERT INTO tipus (tipus_nev) VALUES ('harmadik');");
    const QStringList hibak = dialogs.texts(ui::UzenetFajta::Hiba);
    ASSERT_EQ(hibak.size(), 1);
    EXPECT_TRUE(hibak[0].startsWith("SQL hiba:\r\n")) << hibak[0].toStdString();
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Info).isEmpty());
    EXPECT_EQ(Szam("SELECT count(*) FROM tipus WHERE tipus_nev = 'első'"), 1);
    EXPECT_EQ(Szam("SELECT count(*) FROM tipus WHERE tipus_nev = 'harmadik'"), 0);
    EXPECT_TRUE(w->ProgressBar1->isVisible());
    // The bar stays visible, showing one finished statement.
    EXPECT_EQ(w->ProgressBar1->value(), 1);
}

TEST_F(SqlAblakTest, OnlyTheSelectionRunsAndACommentBeforeASelectMakesItAScript) {
    w->Memo1->setText(
        "INSERT INTO tipus (tipus_nev) VALUES ('x');\nINSERT INTO tipus (tipus_nev) VALUES ('y');");
    // Selects all of the second line, so only the 'y' insert runs.
    w->Memo1->setSelection(1, 0, 1, w->Memo1->text(1).size());
    w->aFuttat->trigger();
    EXPECT_EQ(Szam("SELECT count(*) FROM tipus WHERE tipus_nev = 'x'"), 0);
    EXPECT_EQ(Szam("SELECT count(*) FROM tipus WHERE tipus_nev = 'y'"), 1);
    // With a comment before it, this SELECT runs as a script: no result opens, only the completion
    // message appears.
    Futtat("-- list\nSELECT * FROM tipus");
    EXPECT_FALSE(w->aExport->isEnabled());
    EXPECT_EQ(dialogs.texts().last(), "SQL futtatás kész.");
}

TEST_F(SqlAblakTest, SavesAndOpensSqlFilesAndRemembersTheName) {
    const QString nev = UtvonalOsszefuz(AdatMappa, "proba");
    w->Memo1->setText("SELECT 'ő' FROM tipus;");
    // The save dialog returns a name without an extension, and .sql is appended.
    dialogs.files.push_back(nev);
    w->aMent->trigger();
    EXPECT_EQ(w->FajlNev(), nev + ".sql");
    QFile f(nev + ".sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is written as UTF-8 and read back unchanged.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "SELECT 'ő' FROM tipus;");
    w->aUj->trigger();
    EXPECT_TRUE(w->Memo1->text().isEmpty());
    // A new text clears the editor but keeps the remembered file name.
    EXPECT_EQ(w->FajlNev(), nev + ".sql"); // a new text keeps the name
    dialogs.files.push_back(nev + ".sql");
    w->aMegnyit->trigger();
    EXPECT_EQ(w->Memo1->text(), "SELECT 'ő' FROM tipus;");
}

TEST_F(SqlAblakTest, TheShortcutsWorkWhileTheEditorHasTheFocus) {
    QApplication::setActiveWindow(w.get());
    w->Memo1->setFocus();
    w->Memo1->setText("SELECT * FROM tipus");
    QTest::keyClick(w->Memo1, Qt::Key_F5);
    EXPECT_TRUE(w->aExport->isEnabled());
    // Ctrl+E opens the export window on the result, proposing the documents folder's name.
    QString cim, javaslat;
    // Closes the modal export window as soon as it opens, recording its title and proposed name.
    onNextModal([&](QWidget* m) {
        cim = m->windowTitle();
        if (auto* e = m->findChild<QLineEdit*>("Edit1")) javaslat = e->text();
        m->close();
    });
    QTest::keyClick(w->DBGrid1, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(cim, "Határolt szöveg export");
    EXPECT_TRUE(javaslat.endsWith("File001.csv")) << javaslat.toStdString();
    w->Pg1->setCurrentWidget(w->tsSQL);
    QApplication::setActiveWindow(w.get());
    w->Memo1->setFocus();
    // Ctrl+N clears the editor while it has focus.
    QTest::keyClick(w->Memo1, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(w->Memo1->text().isEmpty());
}

// 20 000 documents: chosen columns read through the paging query give what the engine gives.
TEST_F(SqlAblakTest, ChosenColumnsOfATableGiveTheSameRowsAsTheStatementItself) {
    // 20000 rows with tema values in an order different from doksi_id.
    data::Query g(tdb.db());
    g.setSql("INSERT INTO doksi (doksi_id, valtozat, tema, dat_be) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
             "SELECT printf('D%05d', i), i % 3, 'téma ' || (i * 7919 % 20000), "
             "date('2020-01-01', '+' || (i % 900) || ' days') FROM n");
    ASSERT_EQ(g.execute(), 20000);
    for (const char* sql : {"select doksi_id, TEMA, dat_be from doksi where valtozat = 1 order by tema desc",
                            "select tema, doksi_id from doksi order by 2"}) {
        SCOPED_TRACE(sql);
        Futtat(sql);
        data::Query vart(tdb.db());
        vart.setSql(sql);
        vart.open();
        const SqlEredmeny& e = w->Eredmeny();
        ASSERT_EQ(e.fieldNames(), vart.fieldNames());
        ASSERT_EQ(e.recordCount(), vart.recordCount());
        auto* m = w->DBGrid1->model();
        ASSERT_EQ(m->columnCount(), vart.fieldNames().size());
        for (int c = 0; c < m->columnCount(); ++c)
            EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), vart.fieldNames()[c]);
        int elteres = 0;
        for (int r = 0; r < vart.recordCount(); ++r)
            for (const QString& f : vart.fieldNames())
                elteres += e.valueAt(r, f) != vart.valueAt(r, f);
        EXPECT_EQ(elteres, 0);
    }
}

TEST(SzabadLekerdezes, NeedsTheAdministratorRight) {
    TempProgramFolders folders;
    TempDatabase tdb;
    ScriptedDialogs dialogs;
    // Without the administrator right, the only effect is the error message.
    Beall.Rendszergazda = false;
    SzabadLekerdezes(nullptr, tdb.db());
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba), QStringList{"Nincs jogosultság a művelethez."});
}

} // namespace
