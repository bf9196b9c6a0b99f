#pragma once

#include "lapkeret.h"

class QWidget;

namespace data {
class Database;
class Table;
} // namespace data

namespace reports {

// "Egyszerű lista" (qrLista), one line per document, and "Részletes lista" (qrReszletes), a
// block of six lines per document, over any source of document rows.
Jelentes EgyszeruLista(std::shared_ptr<const Forras> forras, const Tulajdonos& t);
Jelentes ReszletesLista(std::shared_ptr<const Forras> forras, const Tulajdonos& t);

// The main window's commands over its document table as it stands (filter and order); the
// table's current row is not moved. ListaNyomtat prints at once without a dialog when
// `nyomtatora`, otherwise it previews; ReszletesNyomtat always previews.
void ListaNyomtat(QWidget* parent, data::Database& db, const data::Table& doksi, bool nyomtatora);
void ReszletesNyomtat(QWidget* parent, data::Database& db, const data::Table& doksi);

} // namespace reports
