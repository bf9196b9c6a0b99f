/*
 * Builds the modal user list over the felhasznalo table. Four actions are shared by the toolbar,
 * the pop-up menu, keys and double-click. The grid is fed through a cursor model that shows the
 * two right columns as tick or cross pictures, and a status bar shows hints. New and edit put the
 * table into an insert or edit state and then run the editor dialog on the same table; if the
 * editor is not accepted, the pending change is cancelled. The window size is loaded on first show
 * and saved on close, and FelhasznalokMutat opens the list only after the administrator check.
 */
#include "tfrm_felhasznalo.h"

#include "tfrm_felhasznaloszerkeszt.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "ui/menustyle.h"
#include "ui/parancs.h"
#include "ui/tablemodel.h"
#include "ui/uzenet.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>

namespace {

// Icon names: the tick for a stored "I", the cross for any other value.
const QString kTick = QStringLiteral("emblem-checked");
const QString kCross = QStringLiteral("emblem-error");

// The right pictures stand in the middle of their cells.
class KozepKepDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The picture is placed above an empty text with both centred, so it sits alone in the
        // middle of the cell.
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignCenter;
        option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace

Tfrm_Felhasznalo::Tfrm_Felhasznalo(data::Database& db, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Felhasznalo"));
    setWindowTitle(QStringLiteral("Felhasználók adatai"));
    setSizeGripEnabled(true);

    // Each action is built by parancs, which wraps the member handler into the runner that
    // ui::UjParancs takes.
    aUj = parancs(QStringLiteral("aUj"), QStringLiteral("Új"), QKeySequence(Qt::Key_Insert),
                  QStringLiteral("list-add-user"), &Tfrm_Felhasznalo::aUjExecute);
    aSzerkeszt = parancs(QStringLiteral("aSzerkeszt"), QStringLiteral("Szerkeszt"), QKeySequence(Qt::Key_F2),
                         QStringLiteral("document-edit"), &Tfrm_Felhasznalo::aSzerkesztExecute);
    aTorol =
        parancs(QStringLiteral("aTorol"), QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                QStringLiteral("list-remove-user"), &Tfrm_Felhasznalo::aTorolExecute);
    // Escape triggers aBezar, which rejects the dialog.
    aBezar = parancs(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape),
                     QStringLiteral("window-close"), &Tfrm_Felhasznalo::aBezarExecute);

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
    ToolBar1->addAction(aBezar);

    table_ = new data::Table(db, QStringLiteral("felhasznalo.DB"), this);
    table_->setObjectName(QStringLiteral("Table1"));
    table_->setIndexFieldNames(QStringLiteral("felhasznalo"));
    table_->open();

    model_ = new ui::CursorModel(
        table_,
        {{QStringLiteral("felhasznalo"), QStringLiteral("kód")},
         {QStringLiteral("felhasznalo_nev"), QStringLiteral("felhasználó")},
         {QStringLiteral("rendszergazda"), QStringLiteral("rendszergazda"), Qt::AlignCenter},
         {QStringLiteral("torzsszerkeszt"), QStringLiteral("törzs.szerkeszt"), Qt::AlignCenter}},
        this);
    // Columns 0 and 1 get an empty value here. In the two right columns the stored text is hidden
    // and replaced by a picture and an "igen"/"nem" tooltip: "I" gives the tick, and any other
    // value, including an empty one, gives the cross.
    model_->setRoleFunction([this](int row, int column, int role) -> QVariant {
        if (column < 2) return {};
        if (role == Qt::DisplayRole) return QString(); // the picture says it
        if (role != Qt::DecorationRole && role != Qt::ToolTipRole) return {};
        bool van = false;
        // A read that throws yields no picture or tooltip instead of letting the exception escape
        // into the view.
        try {
            van = table_->valueAt(row, model_->columns().at(column).field).toString() == QLatin1String("I");
        } catch (const std::exception&) {
            return {};
        }
        if (role == Qt::ToolTipRole) return van ? QStringLiteral("igen") : QStringLiteral("nem");
        return ui::Ikon(van ? kTick : kCross);
    });

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    // Both right columns get the centring delegate, which is parented to the grid.
    DBGrid1->setItemDelegateForColumn(2, new KozepKepDelegate(DBGrid1));
    DBGrid1->setItemDelegateForColumn(3, new KozepKepDelegate(DBGrid1));
    // Rows are changed only through the editor dialog, never in place in the grid.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    // Fixed widths for the picture columns. RacsOszlopArany below splits what remains after
    // kFoglalt 33:67 between code and name; for a 555-pixel grid that is 350 pixels, roughly 115
    // and 235.
    DBGrid1->setColumnWidth(2, kJogOszlop);
    DBGrid1->setColumnWidth(3, kJogOszlop);
    ui::KurzorNezetKapcsol(DBGrid1, table_);

