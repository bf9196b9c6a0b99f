/*
 * A small fixed-size dialog for a single day, where OK accepts and Mégsem rejects. DatumBekeres
 * runs it modally and copies the edited day back only when it is accepted. On its first show it
 * fits the title and restores the stored position, and every close saves the position.
 */
#include "tfrm_datum.h"

#include "ui/ablak.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_Datum::Tfrm_Datum(const QDate& nap, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frm_Datum"));
    setWindowTitle(QStringLiteral("Dátum megadása"));

    eAlso = ui::DatumMezo(this, QStringLiteral("eAlso"));
    eAlso->setDate(nap);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Mégsem never becomes the default button, so Enter reaches OK even while Mégsem has focus.
    Button2->setAutoDefault(false);

    auto* gombok = new QHBoxLayout;
    gombok->addWidget(Button1);
    gombok->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(eAlso);
    layout->addLayout(gombok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK first, so Enter at once accepts the proposed day.
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, eAlso);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    Button1->setFocus();
}

void Tfrm_Datum::showEvent(QShowEvent* event) {
    // Only the first show fits and places the window, so hiding and showing it again keeps its
    // current place.
    if (!megjelent_) {
        megjelent_ = true;
        ui::CimFerjenEl(this);
        ui::HelyBetolt(this);
        Button1->setFocus();
    }
    QDialog::showEvent(event);
}

void Tfrm_Datum::done(int result) {
    // A configuration file that cannot be written is reported; the dialog still closes.
    ui::Parancs(this, [this] { ui::HelyMent(this); });
    QDialog::done(result);
}

bool DatumBekeres(QDate& nap, QWidget* parent) {
    Tfrm_Datum dlg(nap, parent);
    // On cancel, nap keeps the starting day the caller passed in.
    if (dlg.exec() != QDialog::Accepted) return false;
    nap = dlg.eAlso->date();
    return true;
}
