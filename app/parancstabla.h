#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QVector>

// The main window's command table: caption, hint, shortcut and picture of every command, and
// the order of the menus, toolbars and pop-up menus. A command appears only once its handler
// is registered with the window, so the lists can name every command from the start.
struct ParancsLeiras {
    QString nev;
    QString felirat;
    QString sugo;
    QKeySequence billentyu;
    QString ikon;  // freedesktop icon name
};

const QVector<ParancsLeiras>& ParancsTabla();
const ParancsLeiras* ParancsKeres(const QString& nev);

// Item lists: an action name, "-" for a separator, or "@name" for a submenu/drop-down below.
struct MenuLeiras {
    QString cim;
    QStringList elemek;
};
const QVector<MenuLeiras>& FoMenu();
QStringList FelsoEszkoztar();
QStringList AlsoEszkoztar();
QStringList NyomtatMenu();   // drop-down of "Nyomtat", submenu "Nyomtat" of the grid menu
QStringList MegjegyzesMenu();
QStringList SzuroMenu();
QStringList RacsMenu();
