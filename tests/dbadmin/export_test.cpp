// The export: delimited text byte by byte, the spreadsheets read back by real readers.
#include "data/query.h"
#include "data/table.h"
#include "dbadmin/exportalas.h"
#include "dbadmin/kodlap1250.h"
#include "dbadminteszt.h"
#include "support/testsupport.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace dbadmin;
using namespace dbadmin_teszt;
using testing_support::TempDatabase;
using testing_support::TempFolder;

namespace {

// Expected texts are written as Unicode and turned into bytes by the same encoder the export uses,
// so each check compares the file's raw bytes.
QByteArray cp1250(const QString& s) {
    return kodlap1250().kodol(s);
}

// Returns the marker "<nincs>" when the file cannot be opened, so a missing file fails the
// comparison visibly instead of matching an empty expectation.
QByteArray olvas(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<nincs>");
}

// Two documents with the values the rules are about.
class SzovegExportTest : public ::testing::Test {
protected:
    // Two rows, ordered by doksi_id so A1 always comes before B2. A1 fills every tested field and
    // has a CR LF inside its memo. B2 sets only its id and a tema that holds a double quote, the
    // default ';' separator and ő. This leaves B2's valtozat, dat_be and megjegyzes empty, which
    // is where the bare ";;" and the empty memo lines in the expectations come from.
    void SetUp() override {
        t = std::make_unique<data::Table>(tdb.db(), QStringLiteral("doksi"));
        t->setIndexFieldNames(QStringLiteral("doksi_id"));
        t->open();
        t->insert();
        t->setValue("doksi_id", "A1");
        t->setValue("tema", "alma");
        t->setValue("valtozat", 7);
        t->setValue("dat_be", QDate(2026, 3, 5));
        // The CR LF inside this memo is what the joining option has to turn into a single line.
        t->setValue("megjegyzes", QStringLiteral("első\r\nmásodik"));
        t->post();
        t->insert();
        t->setValue("doksi_id", "B2");
        // Neither the quote nor the semicolon in this value is escaped in any expected output; it
        // is written as it stands.
        t->setValue("tema", QStringLiteral("körte \"x\"; ő"));
        t->post();
        // Every case writes to this one path, and each export overwrites the previous file.
        fajl = dir.sub("ki.csv");
    }
    TempDatabase tdb;
    TempFolder dir;
    std::unique_ptr<data::Table> t;
    QString fajl;
};

// One case: a name for the failure trace, a lambda that changes default settings, and the whole
// expected file as Unicode text.
struct Eset {
    const char* nev;
    std::function<void(ExportBeallitas&)> beallit;
    QString vart;
};

// Each case starts from a default-constructed ExportBeallitas, so the cases' settings cannot leak
// into one another.
TEST_F(SzovegExportTest, WritesEveryOptionAsTheRulesSay) {
    const QStringList ketMezo = {"doksi_id", "tema"};
    const std::vector<Eset> esetek = {
        {"defaults", [&](ExportBeallitas& b) { b.mezok = ketMezo; },
         "ID;téma;\r\nA1;alma;\r\nB2;körte \"x\"; ő;\r\n"},
        {"double quote, value quote unchanged",
         [&](ExportBeallitas& b) {
             // Setting only the field list gives labels in the header, no quoting, ';' after every
             // value including the last, and CR LF line ends.
             b.mezok = ketMezo;
             // The quote wraps every header and value, but a quote already inside a value (B2's
             // "x") is left as it is.
             b.jelolo = "\"";
         },
         "\"ID\";\"téma\";\r\n\"A1\";\"alma\";\r\n\"B2\";\"körte \"x\"; ő\";\r\n"},
        {"apostrophe and comma",
         [&](ExportBeallitas& b) {
             b.mezok = ketMezo;
             // The quote and the separator can be changed together.
             b.jelolo = "'";
             b.hatarolo = ',';
         },
         "'ID','téma',\r\n'A1','alma',\r\n'B2','körte \"x\"; ő',\r\n"},
        {"no header: empty first line",
         [&](ExportBeallitas& b) {
             b.mezok = ketMezo;
             // The header line is not dropped: it is written as a bare CR LF.
             b.fejlecNelkul = true;
         },
         "\r\nA1;alma;\r\nB2;körte \"x\"; ő;\r\n"},
        {"field names, tab",
         [&](ExportBeallitas& b) {
             b.mezok = ketMezo;
             // Field names replace the display labels in the header ("doksi_id" instead of "ID").
             b.eredetiNevek = true;
             b.hatarolo = '\t';
         },
         "doksi_id\ttema\t\r\nA1\talma\t\r\nB2\tkörte \"x\"; ő\t\r\n"},
        {"no field", [](ExportBeallitas&) {}, "\r\n\r\n\r\n"},
        {"dates and numbers",
         [](ExportBeallitas& b) {
             // A date comes out as "2026. 03. 05.". B2 has neither value, so its line holds only
             // separators.
             b.mezok = {"valtozat", "dat_be"};
         },
         "változat;beérkezés;\r\n7;2026. 03. 05.;\r\n;;\r\n"},
        {"memo without the option", [](ExportBeallitas& b) { b.mezok = {"megjegyzes"}; },
         "megjegyzés;\r\nBLOB;\r\nBLOB;\r\n"},
        {"memo joined, comma",
         [](ExportBeallitas& b) {
             // Without tobbsoros the same memo is written as the literal "BLOB". With it, the CR
             // LF becomes '|', and the empty memo of B2 yields just the separator.
             b.mezok = {"megjegyzes"};
             b.tobbsoros = true;
             b.hatarolo = ',';
         },
         "megjegyzés,\r\nelső|második,\r\n,\r\n"},
        {"memo joined, pipe separator: joining pipes become commas",
         [](ExportBeallitas& b) {
             // When '|' is itself the separator, the joining character switches to ',' so a joined
             // memo does not split into extra columns.
             b.mezok = {"megjegyzes"};
             b.tobbsoros = true;
             b.hatarolo = '|';
         },
         "megjegyzés|\r\nelső,második|\r\n|\r\n"},
    };
    for (const Eset& e : esetek) {
        SCOPED_TRACE(e.nev);
        ExportBeallitas b;
        e.beallit(b);
        const ExportEredmeny r = SzovegExport(*t, b, fajl);
        EXPECT_EQ(olvas(fajl), cp1250(e.vart));
        // sorok counts data rows only: it is 2 even in the no-field case, where the file is three
        // bare CR LFs.
        EXPECT_EQ(r.sorok, 2);
        // No character in these values falls outside the code page.
        EXPECT_EQ(r.csereltKarakterek, 0);
        EXPECT_FALSE(r.megallitva);
        EXPECT_TRUE(t->eof()); // left after the last row
    }
}

TEST_F(SzovegExportTest, CharactersOutsideTheCodePageBecomeQuestionMarksAndAreCounted) {
    // The first row in id order is A1, so A1's tema is replaced with characters both inside and
    // outside the code page.
    t->first();
    t->edit();
    t->setValue("tema", QStringLiteral("日本 😀 € őű"));
    t->post();
    ExportBeallitas b;
    b.mezok = {"tema"};
    const ExportEredmeny r = SzovegExport(*t, b, fajl);
    EXPECT_EQ(olvas(fajl), QByteArray("t\xe9ma;\r\n?? ? \x80 \xf5\xfb;\r\nk\xf6rte \"x\"; \xf5;\r\n"));
    // The two CJK characters and the emoji each become one '?' in the file; the emoji counts once
    // even though it is two UTF-16 units. That gives 3. €, ő and ű encode normally.
    EXPECT_EQ(r.csereltKarakterek, 3);
}

TEST_F(SzovegExportTest, AFileThatCannotBeCreatedIsAnErrorAndNothingIsLeftBehind) {
    ExportBeallitas b;
    b.mezok = {"tema"};
    // Missing parent folders are not created; the export throws DbError.
    EXPECT_THROW(SzovegExport(*t, b, dir.sub("nincs/ilyen/ki.csv")), data::DbError);
    // A failed export leaves no empty or partial file at that path.
    EXPECT_FALSE(QFile::exists(dir.sub("nincs/ilyen/ki.csv")));
}

// 20 000 generated documents against a line-by-line answer; a stop keeps what was done.
TEST(SzovegExportNagy, MatchesABruteForceWalkAndAStopKeepsTheHeaderAndTheRowsDone) {
    TempDatabase tdb;
    TempFolder dir;
    data::Query q(tdb.db());
    // Every 11th row gets ' Ωő' appended to tema, and every 3rd gets a memo with a CR LF and a
    // ';'. The 7919 multiplier scatters tema values, so tema order differs from id order.
    q.setSql(QStringLiteral("INSERT INTO doksi (doksi_id, valtozat, tema, dat_be, megjegyzes, bent) "
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                            "SELECT printf('D%05d', i), i % 7, 'téma ' || (i * 7919 % 20000) || CASE WHEN i "
                            "% 11 = 0 THEN ' Ωő' END, "
                            "date('2020-01-01', '+' || (i % 900) || ' days'), "
                            "CASE WHEN i % 3 = 0 THEN 'sor1' || char(13, 10) || 'sor;2' END, 'I' FROM n"));
    // execute() returns the number of inserted rows.
    ASSERT_EQ(q.execute(), 20000);
    data::Table t(tdb.db(), QStringLiteral("doksi"));
    // Ordering by tema makes the export follow an order different from insertion order, and the
    // expected lines follow the same order.
    t.setIndexFieldNames(QStringLiteral("tema"));
    t.open();
    ASSERT_EQ(t.recordCount(), 20000);

    ExportBeallitas b;
    b.mezok = {"doksi_id", "valtozat", "tema", "dat_be", "megjegyzes"};
    b.tobbsoros = true;
    QString vart = QStringLiteral("ID;változat;téma;beérkezés;megjegyzés;\r\n");
    QStringList sorok;
    // The brute-force answer reads each row by index, formats it with ErtekSzoveg, and joins the
    // memo by hand: CR LF to '|', then its ';' to ','.
    for (int i = 0; i < t.recordCount(); ++i) {
        QString sor;
        for (const QString& m : b.mezok) {
            QString v = ErtekSzoveg(t.valueAt(i, m));
            if (m == "megjegyzes") v = v.replace("\r\n", "|").replace(';', ',');
            sor += v + ';';
        }
        sorok << sor + "\r\n";
    }
    const QString fajl = dir.sub("nagy.csv");
    QVector<qint64> hivasok;
    // The callback records each progress value and returns true to keep going.
    const ExportEredmeny r = SzovegExport(t, b, fajl, [&](qint64 kesz) {
        hivasok << kesz;
        return true;
    });
    EXPECT_EQ(r.sorok, 20000);
    const QByteArray egesz = olvas(fajl);
    EXPECT_EQ(egesz, cp1250(vart + sorok.join(QString())));
    // Only Ω is counted: ő is written elsewhere in this file without replacement. 20000 / 11 rows
    // carry one Ω each, i.e. 1818.
    EXPECT_EQ(r.csereltKarakterek, 20000 / 11);
    // Over 20000 rows the callback must be called at least 20 times.
    ASSERT_GE(hivasok.size(), 20);
    // The table's rows read straight from the file give what the plain cursor walk gives.
    Tovabbito kurzor(t);
    // The cursor wrapper over the same table must yield identical bytes and the same replacement
    // count, and must finish at eof.
    const ExportEredmeny k = SzovegExport(kurzor, b, fajl);
    EXPECT_EQ(olvas(fajl), egesz);
    EXPECT_EQ(k.csereltKarakterek, r.csereltKarakterek);
    EXPECT_TRUE(kurzor.eof());
    // Progress values never go backwards.
    EXPECT_TRUE(std::is_sorted(hivasok.begin(), hivasok.end()));

    // The callback starts refusing once kesz reaches 5000; the export notices at its next progress
    // call.
    const ExportEredmeny s = SzovegExport(t, b, fajl, [](qint64 kesz) { return kesz < 5000; });
    EXPECT_TRUE(s.megallitva);
    EXPECT_EQ(s.sorok, 5120);      // the first progress call at or past 5000
    EXPECT_EQ(t.position(), 5120); // on the row after the last one written
    // The file keeps the header and exactly the rows written before the stop, with no partial
    // line.
    EXPECT_EQ(olvas(fajl), cp1250(vart + sorok.mid(0, 5120).join(QString())));
}

// Only the last extension counts, in any letter case. "a.xls.csv" and "a.xls/b" are not
// spreadsheets, nor is a bare "xls". XlsxNev accepts only .xlsx.
TEST(TablazatNev, ExtensionsDecideTheFormat) {
    EXPECT_TRUE(TablazatNev("a.xls"));
    EXPECT_TRUE(TablazatNev("/x/A.XLS"));
    EXPECT_TRUE(TablazatNev("a.xlsx"));
    EXPECT_TRUE(XlsxNev("a.XLSX"));
    EXPECT_FALSE(XlsxNev("a.xls"));
    for (const char* n : {"a.csv", "a.txt", "a", "xls", "a.xls.csv", "a.xls/b"})
        EXPECT_FALSE(TablazatNev(n)) << n;
}

// Cells of every kind, in memory.
KitaltKurzor Cellak(int sorok = 4) {
    using data::FieldType;
    QVector<data::FieldDef> mezok = {
        {"n", FieldType::Integer, 0, "szám"},   {"valos", FieldType::Text, 0, {}},
        {"logikai", FieldType::Text, 0, {}},    {"szoveg", FieldType::Text, 400, "szöveg"},
        {"datum", FieldType::Date, 0, "dátum"}, {"memo", FieldType::Memo, 0, {}}};
    // Row 0 holds a value in every column. Later rows are mostly null, and row 3 is null in every
    // column.
    return KitaltKurzor(mezok, sorok, [](int r, int c) -> QVariant {
        // The integer column cycles 42, 70000, -5, null, so with four rows row 3 ends up entirely
        // empty.
        static const QVariant n[] = {qint64(42), qint64(70000), qint64(-5), QVariant()};
        switch (c) {
        case 0:
            return n[r % 4];
        case 1:
            return r == 0 ? QVariant(3.25) : QVariant();
        case 2:
            return r == 0 ? QVariant(true) : r == 1 ? QVariant(false) : QVariant();
        case 3:
            // Row 0's 300-character text is the one cut in a BIFF2 file (vagottSzovegek 1). Row
            // 1's 日 is the one replaced character there (csereltKarakterek 1). In .xlsx both stay
            // whole.
            return r == 0 ? QVariant(QString(300, QChar(u'ő'))) : r == 1 ? QVariant("€ 日") : QVariant();
        case 4:
            return r == 0 ? QVariant(QDate(2026, 12, 12)) : QVariant();
        default:
            return r == 0 ? QVariant(QStringLiteral("a\nb")) : QVariant();
        }
    });
}

// Prints the row and column counts, each cell as [xlrd type, value], whether each header cell is
// bold, and whether the first data cell is bold, all as one JSON object.
const char* kXlrd = R"(
import sys, json, xlrd
b = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = b.sheet_by_index(0)
out = {"rows": s.nrows, "cols": s.ncols, "cells": [], "bold": []}
for r in range(s.nrows):
    out["cells"].append([[s.cell(r, c).ctype, s.cell(r, c).value] for c in range(s.ncols)])
for c in range(s.ncols):
    xf = b.xf_list[s.cell_xf_index(0, c)]
    out["bold"].append(b.font_list[xf.font_index].bold)
out["bold_data"] = b.font_list[b.xf_list[s.cell_xf_index(1, 0)].font_index].bold
print(json.dumps(out))
)";

