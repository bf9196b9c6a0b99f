#pragma once

#include <QDate>
#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolBar;

namespace data {
class Database;
class Table;
} // namespace data
namespace ui {
class CursorModel;
}

// List of the files attached to one document, newest date first. The files themselves are
// never touched: only their paths are stored, and the desktop opens them.
class Tfrm_Megj : public QDialog {
    Q_OBJECT
public:
    // Opens the entries of document `doksi`; `doksiId` is shown as the heading. A table that
    // cannot be opened throws DbError. `ma` gives the date of a new entry.
    Tfrm_Megj(data::Database& db, int doksi, const QString& doksiId, QWidget* parent = nullptr,
              QDate (*ma)() = &QDate::currentDate);
    ~Tfrm_Megj() override;

    int DoksiKod;
    data::Table* Table1() const { return table_; }

    QToolBar* ToolBar1;
    QLabel* Panel1;
    QTableView* DBGrid1;
    QMenu* PopupMenu1;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aMegnyit;
    QAction* aBezar;

protected:
    void changeEvent(QEvent* event) override;

private:
    QAction* parancs(const QString& nev, const QString& felirat, const QKeySequence& gyors,
                     const QString& ikon, void (Tfrm_Megj::*vegrehajt)());
    void aUjExecute();
    void aSzerkesztExecute();
    void aTorolExecute();
    void aMegnyitExecute();
    void fejlecBetu();
    void bejegyzesSzerkeszt(bool uj);
    QString doknev() const;

    data::Table* table_ = nullptr;
    ui::CursorModel* model_ = nullptr;
    QDate (*ma_)();
};

// Shows the attached-files list of document `doksi` modally; returns when it is closed.
void CsatoltMutat(QWidget* parent, data::Database& db, int doksi, const QString& doksiId,
                  QDate (*ma)() = &QDate::currentDate);

// The main window's command aCsatolt on its document cursor; nothing without a current document.
void CsatoltParancs(QWidget* parent, data::Database& db, const data::Table& doksi);
