#pragma once

#include <QDialog>
#include <QVariantList>
#include <QVector>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class Database;
class Table;
} // namespace data

// The owner's details: the first row of `tulajdonos`, put into edit state when the dialog is
// built (a new row when the table is empty). OK saves when something changed; any other way
// of closing discards the changes.
class Tfrm_Tulajdonos : public QDialog {
    Q_OBJECT
public:
    // Throws DbError when the table cannot be opened. `cimFrissit` runs after a successful OK,
    // before the dialog closes (the main window sets its title from the owner's name).
    Tfrm_Tulajdonos(data::Database& db, std::function<void()> cimFrissit = {}, QWidget* parent = nullptr);
    ~Tfrm_Tulajdonos() override;

    data::Table* Table1() const { return table_; }

    QVector<QLabel*> Cimkek;
    QVector<QLineEdit*> DBEdits; // DBEdit1 .. DBEdit7
    QPushButton* Button1;        // OK
    QPushButton* Button2;        // Mégsem

public slots:
    void done(int result) override;

protected:
private:
    QVariantList ertekek() const;
    void Button1Click();

    data::Table* table_ = nullptr;
    std::function<void()> cimFrissit_;
    QVariantList eredeti_;
};

namespace users {

// The owner-details command: needs the administrator right, then shows the dialog modally.
// Returns true when the dialog saved and closed with OK.
bool TulajdonosSzerkeszt(QWidget* parent, data::Database& db, const std::function<void()>& cimFrissit = {});

} // namespace users
