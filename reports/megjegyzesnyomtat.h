#pragma once

#include "lapkeret.h"

class QWidget;

namespace data {
class Database;
}

namespace reports {

extern const QString kMegjegyzesSql;

// "Megjegyzések" (qrMegjegyzes): the document's ID and subject once, then every note with its
// date and short description and its whole text word-wrapped, continued on the next page when
// it does not fit.
Jelentes MegjegyzesLista(std::shared_ptr<const Forras> forras, const Tulajdonos& t);

// The notes of document `doksi`, newest date first: printed at once on the default printer
// when `nyomtatora`, otherwise previewed (returns when the preview closes).
void MegjegyzesNyomtat(QWidget* parent, data::Database& db, int doksi, bool nyomtatora);

} // namespace reports
