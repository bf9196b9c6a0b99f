#pragma once

#include "data/jelszo.h"
#include "data/table.h"
#include "support/testsupport.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "users/belepes.h"
#include "users/tfrm_login.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace felhasznaloteszt {

using namespace testing_support;

inline const QString kErvenytelen = QStringLiteral("Érvénytelen felhasználó, vagy jelszó");
inline const QString kNincsJog = QStringLiteral("Nincs jogosultság a művelethez.");
inline const QString kHianyos = QStringLiteral("Hiányos adat megadás");

// Fresh database with its first rows: login off, one owner, the administrator
// "rendszergazda" / "kelvoru" as the database creation writes it.
class FelhasznaloTeszt : public ::testing::Test {
protected:
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    TempDatabase tdb{true};

    void SetUp() override { ui::IkonTemaBeallit(); }

    void TearDown() override { varakozoTorol(); }

    // A helper still waiting for a modal window must not act on a later one.
    static void varakozoTorol() {
        for (QTimer* t : qApp->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
            if (t->isActive()) delete t;
    }

    void vanbelep(const QVariant& ertek) {
        data::Table t(tdb.db(), QStringLiteral("beallit.DB"));
        t.open();
        t.edit();
        t.setValue(QStringLiteral("vanbelep"), ertek);
        t.post();
    }

    // A user row as it stands in the file; `jelszo` is the stored value.
    void felhasznalo(const QString& kod, const QString& nev, const QVariant& jelszo, const QString& rg = "N",
                     const QString& tsz = "N") {
        data::Table t(tdb.db(), QStringLiteral("felhasznalo.DB"));
        t.open();
        t.insert();
        t.setValue(QStringLiteral("felhasznalo"), kod);
        t.setValue(QStringLiteral("felhasznalo_nev"), nev);
        t.setValue(QStringLiteral("jelszo"), jelszo);
        t.setValue(QStringLiteral("rendszergazda"), rg);
        t.setValue(QStringLiteral("torzsszerkeszt"), tsz);
        t.post();
    }

    QVariant mezo(const QString& kod, const QString& nev = QStringLiteral("jelszo")) {
        data::Table t(tdb.db(), QStringLiteral("felhasznalo.DB"));
        t.open();
        if (!t.locate(QStringLiteral("felhasznalo"), kod)) return QStringLiteral("<nincs>");
        return t.value(nev);
    }

    QStringList kodok() {
        data::Table t(tdb.db(), QStringLiteral("felhasznalo.DB"));
        t.open();
        QStringList out;
        for (int i = 0; i < t.recordCount(); ++i)
            out << t.valueAt(i, QStringLiteral("felhasznalo")).toString();
        return out;
    }

    // Every byte of the database folder's data file (and of a journal, if one is left).
    QByteArray fajlTartalom() {
        QByteArray out;
        for (const char* nev : {"velmora.db", "velmora.db-journal", "velmora.db-wal"}) {
            QFile f(tdb.folder() + QLatin1Char('/') + QLatin1String(nev));
            if (f.open(QIODevice::ReadOnly)) out += f.readAll();
        }
        return out;
    }

    static bool tartalmaz(const QByteArray& bajtok, const QString& szoveg) {
        const QByteArray utf16(reinterpret_cast<const char*>(szoveg.utf16()), szoveg.size() * 2);
        return bajtok.contains(szoveg.toUtf8()) || bajtok.contains(utf16);
    }

    // The login gate with login on: types code and password and presses OK once; a refused
    // login is then left with Mégsem.
    bool belep(const QString& kod, const QString& jelszo) {
        vanbelep(QStringLiteral("I"));
        onNextModal([kod, jelszo](QWidget* w) {
            auto* login = qobject_cast<Tfrm_Login*>(w);
            if (!login) {
                ADD_FAILURE() << "expected the login window, got " << w->objectName().toStdString();
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                return;
            }
            login->edtFelhasznalo->setText(kod);
            login->edtJelszo->setText(jelszo);
            QTest::mouseClick(login->btnOK, Qt::LeftButton);
            if (login->isVisible()) QTest::mouseClick(login->btnMegsem, Qt::LeftButton);
        });
        return users::BelepesKapu(nullptr, tdb.db(), Beall);
    }
};

} // namespace felhasznaloteszt
