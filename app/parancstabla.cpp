/*
 * Holds the fixed description of the main window's commands and of the lists that arrange them.
 * The command, menu and submenu tables are built once, on first call, and returned by reference,
 * so pointers from ParancsKeres and AlmenuKeres stay valid for as long as the program runs. The
 * menu and toolbar lists mix command names with "-" separators and "@key" submenu references, and
 * AlmenuKeres resolves the key. JelenLevok filters such a list by the caller's test and tidies its
 * separators.
 */
#include "parancstabla.h"

#include "ui/ikonok.h"

// Function-local static, built on the first call and shared afterwards; each entry gives the name,
// caption, hint, shortcut and icon name in that order.
const QVector<ParancsLeiras>& ParancsTabla() {
    // A command with no key has an empty QKeySequence, and the filter commands have an empty icon
    // name.
    static const QVector<ParancsLeiras> tabla = {
        {"aUj", "Új", "Új", QKeySequence(Qt::Key_Insert), "document-new"},
        {"aSzerkeszt", "Szerkeszt", "Szerkeszt", QKeySequence(Qt::Key_F2), "document-edit"},
        {"aTorol", "Töröl", "Töröl", QKeySequence(Qt::CTRL | Qt::Key_Delete), ui::kIkonTorol},
        {"aNyomtatkep", "Nyomtatási kép", "Nyomtatási kép", QKeySequence(Qt::CTRL | Qt::Key_K),
         "document-print-preview"},
        {"aNyomtat", "Nyomtat", "Nyomtat", QKeySequence(Qt::CTRL | Qt::Key_P), "document-print"},
        {"aExcel", "Excelbe...", "Excelbe", QKeySequence(Qt::CTRL | Qt::Key_E), "x-office-spreadsheet"},
        {"aBezar", "Bezár", "Bezár", QKeySequence(), "application-exit"},
        {"aKiad", "Kiad", "Kiad", QKeySequence(Qt::Key_F8), ui::kIkonKiad},
        {"aVisszavesz", "Vissza", "Visszavesz", QKeySequence(Qt::SHIFT | Qt::Key_F8), ui::kIkonVissza},
        {"aCsatolt", "Csatolt...", "Csatolt dokumentumok", QKeySequence(Qt::CTRL | Qt::Key_D),
         "mail-attachment"},
        {"aMegjegyzes", "Megj...", "Megjegyzések", QKeySequence(Qt::CTRL | Qt::Key_M), "view-pim-notes"},
        {"aMegjegyzesUj", "Új megjegyzés", "Új megjegyzés", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_M),
         "knotes_date"},
        {"aKeres", "Keresés", "Keresés", QKeySequence(Qt::CTRL | Qt::Key_F), "edit-find"},
        {"aKeresReszletes", "Keresés", "Részletes keresés", QKeySequence(Qt::CTRL | Qt::Key_T),
         "edit-find-replace"},
        {"aSzurTarolo", "Tároló", "Tároló", QKeySequence(), ""},
        {"aSzurOsztaly", "Osztály", "Osztály", QKeySequence(), ""},
        {"aSzurUgyfel", "Ügyfél", "Ügyfél", QKeySequence(), ""},
        {"aSzurTipus", "Típus", "Típus", QKeySequence(), ""},
        {"aSzurTerulet", "Terület", "Terület", QKeySequence(), ""},
        {"aSzurKiadva", "Kiadva", "Kiadva", QKeySequence(), ""},
        {"aTorzsTipus", "Típusok", "Típusok", QKeySequence(), "tag"},
        {"aTorzsAlkalmazott", "Alkalmazottak", "Alkalmazottak", QKeySequence(), "system-users"},
        {"aTorzsTarolo", "Tárolók", "Tárolók", QKeySequence(), "folder-documents"},
        {"aTorzsOsztaly", "Osztályok", "Osztályok", QKeySequence(), "view-list-details"},
        {"aTorzsTerulet", "Területek", "Területek", QKeySequence(), "view-list-text"},
        {"aTorzsUgyfel", "Ügyfelek", "Ügyfelek", QKeySequence(), "address-book-new"},
        {"aFigyelmeztet", "Figyelm.", "Figyelmeztetés beállítása", QKeySequence(Qt::CTRL | Qt::Key_I),
         ui::kIkonFigyelmeztetes},
        {"aNyomReszletes", "Részletes lista", "Részletes lista", QKeySequence(), "document-print-preview"},
        {"aNyomMozgIdoszak", "Időszakban kiadott tételek", "Időszakban kiadott tételek", QKeySequence(),
         "view-calendar-tasks"},
        {"aNyomCsakKint", "Csak kint lévő tételek", "Csak kint lévő tételek", QKeySequence(),
         "mail-folder-outbox"},
        {"aNyomLejart", "Lejárt határidejű tételek", "Lejárt határidejű tételek", QKeySequence(), "kalarm"},
        {"aNyomOsztaly", "Kiadások osztályonként", "Kiadások osztályonként", QKeySequence(),
         "office-chart-bar"},
        {"aBetuNovel", "Betűméret nagyítása", "Betűméret nagyítása", QKeySequence(Qt::Key_F11),
         "format-font-size-more"},
        {"aBetuCsokkent", "Betűméret csökkentése", "Betűméret csökkentése", QKeySequence(Qt::Key_F12),
         "format-font-size-less"},
        {"aFelhasznalo", "Felhasználók", "Felhasználók", QKeySequence(), "system-users"},
        {"aSQL", "Szabad lekérdezés", "Szabad lekérdezés", QKeySequence(), "server-database"},
        {"aArchiv", "Adatbázis archiválása", "Adatbázis archiválása", QKeySequence(), "archive-insert"},
        {"aTulajdonos", "Tulajdonos adatai", "A nyilvántartás tulajdonosának adatai", QKeySequence(),
         "user-identity"},
        {"aBeallit", "Beállítások", "Beállítások", QKeySequence(), "configure"},
        {"aAdatbazis", "Adatbázisok", "Adatbázisok", QKeySequence(), "folder-database"},
        {"aSugo", "Súgó", "Súgó", QKeySequence(Qt::Key_F1), "help-contents"},
        {"aFontos", "Fontos információk", "Fontos információk", QKeySequence(), "dialog-information"},
        {"aHonlap", "Quorvel honlapja", "Quorvel honlapja", QKeySequence(), "internet-web-browser"},
        {"aLevel", "Levélküldés Quorvelnak", "Levélküldés Quorvelnak", QKeySequence(), "mail-message-new"},
        {"aUjdonsag", "Újdonságok", "Újdonságok", QKeySequence(), "view-pim-notes"},
        {"aNevjegy", "Névjegy", "Névjegy", QKeySequence(), "help-about"},
    };
    return tabla;
}

