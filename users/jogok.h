#pragma once

#include <QString>

class QWidget;

namespace users {

inline const QString kNincsJog = QStringLiteral("Nincs jogosultság a művelethez.");

// The check every right-protected command begins with: true when `jog` holds, otherwise the
// refusal is shown and the command must do nothing else.
//   administrator (Beall.Rendszergazda): users, owner details, settings, free SQL;
//   master-data editing (Beall.Torzsszerkeszt): new, edit and delete in the six master lists.
bool JogEllenoriz(bool jog, QWidget* parent);

} // namespace users
