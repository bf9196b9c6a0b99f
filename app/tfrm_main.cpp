#include "tfrm_main.h"

#include "dokumentumdelegate.h"
#include "inditas.h"
#include "masterdata/tfrm_torzs.h"
#include "parancstabla.h"
#include "reszletpanel.h"
#include "tfrm_logo.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "ui/inifile.h"
#include "ui/menustyle.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"
#include "ui/tablemodel.h"
#include "ui/tfrm_adatbazisnyitbde.h"
#include "ui/uzenet.h"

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
const QString kNincsJog = QStringLiteral("Nincs jogosultság a művelethez.");

// Grid columns 1..8 and their shares of (grid width - 52).
struct ListaOszlop {
    const char* field;
    double share;
};
const ListaOszlop kOszlopok[] = {{"doksi_id", 0.10},        {"valtozat", 0.07}, {"tema", 0.27},
                                  {"dat_be", 0.10},          {"alkalmazott_nev", 0.10},
                                  {"dat_rogzit", 0.10},      {"tarolo_nev", 0.11}, {"tipus_nev", 0.14}};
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
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);
    setCentralWidget(central);

    panelSzamlalo = new QLabel(this);
    panelSzamlalo->setObjectName(QStringLiteral("StatusPanel0"));
    panelSzamlalo->setMinimumWidth(120);
    panelSugo = new QLabel(this);
    panelSugo->setObjectName(QStringLiteral("StatusPanel1"));
    auto* ures = new QLabel(this);
    ures->setObjectName(QStringLiteral("StatusPanel2"));
    statusBar()->addWidget(panelSzamlalo);
    statusBar()->addWidget(panelSugo, 1);
    statusBar()->addWidget(ures);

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
    try {
        inditas::AlapAdatbazisokLetrehoz();
    } catch (const data::DbError& e) {
        ui::HibaUzenet(e.message(), this);
    }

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

    try {
        AdatbazisNyit();

        QPalette tip = QToolTip::palette();
        tip.setColor(QPalette::ToolTipBase, QColor(255, 218, 181));
        tip.setColor(QPalette::ToolTipText, Qt::black);
        QToolTip::setPalette(tip);

        CimBeallit();
        BelepesKapu();
        if (vege_) return;

        tbl_ = std::make_unique<data::Table>(db_, QStringLiteral("doksi.DB"));
        tbl_->open();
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
    if (!inditas::BeallitasokBetolt(ini, Beall, AdatbazisValasztas)) Megszakitva = true;
}

void Tfrm_Main::AdatbazisNyit() {
    const QString alap = UtvonalOsszefuz(AdatMappa, QStringLiteral("Data"));
    if (!inditas::UresMappaKezel(Beall.AdatbazisMappa) &&
        QDir::cleanPath(Beall.AdatbazisMappa) != QDir::cleanPath(alap)) {
        ui::HibaUzenet(QStringLiteral("Nem létező adatbázis mappa, alapértelmezés visszaállítva."), this);
        Beall.AdatbazisMappa = alap;
    }
    if (db_.isOpen()) db_.close();
    db_.open(Beall.AdatbazisMappa);
}

void Tfrm_Main::CimBeallit() {
    data::Table t(db_, QStringLiteral("tulajdonos.DB"));
    t.open();
    const QString nev =
        t.recordCount() > 0 ? ui::SzovegVagy(t.value(QStringLiteral("tulajdonos")), QString()) : QString();
    setWindowTitle(QStringLiteral("Velmora: [") + nev + QStringLiteral("]"));
}

void Tfrm_Main::BelepesKapu() {
    {
        data::Table t(db_, QStringLiteral("beallit.DB"));
        t.open();
        Beall.VanBelepes =
            t.recordCount() > 0 && ui::SzovegVagy(t.value(QStringLiteral("vanbelep")), {}) == QLatin1String("I");
    }
    Beall.FelhasznaloNev.clear();
    // Without a login every run has both rights; a login-protected database grants none
    // until a user has logged in.
    Beall.Rendszergazda = !Beall.VanBelepes;
    Beall.Torzsszerkeszt = !Beall.VanBelepes;
}

