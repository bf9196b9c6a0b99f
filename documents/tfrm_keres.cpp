#include "tfrm_keres.h"

#include "data/hungarian.h"
#include "data/query.h"
#include "data/table.h"
#include "ui/ablak.h"
#include "ui/ikonok.h"
#include "ui/parancs.h"
#include "ui/tablemodel.h"
#include "ui/uzenet.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kDoksi = QStringLiteral("doksi");
constexpr int kSarokTav = 25; // gap to the main window's lower right corner, pixels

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
      foablak_(mainWindow ? mainWindow->window() : nullptr) {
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
    auto* lap1 = new QVBoxLayout(TabSheet1);
    lap1->addWidget(cimke);
    lap1->addWidget(Edit1);
    lap1->addWidget(rg1);
    lap1->addStretch();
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
}

Tfrm_Keres::~Tfrm_Keres() = default;

// Each page has its own default button; only the visible one answers Enter.
void Tfrm_Keres::oldalValtas(int oldal) {
    Button1->setDefault(oldal == PageControl1->indexOf(TabSheet1));
    Button3->setDefault(oldal == PageControl1->indexOf(TabSheet2));
}

QString Tfrm_Keres::Idezet(const QString& szoveg) {
    QString s = szoveg;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString Tfrm_Keres::KeresoSql(Modszer modszer, const QString& szoveg) {
    QStringList sorok{QStringLiteral("SELECT * FROM doksi")};
    if (modszer == Barhol) {
        const QString p = Idezet(QLatin1Char('%') + data::upperHu(szoveg) + QLatin1Char('%'));
        sorok << QStringLiteral("WHERE (UPPER(doksi_id) LIKE ") + p +
                     QStringLiteral(") OR (UPPER(tema) LIKE ") + p +
                     QStringLiteral(") OR (UPPER(kulcsszavak) LIKE ") + p +
                     QStringLiteral(") OR (UPPER(szerzo) LIKE ") + p +
                     QStringLiteral(") OR (UPPER(figy_szoveg) LIKE ") + p + QStringLiteral(")");
        sorok << QStringLiteral("ORDER BY doksi_id, tema;");
    } else {
        sorok << QStringLiteral("ORDER BY doksi_id, tema");
    }
    return sorok.join(QLatin1Char('\n'));
}

QString Tfrm_Keres::KeresoSzuro(Modszer modszer, const QString& szoveg) {
    if (modszer == Barhol) return {};
    const QString minta = Idezet(modszer == MezoElejen ? szoveg + QLatin1Char('*') : szoveg);
    return QStringLiteral("(doksi_id=") + minta + QStringLiteral(") or (tema=") + minta + QStringLiteral(")");
}

void Tfrm_Keres::Keres() {
    const auto modszer = Modszer(rg1Elemek->checkedId());
    const QString szoveg = Edit1->text();
    Query1->close();
    Query1->setSql(KeresoSql(modszer, szoveg));
    if (modszer == Barhol) {
        Query1->setFiltered(false);
    } else {
        Query1->setFilterCaseInsensitive(true);
        Query1->setFilter(KeresoSzuro(modszer, szoveg));
        Query1->setFiltered(true);
    }
    Query1->open();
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
