#include "dokumentum.h"

#include "data/table.h"
#include "tfrm_szerkeszt.h"
#include "ui/uzenet.h"

void DokumentumSzerkeszt(QWidget* parent, data::Database& db, data::Table& doksi, bool uj, const QDate& ma) {
    if (!uj && doksi.recordCount() == 0) return;
    Tfrm_Szerkeszt w(db, doksi, parent);
    w.Kezd(uj, ma);
    w.exec();
    // Every close saves or cancels; this only guards a window torn down without closing.
    if (doksi.state() != data::Table::State::Browse) doksi.cancel();
}

void DokumentumTorol(QWidget* parent, data::Table& doksi) {
    if (doksi.recordCount() == 0) return;
    if (!ui::Kerdes(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), parent))
        return;
    doksi.remove();
}
