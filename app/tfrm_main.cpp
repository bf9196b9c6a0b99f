/*
 * Builds and runs the main window: a quick-search strip, the document grid and a detail panel
 * above a three-part status bar. The constructor runs start-up first (folders, base databases,
 * settings, connection, login, opening doksi.DB) and builds the list, commands and menus only if
 * no step set vege_. Every command is registered by name in parancsok_. Menus, toolbars and the
 * grid's popup are then built from descriptions that refer to those names, leaving out any name
 * that is not registered. The first show places the frame, sorts by doksi_id and shows the splash;
 * the first close saves the settings and releases the tables before the connection.
 */
#include "tfrm_main.h"

#include "dbadmin/archivalas.h"
#include "dbadmin/tfrm_adatbazisokbde.h"
#include "dbadmin/tfrm_beallit.h"
#include "dbadmin/tfrm_hatarolt.h"
#include "dbadmin/tfrm_sql.h"
#include "documents/dokumentum.h"
#include "documents/tfrm_keres.h"
#include "documents/tfrm_megj.h"
#include "documents/tfrm_megjegyzes.h"
#include "dokumentumdelegate.h"
#include "figyelmeztetes.h"
#include "inditas.h"
#include "lending/kolcsonzes.h"
#include "masterdata/tfrm_torzs.h"
#include "parancstabla.h"
#include "reports/dokumentumlista.h"
#include "reports/megjegyzesnyomtat.h"
#include "reports/mozgasjelentes.h"
#include "reszletpanel.h"
#include "tfrm_logo.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "ui/informacio.h"
#include "ui/inifile.h"
#include "ui/kulsovaltozas.h"
#include "ui/menustyle.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"
#include "ui/tablemodel.h"
#include "ui/tfrm_adatbazisnyitbde.h"
#include "ui/uzenet.h"
#include "users/belepes.h"
#include "users/tfrm_felhasznalo.h"
#include "users/tfrm_tulajdonos.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
const QString kAlapCim = QStringLiteral("Velmora - dokumentum nyilvántartás");

// Grid columns 1..8 and their shares of (grid width - 52).
struct ListaOszlop {
    const char* field;
    double share;
};
// Entries follow the model's columns 1..8, since ListaEpit builds the columns from this array and
// OszlopSzelesseg sizes them by position. The shares add up to 0.99; with a grid 852 px wide, base
// is 800 and "tema" gets 216 px.
const ListaOszlop kOszlopok[] = {{"doksi_id", 0.10},   {"valtozat", 0.07},        {"tema", 0.27},
                                 {"dat_be", 0.10},     {"alkalmazott_nev", 0.10}, {"dat_rogzit", 0.10},
                                 {"tarolo_nev", 0.11}, {"tipus_nev", 0.14}};
} // namespace

// The filters in the order their clauses join; the in/out filter has no master list.
struct SzuroLeiras {
    const char* parancs;
    // Member pointers into TBeall, so one loop serves every filter: be points at the filter's
    // on-flag, and kod points at its chosen key or is nullptr for the in/out filter.
    bool TBeall::*be;
    int TBeall::*kod;
    const char* mezo;
    // Picker shown when a filter is switched on; it gets the current key and returns the chosen
    // key, or -1 when cancelled.
    int (*valaszt)(data::Database&, int, bool, QWidget*);
};
namespace {
// Static storage: the command lambdas keep references to these entries for the whole run. The last
// entry, with no key and no picker, compares its field with Beall.BentErtek as quoted text.
const SzuroLeiras kSzurok[] = {
    {"aSzurTarolo", &TBeall::SzurTarolo, &TBeall::TaroloKod, "tarolo", &Tfrm_TorzsTarolo::Mutat},
    {"aSzurOsztaly", &TBeall::SzurOsztaly, &TBeall::OsztalyKod, "osztaly", &Tfrm_TorzsOsztaly::Mutat},
    {"aSzurUgyfel", &TBeall::SzurUgyfel, &TBeall::UgyfelKod, "ugyfel", &Tfrm_TorzsUgyfel::Mutat},
    {"aSzurTipus", &TBeall::SzurTipus, &TBeall::TipusKod, "tipus", &Tfrm_TorzsTipus::Mutat},
    {"aSzurTerulet", &TBeall::SzurTerulet, &TBeall::TeruletKod, "terulet", &Tfrm_TorzsTerulet::Mutat},
    {"aSzurKiadva", &TBeall::SzurKiadva, nullptr, "bent", nullptr},
};
} // namespace

