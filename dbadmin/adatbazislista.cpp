/*
 * Table model of database entries, each a name and a path, kept in an ini section as keys ConStr1
 * to ConStr<kLegtobb>. Beolvas and Kiir read and write that section. setSorok loads the model.
 * rendez sorts by one column with Hungarian comparison, remembers that column in rendezo_, and
 * shades it. hozzaad and csere then move the touched row into place by that column through
 * helyere, so the rows stay sorted.
 */
#include "adatbazislista.h"

#include "data/hungarian.h"
#include "ui/ablak.h"
#include "ui/inifile.h"
#include "ui/szoveg.h"

#include <QBrush>
#include <QPalette>
#include <algorithm>

namespace dbadmin {

namespace {

const QString kSzakasz = QStringLiteral("Adatbazis");
const QString kKulcs = QStringLiteral("ConStr");
// Each entry is stored as name;path; with a closing separator.
const QString kElvalaszto = QStringLiteral(";");

// Column 1 is the path, and any other column is the name.
const QString& mezo(const AdatbazisBejegyzes& b, int oszlop) {
    return oszlop == 1 ? b.utvonal : b.adatbazis_nev;
}

bool elobb(const AdatbazisBejegyzes& a, const AdatbazisBejegyzes& b, int oszlop) {
    return data::compareHu(mezo(a, oszlop), mezo(b, oszlop)) < 0;
}

} // namespace

AdatbazisLista::AdatbazisLista(QObject* parent) : QAbstractTableModel(parent) {}

// Empty keys are skipped, so gaps close up. adatbazis is the place in the result, not the key's
// number: with keys 1 and 3 set, the two entries get 0 and 1.
QVector<AdatbazisBejegyzes> AdatbazisLista::Beolvas(const QString& iniFajl) {
    const ui::IniFile ini(iniFajl);
    QVector<AdatbazisBejegyzes> out;
    for (int n = 1; n <= kLegtobb; ++n) {
        const QString ertek = ini.readString(kSzakasz, kKulcs + QString::number(n));
        if (ertek.isEmpty()) continue;
        AdatbazisBejegyzes b;
        b.adatbazis = static_cast<int>(out.size());
        b.adatbazis_nev = ui::SzovegMezo(kElvalaszto, ertek, 1);
        b.utvonal = ui::SzovegMezo(kElvalaszto, ertek, 2);
        out << b;
    }
    return out;
}

QString AdatbazisLista::Szoveg(const AdatbazisBejegyzes& b) {
    return b.adatbazis_nev + kElvalaszto + b.utvonal + kElvalaszto;
}

// Rows are written as keys 1 to n, and any key left above n up to kLegtobb is deleted, so a
// shorter list leaves no stale entries.
void AdatbazisLista::Kiir(const QString& iniFajl, const QVector<AdatbazisBejegyzes>& sorok) {
    ui::IniFile ini(iniFajl);
    int n = 1;
    for (const AdatbazisBejegyzes& b : sorok)
        ini.writeString(kSzakasz, kKulcs + QString::number(n++), Szoveg(b));
    for (; n <= kLegtobb; ++n)
        if (ini.valueExists(kSzakasz, kKulcs + QString::number(n)))
            ini.deleteKey(kSzakasz, kKulcs + QString::number(n));
}

void AdatbazisLista::setSorok(QVector<AdatbazisBejegyzes> sorok) {
    beginResetModel();
    sorok_ = std::move(sorok);
    endResetModel();
}

// Sorts a list of row numbers stably, so equal keys keep their order. It returns the new row of
// `kovetett`, or -1 when that row is out of range.
int AdatbazisLista::rendez(int oszlop, int kovetett) {
    const AdatbazisBejegyzes* kovet = kovetett >= 0 && kovetett < sorok_.size() ? &sorok_[kovetett] : nullptr;
    QVector<int> sorrend(sorok_.size());
    for (int i = 0; i < sorrend.size(); ++i)
        sorrend[i] = i;
    std::stable_sort(sorrend.begin(), sorrend.end(),
                     [&](int a, int b) { return elobb(sorok_[a], sorok_[b], oszlop); });
    emit layoutAboutToBeChanged();
    QVector<AdatbazisBejegyzes> uj;
    uj.reserve(sorok_.size());
    int hova = -1;
    for (int i : sorrend) {
        // The followed row is found by its address in the old vector, before sorok_ is replaced.
        if (kovet && &sorok_[i] == kovet) hova = static_cast<int>(uj.size());
        uj << sorok_[i];
    }
    const QModelIndexList regi = persistentIndexList();
    QModelIndexList ujIndexek;
    // sorrend lists old rows in their new order, so indexOf of an old row gives its new row. With
    // sorrend [2,0,1], old row 0 moves to row 1.
    for (const QModelIndex& r : regi)
        ujIndexek << index(static_cast<int>(sorrend.indexOf(r.row())), r.column());
    sorok_ = std::move(uj);
    rendezo_ = oszlop;
    changePersistentIndexList(regi, ujIndexek);
    emit layoutChanged();
    // The header and every row's background are marked changed because the shaded sort column may
    // have moved.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (!sorok_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
    return hova;
}

int AdatbazisLista::helyere(int sor) {
    // The row moves to the last place its key allows, as a sorted in-memory table would put it.
    const AdatbazisBejegyzes b = sorok_.at(sor);
    // The other rows are in order: the row goes after every one that does not sort after it.
    int hely = 0;
    for (int i = 0; i < sorok_.size(); ++i) {
        if (i == sor) continue;
        if (elobb(b, sorok_[i], rendezo_)) break;
        ++hely;
    }
    if (hely == sor) return sor;
    // Qt's destination counts rows before the move, so moving down needs hely+1: row 1 to row 2
    // passes 3.
    beginMoveRows({}, sor, sor, {}, hely > sor ? hely + 1 : hely);
    sorok_.move(sor, hely);
    endMoveRows();
    return hely;
}

int AdatbazisLista::hozzaad(const AdatbazisBejegyzes& b) {
    const int n = static_cast<int>(sorok_.size());
    beginInsertRows({}, n, n);
    sorok_ << b;
    endInsertRows();
    // The new row is appended, then moved into sorted place; the return value is its final row.
    return helyere(n);
}

int AdatbazisLista::csere(int sor, const AdatbazisBejegyzes& b) {
    sorok_[sor] = b;
    emit dataChanged(index(sor, 0), index(sor, columnCount() - 1));
    return helyere(sor);
}

// Removing a row keeps the others in order, so no re-sort follows.
void AdatbazisLista::torol(int sor) {
    beginRemoveRows({}, sor, sor);
    sorok_.remove(sor);
    endRemoveRows();
}

int AdatbazisLista::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(sorok_.size());
}

int AdatbazisLista::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant AdatbazisLista::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= sorok_.size()) return {};
    const AdatbazisBejegyzes& b = sorok_.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return mezo(b, index.column());
    // Only the column the list was last sorted by gets the shading brush.
    if (role == Qt::BackgroundRole && index.column() == rendezo_) return QBrush(ui::RendezesSzin);
    return {};
}

QVariant AdatbazisLista::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("adatbázis") : QStringLiteral("elérési útvonal");
}

Qt::ItemFlags AdatbazisLista::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace dbadmin
