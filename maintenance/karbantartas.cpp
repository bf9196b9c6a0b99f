/*
 * Carries out the maintenance tool's two commands and the configuration lookups behind them.
 * Karbantartas takes the folder lock and SQLite's exclusive lock, deletes each table's
 * older-format index files, rebuilds its indexes, runs the integrity check and compacts the
 * database only when the check is clean. Verziovaltas adds any missing name-copy column to doksi
 * and fills it from its master table. Both report through a Kijelzo and set their own progress
 * maximum with folyamatMax. KezdoMappa and AdatbazisLista only read the [Adatbazis] section of the
 * configuration file.
 */
#include "karbantartas.h"

#include "data/database.h"
#include "data/folderlock.h"
#include "data/query.h"
#include "data/rebuild.h"
#include "data/schema.h"
#include "data/textindex.h"
#include "ui/beall.h"
#include "ui/inifile.h"
#include "ui/szoveg.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace karbantartas {

namespace {

const QString kAdatbazis = QStringLiteral("Adatbazis");
const QString kNemLetezo = QStringLiteral("Nem létező adatbázis mappa.");

// The path box text less one trailing separator.
QString munkaMappa(const QString& mappa) {
    QString m = mappa;
    // The size test keeps "/" itself from becoming empty; "C:/data/" becomes "C:/data", and only
    // one separator goes, so "a//" becomes "a/".
    if (m.size() > 1 && m.endsWith(QLatin1Char('/'))) m.chop(1);
    return m;
}

bool letezoMappa(const QString& mappa) {
    // Empty text counts as no folder before QFileInfo is asked.
    return !mappa.isEmpty() && QFileInfo(mappa).isDir();
}

// The tables in the order of their files in the folder.
QVector<data::TableDef> tablaSorrend() {
    QVector<data::TableDef> t = data::schema();
    // Sorting by name fixes the order in which the tables are rebuilt and reported.
    std::sort(t.begin(), t.end(),
              [](const data::TableDef& a, const data::TableDef& b) { return a.name < b.name; });
    return t;
}

// Index files of the older format: the primary index, then an .XG/.YG pair per secondary one.
QStringList regiIndexFajlok(const data::TableDef& t) {
    // Example: a table with two secondary indexes gives .PX, .XG0, .YG0, .XG1 and .YG1, five
    // files.
    QStringList out{QStringLiteral(".PX")};
    for (int i = 0; i < t.indexes.size(); ++i)
        out << QStringLiteral(".XG%1").arg(i) << QStringLiteral(".YG%1").arg(i);
    return out;
}

// One name-copy column of doksi: its name, the statement that adds it and the statement that fills
// it from the master table by key.
struct NevOszlop {
    const char* oszlop;
    const char* alter;
    const char* update;
};

// Each column is looked up among doksi's fields, and its two statements run only when it is
// missing.
const NevOszlop kNevOszlopok[] = {
    {"tarolo_nev", "ALTER TABLE doksi ADD tarolo_nev CHAR(50);",
     "UPDATE doksi SET tarolo_nev= (SELECT tarolo_nev FROM tarolo WHERE doksi.tarolo=tarolo.tarolo);"},
    {"alkalmazott_nev", "ALTER TABLE doksi ADD alkalmazott_nev CHAR(50);",
     "UPDATE doksi SET alkalmazott_nev= (SELECT alkalmazott_nev FROM alkalmazott WHERE "
     "doksi.alkalmazott=alkalmazott.alkalmazott);"},
    {"osztaly_nev", "ALTER TABLE doksi ADD osztaly_nev CHAR(50);",
     "UPDATE doksi SET osztaly_nev= (SELECT osztaly_nev FROM osztaly WHERE doksi.osztaly=osztaly.osztaly);"},
    {"ugyfel_nev", "ALTER TABLE doksi ADD ugyfel_nev CHAR(100);",
     "UPDATE doksi SET ugyfel_nev= (SELECT ugyfel_nev FROM ugyfel WHERE doksi.ugyfel=ugyfel.ugyfel);"},
    {"tipus_nev", "ALTER TABLE doksi ADD tipus_nev CHAR(100);",
     "UPDATE doksi SET tipus_nev= (SELECT tipus_nev FROM tipus WHERE doksi.tipus=tipus.tipus);"},
    {"terulet_nev", "ALTER TABLE doksi ADD terulet_nev CHAR(100);",
     "UPDATE doksi SET terulet_nev= (SELECT terulet_nev FROM terulet WHERE doksi.terulet=terulet.terulet);"},
};

// An upgrade statement by itself; its failure is recorded and otherwise ignored.
void futtat(data::Database& db, const QString& utasitas, Kijelzo& k) {
    // The statement is logged before it runs, so a failure line follows the statement it belongs
    // to.
    k.naplo(utasitas);
    try {
        // Each statement gets its own query, so a failed ALTER still lets its UPDATE be tried.
        data::Query q(db);
        q.setSql(utasitas);
        q.execute();
    } catch (const data::DbError& e) {
        k.naplo(QStringLiteral("  (hiba, kihagyva: %1)").arg(e.message()));
    }
}

// Integrity problems are listed in the message up to this many lines.
constexpr int kMaxHibaSor = 20;

} // namespace

