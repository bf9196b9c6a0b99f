#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace data {
class Database;
class Table;
} // namespace data

// The settings: full-screen start, the open database's folder, the backup folder (all three in
// Beall) and the login requirement (the `beallit` row, in edit state while the dialog is open).
class Tfrm_Beallit : public QDialog {
    Q_OBJECT
public:
    // Throws DbError when `beallit` cannot be opened.
    explicit Tfrm_Beallit(data::Database& db, QWidget* parent = nullptr);
    ~Tfrm_Beallit() override;

    data::Table* Table1() const { return table_; }

    QTabWidget* PageControl1;
    QCheckBox* CheckBox1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* BitBtn1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BitBtn2;
    QCheckBox* DBCheckBox1;
    QPushButton* Button1; // OK
    QPushButton* Button2; // Mégsem

public slots:
    void done(int result) override;

private:
    void Button1Click();
    void mappaValaszt(QLineEdit* edit);

    data::Table* table_ = nullptr;
};

namespace dbadmin {

// Shows the settings dialog; OK stores Beall's three fields and the `beallit` row, anything
// else keeps both.
void BeallitasokMutat(QWidget* parent, data::Database& db);
// The command "Beállítások": administrators only.
void BeallitParancs(QWidget* parent, data::Database& db);

} // namespace dbadmin
