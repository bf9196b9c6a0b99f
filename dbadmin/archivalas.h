#pragma once

#include "adatbazislista.h"

#include <QDate>
#include <QString>
#include <optional>

class QWidget;

namespace dbadmin {

// aArchiv and the close-time reminder: packs the open database (Beall.AdatbazisMappa) into a
// ZIP the user names, proposed as AdatMappa/Archiv/yyyymmdd.zip. Sets Beall.MentesDatum and
// returns true only when the archive is complete. The open database keeps working: the
// database file is read through a snapshot, so nothing has to be closed.
bool Archival(QWidget* parent);

// "Bizt.mentés" of the database list: packs `mappa`, proposed in Beall.MentesUtvonal; on
// success writes [Archive] LastArchive at once. No success message; MentesDatum is untouched.
bool MappaArchival(QWidget* parent, const QString& mappa);

// "Visszaállítás" of the database list: picks an archive, a new folder and a display name,
// unpacks and checks the database. The new list entry (a new row: `adatbazis` -1), or nothing
// when cancelled or failed (then nothing of the restore is left on disk).
std::optional<AdatbazisBejegyzes> Visszaallitas(QWidget* parent);

// The close-time question is due: the last archive is 5 or more days old, was never recorded,
// or lies in the future (a clock that was wrong must not silence the reminder).
bool ArchivalasEsedekes(const QDate& utolsoArchivalas, const QDate& ma);

// The close-time reminder: asks and, on Yes, runs Archival.
void ArchivalasEmlekezteto(QWidget* parent);

} // namespace dbadmin
