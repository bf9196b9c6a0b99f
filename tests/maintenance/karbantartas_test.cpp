#include "seged.h"

#include "data/folderlock.h"
#include "data/hungarian.h"
#include "data/rebuild.h"
#include "data/table.h"
#include "data/textindex.h"
#include "maintenance/parancssor.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>
#include <algorithm>

using namespace upd;
using testing_support::TempFolder;

namespace {

// name -> creating SQL of every index, trigger and view of the file.
QMap<QString, QString> objektumok(data::Database& db) {
    QMap<QString, QString> out;
    const QStringList nevek = dbtest::column(
        db, "SELECT name FROM sqlite_master WHERE type IN ('index', 'trigger', 'view') AND sql "
            "IS NOT NULL ORDER BY name");
    for (const QString& n : nevek)
        out[n] =
            dbtest::scalar(db, "SELECT sql FROM sqlite_master WHERE name = " + dbtest::lit(n)).toString();
    return out;
}

// What a brand-new database holds: the schema's indexes and ours, with their options.
QMap<QString, QString> ujAdatbazisObjektumai() {
    TempFolder dir;
    data::Database::create(dir.path());
    data::Database db;
    db.open(dir.path());
    return objektumok(db);
}

QStringList tablaFajlok() {
    QStringList out;
    for (const auto& t : data::schema())
        out << QStringLiteral("Index készítés: ") + t.name + QStringLiteral(".DB");
    std::sort(out.begin(), out.end());
    return out;
}

void fajl(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("régi");
}

} // namespace

// The rebuild on a database in use, with and without a trailing separator, leaves the file with
// exactly the indexes a new database has, checks it and compacts it; the leftover index files of
// the older format go, the older row files stay.
TEST(Karbantartas, EveryTableRebuiltCheckedAndCompacted) {
    const QMap<QString, QString> vart = ujAdatbazisObjektumai();
    for (const QString& vege : {QString(), QStringLiteral("/")}) {
        SCOPED_TRACE(vege.toStdString());
        TempFolder dir;
        data::Database::create(dir.path(), QStringLiteral("Teszt Kft."));
        {
            data::Database db;
            db.open(dir.path());
            mintaSorok(db);
            // Stale and missing indexes: one built by other rules, one gone.
            dbtest::run(db, "DROP INDEX doksi_idx_tema; CREATE INDEX doksi_idx_tema ON doksi (kulcsszavak)");
            dbtest::run(db, "DROP INDEX velmora_doksi_bent");
            dbtest::run(db,
                        "CREATE TABLE szemet (x TEXT); INSERT INTO szemet SELECT hex(randomblob(4000)) FROM "
                        "doksi; DROP TABLE szemet");
        }
        const QDir d(dir.path());
        for (const char* n : {"alkalmazott.PX", "alkalmazott.XG0", "alkalmazott.YG0", "doksi.XG7",
                              "doksi.YG7", "doksi.DB", "tulajdonos.PX", "ugyfel.YG0"})
            fajl(d.filePath(n));
        const qint64 elotte = QFileInfo(dbFajl(dir.path())).size();

        Felvevo k;
        EXPECT_TRUE(karbantartas::Karbantartas(dir.path() + vege, k));
        EXPECT_EQ(k.hibak, QStringList());
        EXPECT_EQ(k.altalanos, QStringList());
        EXPECT_EQ(k.tablaLepesek(), tablaFajlok());
        EXPECT_EQ(k.naplok, QStringList{"Integritás: ok"});
        EXPECT_EQ(k.ertek, 0);
        EXPECT_EQ(k.allapotok.last(), QString());
        EXPECT_EQ(d.entryList(QDir::Files | QDir::Hidden),
                  QStringList({data::FolderLock::kFileName, "doksi.DB", "velmora.db"}));
        EXPECT_LT(QFileInfo(dbFajl(dir.path())).size(), elotte);

        data::Database db;
        db.open(dir.path());
        EXPECT_EQ(objektumok(db), vart);
        EXPECT_EQ(dbtest::count(db, "SELECT count(*) FROM doksi"), 3);
        EXPECT_EQ(dbtest::scalar(db, "PRAGMA integrity_check").toString(), "ok");
    }
}

