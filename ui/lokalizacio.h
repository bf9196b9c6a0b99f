#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace ui {

class IniFile;

// Screen texts of a window in INI form, section = the window's name ("frm_SQL"): "Caption",
// name.Caption / name.Hint of commands, name.Caption of labels, buttons, check boxes, tab pages
// and group boxes, name.Item<i> of a radio group's choices, name[<i>].Caption of grid columns.

// Writes `value` under the key unless the file already holds a non-empty value there.
void AlapertekIr(IniFile& ini, const QString& section, const QString& key, const QString& value);
// Adds the window's current texts to AdatMappa's "lang.ini"; texts already there stay.
void SzovegekKiir(QWidget* window);
// Replaces the window's texts with those of the language file Beall.NyelviFajl (a relative path
// is taken from AdatMappa); nothing when that is empty. A missing key leaves a text as it is,
// an empty value empties it.
void SzovegekBetolt(QWidget* window);
// The rule of a window that is being shown: the first program argument "kiir" (exactly so)
// dumps its texts, otherwise they are loaded.
void SzovegekAlkalmaz(QWidget* window, const QStringList& arguments);

} // namespace ui