Tfrm_Main::Tfrm_Main(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frm_Main"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new QWidget(central);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setAutoFillBackground(true);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 3, 4, 3);
    Edit1 = new QLineEdit(strip);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(180);
    ui::GyorsKeresoDoboz(Edit1);
    auto* cim = new QLabel(kAlapCim, strip);
    cim->setObjectName(QStringLiteral("Label1"));
    QFont f = cim->font();
    f.setBold(true);
    cim->setFont(f);
    stripLayout->addWidget(Edit1);
    stripLayout->addSpacing(12);
    stripLayout->addWidget(cim, 1);
    layout->addWidget(strip);

    DBGrid1 = new QTableView(central);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    // Resizes of the grid reach eventFilter, which spreads the column widths again.
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);
    setCentralWidget(central);

    panelSzamlalo = new QLabel(this);
    panelSzamlalo->setObjectName(QStringLiteral("StatusPanel0"));
    panelSzamlalo->setMinimumWidth(120);
    panelSugo = new QLabel(this);
    panelSugo->setObjectName(QStringLiteral("StatusPanel1"));
    // An empty third panel after the stretching help panel.
    auto* ures = new QLabel(this);
    ures->setObjectName(QStringLiteral("StatusPanel2"));
    statusBar()->addWidget(panelSzamlalo);
    statusBar()->addWidget(panelSugo, 1);
    statusBar()->addWidget(ures);

    // FormCreate may abandon start-up, and then tbl_ may be null, so the list, commands and menus
    // are not built. ParancsokEpit must come before MenukEpit, which finds commands by name.
    FormCreate();
    if (vege_) return;
    ListaEpit();
    ParancsokEpit();
    MenukEpit();
}

Tfrm_Main::~Tfrm_Main() {
    // The grid's model reads the table: drop the view's model before the table goes.
    if (DBGrid1) DBGrid1->setModel(nullptr);
}

// ---- start-up -------------------------------------------------------------------------

void Tfrm_Main::FormCreate() {
    HordozhatoEllenoriz();
    QDir().mkpath(AdatMappa);
    // A failure to create the base databases is reported, but start-up goes on.
    try {
        inditas::AlapAdatbazisokLetrehoz();
    } catch (const data::DbError& e) {
        ui::HibaUzenet(e.message(), this);
    }

    // BeallitasokBetolt sets Megszakitva when the settings step is declined; an unreadable ini
    // file ends start-up instead.
    Megszakitva = false;
    try {
        BeallitasokBetolt();
    } catch (const ui::IniError& e) {
        ui::AltalanosHiba(e.message(), this);
        vege_ = true;
        return;
    }
    if (Megszakitva) {
        vege_ = true;
        return;
    }

    // Any database or standard exception from here to opening the table ends start-up with a
    // message.
    try {
        AdatbazisNyit();

        // The tooltip palette is application-wide, so every tooltip of the program gets these
        // colours.
        QPalette tip = QToolTip::palette();
        tip.setColor(QPalette::ToolTipBase, QColor(255, 218, 181));
        tip.setColor(QPalette::ToolTipText, Qt::black);
        QToolTip::setPalette(tip);

        CimBeallit();
        if (!users::BelepesKapu(this, db_, Beall)) {
            vege_ = true;
            return;
        }

        tbl_ = std::make_unique<data::Table>(db_, QStringLiteral("doksi.DB"));
        // Opened once, straight in the order the list starts in (FormShow sorts by doksi_id).
        tbl_->setIndexFieldNames(QStringLiteral("doksi_id"));
        tbl_->open();
        // Parented to the window, so it is freed with it.
        new ui::KulsoValtozasFigyelo(db_, this);
    } catch (const data::DbError& e) {
        ui::AltalanosHiba(e.message(), this);
        vege_ = true;
    } catch (const std::exception& e) {
        ui::AltalanosHiba(QString::fromUtf8(e.what()), this);
        vege_ = true;
    }
}

