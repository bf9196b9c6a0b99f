/*
 * Builds a modal editor for one row of the user table the caller passes in, binding the code, the
 * name and the two right flags to that row's columns, while the two password fields stay unbound.
 * On OK, btnOKClick works out the password column from the two password fields and then posts the
 * row. If the post fails, it restores the password column and keeps the dialog open; only a
 * successful post accepts. Cancel only rejects, so the unsaved row is left to the caller.
 */
#include "tfrm_felhasznaloszerkeszt.h"

#include "data/jelszo.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/kotes.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"
#include "ui/uzenet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kJelszo = QStringLiteral("jelszo");
const QString kHianyos = QStringLiteral("Hiányos adat megadás");

// Creates a line edit owned by the dialog, with the given object name and a 200-pixel minimum
// width; every text field here is built through it.
QLineEdit* mezo(const QString& nev, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nev);
    e->setMinimumWidth(200);
    return e;
}

} // namespace

Tfrm_FelhasznaloSzerkeszt::Tfrm_FelhasznaloSzerkeszt(data::Table& table, QWidget* parent)
    : QDialog(parent), table_(table) {
    setObjectName(QStringLiteral("frm_FelhasznaloSzerkeszt"));
    setWindowTitle(QStringLiteral("Felhasználó adatainak szerkesztése"));

    DBEdit1 = mezo(QStringLiteral("DBEdit1"), this);
    ui::SzovegKotes(DBEdit1, &table_, QStringLiteral("felhasznalo"));
    DBCheckBox1 = new QCheckBox(QStringLiteral("Rendszergazda"), this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    ui::JelzoKotes(DBCheckBox1, &table_, QStringLiteral("rendszergazda"));
    DBCheckBox2 = new QCheckBox(QStringLiteral("Törzsadat szerkesztés"), this);
    DBCheckBox2->setObjectName(QStringLiteral("DBCheckBox2"));
    ui::JelzoKotes(DBCheckBox2, &table_, QStringLiteral("torzsszerkeszt"));
    DBEdit3 = mezo(QStringLiteral("DBEdit3"), this);
    ui::SzovegKotes(DBEdit3, &table_, QStringLiteral("felhasznalo_nev"));
    DBEdit2 = mezo(QStringLiteral("DBEdit2"), this);
    // DBEdit2 and Edit1 have no binding: the password column is written only by btnOKClick, so the
    // stored value is never shown in a field.
    DBEdit2->setEchoMode(QLineEdit::Password);
    DBEdit2->setMaxLength(data::kJelszoHossz);
    Edit1 = mezo(QStringLiteral("Edit1"), this);
    Edit1->setEchoMode(QLineEdit::Password);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Mégsem"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* mezok = new QGridLayout;
    // Puts a label in column 0 and the widget in column 1 of row i, names the label Label<i+1>
    // (row 3 gives Label4) and makes it the widget's buddy. Rows 1 and 2 hold check boxes without
    // labels, so no Label2 or Label3 exists.
    const auto sor = [&](int i, const QString& cimke, QWidget* w) {
        auto* l = new QLabel(cimke, this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->setBuddy(w);
        mezok->addWidget(l, i, 0);
        mezok->addWidget(w, i, 1);
    };
    sor(0, QStringLiteral("kód"), DBEdit1);
    mezok->addWidget(DBCheckBox1, 1, 1);
    mezok->addWidget(DBCheckBox2, 2, 1);
    sor(3, QStringLiteral("felhasználó"), DBEdit3);
    sor(4, QStringLiteral("Jelszó"), DBEdit2);
    sor(5, QStringLiteral("Jelszó még egyszer"), Edit1);
    auto* gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(btnOK);
    gombok->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(mezok);
    layout->addLayout(gombok);
    // The dialog takes the layout's size hint as its fixed size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(DBEdit1, DBCheckBox1);
    setTabOrder(DBCheckBox1, DBCheckBox2);
    setTabOrder(DBCheckBox2, DBEdit3);
    setTabOrder(DBEdit3, DBEdit2);
    setTabOrder(DBEdit2, Edit1);
    setTabOrder(Edit1, btnOK);
    setTabOrder(btnOK, btnCancel);

    // Cancel goes straight to reject without touching the table, so whatever was typed stays in
    // the row for the caller to handle.
    connect(btnOK, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    for (QLineEdit* e : {DBEdit1, DBEdit3, DBEdit2, Edit1})
        ui::BeviteliSzinez(e);
    ui::EnterLep(this);
    ui::AblakKonvencio(this, DBEdit1);
}

void Tfrm_FelhasznaloSzerkeszt::btnOKClick() {
    const QString jelszo = DBEdit2->text();
    const QString ujra = Edit1->text();
    // The password column as it was before this click; after a failed post outside Edit state it
    // is put back from here.
    const QVariant elozo = table_.value(kJelszo);
    const QString tarolt = ui::SzovegVagy(elozo, QString());
    // Three cases: both fields empty keeps the stored password; fields that differ are refused;
    // equal, non-empty text is hashed. For example, "abc" and "" count as differing, because only
    // two empty fields mean untouched.
    if (jelszo.isEmpty() && ujra.isEmpty()) {
        // Untouched fields keep the stored password; there must be one.
        if (tarolt.isEmpty()) {
            ui::HibaUzenet(kHianyos, this);
            return;
        }
        // Plain text left from older data is stored hashed from now on.
        if (!data::JelszoHashE(tarolt)) table_.setValue(kJelszo, data::JelszoHash(tarolt));
    } else if (jelszo != ujra) {
        ui::HibaUzenet(QStringLiteral("Hibás jelszó megadás"), this);
        return;
    } else {
        // The typed text goes through data::JelszoVag and then data::JelszoHash, the same path the
        // login window uses for a password change.
        table_.setValue(kJelszo, data::JelszoHash(data::JelszoVag(jelszo)));
    }
    // Only the post can fail here. On DbError the password column is reset, to the row's original
    // value in Edit state and to elozo otherwise, so the hash just set is not left in the row.
    try {
        table_.post();
    } catch (const data::DbError&) {
        // Taken code, missing code, another program's change: the row stays in its state with
        // every typed value, and the password as stored (another program's new one, maybe), so
        // emptied fields later keep the stored one.
        table_.setValue(kJelszo,
                        table_.state() == data::Table::State::Edit ? table_.originalValue(kJelszo) : elozo);
        ui::HibaUzenet(kHianyos, this);
        return;
    }
    // Reached only after a successful post.
    accept();
}
