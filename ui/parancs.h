#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace ui {

// Runs a command; any failure that escapes it (DbError, IniError, std::exception) is shown
// in the general error box titled "Velmora". Nothing crosses the event loop.
void Parancs(QWidget* owner, const std::function<void()>& command);

// A window's named command: caption, hint (tooltip and status text; none when empty),
// a shortcut that works anywhere in the window and a picture; it runs through Parancs. With no
// `command` the caller connects the action itself.
QAction* UjParancs(QWidget* owner, const QString& nev, const QString& felirat, const QString& sugo,
                   const QKeySequence& gyors, const QString& ikon, std::function<void()> command = {});

} // namespace ui