void Tfrm_Main::BeallitasokBetolt() {
    ui::IniFile ini(IniFajl);
    // A false answer marks the run as cancelled rather than raising an error.
    if (!inditas::BeallitasokBetolt(ini, Beall, AdatbazisValasztas)) Megszakitva = true;
}

void Tfrm_Main::AdatbazisNyit() {
    const QString alap = UtvonalOsszefuz(AdatMappa, QStringLiteral("Data"));
    // When UresMappaKezel rejects the stored folder and it is not already the default, the default
    // folder AdatMappa/Data is taken instead; a rejected default folder is kept as it is.
    if (!inditas::UresMappaKezel(Beall.AdatbazisMappa) &&
        QDir::cleanPath(Beall.AdatbazisMappa) != QDir::cleanPath(alap)) {
        ui::HibaUzenet(QStringLiteral("Nem létező adatbázis mappa, alapértelmezés visszaállítva."), this);
        Beall.AdatbazisMappa = alap;
    }
    // An already open connection is closed first, so the open below starts from a closed
    // connection.
    if (db_.isOpen()) db_.close();
    db_.open(Beall.AdatbazisMappa);
    KeresoIndexKiegeszit(this, db_);
}

void Tfrm_Main::CimBeallit() {
    data::Table t(db_, QStringLiteral("tulajdonos.DB"));
    t.open();
    // The owner name comes from the current record after opening; an empty table gives the title
    // "Velmora: []". The owner command runs this again after an edit.
    const QString nev =
        t.recordCount() > 0 ? ui::SzovegVagy(t.value(QStringLiteral("tulajdonos")), QString()) : QString();
    setWindowTitle(QStringLiteral("Velmora: [") + nev + QStringLiteral("]"));
}

// ---- the document list -------------------------------------------------------------------

void Tfrm_Main::ListaEpit() {
    QVector<ui::GridColumn> cols;
    // Column 0 is the "!" column with no field; columns 1..8 follow kOszlopok.
    cols.push_back({QString(), QStringLiteral("!"), Qt::AlignCenter});
    for (const auto& o : kOszlopok)
        cols.push_back({QString::fromLatin1(o.field), QString()});
    model_ = new ui::CursorModel(tbl_.get(), cols, this);
    ui::SorJelzo(DBGrid1, tbl_.get());
    DBGrid1->setModel(model_);
    DBGrid1->setItemDelegate(new DokumentumDelegate(tbl_.get(), DBGrid1));
    ui::KurzorNezetKapcsol(DBGrid1, tbl_.get());
    // The style's minimum (about 26 px) would widen the 18-pixel "!" column and narrow shares.
    DBGrid1->horizontalHeader()->setMinimumSectionSize(0);
    // The fixed 18 px is set again by OszlopSzelesseg on each resize.
    DBGrid1->horizontalHeader()->resizeSection(0, 18);
    ui::GyorsKeresesAtiranyit(DBGrid1, Edit1);

    // Added after the grid, so the detail panel sits below it in the central layout.
    reszlet = new ReszletPanel(tbl_.get(), centralWidget());
    centralWidget()->layout()->addWidget(reszlet);

    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_Main::DBGrid1TitleClick);
    connect(Edit1, &QLineEdit::textChanged, this, &Tfrm_Main::Edit1Change);
    // A double-click on a row edits it, like the edit command.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        if (QAction* a = parancs(QStringLiteral("aSzerkeszt"))) a->trigger();
    });
    // The counter follows both moves of the current record and reloads of the rows.
    connect(tbl_.get(), &data::Cursor::afterScroll, this, &Tfrm_Main::SzamlaloFrissit);
    connect(tbl_.get(), &data::Cursor::modelReset, this, &Tfrm_Main::SzamlaloFrissit);
    // PopupMenu1 is built only in MenukEpit; until then, or while it is empty, a right-click shows
    // nothing.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (PopupMenu1 && !PopupMenu1->isEmpty()) PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p));
    });
    SzamlaloFrissit();
}

