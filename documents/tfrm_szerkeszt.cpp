/*
 * Builds and runs the document editor: two tab pages of widgets bound to fields of the `doksi_`
 * table through the ui binding helpers, six buttons that open master-data pickers and copy the
 * chosen key and name into the row, and a `done()` that posts or cancels the row. The constructor
 * only builds and wires widgets. `Kezd()` must run before the dialog is shown, because it puts the
 * row into insert or edit state and loads the two date pickers. The date pickers share a dynamic
 * property, `kUresDatum`, which `datumBe()` sets, the `dateChanged` handler clears and `datumKi()`
 * reads, so an empty date the user never touched stays empty on save.
 */
#include "tfrm_szerkeszt.h"

#include "data/table.h"
#include "masterdata/tfrm_torzs.h"
#include "ui/ablak.h"
#include "ui/ikonok.h"
#include "ui/kotes.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"
#include "ui/uzenet.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <iterator>

namespace {

// Set on a date picker while it shows a stand-in for an empty date the user has not touched.
constexpr const char* kUresDatum = "velmoraUresDatum";

// Swallows mouse and key input, so a bound check box only shows its value.
class CsakMutat : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true consumes press, release, double-click and key events before the check box
    // sees them. Paint and every other event pass through, so the box still redraws when the bound
    // `bent` value changes.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }
};

QPushButton* gomb(const QString& nev, const QString& felirat, QWidget* parent) {
    auto* b = new QPushButton(felirat, parent);
    b->setObjectName(nev);
    return b;
}

} // namespace

