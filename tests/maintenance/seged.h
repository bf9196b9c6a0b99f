#pragma once

// Shared pieces of the maintenance tool's tests: a display that records what a command shows,
// and databases to work on.

#include "data/dbhelpers.h"
#include "data/schema.h"
#include "maintenance/karbantartas.h"
#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace upd {

struct Felvevo : karbantartas::Kijelzo {
    QStringList allapotok, hibak, altalanos, naplok;
    int max = 0, ertek = 0;
    void allapot(const QString& s) override { allapotok << s; }
    void folyamatMax(int m) override {
        max = m;
        ertek = 1;
    }
    void lepes() override { ++ertek; }
    void folyamatNullaz() override { ertek = 0; }
    void hiba(const QString& s) override { hibak << s; }
    void altalanosHiba(const QString& s) override { altalanos << s; }
    void naplo(const QString& s) override { naplok << s; }
    QStringList tablaLepesek() const { return allapotok.filter(QStringLiteral("Index készítés: ")); }
};

inline QString dbFajl(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(data::Database::kFileName));
}

inline QByteArray tartalom(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

inline QString nevLista(const QStringList& l) {
    return l.join(QStringLiteral(" | "));
}

// A few master rows and documents; document 3 points at master rows that do not exist.
inline void mintaSorok(data::Database& db) {
    dbtest::run(db, QString::fromUtf8(
                        "INSERT INTO tarolo (tarolo, tarolo_nev) VALUES (1, 'Szekrény'), (2, 'Pince');"
                        "INSERT INTO alkalmazott (alkalmazott, alkalmazott_nev) VALUES (1, 'Zsótér Ödön'), "
                        "(2, 'Csonka Ágnes');"
                        "INSERT INTO osztaly (osztaly, osztaly_nev) VALUES (1, 'Pénzügy');"
                        "INSERT INTO ugyfel (ugyfel, ugyfel_nev) VALUES (1, 'Gyula és Társa Bt.');"
                        "INSERT INTO tipus (tipus, tipus_nev) VALUES (1, 'Szerződés');"
                        "INSERT INTO terulet (terulet, terulet_nev) VALUES (1, 'Észak');"));
    dbtest::run(db,
                QString::fromUtf8(
                    "INSERT INTO doksi (doksi, doksi_id, tema, tarolo, alkalmazott, osztaly, ugyfel, tipus, "
                    "terulet, bent) VALUES "
                    "(1, 'A-1', 'Első', 1, 1, 1, 1, 1, 1, 'I'),"
                    "(2, 'A-2', 'Második', 2, 2, 1, 1, 1, 1, 'I'),"
                    "(3, 'A-3', 'Árva', 9, 9, 9, 9, 9, 9, 'I')"));
}

// The six name copies the upgrade brings back.
inline const QStringList& nevOszlopok() {
    static const QStringList l = {"tarolo_nev", "alkalmazott_nev", "osztaly_nev",
                                  "ugyfel_nev", "tipus_nev",       "terulet_nev"};
    return l;
}

// A database of the older layout: `doksi` without the name copies (and without their indexes),
// none of our own indexes, layout version 1; with the rows of mintaSorok().
inline void regiAdatbazis(const QString& folder) {
    data::Database::create(folder, QStringLiteral("Régi Kft."));
    data::Database db;
    db.open(folder);
    mintaSorok(db);
    for (const QString& n : data::ownIndexNames())
        dbtest::run(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(n));
    // Older files had no full-text search either.
    for (const QString& n : data::keresoNames().mid(1))
        dbtest::run(db, QStringLiteral("DROP TRIGGER %1").arg(n));
    dbtest::run(db, QStringLiteral("DROP TABLE %1").arg(data::kKeresoTabla));
    for (const QString& c : nevOszlopok()) {
        dbtest::run(db, QStringLiteral("DROP INDEX IF EXISTS doksi_idx_%1").arg(c));
        dbtest::run(db, QStringLiteral("ALTER TABLE doksi DROP COLUMN %1").arg(c));
    }
    dbtest::run(db, QStringLiteral("PRAGMA user_version=1"));
    db.close();
}

} // namespace upd