void Tfrm_Main::Rendez(const QString& mezo) {
    // An empty field is the "!" column: key order, and the quick search then finds nothing.
    // A large list reads its new order in the background; the old order (and the quick search
    // in it) stays until the new one is in force.
    const auto kesz = [this, mezo](const QString& hiba, bool megallt) {
        FoglaltJel();
        if (megallt) return;
        if (!hiba.isEmpty()) {
            ui::HibaUzenet(QStringLiteral("Erre a mezőre nem lehet sorbarendezni."), this);
            return;
        }
        rendezoMezo_ = mezo;
        ui::MezoOszlopKiemel(DBGrid1, mezo);
    };
    try {
        // If starting throws, kesz runs at once with the message; otherwise the busy cursor shows
        // until kesz clears it.
        tbl_->setIndexFieldNamesInBackground(mezo, kesz);
    } catch (const data::DbError& e) {
        kesz(e.message(), false);
        return;
    }
    FoglaltJel();
}

// The busy cursor shows while an order or a filter is still being read.
void Tfrm_Main::FoglaltJel() {
    if (tbl_ && (tbl_->isOrdering() || tbl_->isFiltering()))
        DBGrid1->viewport()->setCursor(Qt::BusyCursor);
    else
        DBGrid1->viewport()->unsetCursor();
}

// The movements are opened at the first issue or take-back: reading their list costs the start.
data::Table& Tfrm_Main::Mozgas() {
    if (!mozgas_) mozgas_ = MozgasTablaNyit(db_);
    return *mozgas_;
}

void Tfrm_Main::DBGrid1TitleClick(int column) {
    ui::Parancs(this, [&] {
        // QVector::value gives a default column with an empty field for an index out of range,
        // which sorts by key like the "!" column. Focus returns to the search box so that typing
        // searches at once.
        Rendez(model_->columns().value(column).field);
        Edit1->setFocus();
    });
}

void Tfrm_Main::Edit1Change(const QString& text) {
    // Nothing is searched when the box is empty, the list is in key order, or there is no table.
    if (text.isEmpty() || rendezoMezo_.isEmpty() || !tbl_) return;
    try {
        tbl_->locatePrefix(rendezoMezo_, text);
    } catch (...) {
        // A text that is no value of the sorted field finds nothing, without a message.
    }
}

void Tfrm_Main::SzamlaloFrissit() {
    if (!tbl_) return;
    // Reads "records / current record number", e.g. "120 / 7" on the seventh of 120 rows.
    panelSzamlalo->setText(QStringLiteral("%1 / %2").arg(tbl_->recordCount()).arg(tbl_->recNo()));
}

void Tfrm_Main::OszlopSzelesseg() {
    if (!model_) return;
    // With the grid 852 px wide, base is 800: doksi_id gets 80, valtozat 56, tema 216, and so on.
    // On a grid narrower than 52 px base is negative, and qMax keeps every width at 0.
    const int base = DBGrid1->width() - 52;
    DBGrid1->horizontalHeader()->resizeSection(0, 18);
    for (int i = 0; i < 8; ++i)
        DBGrid1->horizontalHeader()->resizeSection(i + 1,
                                                   qMax(0, static_cast<int>(base * kOszlopok[i].share)));
}

void Tfrm_Main::SzuroEpit() {
    QString s;
    bool be = false;
    for (const SzuroLeiras& f : kSzurok) {
        if (!(Beall.*f.be)) continue;
        be = true;
        // Each switched-on filter adds " and (field=key)", or for the in/out filter " and
        // (bent='I')" with the stored value.
        const QString mezo = QLatin1String(f.mezo);
        s += f.kod ? QStringLiteral(" and (%1=%2)").arg(mezo).arg(Beall.*f.kod)
                   : QStringLiteral(" and (%1='%2')").arg(mezo, Beall.BentErtek);
    }
    // Drops the leading " and ", five characters: Tarolo key 3 and Tipus key 7 give "(tarolo=3)
    // and (tipus=7)". With no filter on, szuro_ is empty and be is false.
    szuro_ = s.mid(5);
    // A large list reads the filter's rows in the background; the old rows stay until then.
    const auto kesz = [this](const QString& hiba, bool megallt) {
        FoglaltJel();
        // A stopped read shows nothing; an error shows its text.
        if (!megallt && !hiba.isEmpty()) ui::HibaUzenet(hiba, this);
    };
    try {
        tbl_->setFilterInBackground(szuro_, be, kesz);
    } catch (const data::DbError& e) {
        kesz(e.message(), false);
        return;
    }
    FoglaltJel();
}