// ---- the document list -------------------------------------------------------------------

void Tfrm_Main::ListaEpit() {
    QVector<ui::GridColumn> cols;
    cols.push_back({QString(), QStringLiteral("!"), Qt::AlignCenter});
    for (const auto& o : kOszlopok) cols.push_back({QString::fromLatin1(o.field), QString()});
    model_ = new ui::CursorModel(tbl_.get(), cols, this);
    DBGrid1->setModel(model_);
    DBGrid1->setItemDelegate(new DokumentumDelegate(tbl_.get(), DBGrid1));
    ui::KurzorNezetKapcsol(DBGrid1, tbl_.get());
    DBGrid1->horizontalHeader()->resizeSection(0, 18);
    ui::GyorsKeresesAtiranyit(DBGrid1, Edit1);

    reszlet = new ReszletPanel(tbl_.get(), centralWidget());
    centralWidget()->layout()->addWidget(reszlet);

    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_Main::DBGrid1TitleClick);
    connect(Edit1, &QLineEdit::textChanged, this, &Tfrm_Main::Edit1Change);
    connect(tbl_.get(), &data::Cursor::afterScroll, this, &Tfrm_Main::SzamlaloFrissit);
    connect(tbl_.get(), &data::Cursor::modelReset, this, &Tfrm_Main::SzamlaloFrissit);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (PopupMenu1 && !PopupMenu1->isEmpty()) PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p));
    });
    SzamlaloFrissit();
}

void Tfrm_Main::Rendez(const QString& mezo) {
    try {
        tbl_->setIndexFieldNames(mezo);
    } catch (const data::DbError&) {
        ui::HibaUzenet(QStringLiteral("Erre a mezőre nem lehet sorbarendezni."), this);
        return;
    }
    rendezoMezo_ = mezo;
    ui::MezoOszlopKiemel(DBGrid1, mezo);
}

void Tfrm_Main::DBGrid1TitleClick(int column) {
    ui::Parancs(this, [&] {
        if (column == 0) {
            // The "!" column: key order; the quick search then finds nothing.
            tbl_->setIndexFieldNames(QString());
            rendezoMezo_.clear();
            ui::OszlopKiemel(DBGrid1, 0);
        } else {
            Rendez(model_->columns().value(column).field);
        }
        Edit1->setFocus();
    });
}

void Tfrm_Main::Edit1Change(const QString& text) {
    if (text.isEmpty() || rendezoMezo_.isEmpty() || !tbl_) return;
    try {
        tbl_->locatePrefix(rendezoMezo_, text);
    } catch (...) {
        // A text that is no value of the sorted field finds nothing, without a message.
    }
}

void Tfrm_Main::SzamlaloFrissit() {
    if (!tbl_) return;
    panelSzamlalo->setText(QStringLiteral("%1 / %2").arg(tbl_->recordCount()).arg(tbl_->recNo()));
}

void Tfrm_Main::OszlopSzelesseg() {
    if (!model_) return;
    const int base = DBGrid1->width() - 52;
    DBGrid1->horizontalHeader()->resizeSection(0, 18);
    for (int i = 0; i < 8; ++i)
        DBGrid1->horizontalHeader()->resizeSection(i + 1, qMax(0, static_cast<int>(base * kOszlopok[i].share)));
}