// Dates are turned into "date:YYYY-MM-DD" strings so they survive JSON; everything else is printed
// as read.
const char* kOpenpyxl = R"(
import sys, json, datetime, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
def v(x):
    if isinstance(x, datetime.datetime): return "date:" + x.strftime("%Y-%m-%d")
    return x
out = {"rows": ws.max_row, "cols": ws.max_column,
       "cells": [[v(c.value) for c in row] for row in ws.iter_rows()],
       "bold": [bool(c.font.b) for c in ws[1]], "bold_data": bool(ws.cell(2, 1).font.b)}
print(json.dumps(out))
)";

// When PythonFuttat reports a non-empty hiany, only a "skip" entry carrying it is returned, and
// every caller turns that into GTEST_SKIP. Otherwise the script must exit with 0, and its output
// is parsed as JSON.
QJsonObject Olvaso(const char* modul, const char* script, const QString& fajl) {
    const Python p = PythonFuttat(modul, script, {fajl});
    if (!p.hiany.isEmpty()) return {{"skip", p.hiany}};
    EXPECT_EQ(p.kod, 0) << p.kimenet.toStdString();
    return QJsonDocument::fromJson(p.kimenet.toUtf8()).object();
}

TEST(TablazatExport, Biff2IsReadBackByXlrdWithCellsByKind) {
    TempFolder dir;
    KitaltKurzor c = Cellak();
    // The cursor is parked on row 2 so the test can check that the export puts it back there.
    c.moveTo(2);
    const QString fajl = dir.sub("ki.xls");
    const ExportEredmeny r = TablazatExport(c, {"n", "valos", "logikai", "szoveg", "datum", "memo"}, fajl);
    EXPECT_EQ(c.position(), 2); // the current row stays
    EXPECT_EQ(r.sorok, 4);
    EXPECT_EQ(r.vagottSzovegek, 1);
    EXPECT_EQ(r.csereltKarakterek, 1);
    const QJsonObject o = Olvaso("xlrd", kXlrd, fajl);
    if (o.contains("skip")) GTEST_SKIP() << o["skip"].toString().toStdString();
    EXPECT_EQ(o["rows"].toInt(), 5);
    EXPECT_EQ(o["cols"].toInt(), 6);
    const QJsonArray cells = o["cells"].toArray();
    const auto cell = [&](int r, int c) { return cells.at(r).toArray().at(c).toArray(); };
    const QStringList cimek = {"szám", "valos", "logikai", "szöveg", "dátum", "memo"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cell(0, i)[1].toString(), cimek[i]);
        EXPECT_TRUE(o["bold"].toArray()[i].toInt()) << i;
    }
    EXPECT_FALSE(o["bold_data"].toInt());
    // xlrd kinds: 1 text, 2 number, 4 boolean, 6 blank.
    EXPECT_EQ(cell(1, 0), (QJsonArray{2, 42.0}));
    EXPECT_EQ(cell(2, 0), (QJsonArray{2, 70000.0})); // too big for the integer cell
    EXPECT_EQ(cell(3, 0), (QJsonArray{2, -5.0}));
    EXPECT_EQ(cell(4, 0)[0].toInt(), 6);
    EXPECT_EQ(cell(1, 1), (QJsonArray{2, 3.25}));
    EXPECT_EQ(cell(1, 2), (QJsonArray{4, 1}));
    EXPECT_EQ(cell(2, 2), (QJsonArray{4, 0}));
    // The 300-character text is cut to 255 characters.
    EXPECT_EQ(cell(1, 3), (QJsonArray{1, QString(255, QChar(u'ő'))}));
    // 日 is replaced by '?' while € is kept.
    EXPECT_EQ(cell(2, 3), (QJsonArray{1, QStringLiteral("€ ?")}));
    EXPECT_EQ(cell(3, 3)[0].toInt(), 6);
    // In this format a date is stored as text in the display form, not as a date cell.
    EXPECT_EQ(cell(1, 4), (QJsonArray{1, "2026. 12. 12."}));
    EXPECT_EQ(cell(1, 5), (QJsonArray{1, "a\nb"}));
}