void Tfrm_Main::Szures(const SzuroLeiras& f) {
    bool& be = Beall.*f.be;
    // Three cases: an active filter is switched off; the in/out filter is switched on for the
    // value "I" with no picker; any other filter opens its picker at the stored key.
    if (be) {
        be = false; // the key stays and is offered again next time
    } else if (!f.kod) {
        Beall.BentErtek = QStringLiteral("I");
        be = true;
    } else {
        const int k = f.valaszt(db_, Beall.*f.kod, true, this);
        if (k == -1) return; // cancelled: list and ticks stay as they were
        Beall.*f.kod = k;
        be = true;
    }
    SzuroEpit();
}

void Tfrm_Main::SzuroJelek() {
    for (const SzuroLeiras& f : kSzurok)
        if (QAction* a = parancs(QLatin1String(f.parancs))) a->setChecked(Beall.*f.be);
}

void Tfrm_Main::BetuMeret(int valtozas) {
    const int uj = Beall.Betumeret + valtozas;
    // The size stays within 8..10: from 10 a step up is refused, and from 9 it goes to 10. uj is
    // used only when the step is allowed.
    if ((valtozas > 0 && Beall.Betumeret >= 10) || (valtozas < 0 && Beall.Betumeret <= 8)) return;
    Beall.Betumeret = uj;
    ui::BetumeretAlkalmaz(this);
}

// ---- commands, menus, toolbars -------------------------------------------------------

void Tfrm_Main::Parancs(const QString& nev, std::function<void()> fn, bool jelolheto) {
    // The caption, help text, shortcut and icon come from the command's description, found by
    // name.
    const ParancsLeiras* p = ParancsKeres(nev);
    Q_ASSERT(p);
    QAction* a = ui::UjParancs(this, nev, p->felirat, p->sugo, p->billentyu, p->ikon, std::move(fn));
    a->setCheckable(jelolheto);
    // The tick shows the filter's state, not the click: a cancelled pick keeps it.
    if (jelolheto) connect(a, &QAction::triggered, this, [this] { SzuroJelek(); });
    // A second registration under the same name would replace the first in the hash.
    parancsok_.insert(nev, a);
}

