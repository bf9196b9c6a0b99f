#pragma once

class QWidget;
class QMenu;
class QStyle;

namespace ui {

// Switches the window's menu bar and every pop-up menu to the program's own drawing:
// peach hot items with a grey frame, light grey drop-downs, grey separators, a bullet
// for ticked items, captions without "&".
void SajatMenuRajz(QWidget* window);
// A menu and its submenus (context menus built after the window called SajatMenuRajz).
void SajatMenuRajz(QMenu* menu);
// The one shared style behind both (owned by the application).
QStyle* SajatMenuStilus();

} // namespace ui
