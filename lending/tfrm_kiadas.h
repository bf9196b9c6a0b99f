#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Database;
class Table;
} // namespace data

// Issue dialog. Bound to the new movement row (insert state) of the movement table; the
// dates are read by DokumentumKiad after OK, the recipients are written into the row as
// they are chosen.
class Tfrm_Kiadas : public QDialog {
    Q_OBJECT
public:
    Tfrm_Kiadas(data::Database& db, data::Table& mozgas, QWidget* parent = nullptr);

    QGroupBox* GroupBox1; // "Kiadás"
    QGroupBox* GroupBox2; // "Ki vitte el?"
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* DBLookupComboBox3; // issuing employee
    QComboBox* DBLookupComboBox2; // department
    QComboBox* DBLookupComboBox1; // employee
    QLineEdit* DBEdit3;           // outside person
    QPushButton* Button1;
    QPushButton* Button2;

public slots:

protected:
private:
};
