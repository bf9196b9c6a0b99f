#pragma once

#include "dberror.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace data {

class Database;

// One stored value as the file holds it: integers, reals, text as UTF-8 bytes (valid while the
// row is being visited).
struct NyersErtek {
    enum Tipus { Null, Egesz, Valos, Szoveg } tipus = Null;
    qint64 egesz = 0;
    double valos = 0;
    const char* szoveg = nullptr;
    int hossz = 0;
};

// Stored fields of table rows read by key straight from the file, for long walks that only
// write the values out (the export): no row cache and no QVariant per value, which is where a
// cursor's time goes at a million rows. Reads are grouped under one shared lock with `Olvasas`.
class NyersSorok {
public:
    // `mezok` are stored fields of `tabla`; an unknown one is a DbError.
    NyersSorok(Database& db, const QString& tabla, const QStringList& mezok);
    ~NyersSorok();

    // Reads row `id` and calls `visit` while its values can be read; false (and no visit) when
    // it is not there (another program deleted it).
    bool olvas(qint64 id, const std::function<void()>& visit);
    // Value of the i-th field of the row being visited.
    const NyersErtek& ertek(int i) const;

    // A shared lock held for a batch of reads and given back at the end of the scope, so other
    // programs' writers wait for one batch at most.
    class Olvasas {
    public:
        explicit Olvasas(Database& db);
        ~Olvasas();
        Olvasas(const Olvasas&) = delete;
        Olvasas& operator=(const Olvasas&) = delete;

    private:
        void* h_ = nullptr;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace data