void Tfrm_Main::SzuroEpit() {
    QString s;
    if (Beall.SzurTarolo) s += QStringLiteral(" and (tarolo=%1)").arg(Beall.TaroloKod);
    if (Beall.SzurOsztaly) s += QStringLiteral(" and (osztaly=%1)").arg(Beall.OsztalyKod);
    if (Beall.SzurUgyfel) s += QStringLiteral(" and (ugyfel=%1)").arg(Beall.UgyfelKod);
    if (Beall.SzurTipus) s += QStringLiteral(" and (tipus=%1)").arg(Beall.TipusKod);
    if (Beall.SzurTerulet) s += QStringLiteral(" and (terulet=%1)").arg(Beall.TeruletKod);
    if (Beall.SzurKiadva) s += QStringLiteral(" and (bent='%1')").arg(Beall.BentErtek);
    szuro_ = s.mid(5);
    const bool be = Beall.SzurTarolo || Beall.SzurOsztaly || Beall.SzurUgyfel || Beall.SzurTipus ||
                    Beall.SzurTerulet || Beall.SzurKiadva;
    tbl_->setFilter(szuro_);
    tbl_->setFiltered(be);
}

void Tfrm_Main::Szures(bool& be, int* kod, const std::function<int(int)>& valaszto, const QString& parancsNev) {
    if (be) {
        be = false;  // the key stays and is offered again next time
    } else if (!kod) {
        Beall.BentErtek = QStringLiteral("I");
        be = true;
    } else {
        const int k = valaszto(*kod);
        if (k == -1) return;  // cancelled: nothing changes
        *kod = k;
        be = true;
    }
    if (QAction* a = parancs(parancsNev)) a->setChecked(be);
    SzuroEpit();
}

void Tfrm_Main::BetuMeret(int valtozas) {
    const int uj = Beall.Betumeret + valtozas;
    if ((valtozas > 0 && Beall.Betumeret >= 10) || (valtozas < 0 && Beall.Betumeret <= 8)) return;
    Beall.Betumeret = uj;
    ui::BetumeretAlkalmaz(this);
}

// ---- commands, menus, toolbars -------------------------------------------------------

