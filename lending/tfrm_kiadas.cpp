/*
 * Builds the issue dialog. The first group holds two date pickers and an issuing-employee list;
 * the second names the recipient as a department, an employee or a free-text outside person. The
 * three lists and the text field are bound to fields of the movement table's current row through
 * KulcsListaKotes and SzovegKotes, so each choice is written into the row while the dialog is
 * open. The dates are not bound and stay in their widgets. OK and Cancel only end the dialog with
 * accept or reject; nothing in the row is posted or cancelled here.
 */
#include "tfrm_kiadas.h"

#include "dialogresz.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/kotes.h"
#include "ui/parancs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace kolcsonzes_resz;

Tfrm_Kiadas::Tfrm_Kiadas(data::Database& db, data::Table& mozgas, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Kiadas"));
    setWindowTitle(QStringLiteral("Dokumentum kiadás"));

    GroupBox1 = new QGroupBox(QStringLiteral("Kiadás"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DateTimePicker1 = DatumValaszto(GroupBox1, QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = DatumValaszto(GroupBox1, QStringLiteral("DateTimePicker2"));
    DBLookupComboBox3 = NevLista(GroupBox1, QStringLiteral("DBLookupComboBox3"));
    // The employee table supplies both the names shown and the key written into kiad_alkalmazott.
    ui::KulcsListaKotes(DBLookupComboBox3, db, QStringLiteral("alkalmazott"), QStringLiteral("alkalmazott"),
                        QStringLiteral("alkalmazott_nev"), &mozgas, QStringLiteral("kiad_alkalmazott"));
    auto* kiadas = new QFormLayout(GroupBox1);
    kiadas->addRow(QStringLiteral("kiadás"), DateTimePicker1);
    kiadas->addRow(QStringLiteral("vissza.kell"), DateTimePicker2);
    kiadas->addRow(QStringLiteral("kiad.alk."), DBLookupComboBox3);

    GroupBox2 = new QGroupBox(QStringLiteral("Ki vitte el?"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    DBLookupComboBox2 = NevLista(GroupBox2, QStringLiteral("DBLookupComboBox2"));
    // Department and employee are separate fields, elv_osztaly and elv_alkalmazott; nothing here
    // clears one when the other is chosen, so both can end up set.
    ui::KulcsListaKotes(DBLookupComboBox2, db, QStringLiteral("osztaly"), QStringLiteral("osztaly"),
                        QStringLiteral("osztaly_nev"), &mozgas, QStringLiteral("elv_osztaly"));
    DBLookupComboBox1 = NevLista(GroupBox2, QStringLiteral("DBLookupComboBox1"));
    ui::KulcsListaKotes(DBLookupComboBox1, db, QStringLiteral("alkalmazott"), QStringLiteral("alkalmazott"),
                        QStringLiteral("alkalmazott_nev"), &mozgas, QStringLiteral("elv_alkalmazott"));
    DBEdit3 = new QLineEdit(GroupBox2);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    // The outside person's name goes straight into elv_valaki through the text binding.
    ui::SzovegKotes(DBEdit3, &mozgas, QStringLiteral("elv_valaki"));
    ui::BeviteliSzinez(DBEdit3);
    auto* kivitte = new QFormLayout(GroupBox2);
    kivitte->addRow(QStringLiteral("osztály"), DBLookupComboBox2);
    kivitte->addRow(QStringLiteral("vagy alkalmazott"), DBLookupComboBox1);
    kivitte->addRow(QStringLiteral("vagy külső személy"), DBEdit3);

    Button1 = Gomb(this, QStringLiteral("Button1"), QStringLiteral("OK"));
    Button2 = Gomb(this, QStringLiteral("Button2"), QStringLiteral("Mégsem"));
    auto* gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(Button1);
    gombok->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(gombok);
    // SetFixedSize holds the dialog at the size its contents ask for, so the user cannot resize
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The Tab chain follows the on-screen order, from the issue date down to Cancel.
    setTabOrder(DateTimePicker1, DateTimePicker2);
    setTabOrder(DateTimePicker2, DBLookupComboBox3);
    setTabOrder(DBLookupComboBox3, DBLookupComboBox2);
    setTabOrder(DBLookupComboBox2, DBLookupComboBox1);
    setTabOrder(DBLookupComboBox1, DBEdit3);
    setTabOrder(DBEdit3, Button1);
    setTabOrder(Button1, Button2);

    // Neither button touches the movement row; they only set the dialog's result.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    ui::EnterLep(this);
    ui::AblakKonvencio(this, DateTimePicker1);
}
