#pragma once

class QWidget;
struct TBeall;

namespace data {
class Database;
}

namespace users {

// True when the first row (key order) of `beallit` has vanbelep "I". DbError when the table
// cannot be read.
bool BelepesKell(data::Database& db);

// The login gate of the start-up, run once after the database is open. Sets
// beall.VanBelepes; without login grants both rights and leaves the user name empty; with
// login runs Tfrm_Login modally. Returns false when the program must end: the login was
// cancelled, or it failed (then "Ismeretlen hiba, indítsa újra a programot." and the failure's
// text have been shown). A `beallit` that cannot be read throws DbError, as any start-up step.
bool BelepesKapu(QWidget* parent, data::Database& db, TBeall& beall);

} // namespace users
