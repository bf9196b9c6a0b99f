#pragma once

#include "data/database.h"
#include "data/table.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolBar;
class ReszletPanel;
struct SzuroLeiras;
namespace ui {
class CursorModel;
}

// The main window: owns the connection and the document table for the whole run, lists the
// documents and offers every command of the program.
class Tfrm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_Main(QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    // True when start-up was abandoned (chooser cancelled, login refused, database failure):
    // the program ends without showing the window or writing the configuration.
    bool vege() const { return vege_; }
    bool Megszakitva = false;

    data::Database& adatbazis() { return db_; }
    data::Table* Tbl() const { return tbl_.get(); }

    // The list's operations.
    void Rendez(const QString& mezo);
    void SzuroEpit();
    void SzamlaloFrissit();
    void FoglaltJel();
    void OszlopSzelesseg();
    QString RendezoMezo() const { return rendezoMezo_; }
    // The expression SzuroEpit() built last (empty when no filter is on).
    QString SzuroSzoveg() const { return szuro_; }

    // A command of the action list by name (nullptr when it is not built).
    QAction* parancs(const QString& nev) const { return parancsok_.value(nev); }

    QLineEdit* Edit1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    ReszletPanel* reszlet = nullptr;
    QLabel* panelSzamlalo = nullptr;
    QLabel* panelSugo = nullptr;
    QToolBar* ToolBar1 = nullptr; // upper, pictures only
    QToolBar* ToolBar2 = nullptr; // lower, pictures with captions
    QMenu* PopupMenu1 = nullptr;  // grid context menu

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void BeallitasokBetolt();
    void BeallitasokMent();
    void AdatbazisNyit();
    void CimBeallit();

    void ListaEpit();
    void ParancsokEpit();
    void MenukEpit();
    void Parancs(const QString& nev, std::function<void()> fn, bool jelolheto = false);
    bool jelen(const QString& elem) const;
    QStringList jelenLevok(const QStringList& elemek) const;
    QMenu* almenu(const QString& kulcs);
    void menuFeltolt(QMenu* menu, const QStringList& elemek);
    void eszkoztarFeltolt(QToolBar* bar, const QStringList& elemek);

    void DBGrid1TitleClick(int column);
    void Edit1Change(const QString& text);
    void Szures(const SzuroLeiras& f);
    void SzuroJelek();
    void BetuMeret(int valtozas);

    data::Database db_;
    std::unique_ptr<data::Table> tbl_;
    data::Table& Mozgas();
    std::unique_ptr<data::Table> mozgas_; // the movement table of issue and take-back
    ui::CursorModel* model_ = nullptr;
    QHash<QString, QAction*> parancsok_;
    QHash<QString, QMenu*> almenuk_;
    QString rendezoMezo_;
    QString szuro_;
    bool vege_ = false;
    bool megjelent_ = false;
    bool bezarva_ = false;
};
