#pragma once

#include "torzsbeallitas.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Table;
}

// Edit dialog of one master row. The list window puts its table into insert or edit state
// and runs this dialog modally; OK saves the row itself, Cancel leaves the unsaved row to
// the list, which cancels it.
class Tfrm_Torzs_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    Tfrm_Torzs_Szerkeszt(const TorzsBeallitas& beallitas, data::Table& table, QWidget* parent = nullptr);

    const TorzsBeallitas& beallitas() const { return b_; }

    // One edit per field of the configuration, in tab order: DBEdit1, DBEdit2, ...
    QVector<QLabel*> Cimkek;
    QVector<QLineEdit*> DBEdits;
    QPushButton* btnOK;
    QPushButton* btnMegsem;

public slots:

protected:
private:
    void btnOKClick();

    const TorzsBeallitas& b_;
    data::Table& table_;
};
