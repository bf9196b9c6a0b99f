/*
 * Edit dialog for one row of a master table that the caller has already put into insert or edit
 * state. For each configured field it builds a label and a line edit bound to that field of the
 * table. OK posts the row and closes only when posting succeeds; Mégsem just rejects and leaves
 * the pending row to the caller.
 */
#include "tfrm_torzs_szerkeszt.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/kotes.h"
#include "ui/parancs.h"
#include "ui/uzenet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_Torzs_Szerkeszt::Tfrm_Torzs_Szerkeszt(const TorzsBeallitas& beallitas, data::Table& table,
                                           QWidget* parent)
    : QDialog(parent), b_(beallitas), table_(table) {
    setObjectName(b_.szerkesztoNev);
    setWindowTitle(b_.szerkesztoCim);

    auto* mezok = new QGridLayout;
    for (int i = 0; i < b_.mezok.size(); ++i) {
        const TorzsMezo& m = b_.mezok[i];
        auto* cimke = new QLabel(m.cimke, this);
        // Names follow the field index plus one: field 0 gives Label1 and DBEdit1.
        cimke->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
        edit->setMinimumWidth(320);
        cimke->setBuddy(edit);
        // Only the name field of an upper-case list gets the upper-case flag; of the six lists,
        // only tároló sets nagybetus.
        ui::SzovegKotes(edit, &table_, m.mezo, b_.nagybetus && m.mezo == b_.nevMezo);
        ui::BeviteliSzinez(edit);
        mezok->addWidget(cimke, i, 0);
        mezok->addWidget(edit, i, 1);
        Cimkek << cimke;
        DBEdits << edit;
    }

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // No default button: Enter moves on and saves only on a focused button.
    btnOK->setAutoDefault(false);
    btnOK->setDefault(false);
    btnMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    btnMegsem->setObjectName(QStringLiteral("btnMegsem"));
    btnMegsem->setAutoDefault(false);
    btnMegsem->setDefault(false);

    auto* gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(btnOK);
    gombok->addWidget(btnMegsem);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(mezok);
    layout->addLayout(gombok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The tab order runs through the edits in field order, then to OK, then to Mégsem.
    QWidget* elozo = nullptr;
    for (QLineEdit* e : DBEdits) {
        if (elozo) setTabOrder(elozo, e);
        elozo = e;
    }
    if (elozo) setTabOrder(elozo, btnOK);
    setTabOrder(btnOK, btnMegsem);

    connect(btnOK, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { btnOKClick(); }); });
    connect(btnMegsem, &QPushButton::clicked, this, &QDialog::reject);

    ui::EnterLep(this);
    ui::AblakKonvencio(this, DBEdits.isEmpty() ? nullptr : DBEdits.first());
}

void Tfrm_Torzs_Szerkeszt::btnOKClick() {
    try {
        table_.post();
    } catch (const data::DbError& e) {
        // The row stays in its state with every typed value, so the user can correct it.
        ui::HibaUzenet(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n") + e.message(), this);
        return;
    }
    // Reached only after a successful post, so Accepted tells the list that the row is stored.
    accept();
}
