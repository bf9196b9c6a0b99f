#pragma once

#include <QDateTime>
#include <QDialog>

class QAction;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;

namespace data {
class Table;
}

// The clock a note window reads "today" and the date stamp from; tests pass a fixed one.
using JegyzetOra = QDateTime (*)();

// Gives a memo a fixed-pitch font family; its size still follows the window's font.
void MemoFixBetu(QWidget* memo);

// Note editor over the current row of a doksi_megj cursor (a notes list's or a cursor of
// its own for a new note from the main window). The caller puts the row into insert or edit
// state; OK writes the date and saves the row, Cancel leaves it to the caller to discard.
class Tfrm_Megjegyzes_Szerkeszt : public QDialog {
    Q_OBJECT
public:
    Tfrm_Megjegyzes_Szerkeszt(data::Table& table, QWidget* parent = nullptr,
                              JegyzetOra ora = &QDateTime::currentDateTime);

    // Runs the editor on a new note of document `doksi` (dated today) or on the current
    // note; the row is saved on OK and discarded otherwise. True when saved.
    static bool Szerkeszt(QWidget* parent, data::Table& table, bool uj, int doksi,
                          JegyzetOra ora = &QDateTime::currentDateTime);

    // "-- <user> yyyy.MM.dd hh:mm --" for the current user and time.
    QString DatumBelyeg() const;

    QToolBar* ToolBar1;
    QDateEdit* Date1;
    QLineEdit* DBEdit1;
    QPlainTextEdit* DBMemo1;
    QAction* aDatumBeszur;
    QAction* EditCut1;
    QAction* EditCopy1;
    QAction* EditPaste1;
    QAction* EditSelectAll1;
    QAction* EditUndo1;
    QAction* aElfogad;
    QAction* aMegsem;

private:
    QAction* parancs(const QString& nev, const QString& felirat, const QKeySequence& gyors,
                     const QString& ikon, void (Tfrm_Megjegyzes_Szerkeszt::*vegrehajt)());
    void aDatumBeszurExecute();
    void aElfogadExecute();
    void aMegsemExecute();
    void EditCut1Execute();
    void EditCopy1Execute();
    void EditPaste1Execute();
    void EditSelectAll1Execute();
    void EditUndo1Execute();

    data::Table& table_;
    JegyzetOra ora_;
};