void Tfrm_Main::ParancsokEpit() {
    Parancs(QStringLiteral("aBezar"), [this] { close(); });
    // The commands work on *tbl_ and db_ at the time they are triggered, so they are built only
    // after start-up has succeeded.
    Parancs(QStringLiteral("aUj"), [this] { DokumentumSzerkeszt(this, db_, *tbl_, true); });
    Parancs(QStringLiteral("aSzerkeszt"), [this] { DokumentumSzerkeszt(this, db_, *tbl_, false); });
    Parancs(QStringLiteral("aTorol"), [this] { DokumentumTorol(this, *tbl_); });
    Parancs(QStringLiteral("aMegjegyzes"), [this] { MegjegyzesParancs(this, db_, *tbl_); });
    Parancs(QStringLiteral("aMegjegyzesUj"), [this] { MegjegyzesUjParancs(this, db_, *tbl_); });
    Parancs(QStringLiteral("aCsatolt"), [this] { CsatoltParancs(this, db_, *tbl_); });
    Parancs(QStringLiteral("aExcel"),
            [this] { dbadmin::HataroltExport(this, *tbl_, QStringLiteral("Velmora.csv")); });
    Parancs(QStringLiteral("aFigyelmeztet"), [this] { Figyelmeztet(this, *tbl_); });
    Parancs(QStringLiteral("aKeresReszletes"), [this] { ReszletesKeres(this, db_, *tbl_); });
    // Mozgas() opens the movement table at the first issue or take-back.
    Parancs(QStringLiteral("aKiad"), [this] { KiadParancs(this, db_, *tbl_, Mozgas()); });
    Parancs(QStringLiteral("aVisszavesz"), [this] { VisszaveszParancs(this, db_, *tbl_, Mozgas()); });
    Parancs(QStringLiteral("aSQL"), [this] { dbadmin::SzabadLekerdezes(this, db_); });
    Parancs(QStringLiteral("aArchiv"), [this] { dbadmin::Archival(this); });
    Parancs(QStringLiteral("aFelhasznalo"), [this] { users::FelhasznalokMutat(this, db_); });
    Parancs(QStringLiteral("aTulajdonos"),
            [this] { users::TulajdonosSzerkeszt(this, db_, [this] { CimBeallit(); }); });
    Parancs(QStringLiteral("aKeres"), [this] {
        Edit1->setFocus();
        Edit1->selectAll();
    });

    // Filters are registered in kSzurok order and are checkable; f is a reference into the static
    // array, so the lambda's capture stays valid.
    for (const SzuroLeiras& f : kSzurok)
        Parancs(
            QLatin1String(f.parancs), [this, &f] { Szures(f); }, true);

    Parancs(QStringLiteral("aTorzsTipus"), [this] { Tfrm_TorzsTipus::Mutat(db_, -1, false, this); });
    Parancs(QStringLiteral("aTorzsAlkalmazott"),
            [this] { Tfrm_TorzsAlkalmazott::Mutat(db_, -1, false, this); });
    Parancs(QStringLiteral("aTorzsTarolo"), [this] { Tfrm_TorzsTarolo::Mutat(db_, -1, false, this); });
    Parancs(QStringLiteral("aTorzsOsztaly"), [this] { Tfrm_TorzsOsztaly::Mutat(db_, -1, false, this); });
    Parancs(QStringLiteral("aTorzsTerulet"), [this] { Tfrm_TorzsTerulet::Mutat(db_, -1, false, this); });
    Parancs(QStringLiteral("aTorzsUgyfel"), [this] { Tfrm_TorzsUgyfel::Mutat(db_, -1, false, this); });

    Parancs(QStringLiteral("aNyomtatkep"), [this] { reports::ListaNyomtat(this, db_, *tbl_, false); });
    Parancs(QStringLiteral("aNyomtat"), [this] { reports::ListaNyomtat(this, db_, *tbl_, true); });
    Parancs(QStringLiteral("aNyomReszletes"), [this] { reports::ReszletesNyomtat(this, db_, *tbl_); });
    Parancs(QStringLiteral("aNyomMozgIdoszak"), [this] { reports::MozgasIdoszakParancs(this, db_); });
    Parancs(QStringLiteral("aNyomCsakKint"), [this] { reports::MozgasKint(this, db_); });
    Parancs(QStringLiteral("aNyomLejart"), [this] { reports::MozgasLejart(this, db_); });
    Parancs(QStringLiteral("aNyomOsztaly"), [this] {
        QString nev;
        // -1 means the pick was cancelled, and no report is made.
        const int kod = Tfrm_TorzsOsztaly::MutatNevvel(db_, -1, true, nev, this);
        if (kod != -1) reports::MozgasOsztaly(this, db_, kod, nev);
    });
    MegjegyzesNyomtatasBeallit(&reports::MegjegyzesNyomtat);

    Parancs(QStringLiteral("aBetuNovel"), [this] { BetuMeret(+1); });
    Parancs(QStringLiteral("aBetuCsokkent"), [this] { BetuMeret(-1); });

    Parancs(QStringLiteral("aBeallit"), [this] { dbadmin::BeallitParancs(this, db_); });
    Parancs(QStringLiteral("aAdatbazis"), [this] { dbadmin::AdatbazisokMutat(this); });
    Parancs(QStringLiteral("aSugo"), [] { ui::Sugo(); });
    Parancs(QStringLiteral("aFontos"), [this] { ui::FontosMutat(this); });
    Parancs(QStringLiteral("aHonlap"), [] { ui::Honlap(); });
    Parancs(QStringLiteral("aLevel"), [] { ui::Level(); });
    Parancs(QStringLiteral("aUjdonsag"), [] { ui::Ujdonsag(); });
    Parancs(QStringLiteral("aNevjegy"), [this] { ui::NevjegyMutat(this); });
}

