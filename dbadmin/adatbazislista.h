#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

namespace dbadmin {

// One entry of the database list: its place when the window opened (-1 for a new one), the
// display name and the database folder.
struct AdatbazisBejegyzes {
    int adatbazis = -1;
    QString adatbazis_nev;
    QString utvonal;
};

// The database list window's rows, in memory. Column 0 is the name, column 1 the folder.
class AdatbazisLista : public QAbstractTableModel {
    Q_OBJECT
public:
    // The chooser reads the keys ConStr1 .. ConStr25 only.
    static constexpr int kLegtobb = 25;

    explicit AdatbazisLista(QObject* parent = nullptr);

    // Entries of [Adatbazis] ConStr1..25 in key order, empty keys skipped.
    static QVector<AdatbazisBejegyzes> Beolvas(const QString& iniFajl);
    // Writes `sorok` as ConStr1, ConStr2 ... and removes the rest up to ConStr25. The new keys
    // are written before the old ones go, so a failed write never leaves the list empty.
    static void Kiir(const QString& iniFajl, const QVector<AdatbazisBejegyzes>& sorok);
    // "name;folder;"
    static QString Szoveg(const AdatbazisBejegyzes& b);

    void setSorok(QVector<AdatbazisBejegyzes> sorok);
    const QVector<AdatbazisBejegyzes>& sorok() const { return sorok_; }
    const AdatbazisBejegyzes& sor(int i) const { return sorok_.at(i); }

    // Sorts by a column, ascending (Hungarian alphabet, case ignored, equal rows keep their
    // order); later changes keep that order. Returns where row `kovetett` went.
    int rendez(int oszlop, int kovetett = -1);
    int rendezoOszlop() const { return rendezo_; }

    // Adds or replaces a row and puts it in its sorted place; returns that place.
    int hozzaad(const AdatbazisBejegyzes& b);
    int csere(int sor, const AdatbazisBejegyzes& b);
    void torol(int sor);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int helyere(int sor);

    QVector<AdatbazisBejegyzes> sorok_;
    int rendezo_ = 0;
};

} // namespace dbadmin