    // The pop-up names the new-row item in full.
    auto* ujFelhasznalo = new QAction(aUj->icon(), QStringLiteral("Új Felhasználó"), this);
    ujFelhasznalo->setObjectName(QStringLiteral("Ujfelhasznalo1"));
    // The pop-up item only forwards to aUj, so a new row always goes through the same handler.
    connect(ujFelhasznalo, &QAction::triggered, aUj, &QAction::trigger);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(ujFelhasznalo);
    PopupMenu1->addAction(aSzerkeszt);
    PopupMenu1->addAction(aTorol);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aBezar);
    ui::RacsHelyiMenu(DBGrid1, PopupMenu1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar1);

    // Lets eventFilter see Enter on the grid before the table view handles it.
    DBGrid1->installEventFilter(this);
    ui::RacsOszlopArany(DBGrid1, {33, 67}, kFoglalt);
    // A double-click opens the editor on the clicked row's record.
    ui::RacsDuplaKattintas(DBGrid1, [this] { aSzerkeszt->trigger(); });
    // Initial size; MeretBetolt may replace it on first show.
    resize(560, 360);
    DBGrid1->setFocus();
}

Tfrm_Felhasznalo::~Tfrm_Felhasznalo() {
    // The grid must not read a closed table while the window is torn down.
    DBGrid1->setModel(nullptr);
    // cancel drops any unsaved insert or edit before closing. Errors are swallowed because a
    // destructor must not throw.
    try {
        table_->cancel();
        table_->close();
    } catch (...) {
    }
}

QAction* Tfrm_Felhasznalo::parancs(const QString& nev, const QString& felirat, const QKeySequence& gyors,
                                   const QString& ikon, void (Tfrm_Felhasznalo::*vegrehajt)()) {
    std::function<void()> run;
    // A null member pointer leaves the runner empty.
    if (vegrehajt) run = [this, vegrehajt] { (this->*vegrehajt)(); };
    return ui::UjParancs(this, nev, felirat, felirat, gyors, ikon, run);
}

void Tfrm_Felhasznalo::showEvent(QShowEvent* event) {
    // Runs only on the first show, so later shows keep the size and layout the user already has.
    if (!megjelent_) {
        megjelent_ = true;
        // The size load goes through ui::Parancs, as the size save in done does.
        ui::Parancs(this, [this] { ui::MeretBetolt(this); });
        ui::BetumeretAlkalmaz(this);
        ui::SajatMenuRajz(this);
        ui::OszlopKiemel(DBGrid1, 0);
        DBGrid1->setFocus();
    }
    QDialog::showEvent(event);
}

void Tfrm_Felhasznalo::done(int result) {
    // A configuration file that cannot be written is reported; the window still closes.
    ui::Parancs(this, [this] { ui::MeretMent(this); });
    QDialog::done(result);
}

bool Tfrm_Felhasznalo::event(QEvent* event) {
    // A dialog has no main window to show hints: the status bar does it here.
    if (event->type() == QEvent::StatusTip) {
        // Consumed, so the hint does not travel further to a parent window.
        StatusBar1->showMessage(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

bool Tfrm_Felhasznalo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter with no modifier, or with only the keypad flag, opens the editor. Shift+Enter and
        // other combinations pass through to the grid.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            aSzerkeszt->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_Felhasznalo::szerkesztoFuttat() {
    // Created before the editor and destroyed after it, on every way out of this method, including
    // an exception from exec.
    data::SorVisszavon visszavon(*table_);
    Tfrm_FelhasznaloSzerkeszt dlg(*table_, this);
    // On OK nothing more is done here. Otherwise the pending insert or edit is cancelled and the
    // data is re-read.
    if (dlg.exec() != QDialog::Accepted) {
        table_->cancel();
        // A refused save may mean another program changed the row: show what is stored.
        table_->refresh();
    }
}

void Tfrm_Felhasznalo::aUjExecute() {
    // A new row starts with both rights set to "N", so a user saved without touching them has no
    // rights.
    table_->insert();
    table_->setValue(QStringLiteral("rendszergazda"), QStringLiteral("N"));
    table_->setValue(QStringLiteral("torzsszerkeszt"), QStringLiteral("N"));
    szerkesztoFuttat();
}

void Tfrm_Felhasznalo::aSzerkesztExecute() {
    table_->edit(); // an empty list starts a new row
    // The defaults apply only when edit started an insert; an existing row keeps its stored
    // rights.
    if (table_->state() == data::Table::State::Insert) {
        table_->setValue(QStringLiteral("rendszergazda"), QStringLiteral("N"));
        table_->setValue(QStringLiteral("torzsszerkeszt"), QStringLiteral("N"));
    }
    szerkesztoFuttat();
}

void Tfrm_Felhasznalo::aTorolExecute() {
    // An empty list gets an information box instead of the confirmation question.
    if (table_->recordCount() == 0) {
        ui::InfoUzenet(QStringLiteral("A lista üres, nincs törölhető sor."), this);
        return;
    }
    // The current row is deleted only after "Igen".
    if (ui::Kerdes(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        table_->remove();
}

void Tfrm_Felhasznalo::aBezarExecute() {
    // Same as Escape or the close button: done still runs and saves the size.
    reject();
}

namespace users {

void FelhasznalokMutat(QWidget* parent, data::Database& db) {
    // Without the administrator right the refusal is shown and no table is opened.
    if (!ui::JogEllenoriz(Beall.Rendszergazda, parent)) return;
    // Constructed only after the check, so a table that fails to open throws out of this function.
    Tfrm_Felhasznalo w(db, parent);
    w.exec();
}

} // namespace users
