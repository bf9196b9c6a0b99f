#pragma once

#include "data/table.h"
#include "masterdata/tfrm_torzs.h"
#include "masterdata/tfrm_torzs_szerkeszt.h"
#include "support/testsupport.h"
#include "ui/ablak.h"
#include "ui/beall.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace torzsteszt {

using namespace testing_support;

// One of the six lists with its named entry points.
struct Eset {
    const TorzsBeallitas* b;
    int (*mutat)(data::Database&, int, bool, QWidget*);
    int (*mutatNevvel)(data::Database&, int, bool, QString&, QWidget*);
};

inline const Eset kEsetek[] = {
    {&TorzsAlkalmazottBeallitas, &Tfrm_TorzsAlkalmazott::Mutat, &Tfrm_TorzsAlkalmazott::MutatNevvel},
    {&TorzsTipusBeallitas, &Tfrm_TorzsTipus::Mutat, &Tfrm_TorzsTipus::MutatNevvel},
    {&TorzsTaroloBeallitas, &Tfrm_TorzsTarolo::Mutat, &Tfrm_TorzsTarolo::MutatNevvel},
    {&TorzsOsztalyBeallitas, &Tfrm_TorzsOsztaly::Mutat, &Tfrm_TorzsOsztaly::MutatNevvel},
    {&TorzsTeruletBeallitas, &Tfrm_TorzsTerulet::Mutat, &Tfrm_TorzsTerulet::MutatNevvel},
    {&TorzsUgyfelBeallitas, &Tfrm_TorzsUgyfel::Mutat, &Tfrm_TorzsUgyfel::MutatNevvel},
};

inline std::string esetNev(const ::testing::TestParamInfo<Eset>& info) {
    return info.param.b->ablakNev.mid(QStringLiteral("frm_Torzs").size()).toStdString();
}

class TorzsTeszt : public ::testing::TestWithParam<Eset> {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    TempDatabase tdb;

    void SetUp() override { Beall.Torzsszerkeszt = true; }

    void TearDown() override {
        // A case that failed before its modal window opened leaves its polling helper behind;
        // it must not act on the next case's windows.
        for (QTimer* t : qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->isActive()) delete t;
    }

    const TorzsBeallitas& b() const { return *GetParam().b; }

    // Adds a row through a cursor of its own; returns its key.
    int sor(const QString& nev, const QString& mezo = {}, const QString& ertek = {}) {
        data::Table t(tdb.db(), b().tabla);
        t.open();
        t.insert();
        t.setValue(b().nevMezo, nev);
        if (!mezo.isEmpty()) t.setValue(mezo, ertek);
        t.post();
        return static_cast<int>(t.value(b().kulcsMezo).toLongLong());
    }

    // Names as stored, in name order.
    QStringList nevek() {
        data::Table t(tdb.db(), b().tabla);
        t.setIndexFieldNames(b().nevMezo);
        t.open();
        QStringList out;
        for (int i = 0; i < t.recordCount(); ++i)
            out << t.valueAt(i, b().nevMezo).toString();
        return out;
    }

    QVariant ertek(int kulcs, const QString& mezo) {
        data::Table t(tdb.db(), b().tabla);
        t.open();
        if (!t.locate(b().kulcsMezo, QVariant(static_cast<qint64>(kulcs)))) return QStringLiteral("<nincs>");
        return t.value(mezo);
    }

    // A list window shown (not modal) and active, so its shortcuts work.
    std::unique_ptr<Tfrm_Torzs> ablak(int kod = -1, bool valaszto = false) {
        auto w = std::make_unique<Tfrm_Torzs>(b(), tdb.db(), kod, valaszto);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // Acts on the list window once it runs modally; closes it unless the action did.
    static void listan(std::function<void(Tfrm_Torzs&)> action) {
        onNextModal([action](QWidget* w) {
            auto* lista = qobject_cast<Tfrm_Torzs*>(w);
            if (!lista) {
                ADD_FAILURE() << "expected the list window, got " << w->objectName().toStdString();
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowActive(lista));
            action(*lista);
            if (lista->isVisible()) lista->reject();
        });
    }

    // Acts on the edit dialog once it runs modally; cancels it unless the action closed it.
    // `lefutott` tells the caller that the dialog did open.
    static void szerkesztoben(std::function<void(Tfrm_Torzs_Szerkeszt&)> action, bool* lefutott = nullptr) {
        if (lefutott) *lefutott = false;
        onNextModal([action, lefutott](QWidget* w) {
            auto* d = qobject_cast<Tfrm_Torzs_Szerkeszt*>(w);
            if (!d) {
                ADD_FAILURE() << "expected the edit dialog, got " << w->objectName().toStdString();
                return;
            }
            if (lefutott) *lefutott = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            action(*d);
            if (d->isVisible()) d->reject();
        });
    }

    static QStringList racsNevek(const Tfrm_Torzs& w) {
        QStringList out;
        const QAbstractItemModel* m = w.DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }

    static int racsSor(const Tfrm_Torzs& w) { return w.DBGrid1->currentIndex().row(); }

    static void dupla(Tfrm_Torzs& w, int sor) {
        const QAbstractItemModel* m = w.DBGrid1->model();
        const QPoint p = sor >= 0 && sor < m->rowCount() ? w.DBGrid1->visualRect(m->index(sor, 0)).center()
                                                         : QPoint(5, w.DBGrid1->viewport()->height() - 5);
        QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, p);
    }
};

} // namespace torzsteszt
