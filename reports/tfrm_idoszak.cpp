/*
 * Builds the period dialog, two date fields with OK and Mégsem buttons, and the two helpers around
 * it. IdoszakBeker runs the dialog modally and writes the chosen days back only when it is
 * accepted. JavasoltIdoszak fills in the days that are passed in as the starting proposal.
 */
#include "tfrm_idoszak.h"

#include "ui/ablak.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

Tfrm_Idoszak::Tfrm_Idoszak(const QDate& tol, const QDate& ig, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frm_Idoszak"));
    setWindowTitle(QStringLiteral("Időszak megadása"));

    eAlso = ui::DatumMezo(this, QStringLiteral("eAlso"));
    eAlso->setDate(tol);
    eFelso = ui::DatumMezo(this, QStringLiteral("eFelso"));
    eFelso->setDate(ig);
    ui::BeviteliSzinez(eAlso);
    ui::BeviteliSzinez(eFelso);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* gombok = new QHBoxLayout;
    gombok->addWidget(Button1);
    gombok->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(eAlso);
    layout->addWidget(eFelso);
    layout->addLayout(gombok);
    // The dialog's size follows its contents and cannot be changed by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab moves from the first day to the last day, then to OK, then to Mégsem.
    setTabOrder(eAlso, eFelso);
    setTabOrder(eFelso, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    ui::EnterLep(this);
    ui::CimFerjenEl(this);
    ui::AblakKonvencio(this, eAlso);
}

bool IdoszakBeker(QDate& tol, QDate& ig, QWidget* parent) {
    Tfrm_Idoszak dlg(tol, ig, parent);
    // Both on Mégsem and on closing the window, the caller's `tol` and `ig` are left untouched.
    if (dlg.exec() != QDialog::Accepted) return false;
    tol = dlg.eAlso->date();
    ig = dlg.eFelso->date();
    return true;
}

void JavasoltIdoszak(const QDate& ma, QDate& tol, QDate& ig) {
    // QDate::addMonths keeps the day, or takes the shorter month's last day.
    tol = ma.addMonths(-1);
    // For example, ma 2026.03.31 gives tol 2026.02.28 and ig 2026.03.31.
    ig = ma;
}

} // namespace reports