QString KezdoMappa(const QString& iniFajl, const QString& adatMappa) {
    const ui::IniFile ini(iniFajl);
    QString mappa = ini.readString(kAdatbazis, QStringLiteral("Utvonal"));
    // Field 2 of ConStr1, split at ';', is the same field Button7Click copies into the folder box
    // as the path.
    if (mappa.isEmpty())
        mappa = ui::SzovegMezo(QStringLiteral(";"), ini.readString(kAdatbazis, QStringLiteral("ConStr1")), 2);
    if (mappa.isEmpty()) mappa = UtvonalOsszefuz(adatMappa, QStringLiteral("Data"));
    return mappa;
}

QStringList AdatbazisLista(const QString& iniFajl) {
    const ui::IniFile ini(iniFajl);
    QStringList out;
    // ConStr1 through ConStr25 are read in order and empty ones skipped, so a list position need
    // not match the key number: with only ConStr1 and ConStr3 set, the second entry is ConStr3.
    for (int n = 1; n <= 25; ++n) {
        const QString e = ini.readString(kAdatbazis, QStringLiteral("ConStr%1").arg(n));
        if (!e.isEmpty()) out << e;
    }
    return out;
}

QString HasznalatbanUzenet(const QString& path) {
    return QStringLiteral("A következő file nem törölhető, valószínüleg használatban van:\r\n") + path;
}

bool FajlTorol(const QString& path, Kijelzo& k) {
    const QFileInfo fi(path);
    // A dangling symbolic link reports that it does not exist yet can still be removed, hence the
    // second test; nothing to delete counts as success.
    if (!fi.exists() && !fi.isSymLink()) return true;
    if (QFile::remove(path)) return true;
    k.hiba(HasznalatbanUzenet(path));
    return false;
}

