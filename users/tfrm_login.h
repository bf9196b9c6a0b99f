#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
struct TBeall;

namespace data {
class Database;
class Table;
} // namespace data

// Login window: a known code and its password let the run go on and bring the user's rights.
// A failure while it runs (the user table cannot be read or written) closes it with Rejected
// and leaves the failure's text in Hiba().
class Tfrm_Login : public QDialog {
    Q_OBJECT
public:
    Tfrm_Login(data::Database& db, TBeall& beall, QWidget* parent = nullptr);
    ~Tfrm_Login() override;

    // Finds the user whose code equals edtFelhasznalo exactly and checks edtJelszo against the
    // stored password. On success fills the rights and name of the current user, replaces a
    // plain-text or weak stored password by a fresh hash, and returns true; otherwise shows
    // "Érvénytelen felhasználó, vagy jelszó". Throws DbError when the table cannot be read.
    bool BelepesEllenoriz();

    // The failure that ended the window; empty when none.
    QString Hiba() const { return hiba_; }

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* edtFelhasznalo;
    QLineEdit* edtJelszo;
    QPushButton* btnOK;
    QPushButton* btnUjJelszo;
    QPushButton* btnMegsem;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    data::Table& tabla();
    void tablaZar();
    void vedett(const std::function<void()>& muvelet);
    void btnOKClick();
    void btnUjJelszoClick();
    void jelszoIr(const QString& hash);

    data::Database& db_;
    TBeall& beall_;
    data::Table* table_ = nullptr;
    QString hiba_;
};
