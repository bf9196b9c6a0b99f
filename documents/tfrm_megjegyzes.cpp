/*
 * Shows the notes of one document from doksi_megj.DB, filtered on the document key. The grid lists
 * date and short description, and a read-only memo below shows the selected note's text. New and
 * edit delegate to Tfrm_Megjegyzes_Szerkeszt::Szerkeszt on the dialog's own cursor. A print
 * callback registered through MegjegyzesNyomtatasBeallit is kept in a function-local static, and
 * the print actions exist only if it is set when a list dialog is built. The free functions let
 * the main window open the list, or add one note through a separate short-lived cursor.
 */
#include "tfrm_megjegyzes.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/ikonok.h"
#include "ui/kotes.h"
#include "ui/menustyle.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"
#include "ui/tablemodel.h"
#include "ui/uzenet.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Table name shared by the list dialog and MegjegyzesUj, so both read and write the same rows.
const QString kTabla = QStringLiteral("doksi_megj.DB");

// A function-local static, so the callback exists before its first use. It stays an empty
// std::function, which tests false, until MegjegyzesNyomtatasBeallit sets it.
JegyzetNyomtatas& nyomtatas() {
    static JegyzetNyomtatas f;
    return f;
}

// doksiSzuro(42) gives "doksi=42".
QString doksiSzuro(int doksi) {
    return QStringLiteral("doksi=") + QString::number(doksi);
}

// Key of the main window's current document, 0 when its list is empty.
int aktualisDoksi(const data::Table& doksi) {
    if (doksi.recordCount() == 0 || doksi.position() < 0) return 0;
    return ui::SzamVagy(doksi.value(QStringLiteral("doksi")), 0);
}

} // namespace