// Another program has the database open: nothing is touched, the message names the file.
TEST(Karbantartas, RefusesWhileAnotherProgramHasTheDatabaseOpen) {
    TempFolder dir;
    data::Database::create(dir.path());
    fajl(QDir(dir.path()).filePath("megj.PX"));
    const QByteArray elotte = tartalom(dbFajl(dir.path()));
    const QString uzenet =
        "A következő file nem törölhető, valószínüleg használatban van:\r\n" + dbFajl(dir.path());

    {
        // Open and idle, as the registry is between two commands.
        data::Database masik;
        masik.open(dir.path());
        Felvevo k;
        EXPECT_FALSE(karbantartas::Karbantartas(dir.path(), k));
        EXPECT_EQ(k.hibak, QStringList{uzenet});
        EXPECT_EQ(k.tablaLepesek(), QStringList());
    }
    {
        // A tool that knows nothing of the lock file, in the middle of a read.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(dbFajl(dir.path()).toUtf8().constData(), &h), SQLITE_OK);
        dbtest::run(h, "BEGIN; SELECT count(*) FROM doksi");
        Felvevo k;
        EXPECT_FALSE(karbantartas::Karbantartas(dir.path(), k));
        EXPECT_EQ(k.hibak, QStringList{uzenet});
        EXPECT_EQ(k.tablaLepesek(), QStringList());
        sqlite3_close(h);
    }
    EXPECT_EQ(tartalom(dbFajl(dir.path())), elotte);
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath("megj.PX")));

    // Once it is closed the rebuild runs.
    Felvevo k;
    EXPECT_TRUE(karbantartas::Karbantartas(dir.path(), k));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("megj.PX")));
}

TEST(Karbantartas, AFolderOrDatabaseThatIsNotThere) {
    TempFolder dir;
    Felvevo k;
    EXPECT_FALSE(karbantartas::Karbantartas(dir.sub("nincs"), k));
    EXPECT_FALSE(karbantartas::Verziovaltas(dir.sub("nincs"), k));
    EXPECT_EQ(k.hibak, QStringList({"Nem létező adatbázis mappa.", "Nem létező adatbázis mappa."}));

    Felvevo ures;
    EXPECT_FALSE(karbantartas::Karbantartas(dir.path(), ures));
    EXPECT_EQ(ures.altalanos.size(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList()); // no lock file left behind
}

// A leftover index file that cannot be deleted: that table is skipped (its later files stay),
// the others are rebuilt.
TEST(Karbantartas, ALeftoverFileThatCannotBeDeletedSkipsItsTable) {
    TempFolder dir;
    data::Database::create(dir.path());
    const QDir d(dir.path());
    ASSERT_TRUE(d.mkpath("osztaly.XG0")); // a folder under the name: no file removal takes it
    fajl(d.filePath("osztaly.YG0"));
    Felvevo k;
    EXPECT_FALSE(karbantartas::Karbantartas(dir.path(), k));
    EXPECT_EQ(k.hibak, QStringList{"A következő file nem törölhető, valószínüleg használatban van:\r\n" +
                                   dir.path() + "/osztaly.XG0"});
    EXPECT_EQ(k.tablaLepesek().size(), int(data::schema().size()));
    EXPECT_TRUE(QFileInfo::exists(d.filePath("osztaly.YG0")));
    EXPECT_EQ(k.naplok, QStringList{"Integritás: ok"});
}

// An index written in another order than the collation's (another program's collation under the
// same name) is found by the check and mended by the rebuild.
TEST(Karbantartas, AnIndexOutOfOrderIsFoundAndRepaired) {
    TempFolder dir;
    data::Database::create(dir.path());
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(dbFajl(dir.path()).toUtf8().constData(), &h), SQLITE_OK);
        // Reverse byte order: a stand-in for a wrong "HU".
        sqlite3_create_collation(h, "HU", SQLITE_UTF8, nullptr,
                                 [](void*, int na, const void* a, int nb, const void* b) {
                                     const int r = memcmp(a, b, size_t(std::min(na, nb)));
                                     return r != 0 ? -r : nb - na;
                                 });
        // One index made by an administrator with SQL, which the rebuild does not know.
        dbtest::run(h, "CREATE INDEX kulso_nev ON alkalmazott (alkalmazott_nev COLLATE HU DESC)");
        QStringList sorok;
        for (const char* n : {"Zsófia", "Csaba", "Ádám", "cukor", "Éva", "Ödön", "Gyula", "Géza", "anna"})
            sorok << "(" + dbtest::lit(QString::fromUtf8(n)) + ")";
        dbtest::run(h, "INSERT INTO alkalmazott (alkalmazott_nev) VALUES " + sorok.join(','));
        sqlite3_close(h);
    }
    {
        data::Database db;
        db.open(dir.path());
        const QStringList hibak = data::integrityCheck(db);
        ASSERT_NE(hibak, QStringList{"ok"});
        for (const char* ix : {"alkalmazott_idx_alkalmazott_nev", "kulso_nev"})
            EXPECT_TRUE(nevLista(hibak).contains(ix)) << ix << ": " << nevLista(hibak).toStdString();
    }
    Felvevo k;
    EXPECT_TRUE(karbantartas::Karbantartas(dir.path(), k));
    EXPECT_EQ(k.naplok, QStringList{"Integritás: ok"});

    data::Database db;
    db.open(dir.path());
    EXPECT_EQ(data::integrityCheck(db), QStringList{"ok"});
    QStringList nevek = dbtest::column(db, "SELECT alkalmazott_nev FROM alkalmazott");
    std::sort(nevek.begin(), nevek.end(),
              [](const QString& a, const QString& b) { return data::compareHu(a, b) < 0; });
    EXPECT_EQ(dbtest::column(
                  db, "SELECT alkalmazott_nev FROM alkalmazott INDEXED BY alkalmazott_idx_alkalmazott_nev "
                      "ORDER BY alkalmazott_nev COLLATE HU"),
              nevek);
}

