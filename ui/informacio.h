#pragma once

#include <QString>

class QWidget;

namespace ui {

// The maker's web page, mail address and the subject of a new mail.
inline const QString kHonlap = QStringLiteral("https://www.quorvel.hu");
inline const QString kLevelCim = QStringLiteral("info@quorvel.hu");
inline const QString kLevelTargy = QStringLiteral("Velmora program");
inline const QString kVerzio = QStringLiteral("V4.0.1.136");
// The companion news program, looked for in the program folder.
inline const QString kUjdonsagProgram = QStringLiteral("Ujdonsag");

// The help pages' first page: `programMappa`/Help/index.htm when it is there (also the portable
// layout), otherwise the installed copy beside the executable, `alkalmazasMappa`/../share/velmora.
QString SugoFajl(const QString& programMappa, const QString& alkalmazasMappa);
// The same for the running program (ProgramMappa, the executable's folder).
QString SugoFajl();
// "mailto:" + address + "?subject=" + the subject, percent-encoded.
QString LevelCel();

// The commands of the "Súgó" menu that hand a target to the desktop.
void Sugo();
void Honlap();
void Level();
// Starts the news program when the program folder holds it; otherwise nothing happens.
void Ujdonsag();

// Shows the important-information window / the about box modally.
void FontosMutat(QWidget* parent);
void NevjegyMutat(QWidget* parent);

} // namespace ui