void Tfrm_Main::Parancs(const QString& nev, std::function<void()> fn, bool jelolheto) {
    const ParancsLeiras* p = ParancsKeres(nev);
    Q_ASSERT(p);
    auto* a = new QAction(p->felirat, this);
    a->setObjectName(nev);
    a->setToolTip(p->sugo);
    a->setStatusTip(p->sugo);
    if (!p->billentyu.isEmpty()) {
        a->setShortcut(p->billentyu);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    if (!p->ikon.isEmpty()) a->setIcon(ui::Ikon(p->ikon));
    a->setCheckable(jelolheto);
    connect(a, &QAction::triggered, this, [this, a, fn, jelolheto] {
        // A ticked item shows the filter state, which only the command itself changes.
        if (jelolheto) a->setChecked(!a->isChecked());
        ui::Parancs(this, fn);
    });
    addAction(a);
    parancsok_.insert(nev, a);
}

void Tfrm_Main::ParancsokEpit() {
    Parancs(QStringLiteral("aBezar"), [this] { close(); });
    Parancs(QStringLiteral("aKeres"), [this] {
        Edit1->setFocus();
        Edit1->selectAll();
    });

    Parancs(QStringLiteral("aSzurTarolo"), [this] {
        Szures(Beall.SzurTarolo, &Beall.TaroloKod,
               [this](int k) { return Tfrm_TorzsTarolo::Mutat(db_, k, true, this); }, QStringLiteral("aSzurTarolo"));
    }, true);
    Parancs(QStringLiteral("aSzurOsztaly"), [this] {
        Szures(Beall.SzurOsztaly, &Beall.OsztalyKod,
               [this](int k) { return Tfrm_TorzsOsztaly::Mutat(db_, k, true, this); }, QStringLiteral("aSzurOsztaly"));
    }, true);
    Parancs(QStringLiteral("aSzurUgyfel"), [this] {
        Szures(Beall.SzurUgyfel, &Beall.UgyfelKod,
               [this](int k) { return Tfrm_TorzsUgyfel::Mutat(db_, k, true, this); }, QStringLiteral("aSzurUgyfel"));
    }, true);
    Parancs(QStringLiteral("aSzurTipus"), [this] {
        Szures(Beall.SzurTipus, &Beall.TipusKod,
               [this](int k) { return Tfrm_TorzsTipus::Mutat(db_, k, true, this); }, QStringLiteral("aSzurTipus"));
    }, true);
    Parancs(QStringLiteral("aSzurTerulet"), [this] {
        Szures(Beall.SzurTerulet, &Beall.TeruletKod,
               [this](int k) { return Tfrm_TorzsTerulet::Mutat(db_, k, true, this); }, QStringLiteral("aSzurTerulet"));
    }, true);
    Parancs(QStringLiteral("aSzurKiadva"),
            [this] { Szures(Beall.SzurKiadva, nullptr, {}, QStringLiteral("aSzurKiadva")); }, true);

    Parancs(QStringLiteral("aTorzsTipus"), [this] { Tfrm_TorzsTipus::Mutat(db_, -1, false, this); });
    Parancs(QStringLiteral("aTorzsAlkalmazott"), [this] { Tfrm_TorzsAlkalmazott::Mutat(db_, -1, false, this); });
    Parancs(QStringLiteral("aTorzsTarolo"), [this] { Tfrm_TorzsTarolo::Mutat(db_, -1, false, this); });
    Parancs(QStringLiteral("aTorzsOsztaly"), [this] { Tfrm_TorzsOsztaly::Mutat(db_, -1, false, this); });
    Parancs(QStringLiteral("aTorzsTerulet"), [this] { Tfrm_TorzsTerulet::Mutat(db_, -1, false, this); });
    Parancs(QStringLiteral("aTorzsUgyfel"), [this] { Tfrm_TorzsUgyfel::Mutat(db_, -1, false, this); });

    Parancs(QStringLiteral("aBetuNovel"), [this] { BetuMeret(+1); });
    Parancs(QStringLiteral("aBetuCsokkent"), [this] { BetuMeret(-1); });
}

QMenu* Tfrm_Main::almenu(const QString& nev) {
    if (QMenu* m = almenuk_.value(nev)) return m;
    QStringList elemek;
    QString cim = nev, sugo = nev, ikon;
    if (nev == QLatin1String("Szűrés") || nev == QLatin1String("Szűr")) {
        elemek = SzuroMenu();
        sugo = QStringLiteral("Szűr");
        ikon = QStringLiteral("view-filter");
    } else if (nev == QLatin1String("Nyomtat") || nev == QLatin1String("aNyomtat")) {
        elemek = NyomtatMenu();
        cim = sugo = QStringLiteral("Nyomtat");
    } else if (nev == QLatin1String("aMegjegyzes")) {
        elemek = MegjegyzesMenu();
    }
    auto* m = new QMenu(cim, this);
    m->setToolTipsVisible(true);
    m->menuAction()->setStatusTip(sugo);
    m->menuAction()->setToolTip(sugo);
    if (!ikon.isEmpty()) m->setIcon(ui::Ikon(ikon));
    menuFeltolt(m, elemek);
    almenuk_.insert(nev, m);
    return m;
}

void Tfrm_Main::menuFeltolt(QMenu* menu, const QStringList& elemek) {
    bool elvalaszto = false;
    for (const QString& e : elemek) {
        if (e == QLatin1String("-")) {
            elvalaszto = !menu->isEmpty();
            continue;
        }
        QAction* a = nullptr;
        if (e.startsWith('@')) {
            QMenu* sub = almenu(e.mid(1));
            if (sub->isEmpty()) continue;
            a = sub->menuAction();
        } else {
            a = parancs(e);
        }
        if (!a) continue;  // the command comes with a later part of the program
        if (elvalaszto) menu->addSeparator();
        elvalaszto = false;
        menu->addAction(a);
    }
}

void Tfrm_Main::MenukEpit() {
    for (const MenuLeiras& m : FoMenu()) {
        auto* menu = new QMenu(m.cim, this);
        menu->setToolTipsVisible(true);
        menuFeltolt(menu, m.elemek);
        if (!menu->isEmpty()) menuBar()->addMenu(menu);
        else delete menu;
    }

    auto eszkoztar = [this](QToolBar* bar, const QStringList& elemek) {
        bool elvalaszto = false;
        for (const QString& e : elemek) {
            if (e == QLatin1String("-")) {
                elvalaszto = !bar->actions().isEmpty();
                continue;
            }
            QWidget* w = nullptr;
            QAction* a = nullptr;
            if (e.startsWith('@')) {
                const QString nev = e.mid(1);
                QMenu* m = almenu(nev);
                if (m->isEmpty()) continue;
                auto* b = new QToolButton(bar);
                if (nev.startsWith('a')) {
                    // A command with a drop-down arrow for its menu.
                    a = parancs(nev);
                    if (!a) continue;
                    b->setDefaultAction(a);
                    b->setPopupMode(QToolButton::MenuButtonPopup);
                } else {
                    b->setDefaultAction(m->menuAction());
                    b->setPopupMode(QToolButton::InstantPopup);
                }
                b->setMenu(m);
                b->setToolButtonStyle(bar->toolButtonStyle());
                w = b;
            } else {
                a = parancs(e);
                if (!a) continue;
            }
            if (elvalaszto) bar->addSeparator();
            elvalaszto = false;
            if (w) bar->addWidget(w);
            else bar->addAction(a);
        }
    };

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setMovable(false);
    eszkoztar(ToolBar1, FelsoEszkoztar());
    addToolBarBreak();
    ToolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setIconSize(QSize(24, 24));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar2->setMovable(false);
    eszkoztar(ToolBar2, AlsoEszkoztar());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    menuFeltolt(PopupMenu1, RacsMenu());
}

// ---- events --------------------------------------------------------------------------

bool Tfrm_Main::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        panelSugo->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

bool Tfrm_Main::eventFilter(QObject* watched, QEvent* e) {
    if (watched == DBGrid1 && e->type() == QEvent::Resize) OszlopSzelesseg();
    return QMainWindow::eventFilter(watched, e);
}

void Tfrm_Main::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!megjelent_) {
        megjelent_ = true;
        FormShow();
    }
}

