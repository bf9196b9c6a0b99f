#pragma once

#include <QDialog>

class QAction;
class QMenu;
class QMenuBar;
class QProgressBar;
class QTabWidget;
class QTableView;
class QToolBar;
class QsciScintilla;

namespace data {
class Database;
class Query;
} // namespace data

namespace ui {
class CursorModel;
}

namespace dbadmin {

class SqlEredmeny;

// The free SQL window: SQL typed or loaded from a file, run against the open database; a
// SELECT's rows in a read-only grid, anything else run as a script statement by statement.
class Tfrm_SQL : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_SQL(data::Database& db, QWidget* parent = nullptr);
    ~Tfrm_SQL() override;

    QTabWidget* Pg1;
    QWidget* tsSQL;
    QWidget* tsEredmeny;
    QAction* aUj;
    QAction* aMegnyit;
    QAction* aMent;
    QAction* aExport;
    QAction* aBezar;
    QAction* aFuttat;
    QMenuBar* MainMenu1;
    QToolBar* ToolBar1;
    QsciScintilla* Memo1;
    QTableView* DBGrid1;
    QProgressBar* ProgressBar1;
    QMenu* PopupMenu1; // the editor's
    QMenu* PopupMenu2; // the grid's

    data::Query& Query1() { return *query_; }
    SqlEredmeny& Eredmeny() { return *eredmeny_; }
    QString FajlNev() const { return fajlNev_; }
    // The folder of the .sql files: the data folder's "SQL".
    static QString SqlMappa();

    void Futtat();
    void Megnyit();
    void Ment();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Lekerdezes(const QString& sql);
    void Szkript(const QString& sql);
    void ExportAllapot();

    data::Query* query_;
    SqlEredmeny* eredmeny_;
    ui::CursorModel* model_;
    QString fajlNev_;
    bool fut_ = false;
    bool bezarKert_ = false;
    bool megjelent_ = false;
};

// aSQL: the window for an administrator; anyone else is told they have no right.
void SzabadLekerdezes(QWidget* parent, data::Database& db);

} // namespace dbadmin
