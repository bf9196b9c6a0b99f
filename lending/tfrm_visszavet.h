#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace data {
class Database;
class Table;
} // namespace data

// Take-back dialog. Bound to the open movement row (edit state); the return date is read by
// DokumentumVisszavesz after OK, the receiving employee is written into the row when chosen.
class Tfrm_Visszavet : public QDialog {
    Q_OBJECT
public:
    Tfrm_Visszavet(data::Database& db, data::Table& mozgas, QWidget* parent = nullptr);

    QDateEdit* DateTimePicker1;
    QComboBox* DBLookupComboBox4;
    QPushButton* Button1;
    QPushButton* Button2;
    QLineEdit* DBEdit1; // issue date, shown only
    QLineEdit* DBEdit2; // due date, shown only

public slots:

protected:
private:
};
