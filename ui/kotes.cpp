/*
 * Binds plain Qt widgets to one field of a data::Table's current row, in both directions. Each
 * binder hands a loader to frissitesKot, which runs it once and again after every scroll, model
 * reset or state change, so the widget always shows the current row. User edits go back through
 * setValue, but only while the table is in Edit or Insert state. Loaders compare before setting,
 * and writers listen to user-only signals or compare with the stored value, so showing a row never
 * writes it back.
 */
#include "kotes.h"

#include "data/table.h"
#include "szoveg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui {

namespace {

// True only in Edit or Insert state; in any other state user edits are dropped, so a binding never
// puts the table into editing by itself.
bool szerkesztheto(const data::Table* t) {
    return t->state() == data::Table::State::Edit || t->state() == data::Table::State::Insert;
}

// Calls `load` now and whenever the table's current row or state changes.
template <typename W, typename F> void frissitesKot(W* widget, data::Table* table, F load) {
    // Runs once before connecting so the widget shows the current row at once; the widget is the
    // context object, so the connections end when the widget is destroyed.
    load();
    QObject::connect(table, &data::Cursor::afterScroll, widget, load);
    QObject::connect(table, &data::Cursor::modelReset, widget, load);
    QObject::connect(table, &data::Cursor::stateChanged, widget, load);
}

} // namespace

void SzovegKotes(QLineEdit* edit, data::Table* table, const QString& field, bool nagybetu) {
    const data::FieldDef def = table->fieldDef(field);
    // Only text fields with a positive width limit the length: a width of 30 allows at most 30
    // characters.
    if (def.type == data::FieldType::Text && def.width > 0) edit->setMaxLength(def.width);
    frissitesKot(edit, table, [edit, table, field] {
        // Setting only on a difference keeps the cursor where it is when the row's value has not
        // changed.
        const QString v = SzovegVagy(table->value(field), QString());
        if (edit->text() != v) edit->setText(v);
    });
    // textEdited fires only for user edits, not for the loader's setText, so loading a row never
    // writes it back.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, table, field, nagybetu](const QString& text) {
        QString v = text;
        if (nagybetu && v != v.toUpper()) {
            // setText moves the cursor to the end, so the position is saved and restored: typing
            // "b" after "a|c" leaves the cursor after "AB".
            const int pos = edit->cursorPosition();
            v = v.toUpper();
            edit->setText(v);
            edit->setCursorPosition(pos);
        }
        // An empty text is stored as null, not as an empty string.
        if (szerkesztheto(table)) table->setValue(field, v.isEmpty() ? QVariant() : QVariant(v));
    });
}

void MemoKotes(QPlainTextEdit* memo, data::Table* table, const QString& field) {
    frissitesKot(memo, table, [memo, table, field] {
        const QString v = SzovegVagy(table->value(field), QString());
        if (memo->toPlainText() != v) memo->setPlainText(v);
    });
    // textChanged also fires on the loader's setPlainText; comparing with the stored value keeps
    // that from writing the same text back.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, table, field] {
        if (!szerkesztheto(table)) return;
        const QString v = memo->toPlainText();
        if (SzovegVagy(table->value(field), QString()) != v)
            table->setValue(field, v.isEmpty() ? QVariant() : QVariant(v));
    });
}

void JelzoKotes(QCheckBox* box, data::Table* table, const QString& field) {
    frissitesKot(box, table, [box, table, field] {
        // Only the exact text "I" ticks the box; null, "N" or anything else leaves it unticked.
        const bool on = SzovegVagy(table->value(field), QString()) == QLatin1String("I");
        if (box->isChecked() != on) box->setChecked(on);
    });
    // clicked fires only on user action, not on the loader's setChecked.
    QObject::connect(box, &QCheckBox::clicked, box, [table, field](bool on) {
        if (szerkesztheto(table)) table->setValue(field, on ? QStringLiteral("I") : QStringLiteral("N"));
    });
}

void KulcsListaKotes(QComboBox* box, data::Database& db, const QString& forras, const QString& forrasKulcs,
                     const QString& nevMezo, data::Table* tabla, const QString& kulcsMezo) {
    box->setEditable(false);
    box->clear();
    {
        // The list table lives only in this block; each of its rows adds its name as the item text
        // and its key as the item data.
        data::Table lista(db, forras);
        lista.setReadOnly(true);
        lista.open();
        for (int i = 0; i < lista.recordCount(); ++i)
            box->addItem(lista.valueAt(i, nevMezo).toString(), lista.valueAt(i, forrasKulcs));
    }

    const auto betolt = [box, tabla, kulcsMezo] {
        const QVariant kulcs = tabla->value(kulcsMezo);
        // A null key, or a key missing from the list, gives -1, which shows no choice.
        const int i = kulcs.isNull() ? -1 : box->findData(kulcs);
        if (box->currentIndex() != i) box->setCurrentIndex(i);
    };
    frissitesKot(box, tabla, betolt);

    // `activated` comes from the user only (list, keys, wheel), never from betolt().
    QObject::connect(box, &QComboBox::activated, box, [box, tabla, kulcsMezo](int i) {
        const auto st = tabla->state();
        if (i < 0 || (st != data::Table::State::Edit && st != data::Table::State::Insert)) return;
        tabla->setValue(kulcsMezo, box->itemData(i));
    });
}

} // namespace ui
