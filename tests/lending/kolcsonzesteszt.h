#pragma once

#include "data/sample.h"
#include "data/table.h"
#include "lending/kolcsonzes.h"
#include "lending/tfrm_kiadas.h"
#include "lending/tfrm_visszavet.h"
#include "support/testsupport.h"
#include "ui/beall.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace kolcsonzesteszt {

using namespace testing_support;

// The test clock: every operation under test reads "today" from here.
inline QDate tesztNap{2026, 3, 10};
inline QDate Ma() {
    return tesztNap;
}

inline QString szoveg(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// One stored row, field name -> value, read through a cursor of its own.
using Sor = std::map<QString, QVariant>;

class KolcsonzesTeszt : public ::testing::Test {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    TempDatabase tdb;
    // What the main window owns: the document list and the movement table.
    std::unique_ptr<data::Table> doksi;
    std::unique_ptr<data::Table> mozgas;
    qint64 mintaUtolso = 0; // last movement key of the sample data

    void SetUp() override {
        tesztNap = QDate(2026, 3, 10);
        data::fillSampleOffice(tdb.db(), 30, 11, QDate(2026, 3, 1));
        doksi = std::make_unique<data::Table>(tdb.db(), QStringLiteral("doksi.DB"));
        doksi->open();
        mozgas = MozgasTablaNyit(tdb.db());
        for (const Sor& m : mozgasok())
            mintaUtolso = std::max(mintaUtolso, m.at("mozgas").toLongLong());
    }

    void TearDown() override {
        // A case that failed before its modal window opened leaves its polling helper behind;
        // it must not act on the next case's windows.
        for (QTimer* t : qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->isActive()) delete t;
    }

    static std::vector<Sor> sorok(data::Database& db, const QString& tabla) {
        data::Table t(db, tabla);
        t.open();
        std::vector<Sor> out;
        for (int i = 0; i < t.recordCount(); ++i) {
            Sor s;
            for (const QString& f : t.fieldNames())
                s[f] = t.valueAt(i, f);
            out.push_back(s);
        }
        return out;
    }
    std::vector<Sor> mozgasok() { return sorok(tdb.db(), QStringLiteral("mozgas")); }
    // Movements of the document made by the test (the sample's history left out).
    std::vector<Sor> mozgasai(qint64 doksiKulcs) {
        std::vector<Sor> out;
        for (const Sor& s : mozgasok())
            if (s.at("doksi").toLongLong() == doksiKulcs && s.at("mozgas").toLongLong() > mintaUtolso)
                out.push_back(s);
        return out;
    }
    Sor dokumentum(qint64 kulcs) {
        for (const Sor& s : sorok(tdb.db(), QStringLiteral("doksi")))
            if (s.at("doksi").toLongLong() == kulcs) return s;
        return {};
    }

    // Keys of documents that are in, in list order.
    std::vector<qint64> bentLevok() {
        std::vector<qint64> out;
        for (int i = 0; i < doksi->recordCount(); ++i)
            if (szoveg(doksi->valueAt(i, "bent")) == "I")
                out.push_back(doksi->valueAt(i, "doksi").toLongLong());
        return out;
    }
    // Puts the list on the document; returns its key.
    qint64 ra(qint64 kulcs) {
        EXPECT_TRUE(doksi->locate("doksi", QVariant(kulcs)));
        return kulcs;
    }
    qint64 bentLevore() {
        const auto keys = bentLevok();
        EXPECT_FALSE(keys.empty());
        return keys.empty() ? 0 : ra(keys.front());
    }

    // Changes stored fields of a document as another part of the program would.
    void dokumentumIr(qint64 kulcs, const std::map<QString, QVariant>& ertekek) {
        data::Table t(tdb.db(), QStringLiteral("doksi"));
        t.open();
        ASSERT_TRUE(t.locate("doksi", QVariant(kulcs)));
        t.edit();
        for (const auto& [f, v] : ertekek)
            t.setValue(f, v);
        t.post();
    }

    // A document that is out has exactly one open movement and doksi.mozgas names it; a
    // document that is in has none and no lending fields. Over the whole database.
    void invarians() {
        std::map<qint64, std::vector<qint64>> nyitott;
        std::map<qint64, Sor> mozgasSor;
        for (const Sor& m : mozgasok()) {
            mozgasSor[m.at("mozgas").toLongLong()] = m;
            if (szoveg(m.at("kesz")) == "N") {
                nyitott[m.at("doksi").toLongLong()].push_back(m.at("mozgas").toLongLong());
            } else {
                EXPECT_FALSE(m.at("dat_vissza").isNull()) << "closed movement without a return date";
            }
        }
        for (const Sor& d : sorok(tdb.db(), QStringLiteral("doksi"))) {
            const qint64 k = d.at("doksi").toLongLong();
            SCOPED_TRACE(testing::Message() << "document " << k);
            const auto& open = nyitott[k];
            if (szoveg(d.at("bent")) == "N") {
                ASSERT_EQ(open.size(), 1u);
                EXPECT_EQ(d.at("mozgas").toLongLong(), open.front());
                EXPECT_TRUE(mozgasSor[open.front()].at("dat_vissza").isNull());
                EXPECT_EQ(d.at("dat_kivitte"), mozgasSor[open.front()].at("dat_kiadva"));
            } else {
                EXPECT_TRUE(open.empty());
                EXPECT_TRUE(d.at("mozgas").isNull());
                EXPECT_TRUE(d.at("kivitte").isNull());
                EXPECT_TRUE(d.at("dat_kivitte").isNull());
            }
        }
    }

    // Acts on the next dialog of type D once it runs modally; cancels it unless the action
    // closed it. `lefutott` tells the caller the dialog did open.
    template <typename D> static void dialogban(std::function<void(D&)> action, bool* lefutott = nullptr) {
        if (lefutott) *lefutott = false;
        onNextModal([action, lefutott](QWidget* w) {
            auto* d = qobject_cast<D*>(w);
            if (!d) {
                ADD_FAILURE() << "unexpected modal window " << w->objectName().toStdString();
                if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->reject();
                return;
            }
            if (lefutott) *lefutott = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            action(*d);
            if (d->isVisible()) d->reject();
        });
    }
    static void kiadasban(std::function<void(Tfrm_Kiadas&)> a, bool* l = nullptr) {
        dialogban<Tfrm_Kiadas>(a, l);
    }
    static void visszavetben(std::function<void(Tfrm_Visszavet&)> a, bool* l = nullptr) {
        dialogban<Tfrm_Visszavet>(a, l);
    }
    static void ok(QDialog& d, QPushButton* gomb) {
        QTest::mouseClick(gomb, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    }

    bool kiad(QWidget* parent = nullptr) { return DokumentumKiad(parent, tdb.db(), *doksi, *mozgas, &Ma); }
    bool visszavesz(QWidget* parent = nullptr) {
        return DokumentumVisszavesz(parent, tdb.db(), *doksi, *mozgas, &Ma);
    }
    // Issue / take-back of the current document with the values as the dialog proposes them.
    bool kiadOkkal() {
        kiadasban([](Tfrm_Kiadas& d) { ok(d, d.Button1); });
        return kiad();
    }
    bool visszaveszOkkal() {
        visszavetben([](Tfrm_Visszavet& d) { ok(d, d.Button1); });
        return visszavesz();
    }
};

// Focuses the field, then types into it.
inline void gepelBe(QWidget* w, const QString& text) {
    w->setFocus();
    gepel(w, text);
}

// Picks entry `n` (0-based) of a closed drop-down list with the keyboard.
inline void valaszt(QComboBox* c, int n) {
    c->setFocus();
    for (int i = c->currentIndex(); i < n; ++i)
        QTest::keyClick(c, Qt::Key_Down);
    for (int i = c->currentIndex(); i > n; --i)
        QTest::keyClick(c, Qt::Key_Up);
}

} // namespace kolcsonzesteszt