// Objects of our own beside indexes: triggers are made again, a full-text table keeps its rows
// (a contentless one cannot be filled from itself) and a missing one is made.
TEST(IndexRebuild, TriggersAndFullTextTablesOfOurOwn) {
    testing_support::TempDatabase t;
    data::Database& db = t.db();
    mintaSorok(db);
    const QStringList sajat = {
        "CREATE INDEX IF NOT EXISTS velmora_teszt_tema ON doksi (tema COLLATE HU DESC)",
        "CREATE VIRTUAL TABLE IF NOT EXISTS velmora_teszt_fts USING fts5(tema, content='', "
        "tokenize='trigram')",
        "CREATE TRIGGER IF NOT EXISTS velmora_teszt_ai AFTER INSERT ON doksi BEGIN INSERT INTO "
        "velmora_teszt_fts(rowid, tema) VALUES (new.doksi, upper(new.tema)); END",
        "CREATE VIRTUAL TABLE IF NOT EXISTS \"velmora_teszt_uj\" USING fts5(tema, content='doksi', "
        "content_rowid='doksi')",
        "INSERT INTO velmora_teszt_uj(velmora_teszt_uj) VALUES ('rebuild')",
    };
    dbtest::run(db, sajat[0] + ";" + sajat[1] + ";" + sajat[2]);
    dbtest::run(db, "INSERT INTO velmora_teszt_fts(rowid, tema) SELECT doksi, upper(tema) FROM doksi");
    dbtest::run(db,
                "DROP TRIGGER velmora_teszt_ai; CREATE TRIGGER velmora_teszt_ai AFTER INSERT ON doksi BEGIN "
                "SELECT 1; END");

    data::rebuildIndexes(db, "doksi", data::indexStatements(*data::findTable("doksi")) + sajat);

    const auto talalat = [&](const QString& fts, const QString& minta) {
        return dbtest::column(db, "SELECT rowid FROM " + fts + " WHERE " + fts + " MATCH " +
                                      dbtest::lit(minta) + " ORDER BY rowid");
    };
    EXPECT_EQ(talalat("velmora_teszt_fts", QString::fromUtf8("\"ÁSODI\"")), QStringList{"2"});
    EXPECT_EQ(talalat("velmora_teszt_uj", QString::fromUtf8("Árva")), QStringList{"3"});
    dbtest::run(db,
                QString::fromUtf8("INSERT INTO doksi (doksi, doksi_id, tema) VALUES (4, 'A-4', 'Negyedik')"));
    EXPECT_EQ(talalat("velmora_teszt_fts", "\"EDIK\""),
              QStringList{"4"}); // the trigger of the list, not the stale one
    EXPECT_EQ(
        dbtest::scalar(db, "SELECT sql FROM sqlite_master WHERE name = 'velmora_teszt_tema'").toString(),
        QString(sajat[0]).replace("IF NOT EXISTS ", ""));
    EXPECT_EQ(data::integrityCheck(db), QStringList{"ok"});

    // A failure leaves the table's indexes as they were.
    EXPECT_THROW(data::rebuildIndexes(db, "doksi",
                                      data::indexStatements(*data::findTable("doksi")) +
                                          QStringList{"CREATE INDEX velmora_rossz ON doksi (nincs)"}),
                 data::DbError);
    EXPECT_EQ(dbtest::count(db, "SELECT count(*) FROM sqlite_master WHERE name = 'velmora_teszt_tema'"), 1);
}

