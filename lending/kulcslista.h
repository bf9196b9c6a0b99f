#pragma once

#include <QString>

class QComboBox;

namespace data {
class Database;
class Table;
} // namespace data

// Drop-down list of every row of `forras` in key order, showing `nevMezo`, bound to the key
// field `kulcsMezo` of `tabla`'s current row: choosing a name writes that row's key. The list
// has no empty entry, so a choice can be changed but not undone.
void KulcsListaKotes(QComboBox* box, data::Database& db, const QString& forras, const QString& forrasKulcs,
                     const QString& nevMezo, data::Table* tabla, const QString& kulcsMezo);
