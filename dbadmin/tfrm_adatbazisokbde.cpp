/*
 * A dialog lists database entries in a read-only grid and lets the user add, edit, delete, test,
 * back up and restore them. Its commands are shared by a toolbar and a context menu.
 * `ParancsokEpit` builds one QAction per row of its command table and stores each by name in
 * `parancsok_`; `ParancsSorrend` gives their order, with "-" as a separator. `AdatbazisokMutat`
 * loads the list from `IniFajl`, runs the window modally and writes back the rows it holds,
 * however it was closed. The first status-bar panel shows the row count and current row; the
 * second shows status tips.
 */
#include "tfrm_adatbazisokbde.h"

#include "archivalas.h"

#include "tfrm_adatbazisokbde_szerkeszt.h"

#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "ui/menustyle.h"
#include "ui/parancs.h"
#include "ui/tablemodel.h"
#include "ui/uzenet.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One command: object name, caption, hint, shortcut, icon name and handler; a null handler closes
// the dialog with reject.
struct ParancsSor {
    const char* nev;
    const char* felirat;
    const char* sugo;
    QKeyCombination gyors;
    const char* ikon;
    void (Tfrm_AdatbazisokBDE::*vegrehajt)();
};

} // namespace

// Every entry but "-" is looked up with `parancs`, so it has to be one of the names in the table
// of `ParancsokEpit`.
QStringList Tfrm_AdatbazisokBDE::ParancsSorrend() {
    return {QStringLiteral("aUj"),       QStringLiteral("aSzerkeszt"),   QStringLiteral("aTorol"),
            QStringLiteral("-"),         QStringLiteral("aTeszt"),       QStringLiteral("-"),
            QStringLiteral("aArchival"), QStringLiteral("aVisszaallit"), QStringLiteral("-"),
            QStringLiteral("aBezar")};
}

