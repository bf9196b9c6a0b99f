/*
 * Builds and runs the list window of one master table, with everything table-specific read from
 * the TorzsBeallitas it is given. The constructor opens the table, puts the cursor on the
 * requested key, and wires a toolbar, a context menu, a search box and a read-only grid to one
 * shared set of actions. Mutat and MutatNevvel run the window modally and, once it is accepted,
 * read the key and name of the table's current row, so the cursor's position is the result. New
 * and edit put the table into insert or edit state, run Tfrm_Torzs_Szerkeszt on it, then cancel
 * whatever that dialog left unposted.
 */
#include "tfrm_torzs.h"

#include "tfrm_torzs_szerkeszt.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "ui/menustyle.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"
#include "ui/tablemodel.h"
#include "ui/uzenet.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

Tfrm_Torzs::Tfrm_Torzs(const TorzsBeallitas& beallitas, data::Database& db, int kod, bool valaszto,
                       QWidget* parent)
    : QDialog(parent), b_(beallitas), valaszto_(valaszto) {
    setObjectName(b_.ablakNev);
    setWindowTitle(b_.cim);
    setSizeGripEnabled(true);

    // Each action is created once and added to both the toolbar and the popup menu, so enabling or
    // hiding it changes every place it appears.
    aUj = parancs(QStringLiteral("aUj"), QStringLiteral("Új sor"), QStringLiteral("Új sor"),
                  QKeySequence(Qt::Key_Insert), QStringLiteral("document-new"), &Tfrm_Torzs::aUjExecute);
    aSzerkeszt =
        parancs(QStringLiteral("aSzerkeszt"), QStringLiteral("Szerkeszt"), QStringLiteral("Szerkeszt"),
                QKeySequence(Qt::Key_F2), QStringLiteral("document-edit"), &Tfrm_Torzs::aSzerkesztExecute);
    aTorol = parancs(QStringLiteral("aTorol"), b_.torlesFelirat, QStringLiteral("Sor törlése"),
                     QKeySequence(Qt::CTRL | Qt::Key_Delete), ui::kIkonTorol, &Tfrm_Torzs::aTorolExecute);
    aKeres =
        parancs(QStringLiteral("aKeres"), QStringLiteral("Kereső"), QString(),
                QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("edit-find"), &Tfrm_Torzs::aKeresExecute);
    aElfogad = parancs(QStringLiteral("aElfogad"), QStringLiteral("Elfogad"), QString(),
                       QKeySequence(Qt::Key_Return), QStringLiteral("dialog-ok-apply"),
                       &Tfrm_Torzs::aElfogadExecute);
    // Both the main Return key and the keypad Enter accept; this list replaces the single sequence
    // given to parancs.
    aElfogad->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    aBezar =
        parancs(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QStringLiteral("Bezár"),
                QKeySequence(Qt::Key_Escape), QStringLiteral("window-close"), &Tfrm_Torzs::aBezarExecute);
    // Toolbar button and menu item follow the action.
    aElfogad->setEnabled(valaszto_);
    // In maintenance mode Elfogad is disabled as well as hidden, so its Return shortcut cannot
    // fire; Edit1Enter checks the same flag and moves the focus to the grid instead.
    aElfogad->setVisible(valaszto_);

    ToolBar1 = new QToolBar(this);

    ui::EszkoztarTeljes(ToolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->addAction(aUj);
    ToolBar1->addAction(aSzerkeszt);
    ToolBar1->addAction(aTorol);
    ToolBar1->addSeparator();
    ToolBar1->addAction(aElfogad);
    ToolBar1->addAction(aBezar);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    Edit1 = new QLineEdit(panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(160);
    Label1 = new QLabel(b_.cim + QStringLiteral("  "), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont cimBetu = Label1->font();
    cimBetu.setBold(true);
    cimBetu.setPointSize(12);
    Label1->setFont(cimBetu);
    auto* panelSor = new QHBoxLayout(panel);
    panelSor->setContentsMargins(4, 4, 4, 4);
    panelSor->addWidget(Edit1);
    panelSor->addStretch();
    panelSor->addWidget(Label1);

    // The table is ordered by the name field's index, which is the order the grid shows and the
    // field the quick search in Edit1Change looks up.
    table_ = new data::Table(db, b_.tabla, this);
    table_->setObjectName(QStringLiteral("Table1"));
    table_->setIndexFieldNames(b_.nevMezo);
    table_->open();
    // If no row has key `kod`, for example kod 5 in a table without that key, the cursor goes to
    // the first row, and accepting at once returns that row's key.
    if (!table_->locate(b_.kulcsMezo, QVariant(static_cast<qint64>(kod)))) table_->first();

    QVector<ui::GridColumn> oszlopok;
    for (const TorzsOszlop& o : b_.oszlopok)
        oszlopok.push_back({o.mezo, o.cim});
    model_ = new ui::CursorModel(table_, oszlopok, this);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    ui::KurzorNezetKapcsol(DBGrid1, table_);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(aUj);
    PopupMenu1->addAction(aSzerkeszt);
    PopupMenu1->addAction(aTorol);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aKeres);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aElfogad);
    PopupMenu1->addAction(aBezar);
    ui::RacsHelyiMenu(DBGrid1, PopupMenu1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(panel);
    layout->addWidget(DBGrid1, 1);

    ui::GyorsKeresoDoboz(Edit1);
    ui::GyorsKeresesAtiranyit(DBGrid1, Edit1);
    connect(Edit1, &QLineEdit::textChanged, this, &Tfrm_Torzs::Edit1Change);
    connect(Edit1, &QLineEdit::returnPressed, this, &Tfrm_Torzs::Edit1Enter);
    // Ratios are per cent of the grid width less 40 pixels: on a grid 640 pixels wide, the
    // customer list's 40/20/20/20 gives 240, 120, 120 and 120 pixels.
    QVector<int> aranyok;
    for (const auto& o : b_.oszlopok)
        aranyok << o.arany;
    ui::RacsOszlopArany(DBGrid1, aranyok, 40);
    ui::RacsDuplaKattintas(DBGrid1, [this] { DBGrid1DblClick(); });

    // One-column lists open 420 pixels wide and multi-column ones 640; showEvent then runs
    // ui::MeretBetolt on the window.
    resize(b_.oszlopok.size() > 1 ? 640 : 420, 460);
    if (b_.racsFokusz)
        DBGrid1->setFocus();
    else
        Edit1->setFocus();
}

Tfrm_Torzs::~Tfrm_Torzs() {
    // The grid must not read a closed table while the window is torn down.
    DBGrid1->setModel(nullptr);
    // A failed close is swallowed, because an exception leaving a destructor would terminate the
    // program.
    try {
        table_->close();
    } catch (...) {
    }
}

// Turns a member function pointer into the std::function that ui::UjParancs takes; a null pointer
// leaves `run` empty.
QAction* Tfrm_Torzs::parancs(const QString& nev, const QString& felirat, const QString& sugo,
                             const QKeySequence& gyors, const QString& ikon,
                             void (Tfrm_Torzs::*vegrehajt)()) {
    std::function<void()> run;
    if (vegrehajt) run = [this, vegrehajt] { (this->*vegrehajt)(); };
    return ui::UjParancs(this, nev, felirat, sugo, gyors, ikon, run);
}

// The key is read while `w` and its open table still exist; any result other than Accepted, such
// as Esc or Bezár, gives -1.
int Tfrm_Torzs::Mutat(const TorzsBeallitas& beallitas, data::Database& db, int kod, bool valaszto,
                      QWidget* parent) {
    Tfrm_Torzs w(beallitas, db, kod, valaszto, parent);
    if (w.exec() != QDialog::Accepted) return -1;
    return w.aktualisKod();
}

// `nev` is written only on acceptance, so a cancelled pick leaves the caller's text as it was.
int Tfrm_Torzs::MutatNevvel(const TorzsBeallitas& beallitas, data::Database& db, int kod, bool valaszto,
                            QString& nev, QWidget* parent) {
    Tfrm_Torzs w(beallitas, db, kod, valaszto, parent);
    if (w.exec() != QDialog::Accepted) return -1;
    const int eredmeny = w.aktualisKod();
    nev = w.aktualisNev();
    return eredmeny;
}

// An empty table or a cursor on no row gives 0 instead of reading a field.
int Tfrm_Torzs::aktualisKod() const {
    if (table_->recordCount() == 0 || table_->position() < 0) return 0;
    return ui::SzamVagy(table_->value(b_.kulcsMezo), 0);
}

QString Tfrm_Torzs::aktualisNev() const {
    if (table_->recordCount() == 0 || table_->position() < 0) return QString();
    return ui::SzovegVagy(table_->value(b_.nevMezo), QString());
}

// megjelent_ limits this setup to the first show, so showing the dialog again does not repeat it.
void Tfrm_Torzs::showEvent(QShowEvent* event) {
    if (!megjelent_) {
        megjelent_ = true;
        ui::OszlopKiemel(DBGrid1, 0);
        ui::Parancs(this, [this] { ui::MeretBetolt(this); });
        ui::BetumeretAlkalmaz(this);
        ui::SajatMenuRajz(this);
        if (b_.racsFokusz)
            DBGrid1->setFocus();
        else
            Edit1->setFocus();
    }
    QDialog::showEvent(event);
}

// Every way of closing (accept, reject, the title bar's close button) goes through done, so the
// size is saved on each of them.
void Tfrm_Torzs::done(int result) {
    // A configuration file that cannot be written is reported; the window still closes.
    ui::Parancs(this, [this] { ui::MeretMent(this); });
    QDialog::done(result);
}

// Each change of the search text moves the cursor to a row whose name begins with that text.
void Tfrm_Torzs::Edit1Change(const QString& text) {
    ui::Parancs(this, [this, &text] {
        try {
            table_->locatePrefix(b_.nevMezo, text); // no match: the cursor stays
        } catch (const data::DbError&) {
            // A failed quick search changes nothing and says nothing.
        }
    });
}

// Enter in the search box picks the current row in pick mode; otherwise it only hands the focus to
// the grid.
void Tfrm_Torzs::Edit1Enter() {
    if (aElfogad->isEnabled())
        aElfogad->trigger();
    else
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

// A double click picks the row in pick mode and opens it for editing in maintenance mode.
void Tfrm_Torzs::DBGrid1DblClick() {
    if (valaszto_)
        aElfogad->trigger();
    else
        aSzerkeszt->trigger();
}

// New, edit and delete all pass through this check of Beall.Torzsszerkeszt before touching the
// table.
bool Tfrm_Torzs::jogosult() {
    return ui::JogEllenoriz(Beall.Torzsszerkeszt, this);
}

void Tfrm_Torzs::sorSzerkeszt(bool uj) {
    if (!jogosult()) return;
    // Editing an empty list starts a new row.
    if (uj || table_->recordCount() == 0)
        table_->insert();
    else
        table_->edit();
    // Created after the table has entered insert or edit state, so that `most()` cancels whatever
    // state the dialog did not post; the dialog posts only on OK.
    data::SorVisszavon visszavon(*table_);
    Tfrm_Torzs_Szerkeszt dlg(b_, *table_, this);
    const bool mentve = dlg.exec() == QDialog::Accepted;
    visszavon.most();
    // A cancelled dialog may have been refused because another program changed or deleted
    // the row: show the stored rows, or every later edit of that row would be refused again.
    if (!mentve) table_->refresh();
}

void Tfrm_Torzs::aUjExecute() {
    sorSzerkeszt(true);
}

void Tfrm_Torzs::aSzerkesztExecute() {
    sorSzerkeszt(false);
}

// Deleting needs the same permission as editing.
void Tfrm_Torzs::aTorolExecute() {
    if (!jogosult()) return;
    // An empty list has no row to delete: say so instead of asking about nothing.
    if (table_->recordCount() == 0) {
        ui::InfoUzenet(QStringLiteral("A lista üres, nincs törölhető sor."), this);
        return;
    }
    // The row is removed only after the user confirms.
    if (ui::Kerdes(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        table_->remove();
}

void Tfrm_Torzs::aKeresExecute() {
    Edit1->setFocus(Qt::ShortcutFocusReason);
}

// Accepts only in pick mode, which guards the call even if the action is triggered while disabled.
void Tfrm_Torzs::aElfogadExecute() {
    if (valaszto_) accept();
}

void Tfrm_Torzs::aBezarExecute() {
    reject();
}