bool Karbantartas(const QString& mappa, Kijelzo& k) {
    if (!letezoMappa(mappa)) {
        k.hiba(kNemLetezo);
        return false;
    }
    const QString munka = munkaMappa(mappa);
    // dbFajl is only used to name the database in messages.
    const QString dbFajl = QDir(munka).filePath(QString::fromLatin1(data::Database::kFileName));

    // Checked first, so that no lock file is left in a folder without a database.
    if (!data::Database::exists(munka)) {
        k.altalanosHiba(QStringLiteral("A mappában nincs adatbázis: %1").arg(munka));
        return false;
    }
    // No other program may have the database open: first its lock file, then SQLite's own
    // lock for a program that holds one without the lock file (an SQL tool, say).
    data::FolderLock zar;
    // exclusive fails either because another holder has the lock (inUse) or because the lock could
    // not be made at all; only the second case reports the lock file's path and error text.
    if (!zar.exclusive(munka)) {
        if (zar.inUse())
            k.hiba(HasznalatbanUzenet(dbFajl));
        else
            k.altalanosHiba(data::FolderLock::path(munka) + QStringLiteral("\r\n") + zar.errorText());
        return false;
    }
    data::Database db;
    try {
        db.open(munka);
    } catch (const data::DbError& e) {
        k.altalanosHiba(e.message());
        return false;
    }
    try {
        // A failure here is taken to mean that another connection holds the database.
        data::lockExclusive(db);
    } catch (const data::DbError&) {
        k.hiba(HasznalatbanUzenet(dbFajl));
        return false;
    }

    bool rendben = true;
    const QVector<data::TableDef> tablak = tablaSorrend();
    // Example: ten tables give a maximum of 13, one step for the start, ten for the tables and one
    // each for the check and the compaction.
    k.folyamatMax(tablak.size() + 3); // start, the tables, integrity check, compaction
    k.lepes();
    for (const data::TableDef& t : tablak) {
        const QString fajlNev = t.name + QStringLiteral(".DB");
        k.allapot(QStringLiteral("Index készítés: ") + fajlNev);
        bool torolve = true;
        for (const QString& vege : regiIndexFajlok(t))
            if (!FajlTorol(munka + QLatin1Char('/') + t.name + vege, k)) {
                torolve = false;
                break;
            }
        if (!torolve) {
            rendben = false;
        } else {
            try {
                data::rebuildIndexes(db, t);
                // A search index the registry began to fill in steps is finished here.
                data::keresoIndexEpit(db);
            } catch (const data::DbError& e) {
                k.hiba(QStringLiteral("Ismeretlen hiba: ") + fajlNev + QStringLiteral("\r\n") + e.message());
                rendben = false;
            }
        }
        k.lepes();
    }

    k.allapot(QStringLiteral("Integritás ellenőrzése"));
    try {
        const QStringList eredmeny = data::integrityCheck(db);
        k.lepes();
        // Only a result of the single line "ok" counts as sound.
        if (eredmeny == QStringList{QStringLiteral("ok")}) {
            k.naplo(QStringLiteral("Integritás: ok"));
            // A damaged file is not rewritten: compaction could lose what can still be read.
            k.allapot(QStringLiteral("Tömörítés"));
            data::compact(db);
            k.lepes();
        } else {
            for (const QString& sor : eredmeny)
                k.naplo(QStringLiteral("Integritás: ") + sor);
            // Example: 25 problems give the first 20 lines plus "… (további 5 hiba)" in the box,
            // while the log receives all 25.
            QStringList sorok = eredmeny.mid(0, kMaxHibaSor);
            if (eredmeny.size() > kMaxHibaSor)
                sorok << QStringLiteral("… (további %1 hiba)").arg(eredmeny.size() - kMaxHibaSor);
            k.hiba(QStringLiteral("Az adatbázis sérült, az ellenőrzés hibákat talált:\r\n") +
                   sorok.join(QStringLiteral("\r\n")));
            rendben = false;
        }
    } catch (const data::DbError& e) {
        k.hiba(QStringLiteral("Ismeretlen hiba: ") + dbFajl + QStringLiteral("\r\n") + e.message());
        rendben = false;
    }

    // The database is closed before the folder lock is released.
    db.close();
    zar.release();
    k.allapot(QString());
    k.folyamatNullaz();
    return rendben;
}

bool Verziovaltas(const QString& mappa, Kijelzo& k) {
    if (!letezoMappa(mappa)) {
        k.hiba(kNemLetezo);
        return false;
    }
    data::Database db;
    try {
        db.open(munkaMappa(mappa));
    } catch (const data::DbError& e) {
        k.altalanosHiba(e.message());
        return false;
    }
    // The bar advances once after the field names are read and once for each of the first five
    // columns; the sixth column takes no step.
    k.folyamatMax(7);
    // The tables are all there already: this phase has nothing to make.
    k.allapot(QStringLiteral("Táblák létrehozása"));
    k.allapot(QStringLiteral("Mezők ellenőrzése"));
    QStringList mezok;
    try {
        // The fields of doksi are read first; a database without them stops the upgrade before any
        // statement runs.
        mezok = db.fieldNames(QStringLiteral("doksi.DB"));
    } catch (const data::DbError& e) {
        k.altalanosHiba(e.message());
        return false;
    }
    // Both sides are upper-cased, so a column is found whatever case its name was stored in.
    for (QString& m : mezok)
        m = m.toUpper();
    k.lepes();
    int n = 0;
    for (const NevOszlop& o : kNevOszlopok) {
        if (!mezok.contains(QString::fromLatin1(o.oszlop).toUpper())) {
            futtat(db, QString::fromLatin1(o.alter), k);
            futtat(db, QString::fromLatin1(o.update), k);
        }
        if (++n <= 5) k.lepes();
    }
    db.close();
    k.folyamatNullaz();
    k.allapot(QString());
    return true;
}

} // namespace karbantartas
