#pragma once

#include <QString>

namespace ui {

// Common application-data folder (XDG data home); empty when the system cannot tell.
QString KozosAdatMappa();
// The user's documents folder; empty when unknown.
QString DokumentumMappa();

} // namespace ui