// Linear search by name; the first match wins, an unknown name gives nullptr, and the pointer
// points into the static table.
const ParancsLeiras* ParancsKeres(const QString& nev) {
    for (const auto& p : ParancsTabla())
        if (p.nev == nev) return &p;
    return nullptr;
}

// Menu titles in display order; "@Szures" in the search menu names a submenu that AlmenuKeres
// resolves.
const QVector<MenuLeiras>& FoMenu() {
    static const QVector<MenuLeiras> menu = {
        {"Dokumentumok",
         {"aUj", "aSzerkeszt", "aTorol", "-", "aNyomtatkep", "aNyomtat", "aExcel", "-", "aKiad",
          "aVisszavesz", "-", "aCsatolt", "aMegjegyzes", "aMegjegyzesUj", "-", "aBezar"}},
        {"Nézet", {"aBetuNovel", "aBetuCsokkent"}},
        {"Keresés", {"aKeresReszletes", "-", "@Szures"}},
        {"Törzsadatok",
         {"aTorzsTipus", "aTorzsAlkalmazott", "aTorzsTarolo", "aTorzsOsztaly", "aTorzsTerulet",
          "aTorzsUgyfel"}},
        {"Eszközök", {"aFigyelmeztet"}},
        {"Nyomtatások",
         {"aNyomReszletes", "-", "aNyomMozgIdoszak", "aNyomCsakKint", "aNyomLejart", "aNyomOsztaly"}},
        {"Rendszer", {"aTulajdonos", "-", "aFelhasznalo", "aSQL", "aArchiv", "-", "aBeallit", "aAdatbazis"}},
        {"Súgó", {"aSugo", "aFontos", "-", "aHonlap", "aLevel", "aUjdonsag", "-", "aNevjegy"}},
    };
    return menu;
}

