#pragma once

#include "lapkeret.h"

#include <QDate>

class QWidget;

namespace data {
class Database;
}

namespace reports {

// The stored movement query: every movement with its document's ID and the names of the
// employees and the department, through outer joins; no condition and no order of its own.
extern const QString kMozgasSql;

// "Kiadások listája" (qrMozgas) over rows of the movement query, under the given subtitle.
Jelentes MozgasLista(std::shared_ptr<const Forras> forras, const Tulajdonos& t, const QString& alcim);
// "Lejárt határidejű tételek" (qrLejart): the same layout, the last column giving the days
// overdue on `ma`.
Jelentes LejartLista(std::shared_ptr<const Forras> forras, const Tulajdonos& t, const QDate& ma);

// The loan reports, each shown in the preview; they return when it is closed. Movements print
// in issue-date order, then by movement key; the overdue ones by due date, then key.
void MozgasIdoszak(QWidget* parent, data::Database& db, const QDate& tol, const QDate& ig);
void MozgasKint(QWidget* parent, data::Database& db);
void MozgasOsztaly(QWidget* parent, data::Database& db, int osztaly, const QString& nev);
// Open movements whose due day is before `ma`.
void MozgasLejart(QWidget* parent, data::Database& db, const QDate& ma = QDate::currentDate());

// The period command: proposes a month back from `ma`, asks, and on OK runs MozgasIdoszak.
void MozgasIdoszakParancs(QWidget* parent, data::Database& db, const QDate& ma = QDate::currentDate());

} // namespace reports