TEST(IndexRebuild, ReadsWhatEachStatementMakes) {
    struct Eset {
        const char* sql;
        const char* kind;
        const char* name;
        bool virt;
    };
    const Eset esetek[] = {
        {"CREATE INDEX a ON t (x)", "index", "a", false},
        {"create unique index if not exists \"b c\" on t (x)", "index", "b c", false},
        {"CREATE TEMP TRIGGER main.[tr] AFTER INSERT ON t BEGIN SELECT 1; END", "trigger", "tr", false},
        {"CREATE VIRTUAL TABLE IF NOT EXISTS `f\"\"` USING fts5(x)", "table", "f\"\"", true},
        {"CREATE VIEW v AS SELECT 1", "view", "v", false},
    };
    for (const Eset& e : esetek) {
        const auto o = data::objectsOf({QString::fromUtf8(e.sql), "INSERT INTO x VALUES (1)"});
        ASSERT_EQ(o.size(), 1) << e.sql;
        EXPECT_EQ(o[0].kind, e.kind) << e.sql;
        EXPECT_EQ(o[0].name, QString::fromUtf8(e.name)) << e.sql;
        EXPECT_EQ(o[0].virtualTable, e.virt) << e.sql;
        EXPECT_EQ(o[0].statements.size(), 2) << e.sql;
    }
    EXPECT_THROW(data::objectsOf({"INSERT INTO x VALUES (1)"}), data::DbError);
}

