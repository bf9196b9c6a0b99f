#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QCheckBox;
class QComboBox;

namespace data {
class Database;
class Table;
} // namespace data

namespace ui {

// Data-bound controls: a plain Qt widget bound to one field of a Table's current row. The
// widget shows the row's value whenever the row changes, and every edit is written into the
// row being edited or inserted (the caller puts the table into that state and posts).

// Line edit: limited to the field's width; `nagybetu` forces upper case while typing.
void SzovegKotes(QLineEdit* edit, data::Table* table, const QString& field, bool nagybetu = false);
// Memo.
void MemoKotes(QPlainTextEdit* memo, data::Table* table, const QString& field);
// Check box storing "I" / "N".
void JelzoKotes(QCheckBox* box, data::Table* table, const QString& field);
// Lookup list: every row of `forras` in key order, showing `nevMezo`, bound to the key field
// `kulcsMezo` of the row: choosing a name writes that row's key. The list has no empty entry,
// so a choice can be changed but not undone.
void KulcsListaKotes(QComboBox* box, data::Database& db, const QString& forras, const QString& forrasKulcs,
                     const QString& nevMezo, data::Table* tabla, const QString& kulcsMezo);

} // namespace ui
