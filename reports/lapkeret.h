#pragma once

#include "jelentes.h"

namespace data {
class Database;
}

namespace reports {

// The owner block of the page header: the first row of `tulajdonos`.
struct Tulajdonos {
    QString nev, irszvaros, cim, telefon;
};
// Opens the owner table read-only, reads its first row and closes it. An empty table gives
// an empty block with `irszvaros` ", ".
Tulajdonos TulajdonosOlvas(data::Database& db);
// irsz + ", " + varos, the comma staying when either or both are empty.
QString IrszVaros(const QString& irsz, const QString& varos);

// The publisher's web address in the middle of the footer (none yet).
extern const QString kHonlap;

enum class LablecRend {
    Lista,      // "Velmora" | time / title / "oldal: n" · web · identifier
    Megjegyzes, // "Velmora", "oldal: n" on the left; time, title, identifier on the right
};

// Page header and footer of the printed reports: title with its rules, owner block, an optional
// subtitle under the title, the silver rules; the report adds its column titles to the header.
void LapKeret(Jelentes& j, const Tulajdonos& t, const QString& alcim = {},
              LablecRend rend = LablecRend::Lista);

// Document IDs too wide for their column print smaller, down to this size, before being cut.
constexpr double kAzonositoLegkisebb = 6.0;

// The column titles' top in the page header.
constexpr double kOszlopCimFent = 23.8;

} // namespace reports
