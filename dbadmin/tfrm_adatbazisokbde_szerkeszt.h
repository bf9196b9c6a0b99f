#pragma once

#include "adatbazislista.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// One entry of the database list: display name and folder. OK copies them into the entry.
class Tfrm_AdatbazisokBDE_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    Tfrm_AdatbazisokBDE_Szerkeszt(dbadmin::AdatbazisBejegyzes& sor, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* DBEdit1; // megjelenített név
    QLabel* Label5;
    QLineEdit* DBEdit5; // elérési útvonal
    QPushButton* BitBtn7;
    QPushButton* Button1; // OK
    QPushButton* Button2; // Mégsem

    // The display name's width in the list.
    static constexpr int kNevHossz = 50;

private:
    void BitBtn7Click();
    void Button1Click();

    dbadmin::AdatbazisBejegyzes& sor_;
};
