/*
 * Decides at start-up whether a login is needed. If so, it runs the login dialog, setting the
 * rights and the user name field from the outcome.
 */
#include "belepes.h"

#include "tfrm_login.h"

#include "data/table.h"
#include "ui/beall.h"
#include "ui/szoveg.h"
#include "ui/uzenet.h"

#include <exception>

namespace users {

bool BelepesKell(data::Database& db) {
    data::Table t(db, QStringLiteral("beallit.DB"));
    t.setReadOnly(true);
    t.open();
    t.first();
    // An empty table means no login. Only the first row's vanbelep is read, and it must be exactly
    // "I" after SzovegVagy with an empty default.
    return t.recordCount() > 0 &&
           ui::SzovegVagy(t.value(QStringLiteral("vanbelep")), QString()) == QLatin1String("I");
}

bool BelepesKapu(QWidget* parent, data::Database& db, TBeall& beall) {
    beall.VanBelepes = BelepesKell(db);
    beall.FelhasznaloNev.clear();
    if (!beall.VanBelepes) {
        beall.Rendszergazda = true;
        beall.Torzsszerkeszt = true;
        return true;
    }
    // No right until a user has logged in.
    beall.Rendszergazda = false;
    beall.Torzsszerkeszt = false;

    QString hiba;
    bool belepett = false;
    try {
        Tfrm_Login login(db, beall, parent);
        belepett = login.exec() == QDialog::Accepted;
        hiba = login.Hiba();
    } catch (const data::DbError& e) {
        hiba = e.message();
    } catch (const std::exception& e) {
        hiba = QString::fromUtf8(e.what());
    }
    // Any error text, from the dialog or from an exception, ends start-up, even if the dialog was
    // accepted.
    if (!hiba.isEmpty()) {
        ui::HibaUzenet(QStringLiteral("Ismeretlen hiba, indítsa újra a programot.\n") + hiba, parent);
        return false;
    }
    return belepett;
}

} // namespace users
