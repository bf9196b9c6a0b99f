#pragma once

#include <QDate>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace data {
class Database;
class Table;
} // namespace data

// The document editor: works on the main window's document table and its current row.
// Kezd() puts the table into insert or edit state; closing with OK posts the row, any other
// close cancels it. A post the data layer refuses is reported and the editor stays open with
// every typed value, so the user can correct it or cancel.
class Tfrm_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    Tfrm_Szerkeszt(data::Database& db, data::Table& doksi, QWidget* parent = nullptr);

    // `uj`: a new row with the defaults of a new document, dated `ma`; otherwise the
    // current row into edit state. Then the date pickers take the row's dates.
    void Kezd(bool uj, const QDate& ma);

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "Adatok"
    QWidget* TabSheet2; // "Megjegyzés"
    QLineEdit* DBEdit1; // doksi_id
    QLineEdit* DBEdit2; // valtozat
    QLineEdit* DBEdit3; // tema
    QLineEdit* DBEdit5; // szerzo
    QLineEdit* DBEdit9; // kulcsszavak
    // Copied master names, read-only.
    QLineEdit* DBEdit7;
    QLineEdit* DBEdit8;
    QLineEdit* DBEdit10;
    QLineEdit* DBEdit11;
    QLineEdit* DBEdit12;
    QLineEdit* DBEdit13;
    QDateEdit* DateTimePicker1; // dat_be
    QDateEdit* DateTimePicker2; // dat_rogzit
    QPushButton* BitBtn1;       // employee
    QPushButton* BitBtn2;       // storage place
    QPushButton* BitBtn3;       // department
    QPushButton* BitBtn4;       // client
    QPushButton* BitBtn5;       // type
    QPushButton* BitBtn6;       // area
    QCheckBox* DBCheckBox1;     // ervenyes
    QCheckBox* DBCheckBox2;     // kimeno
    QCheckBox* DBCheckBox3;     // bent, read-only
    QPlainTextEdit* DBMemo1;    // megjegyzes
    QPushButton* Button1;       // OK
    QPushButton* Button2;       // Mégsem
    QPushButton* Button3;       // OK on the second page
    QPushButton* Button4;       // Mégsem on the second page

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    using MutatNevvel = int (*)(data::Database&, int, bool, QString&, QWidget*);
    void valaszt(MutatNevvel mutat, const QString& kulcs, const QString& nev, QWidget* utana);
    void datumBe(QDateEdit* picker, const QString& mezo, const QDate& ma);
    QDate nap_; // today, for a picker whose date is empty
    void datumKi(QDateEdit* picker, const QString& mezo);

    data::Database& db_;
    data::Table& doksi_;
};
