#include "tfrm_keres.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/hungarian.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/sqlite_util.h"
#include "data/table.h"
#include "data/textindex.h"
#include "ui/ablak.h"
#include "ui/ikonok.h"
#include "ui/parancs.h"
#include "ui/tablemodel.h"
#include "ui/uzenet.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kDoksi = QStringLiteral("doksi");
constexpr int kSarokTav = 25; // gap to the main window's lower right corner, pixels
// A search that ends within this time finishes before the window draws again; a longer one
// shows the busy row and leaves the window answering.
constexpr int kVarakozasMs = 50;

QPushButton* Gomb(QWidget* parent, const QString& nev, const QString& felirat) {
    auto* b = new QPushButton(felirat, parent);
    b->setObjectName(nev);
    return b;
}

QHBoxLayout* GombSor(QPushButton* a, QPushButton* b) {
    auto* sor = new QHBoxLayout;
    sor->addStretch();
    sor->addWidget(a);
    sor->addWidget(b);
    return sor;
}

} // namespace

Tfrm_Keres::Tfrm_Keres(data::Database& db, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      foablak_(mainWindow ? mainWindow->window() : nullptr), db_(db) {
    setObjectName(QStringLiteral("frm_Keres"));
    setWindowTitle(QStringLiteral("Termék keresése"));

    Query1 = new data::Query(db, this);
    Query1->setObjectName(QStringLiteral("Query1"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Page "Keresés".
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    Edit1 = new QLineEdit(TabSheet1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ui::BeviteliSzinez(Edit1);
    auto* cimke = new QLabel(QStringLiteral("Keresendő szöveg"), TabSheet1);
    cimke->setBuddy(Edit1);

    rg1 = new QGroupBox(QStringLiteral(" Módszer "), TabSheet1);
    rg1->setObjectName(QStringLiteral("rg1"));
    rg1Elemek = new QButtonGroup(rg1);
    auto* rgSorok = new QVBoxLayout(rg1);
    const QStringList modszerek = {
        QStringLiteral("Bárhol előforduló (id, téma, kulcsszavak, figyelmeztetés)"),
        QStringLiteral("A mező elején (id, téma)"), QStringLiteral("A mezővel teljesen egyező (id, téma)")};
    for (int i = 0; i < modszerek.size(); ++i) {
        auto* r = new QRadioButton(modszerek[i], rg1);
        rg1Elemek->addButton(r, i);
        rgSorok->addWidget(r);
    }
    rg1Elemek->button(Barhol)->setChecked(true);

    Button1 = Gomb(TabSheet1, QStringLiteral("Button1"), QStringLiteral("Keres"));
    Button2 = Gomb(TabSheet1, QStringLiteral("Button2"), QStringLiteral("Bezár"));
    // Busy row: kept in the layout while hidden, so showing it does not resize the window.
    Foglalt = new QWidget(TabSheet1);
    Foglalt->setObjectName(QStringLiteral("Foglalt"));
    auto* sav = new QProgressBar(Foglalt);
    sav->setRange(0, 0);
    sav->setTextVisible(false);
    MegallitGomb = Gomb(Foglalt, QStringLiteral("MegallitGomb"), QStringLiteral("Megállít"));
    MegallitGomb->setAutoDefault(false);
    auto* foglaltSor = new QHBoxLayout(Foglalt);
    foglaltSor->setContentsMargins(0, 0, 0, 0);
    foglaltSor->addWidget(new QLabel(QStringLiteral("Keresés folyamatban…"), Foglalt));
    foglaltSor->addWidget(sav, 1);
    foglaltSor->addWidget(MegallitGomb);
    QSizePolicy helyTart = Foglalt->sizePolicy();
    helyTart.setRetainSizeWhenHidden(true);
    Foglalt->setSizePolicy(helyTart);
    Foglalt->hide();
    foglaltIdozito_ = new QTimer(this);
    foglaltIdozito_->setSingleShot(true);
    connect(foglaltIdozito_, &QTimer::timeout, Foglalt, &QWidget::show);
    connect(MegallitGomb, &QPushButton::clicked, Query1, &data::Query::stopOpening);

    auto* lap1 = new QVBoxLayout(TabSheet1);
    lap1->addWidget(cimke);
    lap1->addWidget(Edit1);
    lap1->addWidget(rg1);
    lap1->addStretch();
    lap1->addWidget(Foglalt);
    lap1->addLayout(GombSor(Button1, Button2));

    // Page "Eredmény".
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    DBGrid1 = new QTableView(TabSheet2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    model_ = new ui::CursorModel(
        Query1,
        {{QStringLiteral("doksi_id"), QStringLiteral("id")},
         {QStringLiteral("valtozat"), QStringLiteral("változat"), Qt::AlignRight | Qt::AlignVCenter},
         {QStringLiteral("tema"), QStringLiteral("téma")}},
        this);
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumSize(480, 240);
    ui::KurzorNezetKapcsol(DBGrid1, Query1);
    ui::SorJelzo(DBGrid1, Query1);
    Button3 = Gomb(TabSheet2, QStringLiteral("Button3"), QStringLiteral("Megvan"));
    Button3->setEnabled(false);
    Button4 = Gomb(TabSheet2, QStringLiteral("Button4"), QStringLiteral("Bezár"));
    auto* lap2 = new QVBoxLayout(TabSheet2);
    lap2->addWidget(DBGrid1);
    lap2->addLayout(GombSor(Button3, Button4));

    PageControl1->addTab(TabSheet1, ui::Ikon(QStringLiteral("edit-find")), QStringLiteral("Keresés"));
    PageControl1->addTab(TabSheet2, ui::Ikon(QStringLiteral("view-list-details")),
                         QStringLiteral("Eredmény"));
    PageControl1->setCurrentWidget(TabSheet1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each page has its one default button, whatever had the focus before: a button that took the
    // default with the focus (auto-default) would keep Enter from it after a click.
    for (QPushButton* b : {Button1, Button2, Button3, Button4})
        b->setAutoDefault(false);
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tfrm_Keres::oldalValtas);
    connect(Button1, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { Keres(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) accept();
    });
    oldalValtas(PageControl1->currentIndex());
    Edit1->setFocus();
    // Hits are listed in ID order: the order of all documents is read ahead while the text is
    // typed, so a search with many hits does not wait for it.
    Query1->setSql(KeresoSql(Barhol, QString()));
    Query1->warmOrder();
    // Another program's change makes the order read ahead stale: it is read again meanwhile.
    connect(&db_, &data::Database::foreignChange, this, [this] {
        if (!Query1->isOpening()) Query1->warmOrder();
    });
}

Tfrm_Keres::~Tfrm_Keres() = default;

// Each page has its own default button; only the visible one answers Enter.
void Tfrm_Keres::oldalValtas(int oldal) {
    Button1->setDefault(oldal == PageControl1->indexOf(TabSheet1));
    Button3->setDefault(oldal == PageControl1->indexOf(TabSheet2));
}

QString Tfrm_Keres::Idezet(const QString& szoveg) {
    return data::sql::quoteText(szoveg);
}

QString Tfrm_Keres::KeresoSql(Modszer modszer, const QString& szoveg, const QString& jeloltek) {
    QStringList sorok{QStringLiteral("SELECT * FROM doksi")};
    if (modszer == Barhol) {
        const QString p = Idezet(QLatin1Char('%') + data::upperHu(szoveg) + QLatin1Char('%'));
        const QString feltetel = QStringLiteral("(UPPER(doksi_id) LIKE ") + p +
                                 QStringLiteral(") OR (UPPER(tema) LIKE ") + p +
                                 QStringLiteral(") OR (UPPER(kulcsszavak) LIKE ") + p +
                                 QStringLiteral(") OR (UPPER(szerzo) LIKE ") + p +
                                 QStringLiteral(") OR (UPPER(figy_szoveg) LIKE ") + p + QStringLiteral(")");
        sorok << (jeloltek.isEmpty() ? QStringLiteral("WHERE ") + feltetel
                                     : QStringLiteral("WHERE %1 AND (%2)").arg(jeloltek, feltetel));
        sorok << QStringLiteral("ORDER BY doksi_id, tema;");
    } else {
        if (!jeloltek.isEmpty()) sorok << QStringLiteral("WHERE ") + jeloltek;
        sorok << QStringLiteral("ORDER BY doksi_id, tema");
    }
    return sorok.join(QLatin1Char('\n'));
}

Tfrm_Keres::Terv Tfrm_Keres::KeresoTerv(Modszer modszer, const QString& szoveg, bool index) {
    data::Jeloltek jeloltek;
    if (index && modszer == Barhol)
        jeloltek = data::likeJeloltek(QLatin1Char('%') + data::upperHu(szoveg) + QLatin1Char('%'));
    // The filter's prefix is the text itself ("text*"); an exact value finds its rows by the
    // fields' own indexes.
    if (index && modszer == MezoElejen) jeloltek = data::prefixJeloltek(szoveg, data::kElejeMezok);
    // Where the index tells exactly the rows the test would find, the test need not read them.
    if (jeloltek.pontos)
        return {
            QStringLiteral("SELECT * FROM doksi\nWHERE %1\nORDER BY doksi_id, tema").arg(jeloltek.feltetel),
            {}};
    return {KeresoSql(modszer, szoveg, jeloltek.feltetel), KeresoSzuro(modszer, szoveg)};
}

QString Tfrm_Keres::KeresoSzuro(Modszer modszer, const QString& szoveg) {
    if (modszer == Barhol) return {};
    const QString minta = Idezet(modszer == MezoElejen ? szoveg + QLatin1Char('*') : szoveg);
    return QStringLiteral("(doksi_id=") + minta + QStringLiteral(") or (tema=") + minta + QStringLiteral(")");
}

void Tfrm_Keres::Keres() {
    if (keresesFut()) return;
    const auto modszer = Modszer(rg1Elemek->checkedId());
    const QString szoveg = Edit1->text();
    const Terv terv = KeresoTerv(modszer, szoveg, data::keresoIndexKesz(db_));
    Query1->close();
    Query1->setSql(terv.sql);
    if (terv.szuro.isEmpty()) {
        Query1->setFiltered(false);
    } else {
        Query1->setFilterCaseInsensitive(true);
        Query1->setFilter(terv.szuro);
        Query1->setFiltered(true);
    }
    foglaltBeallit(true);
    Query1->openInBackground([this](const QString& hiba, bool megallitva) { keresesVege(hiba, megallitva); });
    Query1->waitOpening(kVarakozasMs);
}

bool Tfrm_Keres::keresesFut() const {
    return Query1->isOpening();
}

// While reading, the text and the method stay as they are; a busy row appears after a moment.
void Tfrm_Keres::foglaltBeallit(bool fut) {
    for (QWidget* w :
         {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(rg1), static_cast<QWidget*>(Button1)})
        w->setEnabled(!fut);
    PageControl1->tabBar()->setEnabled(!fut);
    if (fut) {
        foglaltIdozito_->start(kVarakozasMs);
    } else {
        foglaltIdozito_->stop();
        Foglalt->hide();
    }
}

void Tfrm_Keres::keyPressEvent(QKeyEvent* event) {
    // Esc during a search stops the search; the window stays.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && keresesFut()) {
        Query1->stopOpening();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_Keres::keresesVege(const QString& hiba, bool megallitva) {
    foglaltBeallit(false);
    Edit1->setFocus();
    if (megallitva) return;
    if (!hiba.isEmpty()) {
        ui::HibaUzenet(hiba, this);
        return;
    }
    if (Query1->recordCount() > 0) {
        Query1->first();
        Button3->setEnabled(true);
        PageControl1->setCurrentWidget(TabSheet2);
        DBGrid1->setFocus();
    } else {
        ui::HibaUzenet(QStringLiteral("Nincs ilyen sor, keresés sikertelen"), this);
    }
}

void Tfrm_Keres::showEvent(QShowEvent* event) {
    if (!megjelent_) {
        megjelent_ = true;
        ui::BetumeretAlkalmaz(this);
        const int betu = fontMetrics().averageCharWidth();
        // Wide enough for the values and for the titles themselves.
        const QHeaderView* fejlec = DBGrid1->horizontalHeader();
        // An ID of the usual shape, at its full width of 15, shows whole.
        DBGrid1->setColumnWidth(
            0, std::max(DBGrid1->fontMetrics().horizontalAdvance(QStringLiteral("MMMM-0000/000000")) + 12,
                        fejlec->sectionSizeHint(0)));
        DBGrid1->setColumnWidth(1, std::max(9 * betu, fejlec->sectionSizeHint(1)));
        // The size the new font gives, before the window is placed by it.
        layout()->activate();
        Elhelyez();
        Edit1->setFocus();
    }
    QDialog::showEvent(event);
}

void Tfrm_Keres::Elhelyez() {
    if (!foablak_) return;
    const QRect fo = foablak_->frameGeometry();
    const QSize sajat = frameGeometry().size();
    move(fo.left() + fo.width() - sajat.width() - kSarokTav,
         fo.top() + fo.height() - sajat.height() - kSarokTav);
}

void Tfrm_Keres::done(int result) {
    talalat_ = QVariant();
    if (result == QDialog::Accepted && Query1->isOpen() && Query1->position() >= 0)
        talalat_ = Query1->value(kDoksi);
    Query1->close();
    QDialog::done(result);
}

void ReszletesKeres(QWidget* mainWindow, data::Database& db, data::Table& doksi) {
    QVariant kulcs;
    {
        Tfrm_Keres dlg(db, mainWindow);
        dlg.exec();
        kulcs = dlg.talalat();
    }
    // An accept without a current hit leaves the list where it is.
    if (!kulcs.isNull()) doksi.locate(kDoksi, kulcs);
}

void KeresoIndexKiegeszit(QWidget* parent, data::Database& db) {
    if (data::keresoIndexKesz(db)) return;
    QProgressDialog p(QStringLiteral("A gyors kereséshez szükséges index készül (csak egyszer)…"),
                      QStringLiteral("Később"), 0, 1000, parent);
    p.setWindowTitle(QStringLiteral("Velmora"));
    p.setWindowModality(Qt::ApplicationModal);
    p.setMinimumDuration(500);
    p.setAutoClose(false);
    p.setAutoReset(false);
    try {
        data::keresoIndexEpit(db, [&p](qint64 kesz, qint64 osszes) {
            p.setValue(osszes > 0 ? int(std::min<qint64>(1000, kesz * 1000 / osszes)) : 1000);
            QCoreApplication::processEvents();
            return !p.wasCanceled();
        });
    } catch (const data::DbError& e) {
        // Another program holding the file just now: the next opening tries again; the
        // search reads the whole table meanwhile.
        ui::HibaUzenet(QStringLiteral("A keresési index nem készülhetett el:\n") + e.message(), parent);
    }
}
