#pragma once

#include "tfrm_megjegyzes_szerkeszt.h"

#include <QDialog>
#include <functional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTableView;
class QToolBar;

namespace data {
class Database;
class Table;
} // namespace data
namespace ui {
class CursorModel;
}

// Notes list of one document: its doksi_megj rows in the order they were entered, the
// selected note's text below the grid.
class Tfrm_Megjegyzes : public QDialog {
    Q_OBJECT
public:
    // Opens the notes of document `doksi`. A table that cannot be opened throws DbError.
    Tfrm_Megjegyzes(data::Database& db, int doksi, QWidget* parent = nullptr,
                    JegyzetOra ora = &QDateTime::currentDateTime);
    ~Tfrm_Megjegyzes() override;

    int DoksiKod;
    data::Table* Table1() const { return table_; }

    QToolBar* ToolBar1;
    QSplitter* Splitter1;
    QTableView* DBGrid1;
    QPlainTextEdit* DBMemo1;
    QMenu* PopupMenu1;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aNyomtatKep = nullptr; // only where the notes report is built in
    QAction* aNyomtat = nullptr;
    QAction* aBezar;

protected:
private:
    QAction* parancs(const QString& nev, const QString& felirat, const QKeySequence& gyors,
                     const QString& ikon, void (Tfrm_Megjegyzes::*vegrehajt)());
    void aUjExecute();
    void aSzerkesztExecute();
    void aTorolExecute();

    data::Table* table_ = nullptr;
    ui::CursorModel* model_ = nullptr;
    JegyzetOra ora_;
};

// The notes report of a document (preview, or straight to the printer when `nyomtatora`). The
// reports live beside this folder, so the program hands it over at start; until then the
// notes list offers no print commands.
using JegyzetNyomtatas = std::function<void(QWidget* parent, data::Database& db, int doksi, bool nyomtatora)>;
void MegjegyzesNyomtatasBeallit(JegyzetNyomtatas nyomtatas);

// Shows the notes list of document `doksi` modally; returns when it is closed.
void MegjegyzesMutat(QWidget* parent, data::Database& db, int doksi,
                     JegyzetOra ora = &QDateTime::currentDateTime);

// A new note of document `doksi` in the editor alone, through a doksi_megj cursor open only
// for this. True when the note was saved.
bool MegjegyzesUj(QWidget* parent, data::Database& db, int doksi,
                  JegyzetOra ora = &QDateTime::currentDateTime);

// The main window's commands on its document cursor. aMegjegyzes opens the list of the
// current document (of document 0 when the list is empty); aMegjegyzesUj does nothing
// without a current document.
void MegjegyzesParancs(QWidget* parent, data::Database& db, const data::Table& doksi);
void MegjegyzesUjParancs(QWidget* parent, data::Database& db, const data::Table& doksi);
