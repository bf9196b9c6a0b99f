#pragma once

// Pieces both lending dialogs are built from.

#include "ui/ablak.h"
#include "ui/szoveg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

namespace kolcsonzes_resz {

// Date with up/down spin buttons and no drop-down calendar, in the program's date format.
inline QDateEdit* DatumValaszto(QWidget* parent, const QString& nev) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(nev);
    d->setCalendarPopup(false);
    d->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    d->setDisplayFormat(ui::DatumFormatum());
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
