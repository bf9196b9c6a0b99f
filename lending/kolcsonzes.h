#pragma once

#include <QDate>
#include <QString>
#include <memory>

class QWidget;

namespace data {
class Database;
class Table;
} // namespace data

// "Today" as the lending operations see it; tests pass a fixed day.
using MaiNap = QDate (*)();

// The movement table the main window owns for the whole run: mozgas under idx_datum_desc
// (newest issue first), with the looked-up names the dialogs show. Opened.
std::unique_ptr<data::Table> MozgasTablaNyit(data::Database& db);

// Due date of a loan issued on `kiadva`: one calendar month later, the last day of the next
// month when that is shorter (31 January gives the end of February).
QDate VisszaKellDatum(const QDate& kiadva);

// Name copied into doksi.kivitte for the movement row `mozgas` is on: the outside person,
// else the department, else the employee; empty when none is given.
QString KivitteNev(const data::Table& mozgas);

// Issue dialog for `doksi`'s current document. On OK the new movement and the document are
// saved in one transaction, or nothing is (a failure or a document issued meanwhile by
// another program is reported). True when the loan was saved.
bool DokumentumKiad(QWidget* parent, data::Database& db, data::Table& doksi, data::Table& mozgas,
                    MaiNap ma = &QDate::currentDate);

// Take-back dialog for the current document's open movement; the same all-or-nothing save.
// When the document names no open movement of its own, no movement is touched: the user is
// told and may set the document back to in. True when the document was changed.
bool DokumentumVisszavesz(QWidget* parent, data::Database& db, data::Table& doksi, data::Table& mozgas,
                          MaiNap ma = &QDate::currentDate);

// The main window's commands aKiad and aVisszavesz: refuse (HibaUzenet) when the current
// document is already out / still in, else run the dialog. Nothing happens on an empty list.
void KiadParancs(QWidget* parent, data::Database& db, data::Table& doksi, data::Table& mozgas,
                 MaiNap ma = &QDate::currentDate);
void VisszaveszParancs(QWidget* parent, data::Database& db, data::Table& doksi, data::Table& mozgas,
                       MaiNap ma = &QDate::currentDate);
