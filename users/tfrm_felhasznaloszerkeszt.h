#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Table;
}

// Editor of one user row. The user list puts its table into insert or edit state and runs
// this dialog modally; OK saves the row itself, Cancel leaves the unsaved row to the list.
// The stored password is never shown: both password fields start empty and, left empty,
// keep it; typed, they must agree and replace it by a hash of the first 10 characters.
class Tfrm_FelhasznaloSzerkeszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_FelhasznaloSzerkeszt(data::Table& table, QWidget* parent = nullptr);

    QLineEdit* DBEdit1;     // felhasznalo
    QCheckBox* DBCheckBox1; // rendszergazda
    QCheckBox* DBCheckBox2; // torzsszerkeszt
    QLineEdit* DBEdit3;     // felhasznalo_nev
    QLineEdit* DBEdit2;     // new password
    QLineEdit* Edit1;       // the same again
    QPushButton* btnOK;
    QPushButton* btnCancel;

public slots:

protected:
private:
    void btnOKClick();

    data::Table& table_;
};