// ora is stored and passed to the editor, which uses it for new notes' dates and for the text
// stamp.
Tfrm_Megjegyzes::Tfrm_Megjegyzes(data::Database& db, int doksi, QWidget* parent, JegyzetOra ora)
    : QDialog(parent), DoksiKod(doksi), ora_(ora) {
    setObjectName(QStringLiteral("frm_Megjegyzes"));
    setWindowTitle(QStringLiteral("Megjegyzések"));
    setSizeGripEnabled(true);

    aUj = parancs(QStringLiteral("aUj"), QStringLiteral("Új"), QKeySequence(Qt::Key_Insert),
                  QStringLiteral("document-new"), &Tfrm_Megjegyzes::aUjExecute);
    aSzerkeszt = parancs(QStringLiteral("aSzerkeszt"), QStringLiteral("Szerkeszt"), QKeySequence(Qt::Key_F2),
                         QStringLiteral("document-edit"), &Tfrm_Megjegyzes::aSzerkesztExecute);
    aTorol =
        parancs(QStringLiteral("aTorol"), QStringLiteral("Töröl"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                ui::kIkonTorol, &Tfrm_Megjegyzes::aTorolExecute);
    aBezar = parancs(QStringLiteral("aBezar"), QStringLiteral("Bezár"), QKeySequence(Qt::Key_Escape),
                     QStringLiteral("window-close"), nullptr);
    connect(aBezar, &QAction::triggered, this, &QDialog::reject);
    // Checked once, during construction: registering a callback later adds no print commands to a
    // list that is already open.
    if (nyomtatas()) {
        // The lambdas hold db by reference, so the Database must outlive this dialog. DoksiKod is
        // read when the action fires, not when it is created.
        aNyomtatKep = ui::UjParancs(this, QStringLiteral("aNyomtatKep"), QStringLiteral("Nyom.kép"),
                                    QStringLiteral("Nyomtatási kép"), QKeySequence(Qt::CTRL | Qt::Key_K),
                                    QStringLiteral("document-print-preview"),
                                    [this, &db] { nyomtatas()(this, db, DoksiKod, false); });
        aNyomtat = ui::UjParancs(this, QStringLiteral("aNyomtat"), QStringLiteral("Nyomtat"),
                                 QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P),
                                 QStringLiteral("document-print"),
                                 [this, &db] { nyomtatas()(this, db, DoksiKod, true); });
    }

    ToolBar1 = new QToolBar(this);

    ui::EszkoztarTeljes(ToolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->addActions({aUj, aSzerkeszt, aTorol});
    ToolBar1->addSeparator();
    // When no callback is registered, aNyomtatKep stays null. The toolbar here and the popup menu
    // below both then skip the print group and its separator.
    if (aNyomtatKep) {
        ToolBar1->addActions({aNyomtatKep, aNyomtat});
        ToolBar1->addSeparator();
    }
    ToolBar1->addAction(aBezar);

    table_ = new data::Table(db, kTabla, this);
    table_->setObjectName(QStringLiteral("Table1"));
    table_->setFilter(doksiSzuro(doksi));
    table_->setFiltered(true);
    // Filter is set before open(), so only this document's notes are loaded. A table that cannot
    // be opened throws out of the constructor.
    table_->open();

    model_ = new ui::CursorModel(table_,
                                 {{QStringLiteral("datum"), QStringLiteral("dátum")},
                                  {QStringLiteral("rovid"), QStringLiteral("rövid leírás")}},
                                 this);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Neither pane can be dragged down to zero height.
    Splitter1->setChildrenCollapsible(false);

    // Grid and memo are both children of the splitter. Stretch factors 3 and 2 give the grid three
    // fifths of any extra height.
    DBGrid1 = new QTableView(Splitter1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    ui::KurzorNezetKapcsol(DBGrid1, table_);
    ui::OszlopKiemel(DBGrid1, 0);

    DBMemo1 = new QPlainTextEdit(Splitter1);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    // The memo is display only, so notes change only through the editor. Tab moves focus instead
    // of typing a tab character.
    DBMemo1->setReadOnly(true);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setTabChangesFocus(true);
    // Same fixed-pitch family as the editor's memo, so a note keeps its column alignment in both
    // places.
    MemoFixBetu(DBMemo1);
    ui::MemoKotes(DBMemo1, table_, QStringLiteral("megjegyzes"));

    Splitter1->addWidget(DBGrid1);
    Splitter1->addWidget(DBMemo1);
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({aUj, aSzerkeszt, aTorol});
    PopupMenu1->addSeparator();
    if (aNyomtatKep) {
        PopupMenu1->addActions({aNyomtatKep, aNyomtat});
        PopupMenu1->addSeparator();
    }
    PopupMenu1->addAction(aBezar);
    ui::RacsHelyiMenu(DBGrid1, PopupMenu1);
    ui::RacsOszlopArany(DBGrid1, {33, 67}, 40);
    // Double-click triggers the action, so the empty-list check in aSzerkesztExecute applies to it
    // as well.
    ui::RacsDuplaKattintas(DBGrid1, [this] { aSzerkeszt->trigger(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Splitter1, 1);

    resize(520, 440);
    ui::SajatMenuRajz(this);
    ui::AblakKonvencio(this, DBGrid1, ui::Meretezes::Atmeretezheto);
}

Tfrm_Megjegyzes::~Tfrm_Megjegyzes() {
    // The grid must not read a closed table while the window is torn down.
    DBGrid1->setModel(nullptr);
    // A destructor must not throw, so a failing close() is dropped.
    try {
        table_->close();
    } catch (...) {
    }
}

QAction* Tfrm_Megjegyzes::parancs(const QString& nev, const QString& felirat, const QKeySequence& gyors,
                                  const QString& ikon, void (Tfrm_Megjegyzes::*vegrehajt)()) {
    std::function<void()> run;
    if (vegrehajt) run = [this, vegrehajt] { (this->*vegrehajt)(); };
    return ui::UjParancs(this, nev, felirat, felirat, gyors, ikon, run);
}

void Tfrm_Megjegyzes::aUjExecute() {
    // No check is needed: a note can be added even when the list is empty.
    Tfrm_Megjegyzes_Szerkeszt::Szerkeszt(this, *table_, true, DoksiKod, ora_);
}

void Tfrm_Megjegyzes::aSzerkesztExecute() {
    // Without a note there is nothing to change.
    if (table_->recordCount() == 0) return;
    Tfrm_Megjegyzes_Szerkeszt::Szerkeszt(this, *table_, false, DoksiKod, ora_);
}

void Tfrm_Megjegyzes::aTorolExecute() {
    // Deleting needs a row, and it asks for confirmation first. Only the current row is removed.
    if (table_->recordCount() == 0) return;
    if (ui::Kerdes(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        table_->remove();
}

void MegjegyzesNyomtatasBeallit(JegyzetNyomtatas f) {
    // The argument is moved into the static. Lists built after this call get the print actions.
    nyomtatas() = std::move(f);
}

void MegjegyzesMutat(QWidget* parent, data::Database& db, int doksi, JegyzetOra ora) {
    // Blocks until the dialog closes. The table is then closed by the destructor.
    Tfrm_Megjegyzes w(db, doksi, parent, ora);
    w.exec();
}

// Uses a cursor of its own, with no parent, that exists only for this one edit. The list dialog's
// cursor is not involved.
bool MegjegyzesUj(QWidget* parent, data::Database& db, int doksi, JegyzetOra ora) {
    data::Table t(db, kTabla);
    // Only this document's notes: the new row needs no others.
    t.setFilter(doksiSzuro(doksi));
    t.setFiltered(true);
    t.open();
    // The editor performs the insert, default values, discard and post. The return value says
    // whether OK saved the note.
    const bool mentve = Tfrm_Megjegyzes_Szerkeszt::Szerkeszt(parent, t, true, doksi, ora);
    // Closed explicitly once the editor returns, before the local table goes out of scope.
    t.close();
    return mentve;
}

void MegjegyzesParancs(QWidget* parent, data::Database& db, const data::Table& doksi) {
    // The default clock is used. An empty main list passes 0, so the list shows document 0's
    // notes.
    MegjegyzesMutat(parent, db, aktualisDoksi(doksi));
}

void MegjegyzesUjParancs(QWidget* parent, data::Database& db, const data::Table& doksi) {
    const int kod = aktualisDoksi(doksi);
    // Without a current document no editor is opened.
    if (kod == 0) return;
    MegjegyzesUj(parent, db, kod);
}
