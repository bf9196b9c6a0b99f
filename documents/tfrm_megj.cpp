/*
 * Shows the attached-file rows of one document in a modal dialog. The rows come from megj.DB,
 * filtered on the document key and ordered by the idx_datum_desc index. The toolbar and the grid's
 * context menu share one set of actions. New and edit both go through bejegyzesSzerkeszt, which
 * puts table_ into insert or edit state and runs Tfrm_Megj_Szerkeszt on that same cursor. Delete
 * removes only the row, and open passes the stored path to ui::ShellNyit. CsatoltParancs reads the
 * main window's current document and calls CsatoltMutat, which blocks until the dialog closes.
 */
#include "tfrm_megj.h"

#include "tfrm_megj_szerkeszt.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/ikonok.h"
#include "ui/menustyle.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"
#include "ui/tablemodel.h"
#include "ui/uzenet.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column that holds the stored path. doknev() reads it, and through doknev() so do the delete and
// open commands.
const QString kDoknev = QStringLiteral("doknev");

} // namespace

// ma_ is called once for each new entry to date it. The actions are built first so that the
// toolbar and the popup menu can both reuse the same QAction objects.
Tfrm_Megj::Tfrm_Megj(data::Database& db, int doksi, const QString& doksiId, QWidget* parent, QDate (*ma)())
    : QDialog(parent), DoksiKod(doksi), ma_(ma) {
    setObjectName(QStringLiteral("frm_Megj"));
    setWindowTitle(QStringLiteral("Csatolt dokumentumok"));
    setSizeGripEnabled(true);

    // parancs wraps a member function as the action's callback, so a shortcut, a toolbar button
    // and a menu item all reach the same method.
    aUj = parancs(QStringLiteral("aUj"), QStringLiteral("Új dokumentum"), QKeySequence(Qt::Key_Insert),
                  QStringLiteral("document-new"), &Tfrm_Megj::aUjExecute);
    aSzerkeszt = parancs(QStringLiteral("aSzerkeszt"), QStringLiteral("Szerkeszt"), QKeySequence(Qt::Key_F2),
                         QStringLiteral("document-edit"), &Tfrm_Megj::aSzerkesztExecute);
    aTorol = parancs(QStringLiteral("aTorol"), QStringLiteral("Töröl"),
                     QKeySequence(Qt::CTRL | Qt::Key_Delete), ui::kIkonTorol, &Tfrm_Megj::aTorolExecute);
    aMegnyit = parancs(QStringLiteral("aMegnyit"), QStringLiteral("Megnyit"), QKeySequence(Qt::Key_F5),
                       QStringLiteral("document-open"), &Tfrm_Megj::aMegnyitExecute);
    // aBezar gets a null member pointer, so its callback stays empty. It closes the dialog through
    // the reject connection below, and Escape therefore ends exec() as Rejected.
    aBezar = parancs(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape),
                     QStringLiteral("window-close"), nullptr);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);

    ToolBar1 = new QToolBar(this);

    ui::EszkoztarTeljes(ToolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->addActions({aUj, aSzerkeszt, aTorol});
    ToolBar1->addSeparator();
    ToolBar1->addAction(aMegnyit);
    ToolBar1->addSeparator();
    ToolBar1->addAction(aBezar);

    // The three leading spaces indent the heading text. Plain-text format keeps an id that
    // contains markup characters from being read as rich text.
    Panel1 = new QLabel(QStringLiteral("   ") + doksiId, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setTextFormat(Qt::PlainText);
    Panel1->setContentsMargins(4, 6, 4, 6);
    // Must follow Panel1's creation. changeEvent calls it again whenever the window font changes.
    fejlecBetu();

    table_ = new data::Table(db, QStringLiteral("megj.DB"), this);
    table_->setObjectName(QStringLiteral("Table1"));
    // The index chosen here gives the grid its row order.
    table_->setIndexName(QStringLiteral("idx_datum_desc"));
    // For document 42 the filter reads "doksi=42". It is switched on before open(), so only that
    // document's rows are loaded.
    table_->setFilter(QStringLiteral("doksi=") + QString::number(doksi));
    table_->setFiltered(true);
    table_->open();

    // The grid shows two columns: datum headed "dátum" and doknev_rovid headed "leírás". The full
    // path in doknev is not a grid column.
    model_ = new ui::CursorModel(table_,
                                 {{QStringLiteral("datum"), QStringLiteral("dátum")},
                                  {QStringLiteral("doknev_rovid"), QStringLiteral("leírás")}},
                                 this);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    ui::KurzorNezetKapcsol(DBGrid1, table_);
    ui::OszlopKiemel(DBGrid1, 0);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({aUj, aSzerkeszt, aTorol});
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aMegnyit);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aBezar);
    ui::RacsHelyiMenu(DBGrid1, PopupMenu1);
    ui::RacsOszlopArany(DBGrid1, {33, 67}, 40);
    // Double-click goes through the action rather than the method, so it passes through the same
    // path as F2 and the menu item.
    ui::RacsDuplaKattintas(DBGrid1, [this] { aSzerkeszt->trigger(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);

    resize(520, 380);
    ui::SajatMenuRajz(this);
    ui::AblakKonvencio(this, DBGrid1, ui::Meretezes::Atmeretezheto);
}

Tfrm_Megj::~Tfrm_Megj() {
    // The grid must not read a closed table while the window is torn down.
    DBGrid1->setModel(nullptr);
    // A destructor must not let an exception escape, so any failure from close() is dropped here.
    try {
        table_->close();
    } catch (...) {
    }
}

// When vegrehajt is null, run stays an empty std::function, which is what the Close action relies
// on.
QAction* Tfrm_Megj::parancs(const QString& nev, const QString& felirat, const QKeySequence& gyors,
                            const QString& ikon, void (Tfrm_Megj::*vegrehajt)()) {
    std::function<void()> run;
    if (vegrehajt) run = [this, vegrehajt] { (this->*vegrehajt)(); };
    return ui::UjParancs(this, nev, felirat, felirat, gyors, ikon, run);
}

// Recomputes the heading on FontChange so it stays 4 points larger than the new window font. The
// base class still handles the event afterwards.
void Tfrm_Megj::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) fejlecBetu();
    QDialog::changeEvent(event);
}

