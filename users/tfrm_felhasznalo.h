#pragma once

#include <QDialog>

class QAction;
class QMenu;
class QStatusBar;
class QTableView;
class QToolBar;

namespace data {
class Database;
class Table;
} // namespace data
namespace ui {
class CursorModel;
}

// The user list: codes, names and the two rights as pictures, never the password.
class Tfrm_Felhasznalo : public QDialog {
    Q_OBJECT
public:
    // Opens `felhasznalo` in code order. A table that cannot be opened throws DbError.
    explicit Tfrm_Felhasznalo(data::Database& db, QWidget* parent = nullptr);
    ~Tfrm_Felhasznalo() override;

    data::Table* Table1() const { return table_; }

    // Widths of the two picture columns; the code and name columns share the rest.
    static constexpr int kJogOszlop = 90;
    // Subtracted from the grid width before sharing it (picture columns, frame, scroll bar).
    static constexpr int kFoglalt = 205;

    QToolBar* ToolBar1;
    QTableView* DBGrid1;
    QStatusBar* StatusBar1;
    QMenu* PopupMenu1;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aBezar;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* parancs(const QString& nev, const QString& felirat, const QKeySequence& gyors,
                     const QString& ikon, void (Tfrm_Felhasznalo::*vegrehajt)());
    void aUjExecute();
    void aSzerkesztExecute();
    void aTorolExecute();
    void aBezarExecute();
    void szerkesztoFuttat();

    data::Table* table_ = nullptr;
    ui::CursorModel* model_ = nullptr;
    bool megjelent_ = false;
};

namespace users {

// The command "Felhasználók": needs the administrator right, then shows the user list modally.
void FelhasznalokMutat(QWidget* parent, data::Database& db);

} // namespace users