void Tfrm_Main::FormShow() {
    if (Megszakitva || vege_) return;
    ui::BetumeretAlkalmaz(this);
    ui::SajatMenuRajz(this);
    move(0, 0);
    if (Beall.TeljesKep) {
        resize(MunkaTerulet.x() + MunkaTerulet.width(), MunkaTerulet.y() + MunkaTerulet.height());
    } else {
        move(Beall.Bal, Beall.Felul);
        resize(Beall.Szeles, Beall.Magas);
    }
    Edit1->setFocus();
    ui::Parancs(this, [this] {
        Rendez(QStringLiteral("doksi_id"));
        tbl_->first();
    });
    auto* logo = new Tfrm_Logo;
    logo->show();
}

void Tfrm_Main::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void Tfrm_Main::FormActivate() {
    if (Megszakitva) close();
}

void Tfrm_Main::closeEvent(QCloseEvent* e) {
    if (!bezarva_) {
        bezarva_ = true;
        FormClose();
    }
    e->accept();
}

void Tfrm_Main::FormClose() {
    if (Megszakitva || vege_) return;
    try {
        BeallitasokMent();
    } catch (const ui::IniError& e) {
        ui::HibaUzenet(e.message(), this);
    }
    DBGrid1->setModel(nullptr);
    tbl_.reset();
    db_.close();
}

void Tfrm_Main::BeallitasokMent() {
    ui::IniFile ini(IniFajl);
    inditas::BeallitasokMent(ini, Beall, x(), y(), height(), width());
}