bool Tfrm_Main::jelen(const QString& elem) const {
    // A plain name is present when its command is registered. "@key" names a submenu: unknown keys
    // are absent, and one with its own command is present when that command is. Otherwise it is
    // present when any of its items is, checked recursively.
    if (!elem.startsWith(QLatin1Char('@'))) return parancs(elem) != nullptr;
    const AlmenuLeiras* m = AlmenuKeres(elem.mid(1));
    if (!m) return false;
    if (!m->parancs.isEmpty()) return parancs(m->parancs) != nullptr;
    return !JelenLevok(m->elemek, [this](const QString& e) { return jelen(e); }).isEmpty();
}

QStringList Tfrm_Main::jelenLevok(const QStringList& elemek) const {
    return JelenLevok(elemek, [this](const QString& e) { return jelen(e); });
}

QMenu* Tfrm_Main::almenu(const QString& kulcs) {
    // Submenus are cached by key, so one shared by the menu bar and a toolbar is built and filled
    // only once.
    if (QMenu* m = almenuk_.value(kulcs)) return m;
    const AlmenuLeiras* d = AlmenuKeres(kulcs);
    Q_ASSERT(d);
    auto* m = new QMenu(d->cim, this);
    m->setToolTipsVisible(true);
    m->menuAction()->setStatusTip(d->sugo);
    m->menuAction()->setToolTip(d->sugo);
    if (!d->ikon.isEmpty()) m->setIcon(ui::Ikon(d->ikon));
    menuFeltolt(m, d->elemek);
    almenuk_.insert(kulcs, m);
    return m;
}

void Tfrm_Main::menuFeltolt(QMenu* menu, const QStringList& elemek) {
    for (const QString& e : jelenLevok(elemek)) {
        if (e == QLatin1String("-")) {
            menu->addSeparator();
        } else if (e.startsWith(QLatin1Char('@'))) {
            const AlmenuLeiras* d = AlmenuKeres(e.mid(1));
            // In a menu, a submenu with its own command appears as that command, not as a menu.
            if (d->parancs.isEmpty())
                menu->addMenu(almenu(d->kulcs));
            else
                menu->addAction(parancs(d->parancs));
        } else {
            menu->addAction(parancs(e));
        }
    }
}

void Tfrm_Main::eszkoztarFeltolt(QToolBar* bar, const QStringList& elemek) {
    for (const QString& e : jelenLevok(elemek)) {
        if (e == QLatin1String("-")) {
            bar->addSeparator();
        } else if (e.startsWith(QLatin1Char('@'))) {
            const AlmenuLeiras* d = AlmenuKeres(e.mid(1));
            QMenu* m = almenu(d->kulcs);
            // A submenu with its own command gives a button that runs the command and drops the
            // menu from its arrow. Without one, the button is the menu's own action and opens the
            // menu at once. No button, or an empty menu, leaves a plain button.
            QAction* a = d->parancs.isEmpty() ? m->menuAction() : parancs(d->parancs);
            bar->addAction(a);
            auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a));
            if (!b || m->isEmpty()) continue;
            if (d->parancs.isEmpty()) {
                b->setPopupMode(QToolButton::InstantPopup); // the button's action is the menu's own
            } else {
                b->setMenu(m);
                b->setPopupMode(QToolButton::MenuButtonPopup);
            }
        } else {
            bar->addAction(parancs(e));
        }
    }
}