void Tfrm_Megj::fejlecBetu() {
    // Larger than the window's own text, also after the program's font size is applied.
    QFont cimBetu = font();
    cimBetu.setBold(true);
    // For example, a 10-point window font gives a 14-point bold heading.
    cimBetu.setPointSize(cimBetu.pointSize() + 4);
    Panel1->setFont(cimBetu);
}

// Returns an empty string when the list has no rows or the cursor sits before the first row.
// Otherwise it returns the doknev column as text, falling back to an empty string.
QString Tfrm_Megj::doknev() const {
    if (table_->recordCount() == 0 || table_->position() < 0) return QString();
    return ui::SzovegVagy(table_->value(kDoknev), QString());
}

void Tfrm_Megj::bejegyzesSzerkeszt(bool uj) {
    // The dialog is built before the row changes state, so a failure while building it leaves the
    // table untouched.
    Tfrm_Megj_Szerkeszt dlg(*table_, this);
    if (uj)
        table_->insert();
    else
        table_->edit();
    // The guard is created only after insert() or edit() has run. Its most() call comes after
    // exec() returns, whether the dialog was accepted or cancelled.
    data::SorVisszavon visszavon(*table_);
    if (uj) {
        // The new row gets this dialog's document key, as a 64-bit integer, and today's date from
        // ma_. The editor shows neither field, so these values are what get saved.
        table_->setValue(QStringLiteral("doksi"), QVariant(static_cast<qint64>(DoksiKod)));
        table_->setValue(QStringLiteral("datum"), ma_());
    }
    // Accepted only when the editor's OK reached accept(), which happens only after post()
    // returned.
    const bool mentve = dlg.exec() == QDialog::Accepted;
    visszavon.most();
    // A refused change may come from another program's edit: show the stored entry again.
    if (!mentve && !uj) table_->refresh();
}

void Tfrm_Megj::aUjExecute() {
    bejegyzesSzerkeszt(true);
}

void Tfrm_Megj::aSzerkesztExecute() {
    // Without an entry there is nothing to change.
    if (table_->recordCount() == 0) return;
    bejegyzesSzerkeszt(false);
}

void Tfrm_Megj::aTorolExecute() {
    // Only an entry with a path can be deleted; the file itself stays where it is.
    if (doknev().isEmpty()) return;
    if (ui::Kerdes(QStringLiteral("Valóban töröljem a bejegyzést?"), QStringLiteral("Megerősítés"), this))
        table_->remove();
}

void Tfrm_Megj::aMegnyitExecute() {
    // Opening needs a row. A row whose path is empty is still passed on as an empty string.
    if (table_->recordCount() == 0) return;
    ui::ShellNyit(doknev());
}

void CsatoltMutat(QWidget* parent, data::Database& db, int doksi, const QString& doksiId, QDate (*ma)()) {
    // The dialog lives on the stack, so its table is closed in the destructor as soon as exec()
    // returns.
    Tfrm_Megj w(db, doksi, doksiId, parent, ma);
    w.exec();
}

void CsatoltParancs(QWidget* parent, data::Database& db, const data::Table& doksi) {
    // Returns without opening anything when the main cursor is empty or has no current row. A key
    // that is not a number becomes 0.
    if (doksi.recordCount() == 0 || doksi.position() < 0) return;
    const int kod = ui::SzamVagy(doksi.value(QStringLiteral("doksi")), 0);
    CsatoltMutat(parent, db, kod, ui::SzovegVagy(doksi.value(QStringLiteral("doksi_id")), QString()));
}
