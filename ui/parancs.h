#pragma once

#include <functional>

class QWidget;

namespace ui {

// Runs a command; any failure that escapes it (DbError, IniError, std::exception) is shown
// in the general error box titled "Velmora". Nothing crosses the event loop.
void Parancs(QWidget* owner, const std::function<void()>& command);

} // namespace ui