Tfrm_Szerkeszt::Tfrm_Szerkeszt(data::Database& db, data::Table& doksi, QWidget* parent)
    : QDialog(parent), db_(db), doksi_(doksi) {
    setObjectName(QStringLiteral("frm_Szerkeszt"));
    setWindowTitle(QStringLiteral("Szerkesztés"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Enter and Tab walk the fields only; pages change by mouse or Ctrl+Tab.
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Adatok"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Megjegyzés"));

    // Each text field sits on page 1 and is bound to its column by `ui::SzovegKotes`; the fourth
    // argument is true only for `DBEdit1` (`doksi_id`).
    auto szoveg = [&](const char* nev, const QString& mezo, bool nagybetu = false) {
        auto* e = new QLineEdit(TabSheet1);
        e->setObjectName(QString::fromLatin1(nev));
        ui::SzovegKotes(e, &doksi_, mezo, nagybetu);
        ui::BeviteliSzinez(e);
        return e;
    };
    DBEdit1 = szoveg("DBEdit1", QStringLiteral("doksi_id"), true);
    DBEdit2 = szoveg("DBEdit2", QStringLiteral("valtozat"));
    DBEdit3 = szoveg("DBEdit3", QStringLiteral("tema"));
    DBEdit9 = szoveg("DBEdit9", QStringLiteral("kulcsszavak"));
    DBEdit5 = szoveg("DBEdit5", QStringLiteral("szerzo"));

    // Name fields are read-only and take no focus, and their base colour is copied from the window
    // colour. They change only when `valaszt()` writes the `_nev` column they are bound to.
    auto nevMezo = [&](const char* nev, const QString& mezo) {
        auto* e = new QLineEdit(TabSheet1);
        e->setObjectName(QString::fromLatin1(nev));
        ui::SzovegKotes(e, &doksi_, mezo);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        e->setPalette(p);
        e->setMinimumWidth(260);
        return e;
    };
    DBEdit7 = nevMezo("DBEdit7", QStringLiteral("alkalmazott_nev"));
    DBEdit8 = nevMezo("DBEdit8", QStringLiteral("tarolo_nev"));
    DBEdit10 = nevMezo("DBEdit10", QStringLiteral("osztaly_nev"));
    DBEdit11 = nevMezo("DBEdit11", QStringLiteral("ugyfel_nev"));
    DBEdit12 = nevMezo("DBEdit12", QStringLiteral("tipus_nev"));
    DBEdit13 = nevMezo("DBEdit13", QStringLiteral("terulet_nev"));

    // Any date change clears the empty-date mark, so a date the user has touched is written on OK.
    // `datumBe()` blocks signals while it sets the date, which keeps this handler from clearing
    // the mark it is about to set.
    auto datum = [&](const char* nev) {
        auto* d = new QDateEdit(TabSheet1);
        d->setObjectName(QString::fromLatin1(nev));
        d->setDisplayFormat(ui::DatumFormatum());
        d->setCalendarPopup(true);
        ui::BeviteliSzinez(d);
        connect(d, &QDateEdit::dateChanged, d, [d] { d->setProperty(kUresDatum, false); });
        return d;
    };
    DateTimePicker1 = datum("DateTimePicker1");
    DateTimePicker2 = datum("DateTimePicker2");

    // The six picker buttons carry only an icon, named `BitBtn1` to `BitBtn6` in order.
    auto valasztoGomb = [&](int n) {
        auto* b = gomb(QStringLiteral("BitBtn%1").arg(n), QString(), TabSheet1);
        b->setIcon(ui::Ikon(QStringLiteral("view-list-details")));
        return b;
    };
    BitBtn1 = valasztoGomb(1);
    BitBtn2 = valasztoGomb(2);
    BitBtn3 = valasztoGomb(3);
    BitBtn4 = valasztoGomb(4);
    BitBtn5 = valasztoGomb(5);
    BitBtn6 = valasztoGomb(6);

    auto jelzo = [&](const char* nev, const QString& felirat, const QString& mezo) {
        auto* c = new QCheckBox(felirat, TabSheet1);
        c->setObjectName(QString::fromLatin1(nev));
        ui::JelzoKotes(c, &doksi_, mezo);
        return c;
    };
    DBCheckBox2 = jelzo("DBCheckBox2", QStringLiteral("Kimenő?"), QStringLiteral("kimeno"));
    DBCheckBox1 = jelzo("DBCheckBox1", QStringLiteral("Érvényes?"), QStringLiteral("ervenyes"));
    // Only lending changes "bent".
    DBCheckBox3 = jelzo("DBCheckBox3", QStringLiteral("Bent van?"), QStringLiteral("bent"));
    // Left out of focus and of the tab order, and with input swallowed by `CsakMutat`, the box
    // cannot be changed from this dialog.
    DBCheckBox3->setFocusPolicy(Qt::NoFocus);
    DBCheckBox3->installEventFilter(new CsakMutat(DBCheckBox3));

    Button1 = gomb(QStringLiteral("Button1"), QStringLiteral("OK"), TabSheet1);
    Button2 = gomb(QStringLiteral("Button2"), QStringLiteral("Mégsem"), TabSheet1);

    DBMemo1 = new QPlainTextEdit(TabSheet2);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::MemoKotes(DBMemo1, &doksi_, QStringLiteral("megjegyzes"));
    ui::BeviteliSzinez(DBMemo1);
    Button3 = gomb(QStringLiteral("Button3"), QStringLiteral("OK"), TabSheet2);
    Button4 = gomb(QStringLiteral("Button4"), QStringLiteral("Mégsem"), TabSheet2);

    // Page "Adatok".
    auto cimke = [&](const QString& szoveg, QWidget* buddy) {
        auto* l = new QLabel(szoveg, TabSheet1);
        l->setBuddy(buddy);
        return l;
    };
    // The grid has four columns. `sor++` on the last widget of a row starts the next one. For
    // example, row 0 holds ID and `változat`, row 1 holds `téma` spanning columns 1 to 3, and row
    // 2 holds the two dates.
    auto* racs = new QGridLayout;
    int sor = 0;
    racs->addWidget(cimke(QStringLiteral("ID"), DBEdit1), sor, 0);
    racs->addWidget(DBEdit1, sor, 1);
    racs->addWidget(cimke(QStringLiteral("változat"), DBEdit2), sor, 2);
    racs->addWidget(DBEdit2, sor++, 3);
    racs->addWidget(cimke(QStringLiteral("téma"), DBEdit3), sor, 0);
    racs->addWidget(DBEdit3, sor++, 1, 1, 3);
    racs->addWidget(cimke(QStringLiteral("beérkezés"), DateTimePicker1), sor, 0);
    racs->addWidget(DateTimePicker1, sor, 1);
    racs->addWidget(cimke(QStringLiteral("rögzítve"), DateTimePicker2), sor, 2);
    racs->addWidget(DateTimePicker2, sor++, 3);
    // Each picker label's buddy is the button, not the name field, because the name field takes no
    // focus.
    const struct {
        const char* felirat;
        QPushButton* gomb;
        QLineEdit* nev;
    } valasztoSorok[] = {
        {"rögzítette", BitBtn1, DBEdit7}, {"tároló", BitBtn2, DBEdit8}, {"osztály", BitBtn3, DBEdit10},
        {"ügyfél", BitBtn4, DBEdit11},    {"típus", BitBtn5, DBEdit12}, {"terület", BitBtn6, DBEdit13},
    };
    for (const auto& v : valasztoSorok) {
        racs->addWidget(cimke(QString::fromUtf8(v.felirat), v.gomb), sor, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(v.nev, 1);
        h->addWidget(v.gomb);
        racs->addLayout(h, sor++, 1, 1, 3);
    }
    racs->addWidget(cimke(QStringLiteral("kulcsszavak"), DBEdit9), sor, 0);
    racs->addWidget(DBEdit9, sor++, 1, 1, 3);
    auto* jelzok = new QHBoxLayout;
    jelzok->addWidget(DBCheckBox2);
    jelzok->addWidget(DBCheckBox1);
    jelzok->addWidget(DBCheckBox3);
    jelzok->addStretch();
    racs->addLayout(jelzok, sor++, 1, 1, 3);
    racs->addWidget(cimke(QStringLiteral("szerző(k)"), DBEdit5), sor, 0);
    racs->addWidget(DBEdit5, sor++, 1, 1, 3);
    auto* gombok1 = new QHBoxLayout;
    gombok1->addStretch();
    gombok1->addWidget(Button1);
    gombok1->addWidget(Button2);
    auto* lap1 = new QVBoxLayout(TabSheet1);
    lap1->addLayout(racs);
    lap1->addStretch();
    lap1->addLayout(gombok1);

    // Page "Megjegyzés".
    auto* gombok2 = new QHBoxLayout;
    gombok2->addStretch();
    gombok2->addWidget(Button3);
    gombok2->addWidget(Button4);
    auto* lap2 = new QVBoxLayout(TabSheet2);
    lap2->addWidget(DBMemo1, 1);
    lap2->addLayout(gombok2);

    auto* fo = new QVBoxLayout(this);
    fo->addWidget(PageControl1);
    // `SetFixedSize` pins the dialog to its layout's size hint, so the user cannot resize it.
    fo->setSizeConstraint(QLayout::SetFixedSize);

    // Consecutive pairs are chained, so these 20 widgets need 19 `setTabOrder` calls.
    // `DateTimePicker1` is followed by `BitBtn1` before `DateTimePicker2`. The name fields and
    // `DBCheckBox3` are not in the chain.
    QWidget* const sorrend[] = {DBEdit1,         DBEdit2, DBEdit3,     DateTimePicker1, BitBtn1,
                                DateTimePicker2, BitBtn2, BitBtn3,     BitBtn4,         BitBtn5,
                                BitBtn6,         DBEdit9, DBCheckBox2, DBCheckBox1,     DBEdit5,
                                Button1,         Button2, DBMemo1,     Button3,         Button4};
    for (size_t i = 1; i < std::size(sorrend); ++i)
        setTabOrder(sorrend[i - 1], sorrend[i]);

    // The pickers and where the focus goes after each, picked or not.
    const struct {
        QPushButton* gomb;
        MutatNevvel mutat;
        const char* kulcs;
        const char* nev;
        QWidget* utana;
    } valasztok[] = {
        {BitBtn1, &Tfrm_TorzsAlkalmazott::MutatNevvel, "alkalmazott", "alkalmazott_nev", DateTimePicker2},
        {BitBtn2, &Tfrm_TorzsTarolo::MutatNevvel, "tarolo", "tarolo_nev", BitBtn3},
        {BitBtn3, &Tfrm_TorzsOsztaly::MutatNevvel, "osztaly", "osztaly_nev", BitBtn4},
        {BitBtn4, &Tfrm_TorzsUgyfel::MutatNevvel, "ugyfel", "ugyfel_nev", BitBtn5},
        {BitBtn5, &Tfrm_TorzsTipus::MutatNevvel, "tipus", "tipus_nev", BitBtn6},
        {BitBtn6, &Tfrm_TorzsTerulet::MutatNevvel, "terulet", "terulet_nev", DBEdit9},
    };
    // The keys are turned into `QString` once here, and `v` is captured by value because
    // `valasztok` is local to the constructor and is gone when a button is clicked.
    for (const auto& v : valasztok) {
        const QString kulcs = QString::fromLatin1(v.kulcs), nev = QString::fromLatin1(v.nev);
        connect(v.gomb, &QPushButton::clicked, this,
                [this, v, kulcs, nev] { ui::Parancs(this, [&] { valaszt(v.mutat, kulcs, nev, v.utana); }); });
    }

    // Both OK buttons lead to `accept` and both cancel buttons to `reject`, so every close passes
    // through `done()`.
    for (QPushButton* ok : {Button1, Button3})
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    for (QPushButton* megsem : {Button2, Button4})
        connect(megsem, &QPushButton::clicked, this, &QDialog::reject);

    PageControl1->setCurrentIndex(0);
    ui::EnterLep(this, true);
    ui::AblakKonvencio(this, DBEdit1);
}

// `pointSizeF()` is not positive when the font is sized in pixels, and then the sizes are left
// alone. With a 10 pt window font, the ID becomes bold 14 pt and the memo takes the system fixed
// font at 10 pt.
void Tfrm_Szerkeszt::showEvent(QShowEvent* event) {
    // The window has taken the configured font size by now; the ID and the memo follow it.
    const QFont alap = font();
    QFont id = alap;
    id.setBold(true);
    if (alap.pointSizeF() > 0) id.setPointSizeF(alap.pointSizeF() * 1.4);
    DBEdit1->setFont(id);
    QFont fix = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (alap.pointSizeF() > 0) fix.setPointSizeF(alap.pointSizeF());
    DBMemo1->setFont(fix);
    QDialog::showEvent(event);
}

// An invalid `ma` falls back to today. `nap_` keeps the day so that `done()` can refill the
// pickers after a failed post. A new row starts with `valtozat` 1, both dates set to that day, and
// the flags set to `ervenyes` I, `kimeno` N, `bent` I.
void Tfrm_Szerkeszt::Kezd(bool uj, const QDate& ma) {
    const QDate nap = ma.isValid() ? ma : QDate::currentDate();
    nap_ = nap;
    if (uj) {
        doksi_.insert();
        doksi_.setValue(QStringLiteral("valtozat"), qint64(1));
        doksi_.setValue(QStringLiteral("dat_be"), nap);
        doksi_.setValue(QStringLiteral("dat_rogzit"), nap);
        doksi_.setValue(QStringLiteral("ervenyes"), QStringLiteral("I"));
        doksi_.setValue(QStringLiteral("kimeno"), QStringLiteral("N"));
        doksi_.setValue(QStringLiteral("bent"), QStringLiteral("I"));
    } else {
        doksi_.edit();
    }
    datumBe(DateTimePicker1, QStringLiteral("dat_be"), nap);
    datumBe(DateTimePicker2, QStringLiteral("dat_rogzit"), nap);
}

// A null or invalid field shows `ma` but marks the picker as empty. The picker then shows a date
// while the row stays empty until the user changes it.
void Tfrm_Szerkeszt::datumBe(QDateEdit* picker, const QString& mezo, const QDate& ma) {
    const QDate d = doksi_.value(mezo).toDate();
    const QSignalBlocker csend(picker);
    picker->setDate(d.isValid() ? d : ma);
    picker->setProperty(kUresDatum, !d.isValid());
}

// A picker still marked has not been changed since `datumBe()`, so the field keeps whatever the
// row holds (null for an empty date) instead of taking the shown date.
void Tfrm_Szerkeszt::datumKi(QDateEdit* picker, const QString& mezo) {
    if (picker->property(kUresDatum).toBool()) return;
    doksi_.setValue(mezo, picker->date());
}

// Opens the master picker with the row's current key, or 0 when `ui::SzamVagy` finds none, and the
// name chosen comes back in `valasztott`.
void Tfrm_Szerkeszt::valaszt(MutatNevvel mutat, const QString& kulcs, const QString& nev, QWidget* utana) {
    QString valasztott;
    const int kod = mutat(db_, ui::SzamVagy(doksi_.value(kulcs), 0), true, valasztott, this);
    // A result of -1 leaves the key and the name untouched. Otherwise an empty name is stored as
    // null rather than as an empty string.
    if (kod != -1) {
        doksi_.setValue(kulcs, qint64(kod));
        doksi_.setValue(nev, valasztott.isEmpty() ? QVariant() : QVariant(valasztott));
    }
    // Focus moves on whether or not something was picked, which follows the order given in
    // `valasztok`.
    utana->setFocus();
}

// Does nothing to the table unless the row is in insert or edit state, for example when `Kezd()`
// was never called.
void Tfrm_Szerkeszt::done(int result) {
    const bool szerkeszt =
        doksi_.state() == data::Table::State::Edit || doksi_.state() == data::Table::State::Insert;
    if (szerkeszt && result == QDialog::Accepted) {
        // Dates matter only to a save; a cancel drops them with the rest.
        datumKi(DateTimePicker1, QStringLiteral("dat_be"));
        datumKi(DateTimePicker2, QStringLiteral("dat_rogzit"));
        // When `post()` throws `DbError`, returning before `QDialog::done` keeps the dialog open
        // with the row still in its editing state.
        try {
            doksi_.post();
        } catch (const data::DbError& e) {
            // The row keeps its state and every typed value: correct it or cancel. After another
            // program's change the row also holds that program's dates where none was typed here,
            // and the pickers must show them, or the next OK would write the old ones back.
            datumBe(DateTimePicker1, QStringLiteral("dat_be"), nap_);
            datumBe(DateTimePicker2, QStringLiteral("dat_rogzit"), nap_);
            ui::HibaUzenet(e.message(), this);
            return;
        }
    } else if (szerkeszt) {
        doksi_.cancel();
    }
    QDialog::done(result);
}
