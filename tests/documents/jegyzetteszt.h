#pragma once

// Shared fixture of the notes and attached-files window tests.

#include "data/table.h"
#include "support/testsupport.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/inifile.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace jegyzetteszt {

using namespace testing_support;

// One command as the window must offer it.
struct ParancsElvart {
    const char* nev;
    QString felirat;
    QKeySequence gyors;
};

// Toolbar or menu layout as names, separators as "-".
inline QStringList nevsor(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

inline QStringList oszlop(const QTableView* grid, int column) {
    QStringList out;
    const QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

// Every character as wide as every other.
inline bool fixSzelesseg(const QFont& f) {
    const QFontMetrics m(f);
    return m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('W'));
}

inline QColor alap(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

class JegyzetTeszt : public ::testing::Test {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    TempDatabase tdb;

    void TearDown() override {
        // A case that failed before its modal window opened leaves its polling helper behind;
        // it must not act on the next case's windows.
        for (QTimer* t : qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->isActive()) delete t;
    }

    // A document; returns its key.
    int dokumentum(const QString& id) {
        data::Table t(tdb.db(), QStringLiteral("doksi.DB"));
        t.open();
        t.insert();
        t.setValue(QStringLiteral("doksi_id"), id);
        t.post();
        return static_cast<int>(t.value(QStringLiteral("doksi")).toLongLong());
    }

    // A row of `tabla` with the given fields; returns its key.
    int sor(const QString& tabla, const QList<std::pair<QString, QVariant>>& mezok) {
        data::Table t(tdb.db(), tabla);
        t.open();
        t.insert();
        for (const auto& [mezo, ertek] : mezok)
            t.setValue(mezo, ertek);
        t.post();
        return static_cast<int>(t.value(t.tableName()).toLongLong());
    }

    // Every row of `tabla` in key order, as "field=value" texts of the asked fields.
    QStringList sorok(const QString& tabla, const QStringList& mezok) {
        data::Table t(tdb.db(), tabla);
        t.open();
        QStringList out;
        for (int i = 0; i < t.recordCount(); ++i) {
            QStringList s;
            for (const QString& m : mezok) {
                const QVariant v = t.valueAt(i, m);
                s << (v.isNull()                       ? QStringLiteral("<null>")
                      : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                       : v.toString());
            }
            out << s.join(QLatin1Char('|'));
        }
        return out;
    }

    // Changes one field of a row through a connection of its own, as another program would.
    void masikProgram(const QString& tabla, int kulcs, const QString& mezo, const QVariant& ertek) {
        MasikProgramIr(tdb.folder(), tabla, kulcs, {{mezo, ertek}});
    }

    static int iniSzam(const QString& szakasz, const QString& kulcs) {
        return ui::IniFile(IniFajl).readInteger(szakasz, kulcs, -1);
    }

    // Shows a window non-modally and makes it active, so its shortcuts work.
    template <typename W> static void megmutat(W& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // Acts on the next modal window, which must be a D; rejects it unless the action closed
    // it. `lefutott` tells the caller that the window did open.
    template <typename D> static void modalban(std::function<void(D&)> action, bool* lefutott = nullptr) {
        if (lefutott) *lefutott = false;
        onNextModal([action, lefutott](QWidget* w) {
            auto* d = qobject_cast<D*>(w);
            if (!d) {
                ADD_FAILURE() << "unexpected modal window " << w->objectName().toStdString();
                if (auto* other = qobject_cast<QDialog*>(w)) other->reject();
                return;
            }
            if (lefutott) *lefutott = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            action(*d);
            if (d->isVisible()) d->reject();
            // The offscreen platform does not give the focus back to the owner, as a desktop would.
            if (QWidget* owner = d->parentWidget()) QApplication::setActiveWindow(owner->window());
        });
    }

    // Every modal window that would open fails the test.
    static void nincsModal(bool* megnyilt) {
        *megnyilt = false;
        onNextModal(
            [megnyilt](QWidget* w) {
                *megnyilt = true;
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
            },
            200);
    }
};

} // namespace jegyzetteszt
