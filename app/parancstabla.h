#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The main window's command table: caption, hint, shortcut and picture of every command, and
// the order of the menus, toolbars and pop-up menus. A command appears only once its handler
// is registered with the window, so the lists can name every command from the start.
struct ParancsLeiras {
    QString nev;
    QString felirat;
    QString sugo;
    QKeySequence billentyu;
    QString ikon; // freedesktop icon name
};

const QVector<ParancsLeiras>& ParancsTabla();
const ParancsLeiras* ParancsKeres(const QString& nev);

// Item lists: an action name, "-" for a separator, or "@key" for a submenu (AlmenuKeres).
struct MenuLeiras {
    QString cim;
    QStringList elemek;
};
const QVector<MenuLeiras>& FoMenu();
QStringList FelsoEszkoztar();
QStringList AlsoEszkoztar();
QStringList RacsMenu();

// A submenu, or a toolbar button that drops one down. With `parancs` set, the button runs that
// command and has an arrow for the menu; otherwise the button only opens the menu.
struct AlmenuLeiras {
    QString kulcs;
    QString cim;
    QString sugo;
    QString ikon;
    QString parancs;
    QStringList elemek;
};
const AlmenuLeiras* AlmenuKeres(const QString& kulcs);

// The items that stand in a menu or toolbar: those for which `van` holds, with a separator
// only between two present groups (none leading, trailing or doubled).
QStringList JelenLevok(const QStringList& elemek, const std::function<bool(const QString&)>& van);