// Built anew on each call; the "-" entries can end up next to each other or at the edges once
// absent commands are filtered out.
QStringList FelsoEszkoztar() {
    return {"aBetuNovel", "aBetuCsokkent", "-",      "aBeallit",    "-", "aFelhasznalo",
            "aSQL",       "aArchiv",       "-",      "aTulajdonos", "-", "aSugo",
            "-",          "aHonlap",       "aLevel", "aUjdonsag",   "-", "aBezar"};
}

QStringList AlsoEszkoztar() {
    // "@Szur" opens the filter menu only, while "@NyomtatLe" and "@MegjegyzesLe" name submenus
    // that also carry a command.
    return {"aKeresReszletes", "@Szur",      "-",        "aUj",           "aSzerkeszt", "aTorol",        "-",
            "@NyomtatLe",      "-",          "aCsatolt", "@MegjegyzesLe", "-",          "aFigyelmeztet", "-",
            "aKiad",           "aVisszavesz"};
}

QStringList RacsMenu() {
    return {"aUj",      "aSzerkeszt", "aTorol",        "-", "aKeres", "aKeresReszletes", "-",
            "@Nyomtat", "-",          "aFigyelmeztet", "-", "aKiad",  "aVisszavesz"};
}

// Keys are stored without the "@" used in the item lists. "Szures" and "Szur" share the same
// filter list, and an unknown key gives nullptr.
const AlmenuLeiras* AlmenuKeres(const QString& kulcs) {
    static const QStringList szuro = {"aSzurTarolo", "aSzurOsztaly", "aSzurUgyfel",
                                      "aSzurTipus",  "aSzurTerulet", "aSzurKiadva"};
    static const QStringList nyomtat = {"aNyomtat", "aNyomtatkep", "aExcel"};
    static const QVector<AlmenuLeiras> almenuk = {
        {"Szures", "Szűrés", "Szűr", "view-filter", "", szuro},
        {"Szur", "Szűr", "Szűr", "view-filter", "", szuro},
        {"Nyomtat", "Nyomtat", "Nyomtat", "document-print", "", nyomtat},
        {"NyomtatLe", "Nyomtat", "Nyomtat", "", "aNyomtat", nyomtat},
        {"MegjegyzesLe", "Megj...", "Megjegyzések", "", "aMegjegyzes", {"aMegjegyzes", "aMegjegyzesUj"}},
    };
    for (const auto& m : almenuk)
        if (m.kulcs == kulcs) return &m;
    return nullptr;
}

// Example: {"-","a","-","-","b","c","-"} with all present gives {"a","-","b","c"}; if "b" and "c"
// are absent it gives {"a"}.
QStringList JelenLevok(const QStringList& elemek, const std::function<bool(const QString&)>& van) {
    QStringList kesz;
    bool elvalaszto = false;
    for (const QString& e : elemek) {
        if (e == QLatin1String("-")) {
            // A separator only marks one as pending. It is written just before the next present
            // item, never before the first kept item, and never at the end.
            elvalaszto = !kesz.isEmpty();
        } else if (van(e)) {
            if (elvalaszto) kesz << QStringLiteral("-");
            elvalaszto = false;
            kesz << e;
        }
    }
    return kesz;
}
