#pragma once

#include <QDate>

class QWidget;

namespace data {
class Database;
class Table;
} // namespace data

// Entry operations of the document list's commands "Új", "Szerkeszt" and "Töröl".

// Opens the document editor on `doksi` (the main window's document table): a new document when
// `uj`, else the current one (nothing happens on an empty list). Returns when the row has been
// saved or discarded. `ma` dates a new document; an invalid date means today.
void DokumentumSzerkeszt(QWidget* parent, data::Database& db, data::Table& doksi, bool uj,
                         const QDate& ma = QDate());

// Asks "Valóban töröljem a sort?" and on Yes deletes the current document only; its loans,
// notes and attached files stay. Nothing happens on an empty list.
void DokumentumTorol(QWidget* parent, data::Table& doksi);
