/*
 * Builds a read-only panel of caption and value label pairs laid out from the fixed five-line
 * table kSorok, and keeps the values in step with the table's current row. The constructor creates
 * a grey caption and a VagottCimke for each field and records each value label with its field name
 * in sorok_. It then connects four cursor signals to frissit. frissit fills every label from the
 * current row or clears all of them when there is none, and ertek finds a label by field name.
 */
#include "reszletpanel.h"

#include "data/table.h"
#include "ui/szoveg.h"
#include "ui/vagottcimke.h"

#include <QGridLayout>
#include <QLabel>

namespace {
struct Elem {
    const char* felirat;
    const char* field;
};
// Five lines, left to right.
const QVector<QVector<Elem>> kSorok = {
    {{"ID", "doksi_id"},
     {"változat", "valtozat"},
     {"rögzítette", "alkalmazott_nev"},
     {"tároló", "tarolo_nev"},
     {"ügyfél", "ugyfel_nev"},
     {"dat.kiad", "dat_kivitte"}},
    {{"beérkezés", "dat_be"},
     {"rögzítve", "dat_rogzit"},
     {"osztály", "osztaly_nev"},
     {"terület", "terulet_nev"},
     {"kinek", "kivitte"}},
    {{"téma", "tema"}, {"típus", "tipus_nev"}},
    {{"kulcsszavak", "kulcsszavak"}, {"figy.dátum", "dat_figy"}},
    {{"szerző(k)", "szerzo"}, {"figyelmeztetés", "figy_szoveg"}},
};
} // namespace

ReszletPanel::ReszletPanel(data::Table* table, QWidget* parent) : QWidget(parent), table_(table) {
    setObjectName(QStringLiteral("pnlReszlet"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    QPalette grey = palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    for (int r = 0; r < kSorok.size(); ++r) {
        int col = 0;
        for (int i = 0; i < kSorok[r].size(); ++i) {
            const Elem& e = kSorok[r][i];
            auto* cap = new QLabel(QString::fromUtf8(e.felirat), this);
            cap->setPalette(grey);
            auto* val = new ui::VagottCimke(this);
            val->setObjectName(QStringLiteral("lbl_") + e.field);
            val->setTextInteractionFlags(Qt::NoTextInteraction);
            val->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // A date is never cut; the texts share what is left, cut with "…", never to nothing.
            const QFontMetrics fm = val->fontMetrics();
            // A date field is recognised by the "dat_" prefix of its field name; its minimum width
            // fits a full date text plus a small margin.
            if (QByteArray(e.field).startsWith("dat_"))
                val->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("0000. 00. 00.")) + 4);
            else
                val->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("…")) + 2);
            // Lines 3 to 5: the first value spans four short columns, the second the rest.
            const int span = r < 2 ? 1 : (i == 0 ? 7 : 3);
            grid->addWidget(cap, r, col, Qt::AlignRight);
            grid->addWidget(val, r, col + 1, 1, span);
            col += span + 1;
            sorok_.push_back({QString::fromUtf8(e.field), val});
        }
    }
    // Value columns of line 1 by the length of what they show (ID, version, name, storage
    // place, client, date).
    const int stretch[] = {2, 2, 2, 3, 4, 1};
    // Only the odd columns stretch, that is the value columns, so the captions keep their natural
    // width.
    for (int c = 0; c < 6; ++c)
        grid->setColumnStretch(2 * c + 1, stretch[c]);
    // The height is fixed to the layout's preferred height, so the panel does not grow with the
    // window.
    setFixedHeight(sizeHint().height());

    if (table_) {
        connect(table_, &data::Cursor::afterScroll, this, &ReszletPanel::frissit);
        connect(table_, &data::Cursor::modelReset, this, &ReszletPanel::frissit);
        connect(table_, &data::Cursor::afterPost, this, &ReszletPanel::frissit);
        connect(table_, &data::Cursor::rowChanged, this, &ReszletPanel::frissit);
    }
    frissit();
}

void ReszletPanel::frissit() {
    // No table, a closed or empty table, or no current row clears every label instead of leaving
    // old values.
    const bool van = table_ && table_->isOpen() && table_->recordCount() > 0 && table_->position() >= 0;
    for (const Sor& s : sorok_) {
        QString text;
        if (van) {
            const QVariant v = table_->value(s.field);
            // Dates go through DatumSzoveg; every other value goes through SzovegVagy with an
            // empty fallback.
            text = v.typeId() == QMetaType::QDate ? ui::DatumSzoveg(v) : ui::SzovegVagy(v, QString());
        }
        s.label->setText(text);
    }
}

QLabel* ReszletPanel::ertek(const QString& field) const {
    for (const Sor& s : sorok_)
        if (s.field == field) return s.label;
    return nullptr;
}
