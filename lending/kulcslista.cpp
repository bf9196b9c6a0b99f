/*
 * Fills a combo box with the name and key of every row of a source table, then keeps its selection
 * following a key field of another table's current row and writes the user's choice back into that
 * field. The box reloads its selection from the bound table on scroll, model reset and state
 * change. Only a user choice made while the row is in edit or insert state is written.
 */
#include "kulcslista.h"

#include "data/table.h"

#include <QComboBox>

void KulcsListaKotes(QComboBox* box, data::Database& db, const QString& forras, const QString& forrasKulcs,
                     const QString& nevMezo, data::Table* tabla, const QString& kulcsMezo) {
    box->setEditable(false);
    box->clear();
    {
        // The source table lives only for this block; the box keeps the names and keys it was
        // given.
        data::Table lista(db, forras);
        lista.setReadOnly(true);
        lista.open();
        for (int i = 0; i < lista.recordCount(); ++i)
            box->addItem(lista.valueAt(i, nevMezo).toString(), lista.valueAt(i, forrasKulcs));
    }

    const auto betolt = [box, tabla, kulcsMezo] {
        const QVariant kulcs = tabla->value(kulcsMezo);
        // A null key and a key missing from the list both give -1, so the box then shows no
        // selection.
        const int i = kulcs.isNull() ? -1 : box->findData(kulcs);
        if (box->currentIndex() != i) box->setCurrentIndex(i);
    };
    betolt();
    QObject::connect(tabla, &data::Cursor::afterScroll, box, betolt);
    QObject::connect(tabla, &data::Cursor::modelReset, box, betolt);
    QObject::connect(tabla, &data::Cursor::stateChanged, box, betolt);

    // `activated` comes from the user only (list, keys, wheel), never from betolt().
    QObject::connect(box, &QComboBox::activated, box, [box, tabla, kulcsMezo](int i) {
        const auto st = tabla->state();
        // Outside edit and insert the choice is not written, and the box is not reset to the row's
        // value until one of the three table signals arrives.
        if (i < 0 || (st != data::Table::State::Edit && st != data::Table::State::Insert)) return;
        tabla->setValue(kulcsMezo, box->itemData(i));
    });
}
