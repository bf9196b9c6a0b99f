/*
 * Edits one attached-file row of a data::Table that the caller has already put into insert or edit
 * state. The dialog never calls insert() or edit() itself. Two line edits are bound to the
 * doknev_rovid (description) and doknev (path) columns. The browse button writes a chosen file's
 * absolute path into the row, OK posts the row and accepts, and Cancel only rejects.
 */
#include "tfrm_megj_szerkeszt.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/ikonok.h"
#include "ui/kotes.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"
#include "ui/uzenet.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column of the stored path, written by the browse button and bound to DBEdit2.
const QString kDoknev = QStringLiteral("doknev");

// Enter in a field must neither close the dialog nor press a button.
QPushButton* gomb(QWidget* parent, const QString& nev, const QString& felirat) {
    auto* b = new QPushButton(felirat, parent);
    b->setObjectName(nev);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

Tfrm_Megj_Szerkeszt::Tfrm_Megj_Szerkeszt(data::Table& table, QWidget* parent)
    : QDialog(parent), table_(table) {
    setObjectName(QStringLiteral("frm_Megj_Szerkeszt"));
    setWindowTitle(QStringLiteral("Csatolt dokumentum"));

    DBEdit3 = new QLineEdit(this);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit3->setMinimumWidth(420);
    DBEdit2 = new QLineEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    BitBtn1 = gomb(this, QStringLiteral("BitBtn1"), QString());
    BitBtn1->setIcon(ui::Ikon(QStringLiteral("document-open-folder")));
    BitBtn1->setToolTip(QStringLiteral("Tallózás"));
    Button1 = gomb(this, QStringLiteral("Button1"), QStringLiteral("OK"));
    Button2 = gomb(this, QStringLiteral("Button2"), QStringLiteral("Mégsem"));

    // Binds each field to a column of the caller's row, so typed text goes into the same cursor
    // the list dialog posts or discards.
    ui::SzovegKotes(DBEdit3, &table_, QStringLiteral("doknev_rovid"));
    ui::SzovegKotes(DBEdit2, &table_, kDoknev);
    ui::BeviteliSzinez(DBEdit3);
    ui::BeviteliSzinez(DBEdit2);

    auto* cimkeLeiras = new QLabel(QStringLiteral("leírás"), this);
    cimkeLeiras->setBuddy(DBEdit3);
    auto* cimkeDok = new QLabel(QStringLiteral("dokumentum"), this);
    cimkeDok->setBuddy(DBEdit2);

    auto* mezok = new QGridLayout;
    mezok->addWidget(cimkeLeiras, 0, 0);
    mezok->addWidget(DBEdit3, 0, 1, 1, 2);
    mezok->addWidget(cimkeDok, 1, 0);
    mezok->addWidget(DBEdit2, 1, 1);
    mezok->addWidget(BitBtn1, 1, 2);

    auto* gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(Button1);
    gombok->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(mezok);
    layout->addLayout(gombok);
    // The dialog takes the layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order runs from description, to path, to browse, then OK, then Cancel.
    setTabOrder(DBEdit3, DBEdit2);
    setTabOrder(DBEdit2, BitBtn1);
    setTabOrder(BitBtn1, Button1);
    setTabOrder(Button1, Button2);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { BitBtn1Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { Button1Click(); }); });
    // Cancel leaves the row exactly as typed. Discarding it is up to the code that ran the dialog.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    ui::AblakKonvencio(this, DBEdit3);
}

// Starts the file dialog in the folder of the path already stored. With no stored path, an empty
// folder string is passed instead.
void Tfrm_Megj_Szerkeszt::BitBtn1Click() {
    // Start where the current file lies, when there is one.
    const QString eddigi = ui::SzovegVagy(table_.value(kDoknev), QString());
    // For example, a stored path of /data/docs/a.pdf opens the file dialog in /data/docs.
    const QString mappa = eddigi.isEmpty() ? QString() : QFileInfo(eddigi).absolutePath();
    const QString fajl = ui::FajlNyitasDialog(this, QStringLiteral("Megnyitás"), mappa, QString());
    // A cancelled file dialog returns an empty name, and the row is then left unchanged.
    if (fajl.isEmpty()) return;
    // The chosen file is stored as an absolute path.
    table_.setValue(kDoknev, QFileInfo(fajl).absoluteFilePath());
}

void Tfrm_Megj_Szerkeszt::Button1Click() {
    // A refused save keeps the dialog open with everything typed; the failure is shown.
    table_.post();
    // Reached only when post() returns without throwing.
    accept();
}
