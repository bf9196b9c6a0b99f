/*
 * Edits one database-list entry in place through a reference to it, so the entry must outlive the
 * dialog. The fields start from the entry, with the folder shown in the platform's separators. OK
 * checks both texts for ';' and only then copies them back, storing the folder with '/'
 * separators. Cancel, closing the window or picking a folder and then cancelling all leave the
 * entry as it was.
 */
#include "tfrm_adatbazisokbde_szerkeszt.h"

#include "ui/ablak.h"
#include "ui/ikonok.h"
#include "ui/parancs.h"
#include "ui/uzenet.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Only a reference to `sor` is kept; nothing is written to it until Button1Click passes its check.
Tfrm_AdatbazisokBDE_Szerkeszt::Tfrm_AdatbazisokBDE_Szerkeszt(dbadmin::AdatbazisBejegyzes& sor,
                                                             QWidget* parent)
    : QDialog(parent), sor_(sor) {
    setObjectName(QStringLiteral("frm_AdatbazisokBDE_Szerkeszt"));
    setWindowTitle(QStringLiteral("Adatbázis"));

    Label1 = new QLabel(QStringLiteral("megjelenített név"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBEdit1 = new QLineEdit(sor.adatbazis_nev, this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // The display name is capped at kNevHossz (50) characters, its width in the list.
    DBEdit1->setMaxLength(kNevHossz);
    DBEdit1->setMinimumWidth(260);
    Label1->setBuddy(DBEdit1);

    Label5 = new QLabel(QStringLiteral("elérési útvonal"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    // No width limit: a folder cut short would name another folder.
    DBEdit5 = new QLineEdit(QDir::toNativeSeparators(sor.utvonal), this);
    DBEdit5->setObjectName(QStringLiteral("DBEdit5"));
    DBEdit5->setMinimumWidth(420);
    Label5->setBuddy(DBEdit5);
    // The folder button has an icon only; its tooltip names it.
    BitBtn7 = new QPushButton(ui::Ikon(QStringLiteral("document-open-folder")), QString(), this);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    BitBtn7->setToolTip(QStringLiteral("Mappa kiválasztása"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* mezok = new QGridLayout;
    mezok->addWidget(Label1, 0, 0, 1, 2);
    mezok->addWidget(DBEdit1, 1, 0, 1, 1, Qt::AlignLeft);
    mezok->addWidget(Label5, 2, 0, 1, 2);
    mezok->addWidget(DBEdit5, 3, 0);
    mezok->addWidget(BitBtn7, 3, 1);
    auto* gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(Button1);
    gombok->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(mezok);
    layout->addSpacing(6);
    layout->addLayout(gombok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(DBEdit1, DBEdit5);
    setTabOrder(DBEdit5, BitBtn7);
    setTabOrder(BitBtn7, Button1);
    setTabOrder(Button1, Button2);

    // Both actions go through ui::Parancs, as every command of this window does.
    connect(BitBtn7, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { BitBtn7Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { Button1Click(); }); });
    // Mégsem rejects at once: the entry is never touched on this path.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    ui::BeviteliSzinez(DBEdit1);
    ui::BeviteliSzinez(DBEdit5);
    ui::EnterLep(this);
    ui::AblakKonvencio(this, DBEdit1);
}

// The picker starts from the edited folder converted to '/' form, so a typed native path is
// understood. An empty result means the picker was cancelled, and the field keeps its text.
void Tfrm_AdatbazisokBDE_Szerkeszt::BitBtn7Click() {
    const QString mappa = ui::MappaDialog(this, QStringLiteral("Adatbázis útvonal"),
                                          QDir::fromNativeSeparators(DBEdit5->text()));
    if (!mappa.isEmpty()) DBEdit5->setText(QDir::toNativeSeparators(mappa));
}

// The fields are checked in order, name first, so focus lands on the first field holding a ';' and
// nothing is stored until both pass.
void Tfrm_AdatbazisokBDE_Szerkeszt::Button1Click() {
    // ";" separates the fields of the stored entry: a name holding one would come back cut,
    // its rest read as the folder.
    for (QLineEdit* e : {DBEdit1, DBEdit5}) {
        if (e->text().contains(QLatin1Char(';'))) {
            ui::HibaUzenet(QStringLiteral("A név és az elérési útvonal nem tartalmazhat pontosvesszőt (;): "
                                          "a listában ez választja el őket."),
                           this);
            e->setFocus();
            return;
        }
    }
    sor_.adatbazis_nev = DBEdit1->text();
    // The folder goes back with '/' separators: on Windows "C:\Adat\Db" in the field is stored as
    // "C:/Adat/Db".
    sor_.utvonal = QDir::fromNativeSeparators(DBEdit5->text());
    accept();
}
