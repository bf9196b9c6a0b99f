#pragma once

#include <QDialog>
#include <QVariant>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace data {
class Database;
class Query;
class Table;
} // namespace data
namespace ui {
class CursorModel;
}

// "Termék keresése": finds documents by a text fragment and lists the hits. Remembers nothing
// between two openings; placed near the main window's lower right corner, not stored.
class Tfrm_Keres : public QDialog {
    Q_OBJECT
public:
    enum Modszer { Barhol = 0, MezoElejen = 1, TeljesenEgyezo = 2 };

    Tfrm_Keres(data::Database& db, QWidget* mainWindow = nullptr);
    ~Tfrm_Keres() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "Keresés"
    QWidget* TabSheet2; // "Eredmény"
    QLineEdit* Edit1;
    QGroupBox* rg1;
    QButtonGroup* rg1Elemek; // ids are the Modszer values
    QPushButton* Button1;    // Keres
    QPushButton* Button2;    // Bezár
    QTableView* DBGrid1;
    QPushButton* Button3; // Megvan
    QPushButton* Button4; // Bezár
    data::Query* Query1;

    // Runs the search with the typed text and the chosen method.
    void Keres();
    // Key (doksi) of the hit accepted when the window closed; null when none was.
    QVariant talalat() const { return talalat_; }

    // The pieces of the search, as they are sent: a quoted literal, the SQL text of a method
    // and the row filter of methods 2 and 3 (empty for method 1).
    static QString Idezet(const QString& szoveg);
    // `jeloltek`: a condition that narrows the rows first (the full-text index's candidates).
    static QString KeresoSql(Modszer modszer, const QString& szoveg, const QString& jeloltek = {});
    static QString KeresoSzuro(Modszer modszer, const QString& szoveg);
    // What Keres() opens: the statement and the row filter, narrowed by the full-text index
    // when `index` (it is whole); the rows and their order are the same either way.
    struct Terv {
        QString sql;
        QString szuro;
    };
    static Terv KeresoTerv(Modszer modszer, const QString& szoveg, bool index);

    // A search still reading (longer than a moment: the busy row shows, Esc stops it).
    bool keresesFut() const;
    QWidget* Foglalt;          // busy row: moving bar and "Megállít"
    QPushButton* MegallitGomb; // "Megállít"

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Elhelyez();
    void oldalValtas(int oldal);
    void keresesVege(const QString& hiba, bool megallitva);
    void foglaltBeallit(bool fut);

    QWidget* foablak_;
    ui::CursorModel* model_;
    data::Database& db_;
    QTimer* foglaltIdozito_;
    QVariant talalat_;
    bool megjelent_ = false;
};

// The main window's aKeresReszletes: the search window modally over the main document table;
// on an accepted hit `doksi` moves to the row with that key (it stays put when the hit is not
// in the list, e.g. hidden by its filter).
void ReszletesKeres(QWidget* mainWindow, data::Database& db, data::Table& doksi);

// Fills the full-text index of a database made before it existed, with a progress window
// ("Később" stops; the next opening goes on from there). Quick files show nothing.
void KeresoIndexKiegeszit(QWidget* parent, data::Database& db);
