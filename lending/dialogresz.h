#pragma once

// Pieces both lending dialogs are built from.

#include "ui/ablak.h"
#include "ui/szoveg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

namespace kolcsonzes_resz {

// The date field, coloured while focused.
inline QDateEdit* DatumValaszto(QWidget* parent, const QString& nev) {
    QDateEdit* d = ui::DatumMezo(parent, nev);
    ui::BeviteliSzinez(d);
    return d;
}

inline QComboBox* NevLista(QWidget* parent, const QString& nev) {
    auto* c = new QComboBox(parent);
    c->setObjectName(nev);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(28);
    ui::BeviteliSzinez(c);
    return c;
}

// No default button: Enter in a field moves on and closes the dialog only on a focused button.
inline QPushButton* Gomb(QWidget* parent, const QString& nev, const QString& felirat) {
    auto* b = new QPushButton(felirat, parent);
    b->setObjectName(nev);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace kolcsonzes_resz
