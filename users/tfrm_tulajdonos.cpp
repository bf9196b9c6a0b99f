/*
 * Edits the single owner row of tulajdonos.DB. The constructor opens the table, moves to the first
 * row, puts it into edit state and takes a snapshot of the bound column values, then builds one
 * bound, labelled line edit for each kMezok entry. OK posts only when the current values differ
 * from that snapshot, runs the title-refresh callback and accepts. Every close goes through done,
 * which cancels the edit. users::TulajdonosSzerkeszt is the entry point: it checks the
 * administrator right and then runs the dialog modally.
 */
#include "tfrm_tulajdonos.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/kotes.h"
#include "ui/parancs.h"
#include "ui/uzenet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Pairs a UTF-8 label text with the Latin-1 column name it is bound to. The order of kMezok sets
// the grid rows, the object names (the first entry gives Label1 and DBEdit1) and the tab order.
struct Mezo {
    const char* cimke;
    const char* mezo;
};

constexpr Mezo kMezok[] = {{"tulajdonos", "tulajdonos"},
                           {"telefon", "telefon"},
                           {"mobil", "mobil"},
                           {"fax", "fax"},
                           {"irsz", "irsz"},
                           {"város", "varos"},
                           {"cím", "cim"}};

} // namespace

Tfrm_Tulajdonos::Tfrm_Tulajdonos(data::Database& db, std::function<void()> cimFrissit, QWidget* parent)
    : QDialog(parent), cimFrissit_(std::move(cimFrissit)) {
    setObjectName(QStringLiteral("frm_Tulajdonos"));
    setWindowTitle(QStringLiteral("Tulajdonos adatai"));

    table_ = new data::Table(db, QStringLiteral("tulajdonos.DB"), this);
    table_->setObjectName(QStringLiteral("Table1"));
    table_->open();
    table_->first();
    table_->edit(); // on an empty table: a new row
    // The snapshot is taken after edit(), so it holds what the edit started with: the first row's
    // values, or the new row's values on an empty table.
    eredeti_ = ertekek();

    auto* mezok = new QGridLayout;
    int i = 0;
    for (const Mezo& m : kMezok) {
        auto* cimke = new QLabel(QString::fromUtf8(m.cimke), this);
        cimke->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
        // The first field, the owner's name, is wider (360 against 240) and is set in bold below.
        edit->setMinimumWidth(i == 0 ? 360 : 240);
        cimke->setBuddy(edit);
        ui::SzovegKotes(edit, table_, QString::fromLatin1(m.mezo));
        ui::BeviteliSzinez(edit);
        mezok->addWidget(cimke, i, 0);
        mezok->addWidget(edit, i, 1);
        Cimkek << cimke;
        DBEdits << edit;
        ++i;
    }
    QFont felkover = DBEdits.first()->font();
    felkover.setBold(true);
    DBEdits.first()->setFont(felkover);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(Button1);
    gombok->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(mezok);
    layout->addLayout(gombok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Chains each field to the next; the seven fields give six pairs, and then the last field
    // leads to OK.
    for (int k = 1; k < DBEdits.size(); ++k)
        setTabOrder(DBEdits[k - 1], DBEdits[k]);
    setTabOrder(DBEdits.last(), Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    ui::EnterLep(this);
    ui::AblakKonvencio(this, DBEdits.first());
}

// Cancel comes before close so an edit left open is dropped. Errors are swallowed because a
// destructor must not throw.
Tfrm_Tulajdonos::~Tfrm_Tulajdonos() {
    try {
        table_->cancel();
        table_->close();
    } catch (...) {
    }
}

// Reads the columns in kMezok order. The comparison in Button1Click depends on this order matching
// the snapshot.
QVariantList Tfrm_Tulajdonos::ertekek() const {
    QVariantList out;
    for (const Mezo& m : kMezok)
        out << table_->value(QString::fromLatin1(m.mezo));
    return out;
}

void Tfrm_Tulajdonos::Button1Click() {
    // The lists are compared element by element as QVariants. When nothing changed there is no
    // post, and the edit is later dropped by done.
    if (ertekek() != eredeti_) {
        try {
            table_->post();
        } catch (const data::DbError&) {
            // The row stays in edit state with everything typed.
            ui::HibaUzenet(QStringLiteral("Hiba az adatok mentése során"), this);
            return;
        }
    }
    // The callback runs only after a successful post or when nothing changed, and before the
    // dialog closes.
    if (cimFrissit_) cimFrissit_();
    accept();
}

void Tfrm_Tulajdonos::done(int result) {
    // cancel runs for every result, so Cancel, Escape and the close button all discard the edit.
    table_->cancel();
    QDialog::done(result);
}

namespace users {

bool TulajdonosSzerkeszt(QWidget* parent, data::Database& db, const std::function<void()>& cimFrissit) {
    // When the global Beall lacks the administrator flag, no dialog is built and false is
    // returned. The dialog lives on the stack, so its destructor closes the table before this
    // function returns.
    if (!ui::JogEllenoriz(Beall.Rendszergazda, parent)) return false;
    Tfrm_Tulajdonos dlg(db, cimFrissit, parent);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace users
