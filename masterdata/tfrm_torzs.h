#pragma once

#include "torzsbeallitas.h"

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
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

// List window of one master table, in maintenance or pick mode. Everything that differs
// between the six lists comes from the TorzsBeallitas it is built with.
class Tfrm_Torzs : public QDialog {
    Q_OBJECT
public:
    // Opens the list's own table in name order on the row whose key is `kod` (the first row
    // when there is none). A table that cannot be opened throws DbError.
    Tfrm_Torzs(const TorzsBeallitas& beallitas, data::Database& db, int kod, bool valaszto,
               QWidget* parent = nullptr);
    ~Tfrm_Torzs() override;

    // Runs the list modally. Accepted: the current row's key (0 for an empty list) and, in
    // `nev` when given, its name; otherwise -1 and `nev` untouched.
    static int Mutat(const TorzsBeallitas& beallitas, data::Database& db, int kod, bool valaszto,
                     QWidget* parent = nullptr);
    static int MutatNevvel(const TorzsBeallitas& beallitas, data::Database& db, int kod, bool valaszto,
                           QString& nev, QWidget* parent = nullptr);

    const TorzsBeallitas& beallitas() const { return b_; }
    bool Valaszto() const { return valaszto_; }
    data::Table* Table1() const { return table_; }
    // Key and name of the current row; 0 and empty text for an empty list.
    int aktualisKod() const;
    QString aktualisNev() const;

    QToolBar* ToolBar1;
    QLineEdit* Edit1;
    QLabel* Label1;
    QTableView* DBGrid1;
    QMenu* PopupMenu1;
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aKeres;
    QAction* aElfogad;
    QAction* aBezar;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QAction* parancs(const QString& nev, const QString& felirat, const QString& sugo,
                     const QKeySequence& gyors, const QString& ikon, void (Tfrm_Torzs::*vegrehajt)());
    void aUjExecute();
    void aSzerkesztExecute();
    void aTorolExecute();
    void aKeresExecute();
    void aElfogadExecute();
    void aBezarExecute();
    void Edit1Change(const QString& text);
    void Edit1Enter();
    void DBGrid1DblClick();
    bool jogosult();
    void sorSzerkeszt(bool uj);

    const TorzsBeallitas& b_;
    bool valaszto_;
    data::Table* table_ = nullptr;
    ui::CursorModel* model_ = nullptr;
    bool megjelent_ = false;
};

// The six lists under their own names. Each needs the database it works on.
template <const TorzsBeallitas& B> struct TorzsLista {
    static int Mutat(data::Database& db, int kod, bool valaszto, QWidget* parent = nullptr) {
        return Tfrm_Torzs::Mutat(B, db, kod, valaszto, parent);
    }
    static int MutatNevvel(data::Database& db, int kod, bool valaszto, QString& nev,
                           QWidget* parent = nullptr) {
        return Tfrm_Torzs::MutatNevvel(B, db, kod, valaszto, nev, parent);
    }
};

struct Tfrm_TorzsAlkalmazott : TorzsLista<TorzsAlkalmazottBeallitas> {};
struct Tfrm_TorzsTipus : TorzsLista<TorzsTipusBeallitas> {};
struct Tfrm_TorzsTarolo : TorzsLista<TorzsTaroloBeallitas> {};
struct Tfrm_TorzsOsztaly : TorzsLista<TorzsOsztalyBeallitas> {};
struct Tfrm_TorzsTerulet : TorzsLista<TorzsTeruletBeallitas> {};
struct Tfrm_TorzsUgyfel : TorzsLista<TorzsUgyfelBeallitas> {};
