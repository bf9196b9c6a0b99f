/*
 * Shows and stores the settings: three values held in Beall and the login-password flag kept in
 * the `beallit` table's row. The row is opened and put in edit state in the constructor, the
 * checkbox is bound to its `vanbelep` field, and the row stays editable while the dialog lives. OK
 * posts the row first and copies the three Beall fields only if that succeeds. Every close cancels
 * any unposted edit, and the destructor cancels and closes the table again.
 */
#include "tfrm_beallit.h"

#include "data/dberror.h"
#include "data/table.h"
#include "ui/ablak.h"
#include "ui/beall.h"
#include "ui/ikonok.h"
#include "ui/kotes.h"
#include "ui/parancs.h"
#include "ui/uzenet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Field name of the login flag in the `beallit` row.
const QString kVanbelep = QStringLiteral("vanbelep");
} // namespace

Tfrm_Beallit::Tfrm_Beallit(data::Database& db, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Beallit"));
    setWindowTitle(QStringLiteral("Beállítások"));

    // The table is a child of the dialog, so it lives exactly as long as the dialog.
    table_ = new data::Table(db, QStringLiteral("beallit.DB"), this);
    table_->setObjectName(QStringLiteral("Table1"));
    table_->setIndexFieldNames(QStringLiteral("beallit"));
    table_->open();
    table_->first();
    table_->edit(); // on an empty table: a new row
    // A row without a stored flag gets "N" here, so the bound checkbox always starts from a set
    // value.
    if (table_->value(kVanbelep).isNull()) table_->setValue(kVanbelep, QStringLiteral("N"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* lap = new QWidget(PageControl1);
    lap->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(lap, QStringLiteral("Általános"));

    CheckBox1 = new QCheckBox(QStringLiteral("Megnyitáskor teljes képernyő"), lap);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(Beall.TeljesKep);

    // Builds one labelled folder field with its browse button. `szam` numbers the label and edit,
    // and `gombSzam` numbers the button.
    const auto mappaSor = [this, lap](const QString& cimke, const QString& ertek, QLabel*& label,
                                      QLineEdit*& edit, QPushButton*& gomb, int szam, int gombSzam) {
        label = new QLabel(cimke, lap);
        label->setObjectName(QStringLiteral("Label%1").arg(szam));
        edit = new QLineEdit(ertek, lap);
        edit->setObjectName(QStringLiteral("Edit%1").arg(szam));
        edit->setMinimumWidth(380);
        label->setBuddy(edit);
        ui::BeviteliSzinez(edit);
        gomb = new QPushButton(ui::Ikon(QStringLiteral("document-open-folder")), QString(), lap);
        gomb->setObjectName(QStringLiteral("BitBtn%1").arg(gombSzam));
        gomb->setToolTip(QStringLiteral("Mappa kiválasztása"));
        QLineEdit* e = edit;
        connect(gomb, &QPushButton::clicked, this,
                [this, e] { ui::Parancs(this, [this, e] { mappaValaszt(e); }); });
    };
    // Edit2 holds the database folder and Edit1 the backup folder; the numbers do not follow the
    // order on screen.
    mappaSor(QStringLiteral("adatbázis elérési útvonala"), Beall.AdatbazisMappa, Label2, Edit2, BitBtn1, 2,
             1);
    mappaSor(QStringLiteral("adatbázis mentési útvonala"), Beall.MentesUtvonal, Label1, Edit1, BitBtn2, 1, 2);

    DBCheckBox1 = new QCheckBox(QStringLiteral("Belépésnél jelszót kér"), lap);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    // DBCheckBox1 is tied to the `vanbelep` field of the row in edit, so toggling it changes the
    // row, not Beall.
    ui::JelzoKotes(DBCheckBox1, table_, kVanbelep);

    auto* racs = new QGridLayout(lap);
    racs->addWidget(CheckBox1, 0, 0, 1, 2);
    racs->addWidget(Label2, 1, 0, 1, 2);
    racs->addWidget(Edit2, 2, 0);
    racs->addWidget(BitBtn1, 2, 1);
    racs->addWidget(Label1, 3, 0, 1, 2);
    racs->addWidget(Edit1, 4, 0);
    racs->addWidget(BitBtn2, 4, 1);
    racs->addWidget(DBCheckBox1, 5, 0, 1, 2);
    racs->setRowMinimumHeight(1, 0);
    racs->setVerticalSpacing(6);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(Button1);
    gombok->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(gombok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(CheckBox1, Edit2);
    setTabOrder(Edit2, BitBtn1);
    setTabOrder(BitBtn1, Edit1);
    setTabOrder(Edit1, BitBtn2);
    setTabOrder(BitBtn2, DBCheckBox1);
    setTabOrder(DBCheckBox1, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    ui::EnterLep(this);
    ui::AblakKonvencio(this, CheckBox1);
}

// Errors here are swallowed: a destructor must not throw, and the dialog is going away anyway.
Tfrm_Beallit::~Tfrm_Beallit() {
    try {
        table_->cancel();
        table_->close();
    } catch (...) {
    }
}

// The picker starts from the field's text; an empty result, a cancel, leaves the field unchanged.
void Tfrm_Beallit::mappaValaszt(QLineEdit* edit) {
    const QString mappa = ui::MappaDialog(this, QStringLiteral("Adatbázis útvonal"), edit->text());
    if (!mappa.isEmpty()) edit->setText(mappa);
}

void Tfrm_Beallit::Button1Click() {
    // The row first: a refused save keeps the dialog open and Beall as it was.
    try {
        table_->post();
    } catch (const data::DbError& e) {
        ui::HibaUzenet(QStringLiteral("Hiba a beállítások mentése során\r\n") + e.message(), this);
        return;
    }
    // Beall changes only after the row is saved, so the two never disagree after a failed OK.
    Beall.TeljesKep = CheckBox1->isChecked();
    Beall.MentesUtvonal = Edit1->text();
    Beall.AdatbazisMappa = Edit2->text();
    accept();
}

// Each close path, OK included, ends here. After a successful post nothing is left to cancel;
// otherwise the pending edit of the row is dropped.
void Tfrm_Beallit::done(int result) {
    table_->cancel();
    QDialog::done(result);
}

namespace dbadmin {

// Modal; the dialog and its table are destroyed when this returns.
void BeallitasokMutat(QWidget* parent, data::Database& db) {
    Tfrm_Beallit dlg(db, parent);
    dlg.exec();
}

void BeallitParancs(QWidget* parent, data::Database& db) {
    // Users without administrator rights never reach the dialog.
    if (!ui::JogEllenoriz(Beall.Rendszergazda, parent)) return;
    BeallitasokMutat(parent, db);
}

} // namespace dbadmin
