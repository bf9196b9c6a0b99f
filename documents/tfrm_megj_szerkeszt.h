#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace data {
class Table;
}

// Entry dialog of one attached file: description and path of the row the caller put into
// insert or edit state. OK saves the row; Cancel leaves it to the caller to discard.
class Tfrm_Megj_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Megj_Szerkeszt(data::Table& table, QWidget* parent = nullptr);

    QLineEdit* DBEdit3; // description
    QLineEdit* DBEdit2; // path
    QPushButton* BitBtn1;
    QPushButton* Button1;
    QPushButton* Button2;

private:
    void BitBtn1Click();
    void Button1Click();

    data::Table& table_;
};
