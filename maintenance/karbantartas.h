#pragma once

// The two commands of the maintenance tool, shared by its window and its command line.

#include <QString>
#include <QStringList>

namespace karbantartas {

// Where a command shows its progress and its failures.
class Kijelzo {
public:
    virtual ~Kijelzo() = default;
    virtual void allapot(const QString& szoveg) = 0;       // status line; empty clears it
    virtual void folyamatMax(int max) = 0;                 // progress bar: new maximum, back to its start
    virtual void lepes() = 0;                              // progress bar: one step
    virtual void folyamatNullaz() = 0;                     // progress bar: to 0
    virtual void hiba(const QString& szoveg) = 0;          // the error box
    virtual void altalanosHiba(const QString& szoveg) = 0; // the general error handler
    virtual void naplo(const QString& szoveg) = 0;         // statements run, the integrity result
};

// The folder the tool starts with: [Adatbazis] Utvonal of the configuration file, else the
// folder of ConStr1, else AdatMappa's "Data". The file is only read.
QString KezdoMappa(const QString& iniFajl, const QString& adatMappa);
// The database list of the configuration file ([Adatbazis] ConStr1..25, the non-empty ones).
QStringList AdatbazisLista(const QString& iniFajl);

// Deletes `path` when it exists; a file that cannot be deleted is reported and gives false.
bool FajlTorol(const QString& path, Kijelzo& k);
// The message that names a file in use.
QString HasznalatbanUzenet(const QString& path);

// Rebuilds every index of the database in `mappa`, checks its integrity and compacts it.
// Refuses, changing nothing, while another program has the database open. False on any
// failure (each one already reported).
bool Karbantartas(const QString& mappa, Kijelzo& k);
// Brings an older `doksi` up to today's layout (the name copies of the master rows). Failing
// statements are ignored; false when the folder or its database cannot be opened.
bool Verziovaltas(const QString& mappa, Kijelzo& k);

} // namespace karbantartas
