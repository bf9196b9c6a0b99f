#pragma once

#include <QString>
#include <QStringList>
#include <functional>

struct TBeall;
namespace ui {
class IniFile;
}

// Start-up and close steps that work on the configuration file and the data folder, kept
// apart from the main window so they can be driven without one.
namespace inditas {

// Shows the chooser; returns the 0-based position or -1 (cancelled).
using Valaszto = std::function<int(const QString& nevek, const QStringList& bejegyzesek, const QString& cim)>;

inline const QString kValasztoCim = QStringLiteral("Velmora program adatbázis választás");

// Reads the configuration file into `beall` and runs the database choice. Returns false when
// the choice was cancelled (nothing more is read then).
bool BeallitasokBetolt(ui::IniFile& ini, TBeall& beall, const Valaszto& valaszto);

// Writes window state and archive settings back, each straight to the file.
void BeallitasokMent(ui::IniFile& ini, const TBeall& beall, int left, int top, int height, int width);

// At the very first start (no configuration file yet) the two default folders are created
// with new databases: "Data" holding a sample office, "Data_eles" empty.
void AlapAdatbazisokLetrehoz();

// The chosen folder exists but holds no database: offer to create an empty one there.
// Returns true when the folder holds a database afterwards.
bool UresMappaKezel(const QString& folder);

// Creates a new database with its starting rows in an existing folder.
void UjAdatbazis(const QString& folder, bool minta);

} // namespace inditas