TEST(TablazatExport, XlsxIsReadBackByOpenpyxlWithRealDatesAndWholeTexts) {
    TempFolder dir;
    KitaltKurzor c = Cellak();
    const QString fajl = dir.sub("ki.xlsx");
    const ExportEredmeny r = TablazatExport(c, {"n", "valos", "logikai", "szoveg", "datum", "memo"}, fajl);
    EXPECT_EQ(r.vagottSzovegek, 0);
    EXPECT_EQ(r.csereltKarakterek, 0);
    // Writing the workbook leaves no hidden leftover file matching this filter in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".velmora").isEmpty());
    const QJsonObject o = Olvaso("openpyxl", kOpenpyxl, fajl);
    if (o.contains("skip")) GTEST_SKIP() << o["skip"].toString().toStdString();
    EXPECT_EQ(o["rows"].toInt(), 4); // a workbook keeps no cells for an all-empty last row
    const QJsonArray cells = o["cells"].toArray();
    const auto cell = [&](int r, int c) { return cells.at(r).toArray().at(c); };
    EXPECT_EQ(cell(0, 3).toString(), "szöveg");
    for (const auto& b : o["bold"].toArray())
        EXPECT_TRUE(b.toBool());
    EXPECT_FALSE(o["bold_data"].toBool());
    EXPECT_EQ(cell(1, 0).toInt(), 42);
    // In the workbook, 70000 is stored as a plain integer.
    EXPECT_EQ(cell(2, 0).toInt(), 70000);
    EXPECT_EQ(cell(1, 1).toDouble(), 3.25);
    EXPECT_EQ(cell(1, 2), QJsonValue(true));
    EXPECT_EQ(cell(1, 3).toString(), QString(300, QChar(u'ő')));
    EXPECT_EQ(cell(2, 3).toString(), "€ 日");
    EXPECT_TRUE(cell(3, 3).isNull());
    // The workbook stores a real date, which openpyxl returns as a datetime.
    EXPECT_EQ(cell(1, 4).toString(), "date:2026-12-12");
    EXPECT_EQ(cell(1, 5).toString(), "a\nb");
}

TEST(TablazatExport, ABiff2SheetRefusesMoreRowsThanItHoldsAndNamesXlsx) {
    TempFolder dir;
    // 70000 rows are more than a BIFF2 sheet takes, so the export must refuse before writing.
    KitaltKurzor c = Cellak(70000);
    try {
        TablazatExport(c, {"n"}, dir.sub("nagy.xls"));
        // Reaching this line means no exception was thrown, which fails the test.
        FAIL() << "no error";
    } catch (const data::DbError& e) {
        EXPECT_TRUE(e.message().contains(".xlsx")) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.sub("nagy.xls")));
    // The same list goes whole into a workbook.
    EXPECT_EQ(TablazatExport(c, {"n"}, dir.sub("nagy.xlsx")).sorok, 70000);
}

} // namespace