// An older database: the upgrade adds the name copies and fills them (empty where the master row
// is gone), a second upgrade runs nothing, and afterwards the registry opens it and sorts by every
// column of the document table.
TEST(Verziovaltas, FillsTheNameCopiesOnceThenTheRegistryOpensIt) {
    TempFolder dir;
    regiAdatbazis(dir.path());

    {
        // Without the upgrade the document table cannot get its indexes; the others can.
        Felvevo k;
        EXPECT_FALSE(karbantartas::Karbantartas(dir.path(), k));
        ASSERT_EQ(k.hibak.size(), 1);
        EXPECT_TRUE(k.hibak[0].startsWith("Ismeretlen hiba: doksi.DB\r\n")) << k.hibak[0].toStdString();
    }

    Felvevo k;
    EXPECT_TRUE(karbantartas::Verziovaltas(dir.path() + "/", k));
    EXPECT_EQ(k.max, 7);
    EXPECT_EQ(k.ertek, 0);
    EXPECT_EQ(k.allapotok.mid(0, 2), QStringList({"Táblák létrehozása", "Mezők ellenőrzése"}));
    EXPECT_EQ(k.naplok.size(), 12);
    EXPECT_TRUE(k.naplok[0].startsWith("ALTER TABLE doksi ADD tarolo_nev CHAR(50)"));
    EXPECT_TRUE(k.naplok.filter("hiba").isEmpty()) << nevLista(k.naplok).toStdString();
    EXPECT_TRUE(karbantartas::Karbantartas(dir.path(), k));
    EXPECT_EQ(k.hibak, QStringList());

    {
        data::Database db;
        db.open(dir.path());
        EXPECT_EQ(
            dbtest::column(
                db, "SELECT ifnull(tarolo_nev, '') || '|' || ifnull(alkalmazott_nev, '') || '|' || "
                    "ifnull(osztaly_nev, '') || '|' || ifnull(ugyfel_nev, '') || '|' || "
                    "ifnull(tipus_nev, '') || '|' || ifnull(terulet_nev, '') FROM doksi ORDER BY doksi"),
            QStringList({QString::fromUtf8("Szekrény|Zsótér Ödön|Pénzügy|Gyula és Társa Bt.|Szerződés|Észak"),
                         QString::fromUtf8("Pince|Csonka Ágnes|Pénzügy|Gyula és Társa Bt.|Szerződés|Észak"),
                         "|||||"}));
        EXPECT_TRUE(db.hasOurLayout(*data::findTable("doksi")));
        EXPECT_EQ(dbtest::count(db, "PRAGMA user_version"), data::kSchemaVersion);
        EXPECT_EQ(objektumok(db), ujAdatbazisObjektumai());
        // The search's full-text index is whole: made and filled by the rebuild.
        EXPECT_TRUE(data::keresoIndexKesz(db));
        EXPECT_EQ(dbtest::count(db, "SELECT count(*) FROM velmora_doksi_kereso"), 3);
        EXPECT_EQ(dbtest::count(db, "SELECT count(*) FROM velmora_doksi_kereso WHERE velmora_doksi_kereso "
                                    "MATCH '\"GYULA\"'"),
                  0); // only the five searched fields are indexed, not the name copies
        // The width rule holds on the added columns too.
        EXPECT_NE(sqlite3_exec(db.handle(), "UPDATE doksi SET tarolo_nev = printf('%051d', 0)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);

        // Every order the document list offers: the key and each indexed column.
        data::Table t(db, "doksi.DB");
        QStringList rendek{"doksi"};
        for (const auto& ix : data::findTable("doksi")->indexes)
            rendek << ix.field;
        for (const QString& f : rendek) {
            t.close();
            t.setIndexFieldNames(f);
            ASSERT_NO_THROW(t.open()) << f.toStdString();
            EXPECT_EQ(t.recordCount(), 3) << f.toStdString();
        }
    }

    Felvevo masodik;
    EXPECT_TRUE(karbantartas::Verziovaltas(dir.path(), masodik));
    EXPECT_EQ(masodik.naplok, QStringList()); // no statement ran
}

// The command line: exit codes, steps on the output, the real program without a display.
TEST(Parancssor, ExitCodesAndOutput) {
    TempFolder dir;
    data::Database::create(dir.path());
    const auto futtat = [](const QStringList& args, QString* kimenet = nullptr,
                           QString* hibakimenet = nullptr) {
        QString out, err;
        QTextStream o(&out), e(&err);
        const int rc = karbantartas::ParancssorFuttat(QStringList{"Velmora_Upd"} + args, o, e);
        if (kimenet) *kimenet = out;
        if (hibakimenet) *hibakimenet = err;
        return rc;
    };
    QString out, err;
    EXPECT_EQ(futtat({"--karbantartas", dir.path()}, &out, &err), 0);
    EXPECT_TRUE(out.contains("Index készítés: alkalmazott.DB\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("Integritás: ok\n")) << out.toStdString();
    EXPECT_EQ(err, QString());

    EXPECT_EQ(futtat({"--verziovaltas", dir.sub("nincs")}, &out, &err), 1);
    EXPECT_EQ(err.count("Nem létező adatbázis mappa."), 2);
    {
        data::Database masik;
        masik.open(dir.path());
        EXPECT_EQ(futtat({"--karbantartas", dir.path()}, &out, &err), 1);
        EXPECT_TRUE(err.contains("használatban van:\n" + dbFajl(dir.path()))) << err.toStdString();
    }
    for (const QStringList& rossz :
         {QStringList{}, QStringList{"--karbantartas"}, QStringList{"--mas", dir.path()},
          QStringList{"--karbantartas", dir.path(), "tobb"}})
        EXPECT_EQ(futtat(rossz), 2) << nevLista(rossz).toStdString();
    EXPECT_EQ(futtat({"--help"}, &out), 0);
    EXPECT_TRUE(out.contains("--verziovaltas MAPPA"));

    // The real program, with no display and no platform chosen; refused while this process
    // has the database open.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(v);
    const auto program = [&](QString* kimenet) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(VELMORA_UPD, {"--verziovaltas", dir.path() + "/"});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        *kimenet = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    {
        data::Database masik;
        masik.open(dir.path());
        EXPECT_EQ(program(&out), 1) << out.toStdString();
        EXPECT_TRUE(out.contains("használatban van:\n" + dbFajl(dir.path()))) << out.toStdString();
    }
    EXPECT_EQ(program(&out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("Integritás: ok")) << out.toStdString();
}
