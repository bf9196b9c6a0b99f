/*
 * Builds the take-back dialog for an open movement row. The issue and due dates are shown
 * read-only from the row, a return-date picker is left for the caller to read, and the receiving
 * employee list writes its key into vissza_alkalmazott. DatumMutato keeps each date display
 * refreshed from the movement table whenever the table scrolls, resets or changes state.
 */
#include "tfrm_visszavet.h"

#include "dialogresz.h"

#include "data/table.h"
#include "ui/ablak.h"
#include "ui/kotes.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace kolcsonzes_resz;

namespace {

// Read-only date of the movement row, drawn in the window colour and skipped by Tab.
QLineEdit* DatumMutato(QWidget* parent, const QString& nev, data::Table& mozgas, const QString& mezo) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(nev);
    e->setReadOnly(true);
    // NoFocus keeps the field out of the Tab chain, which therefore starts at the return date.
    e->setFocusPolicy(Qt::NoFocus);
    QPalette p = e->palette();
    // Giving the base the window colour makes the read-only field look like a label rather than an
    // input.
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    // The text is formatted anew from the row on each call, so it follows whatever row the table
    // is on.
    const auto betolt = [e, &mozgas, mezo] { e->setText(ui::DatumSzoveg(mozgas.value(mezo))); };
    betolt();
    // The line edit is the context of each connection, so the connections end when the line edit
    // is destroyed.
    QObject::connect(&mozgas, &data::Cursor::afterScroll, e, betolt);
    QObject::connect(&mozgas, &data::Cursor::modelReset, e, betolt);
    QObject::connect(&mozgas, &data::Cursor::stateChanged, e, betolt);
    return e;
}

} // namespace

Tfrm_Visszavet::Tfrm_Visszavet(data::Database& db, data::Table& mozgas, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Visszavet"));
    setWindowTitle(QStringLiteral("Visszavét"));

    // Both dates come from the row and are never written back from here.
    DBEdit1 = DatumMutato(this, QStringLiteral("DBEdit1"), mozgas, QStringLiteral("dat_kiadva"));
    DBEdit2 = DatumMutato(this, QStringLiteral("DBEdit2"), mozgas, QStringLiteral("dat_visszakell"));
    DateTimePicker1 = DatumValaszto(this, QStringLiteral("DateTimePicker1"));
    DBLookupComboBox4 = NevLista(this, QStringLiteral("DBLookupComboBox4"));
    ui::KulcsListaKotes(DBLookupComboBox4, db, QStringLiteral("alkalmazott"), QStringLiteral("alkalmazott"),
                        QStringLiteral("alkalmazott_nev"), &mozgas, QStringLiteral("vissza_alkalmazott"));

    auto* mezok = new QFormLayout;
    mezok->addRow(QStringLiteral("kiadás"), DBEdit1);
    mezok->addRow(QStringLiteral("vissza.kell"), DBEdit2);
    mezok->addRow(QStringLiteral("visszaérkezés"), DateTimePicker1);
    mezok->addRow(QStringLiteral("vissza.alk."), DBLookupComboBox4);

    Button1 = Gomb(this, QStringLiteral("Button1"), QStringLiteral("OK"));
    Button2 = Gomb(this, QStringLiteral("Button2"), QStringLiteral("Mégsem"));
    auto* gombok = new QHBoxLayout;
    gombok->addStretch();
    gombok->addWidget(Button1);
    gombok->addWidget(Button2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(mezok);
    layout->addLayout(gombok);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The two date displays take no focus, so only the editable fields and the buttons are
    // chained.
    setTabOrder(DateTimePicker1, DBLookupComboBox4);
    setTabOrder(DBLookupComboBox4, Button1);
    setTabOrder(Button1, Button2);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    ui::EnterLep(this);
    ui::AblakKonvencio(this, DateTimePicker1);
}
