/*
 * Reads and writes a window's screen texts as INI keys in a section named after the window.
 * Szovegek turns one component into key/getter/setter triples, and Bejar visits every component in
 * a fixed order. SzovegekKiir uses the getters to add missing values to "lang.ini", and
 * SzovegekBetolt uses the setters with values from the chosen language file. Key order matters
 * when loading: a radio group's choices are set before its caption.
 */
#include "lokalizacio.h"

#include "beall.h"
#include "inifile.h"
#include "tablemodel.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace ui {

namespace {

// One text of a component: its key and how to read and set it.
struct Szoveg {
    // Key within the window's section, such as "btnOk.Caption" or "grid[2].Caption".
    QString kulcs;
    std::function<QString()> olvas;
    std::function<void(const QString&)> ir;
};

// The texts of one component, in dump order; `betoltes` gives a radio group's choices before
// its caption, as loading sets them.
QVector<Szoveg> Szovegek(QObject* o, bool betoltes) {
    QVector<Szoveg> out;
    const QString nev = o->objectName();
    // Unnamed components and Qt's internal "qt_" children have no keys, so they are neither dumped
    // nor loaded.
    if (nev.isEmpty() || nev.startsWith(QLatin1String("qt_"))) return out;
    const auto caption = [&](std::function<QString()> r, std::function<void(const QString&)> w) {
        out.push_back({nev + QStringLiteral(".Caption"), std::move(r), std::move(w)});
    };
    // For an action, Caption sets both the text and the icon text, and Hint is read from the
    // status tip but written to both the tooltip and the status tip.
    if (auto* a = qobject_cast<QAction*>(o)) {
        caption([a] { return a->text(); },
                [a](const QString& s) {
                    a->setText(s);
                    a->setIconText(s);
                });
        out.push_back({nev + QStringLiteral(".Hint"), [a] { return a->statusTip(); },
                       [a](const QString& s) {
                           a->setToolTip(s);
                           a->setStatusTip(s);
                       }});
        return out;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return out;
    // A tab page: its parent is the tab widget's page stack.
    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            // The tab index is looked up at each call, so the key follows the page even if the
            // tabs are reordered.
            caption([tabs, w] { return tabs->tabText(tabs->indexOf(w)); },
                    [tabs, w](const QString& s) { tabs->setTabText(tabs->indexOf(w), s); });
            return out;
        }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        caption([l] { return l->text(); }, [l](const QString& s) { l->setText(s); });
    } else if (qobject_cast<QAbstractButton*>(w) && !qobject_cast<QToolButton*>(w) &&
               !qobject_cast<QRadioButton*>(w)) {
        // Push buttons and check boxes arrive here; tool buttons and radio buttons are left out,
        // radio buttons being covered as Item<i> keys of their group box.
        auto* b = static_cast<QAbstractButton*>(w);
        caption([b] { return b->text(); }, [b](const QString& s) { b->setText(s); });
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        // Only direct children count, numbered in the order findChildren returns them: three
        // choices give Item0, Item1 and Item2.
        const QList<QRadioButton*> valasztasok = g->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        QVector<Szoveg> elemek;
        for (int i = 0; i < valasztasok.size(); ++i) {
            QRadioButton* r = valasztasok[i];
            elemek.push_back({nev + QStringLiteral(".Item") + QString::number(i), [r] { return r->text(); },
                              [r](const QString& s) { r->setText(s); }});
        }
        // A group box with no radio buttons is treated as a plain panel.
        const bool panel = valasztasok.isEmpty();
        // Loading puts the choices before the caption; dumping puts the caption first (see below).
        if (betoltes) out += elemek;
        // A panel without a caption is left alone when loading.
        if (!(betoltes && panel && g->title().isEmpty()))
            caption([g] { return g->title(); }, [g](const QString& s) { g->setTitle(s); });
        if (!betoltes) out += elemek;
    } else if (auto* t = qobject_cast<QTableView*>(w)) {
        // A view whose model is not a CursorModel yields no column keys.
        auto* m = qobject_cast<CursorModel*>(t->model());
        const int n = m ? int(m->columns().size()) : 0;
        for (int i = 0; i < n; ++i)
            out.push_back({QStringLiteral("%1[%2].Caption").arg(nev).arg(i),
                           [m, i] { return m->headerData(i, Qt::Horizontal).toString(); },
                           [m, i](const QString& s) {
                               // Columns are copied, retitled and set back as a whole; an index
                               // past the end changes no title.
                               QVector<GridColumn> c = m->columns();
                               if (i < c.size()) c[i].title = s;
                               m->setColumns(c);
                           }});
    }
    return out;
}

// Every component below `o`, depth first, in creation order. Tab pages go in their tab order:
// the page stack reorders its children whenever a page is raised.
void Bejar(QObject* o, const std::function<void(QObject*)>& f) {
    // For a tab widget, its page stack is not visited itself; its pages are visited in tab order
    // instead.
    auto* tabs = qobject_cast<QTabWidget*>(o);
    for (QObject* c : o->children()) {
        if (tabs && qobject_cast<QStackedWidget*>(c)) {
            for (int i = 0; i < tabs->count(); ++i) {
                f(tabs->widget(i));
                Bejar(tabs->widget(i), f);
            }
            continue;
        }
        // Each component is visited before its children, so keys come out parent first.
        f(c);
        Bejar(c, f);
    }
}

} // namespace

void AlapertekIr(IniFile& ini, const QString& section, const QString& key, const QString& value) {
    // readString gives an empty default, so a missing key and an empty value are both filled,
    // while a non-empty value is kept.
    if (ini.readString(section, key).isEmpty()) ini.writeString(section, key, value);
}

void SzovegekKiir(QWidget* window) {
    // The dump always goes to "lang.ini" in AdatMappa, whatever language file is chosen.
    IniFile ini(UtvonalOsszefuz(AdatMappa, QStringLiteral("lang.ini")));
    const QString section = window->objectName();
    AlapertekIr(ini, section, QStringLiteral("Caption"), window->windowTitle());
    Bejar(window, [&](QObject* o) {
        for (const Szoveg& s : Szovegek(o, false))
            AlapertekIr(ini, section, s.kulcs, s.olvas());
    });
}

void SzovegekBetolt(QWidget* window) {
    if (Beall.NyelviFajl.isEmpty()) return;
    QString fajl = Beall.NyelviFajl;
    // A relative name such as "en.ini" is taken as AdatMappa/en.ini.
    if (QFileInfo(fajl).isRelative()) fajl = QDir(AdatMappa).filePath(fajl);
    const IniFile ini(fajl);
    const QString section = window->objectName();
    // The window title uses the "Caption" key and keeps its current text when that key is missing.
    window->setWindowTitle(ini.readString(section, QStringLiteral("Caption"), window->windowTitle()));
    Bejar(window, [&](QObject* o) {
        // valueExists separates a missing key, which changes nothing, from an empty value, which
        // empties the text.
        for (const Szoveg& s : Szovegek(o, true))
            if (ini.valueExists(section, s.kulcs)) s.ir(ini.readString(section, s.kulcs));
    });
}

void SzovegekAlkalmaz(QWidget* window, const QStringList& arguments) {
    // Element 0 is the program itself, so only an exact "kiir" as the first real argument dumps.
    if (arguments.size() > 1 && arguments.at(1) == QLatin1String("kiir"))
        SzovegekKiir(window);
    else
        SzovegekBetolt(window);
}

} // namespace ui