void Tfrm_Main::MenukEpit() {
    for (const MenuLeiras& m : FoMenu()) {
        if (jelenLevok(m.elemek).isEmpty()) continue; // no command of this menu is built yet
        QMenu* menu = menuBar()->addMenu(m.cim);
        menu->setToolTipsVisible(true);
        menuFeltolt(menu, m.elemek);
    }

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setMovable(false);
    eszkoztarFeltolt(ToolBar1, FelsoEszkoztar());
    // The break puts ToolBar2 on its own row below ToolBar1.
    addToolBarBreak();
    ToolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setIconSize(QSize(24, 24));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar2->setMovable(false);
    eszkoztarFeltolt(ToolBar2, AlsoEszkoztar());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setToolTipsVisible(true);
    menuFeltolt(PopupMenu1, RacsMenu());
}

// ---- events --------------------------------------------------------------------------

bool Tfrm_Main::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        // Help texts go to the status panel instead of the status bar's own temporary message;
        // returning true stops the default handling.
        panelSugo->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

bool Tfrm_Main::eventFilter(QObject* watched, QEvent* e) {
    // The event is always passed on, so the grid still handles its own resize.
    if (watched == DBGrid1 && e->type() == QEvent::Resize) OszlopSzelesseg();
    return QMainWindow::eventFilter(watched, e);
}

void Tfrm_Main::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // FormShow runs only the first time the window is shown.
    if (!megjelent_) {
        megjelent_ = true;
        FormShow();
    }
}

void Tfrm_Main::FormShow() {
    // Nothing is set up when start-up was abandoned.
    if (Megszakitva || vege_) return;
    ui::BetumeretAlkalmaz(this);
    ui::SajatMenuRajz(this);
    // The frame is what fills the work area or has the stored size, so the status bar with the
    // counter stays on the screen. A stored size larger than the work area is cut to it; the
    // stored position is taken as it is.
    if (Beall.TeljesKep) {
        // The frame spans from the origin to the work area's right and bottom edges: a work area
        // at (0,0) sized 1920×1040 gives a 1920×1040 frame.
        ui::KeretHelyez(
            this, QPoint(0, 0),
            QSize(MunkaTerulet.x() + MunkaTerulet.width(), MunkaTerulet.y() + MunkaTerulet.height()));
    } else {
        QSize meret(Beall.Szeles, Beall.Magas);
        // For example, a stored 1600×1200 on a 1920×1040 work area becomes 1600×1040; an invalid
        // work area leaves the stored size.
        if (MunkaTerulet.isValid()) meret = meret.boundedTo(MunkaTerulet.size());
        ui::KeretHelyez(this, QPoint(Beall.Bal, Beall.Felul), meret);
    }
    Edit1->setFocus();
    ui::Parancs(this, [this] {
        Rendez(QStringLiteral("doksi_id"));
        tbl_->first();
    });
    // No parent: the splash is its own top-level window and deletes itself when its fade closes
    // it.
    auto* logo = new Tfrm_Logo;
    logo->show();
}

void Tfrm_Main::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // Each time the window becomes active, a cancelled run closes it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void Tfrm_Main::FormActivate() {
    if (Megszakitva) close();
}

void Tfrm_Main::closeEvent(QCloseEvent* e) {
    // FormClose runs once however often a close is asked for; the close is always accepted.
    if (!bezarva_) {
        bezarva_ = true;
        FormClose();
    }
    e->accept();
}

void Tfrm_Main::FormClose() {
    // An abandoned start-up writes no configuration.
    if (Megszakitva || vege_) return;
    dbadmin::ArchivalasEmlekezteto(this);
    try {
        BeallitasokMent();
    } catch (const ui::IniError& e) {
        ui::HibaUzenet(e.message(), this);
    }
    // The model goes before the table it reads, and both tables go before the connection closes.
    DBGrid1->setModel(nullptr);
    mozgas_.reset();
    tbl_.reset();
    db_.close();
}

void Tfrm_Main::BeallitasokMent() {
    ui::IniFile ini(IniFajl);
    const QRect keret = ui::KeretTeglalap(this);
    // The frame rectangle is passed as left, top, height, width, in that order.
    inditas::BeallitasokMent(ini, Beall, keret.x(), keret.y(), keret.height(), keret.width());
}