Tfrm_AdatbazisokBDE::Tfrm_AdatbazisokBDE(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_AdatbazisokBDE"));
    setWindowTitle(QStringLiteral("Adatbázisok"));
    setSizeGripEnabled(true);

    Panel1 = new QLabel(QStringLiteral("Adatbázisok"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    QFont felkover = Panel1->font();
    felkover.setBold(true);
    Panel1->setFont(felkover);
    Panel1->setContentsMargins(8, 6, 8, 6);
    Panel1->setAutoFillBackground(true);

    // Has to run before the loop below, which fetches these actions by name.
    ParancsokEpit();
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const QString& nev : ParancsSorrend()) {
        if (nev == QLatin1String("-")) {
            ToolBar1->addSeparator();
            PopupMenu1->addSeparator();
        } else {
            // The same QAction goes to the toolbar and the menu, so both run one handler and share
            // one shortcut.
            ToolBar1->addAction(parancs(nev));
            PopupMenu1->addAction(parancs(nev));
        }
    }
    ui::EszkoztarTeljes(ToolBar1);

    lista_ = new dbadmin::AdatbazisLista(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(lista_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->setWordWrap(false);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int oszlop) { ui::Parancs(this, [this, oszlop] { Rendez(oszlop); }); });
    // The counter is refreshed on each current-row change and on every kind of model change, since
    // each can move or remove the current row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { SzamlaloFrissit(); });
    connect(lista_, &QAbstractItemModel::rowsInserted, this, [this] { SzamlaloFrissit(); });
    connect(lista_, &QAbstractItemModel::rowsRemoved, this, [this] { SzamlaloFrissit(); });
    connect(lista_, &QAbstractItemModel::modelReset, this, [this] { SzamlaloFrissit(); });
    connect(lista_, &QAbstractItemModel::layoutChanged, this, [this] { SzamlaloFrissit(); });
    ui::RacsHelyiMenu(DBGrid1, PopupMenu1);
    ui::RacsDuplaKattintas(DBGrid1, [this] { parancs(QStringLiteral("aSzerkeszt"))->trigger(); });
    ui::RacsOszlopArany(DBGrid1, {23, 77}, kFoglalt);
    // Lets `eventFilter` turn Enter on the grid into editing.
    DBGrid1->installEventFilter(this);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Szamlalo = new QLabel(StatusBar1);
    Szamlalo->setObjectName(QStringLiteral("Panel0"));
    Szamlalo->setMinimumWidth(80);
    Sugo = new QLabel(StatusBar1);
    Sugo->setObjectName(QStringLiteral("Panel1Sugo"));
    StatusBar1->addWidget(Szamlalo);
    StatusBar1->addWidget(Sugo, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar1);

    resize(640, 360);
    // An empty list shows "0 / 0".
    SzamlaloFrissit();
    DBGrid1->setFocus();
}

void Tfrm_AdatbazisokBDE::ParancsokEpit() {
    static const ParancsSor kParancsok[] = {
        {"aUj", "Új", "Új", QKeyCombination(Qt::Key_Insert), "list-add", &Tfrm_AdatbazisokBDE::aUjExecute},
        {"aSzerkeszt", "Szerkeszt", "Szerkeszt", QKeyCombination(Qt::Key_F2), "document-edit",
         &Tfrm_AdatbazisokBDE::aSzerkesztExecute},
        {"aTorol", "Töröl", "Töröl", QKeyCombination(Qt::CTRL, Qt::Key_Delete), "list-remove",
         &Tfrm_AdatbazisokBDE::aTorolExecute},
        {"aTeszt", "Teszt", "Teszt", QKeyCombination(Qt::CTRL, Qt::Key_T), "dialog-ok-apply",
         &Tfrm_AdatbazisokBDE::aTesztExecute},
        {"aArchival", "Bizt.mentés", "Biztonsági mentés", QKeyCombination(), "document-save-as",
         &Tfrm_AdatbazisokBDE::aArchivalExecute},
        {"aVisszaallit", "Visszaállítás", "Visszaállítás mentésből új mappába", QKeyCombination(),
         "document-revert", &Tfrm_AdatbazisokBDE::aVisszaallitExecute},
        {"aBezar", "Bezár", "Bezár", QKeyCombination(Qt::Key_Escape), "window-close", nullptr},
    };
    for (const ParancsSor& p : kParancsok) {
        std::function<void()> run;
        if (p.vegrehajt)
            run = [this, f = p.vegrehajt] { (this->*f)(); };
        else
            run = [this] { reject(); };
        QAction* a =
            ui::UjParancs(this, QString::fromUtf8(p.nev), QString::fromUtf8(p.felirat),
                          QString::fromUtf8(p.sugo), QKeySequence(p.gyors), QString::fromUtf8(p.ikon), run);
        parancsok_.insert(a->objectName(), a);
    }
}

// Starts sorted by the first column with the top row current.
void Tfrm_AdatbazisokBDE::Betolt(const QVector<dbadmin::AdatbazisBejegyzes>& sorok) {
    lista_->setSorok(sorok);
    lista_->rendez(0);
    SorraAll(0);
}

const QVector<dbadmin::AdatbazisBejegyzes>& Tfrm_AdatbazisokBDE::Sorok() const {
    return lista_->sorok();
}

// -1 for an empty list or no current cell; callers treat any negative as "no row".
int Tfrm_AdatbazisokBDE::AktualisSor() const {
    if (lista_->rowCount() == 0) return -1;
    const QModelIndex i = DBGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString Tfrm_AdatbazisokBDE::AktualisUtvonal() const {
    const int sor = AktualisSor();
    return sor < 0 ? QString() : lista_->sor(sor).utvonal;
}

void Tfrm_AdatbazisokBDE::SorraAll(int sor) {
    if (sor < 0 || sor >= lista_->rowCount()) {
        SzamlaloFrissit();
        return;
    }
    // Keeps the column of the current cell; an invalid index has column -1, hence the max.
    const int oszlop = std::max(0, DBGrid1->currentIndex().column());
    DBGrid1->setCurrentIndex(lista_->index(sor, oszlop));
    DBGrid1->scrollTo(lista_->index(sor, oszlop));
    SzamlaloFrissit();
}

void Tfrm_AdatbazisokBDE::Rendez(int oszlop) {
    const int hova = lista_->rendez(oszlop, AktualisSor());
    // `rendez` is given the current row; a negative answer falls back to the first row.
    SorraAll(hova < 0 ? 0 : hova);
}

void Tfrm_AdatbazisokBDE::SzamlaloFrissit() {
    const int n = lista_->rowCount();
    const int sor = AktualisSor();
    // Count first, then the 1-based current row. Example: 5 entries with the third current give "5
    // / 3"; no current row gives "5 / 0".
    Szamlalo->setText(QString::asprintf("%d / %d", n, sor < 0 ? 0 : sor + 1));
}

bool Tfrm_AdatbazisokBDE::tele() {
    // At or above `kLegtobb` entries a new one is refused with a message, and callers stop.
    if (lista_->rowCount() < dbadmin::AdatbazisLista::kLegtobb) return false;
    ui::HibaUzenet(QStringLiteral("A lista legfeljebb %1 adatbázist tarthat: induláskor a program csak "
                                  "ennyit kínál fel. Új bejegyzés előtt töröljön egyet.")
                       .arg(dbadmin::AdatbazisLista::kLegtobb),
                   this);
    return true;
}

bool Tfrm_AdatbazisokBDE::szerkeszt(dbadmin::AdatbazisBejegyzes& b) {
    // The dialog works on `b`; only an accepted dialog tells the caller to keep it.
    Tfrm_AdatbazisokBDE_Szerkeszt dlg(b, this);
    return dlg.exec() == QDialog::Accepted;
}

bool Tfrm_AdatbazisokBDE::UjBejegyzes(const QString& nev, const QString& utvonal) {
    if (tele()) return false;
    // `hozzaad` returns the row where the entry landed, which becomes current.
    SorraAll(lista_->hozzaad({-1, nev, utvonal}));
    return true;
}

void Tfrm_AdatbazisokBDE::aUjExecute() {
    if (tele()) return;
    dbadmin::AdatbazisBejegyzes b;
    if (szerkeszt(b)) SorraAll(lista_->hozzaad(b));
}

void Tfrm_AdatbazisokBDE::aSzerkesztExecute() {
    const int sor = AktualisSor();
    if (sor < 0) {
        aUjExecute(); // an empty list starts a new row
        return;
    }
    dbadmin::AdatbazisBejegyzes b = lista_->sor(sor);
    // `csere` returns the row the changed entry ended up in, which becomes current.
    if (szerkeszt(b)) SorraAll(lista_->csere(sor, b));
}

void Tfrm_AdatbazisokBDE::aTorolExecute() {
    const int sor = AktualisSor();
    if (sor < 0) return;
    if (!ui::Kerdes(QStringLiteral("Valóban töröljem az adatbázist a listából?"),
                    QStringLiteral("Megerősítés"), this))
        return;
    lista_->torol(sor);
    // Selects the same position or the new last row; an empty list gives -1, which `SorraAll`
    // answers by only refreshing the counter.
    SorraAll(std::min(sor, lista_->rowCount() - 1));
}

void Tfrm_AdatbazisokBDE::aTesztExecute() {
    const QString mappa = AktualisUtvonal();
    // The test only checks that the folder exists as a directory; no current row gives an empty
    // path, reported as missing.
    if (!mappa.isEmpty() && QFileInfo(mappa).isDir())
        ui::InfoUzenet(QStringLiteral("Adatbázis mappa elérhető"), this);
    else
        ui::HibaUzenet(QStringLiteral("Nem létező adatbázis mappa"), this);
}

void Tfrm_AdatbazisokBDE::aArchivalExecute() {
    if (AktualisSor() < 0) return;
    dbadmin::MappaArchival(this, AktualisUtvonal());
}

// The restored database joins the list; a full list is said before anything is unpacked.
void Tfrm_AdatbazisokBDE::aVisszaallitExecute() {
    if (tele()) return;
    // `UjBejegyzes` checks the limit again before adding.
    if (const auto b = dbadmin::Visszaallitas(this)) UjBejegyzes(b->adatbazis_nev, b->utvonal);
}

void Tfrm_AdatbazisokBDE::showEvent(QShowEvent* event) {
    // Done on the first show only: saved size, font size and menu drawing are applied once.
    if (!megjelent_) {
        megjelent_ = true;
        ui::Parancs(this, [this] { ui::MeretBetolt(this); });
        ui::BetumeretAlkalmaz(this);
        ui::SajatMenuRajz(this);
        DBGrid1->setFocus();
    }
    QDialog::showEvent(event);
}

void Tfrm_AdatbazisokBDE::done(int result) {
    // A configuration file that cannot be written is reported; the window still closes.
    ui::Parancs(this, [this] { ui::MeretMent(this); });
    QDialog::done(result);
}

bool Tfrm_AdatbazisokBDE::event(QEvent* event) {
    // A dialog has no main window to show hints: the status bar's second panel does it.
    if (event->type() == QEvent::StatusTip) {
        Sugo->setText(static_cast<QStatusTipEvent*>(event)->tip());
        // Handled here, so QDialog never sees the tip.
        return true;
    }
    return QDialog::event(event);
}

bool Tfrm_AdatbazisokBDE::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Enter with no modifier besides the keypad one; Shift+Enter and the like pass on.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            parancs(QStringLiteral("aSzerkeszt"))->trigger();
            // Consumed, so neither the view nor the dialog's default-button handling acts on the
            // key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace dbadmin {

void AdatbazisokMutat(QWidget* parent) {
    Tfrm_AdatbazisokBDE w(parent);
    w.Betolt(AdatbazisLista::Beolvas(IniFajl));
    w.exec();
    // Written back after every close, also Bezár and Escape (reject), so all edits made in the
    // window are kept.
    AdatbazisLista::Kiir(IniFajl, w.Sorok());
}

} // namespace dbadmin
