#include "figyelmeztetes.h"

#include "tfrm_datum.h"

#include "data/table.h"
#include "ui/uzenet.h"

namespace {

const QString kDatFigy = QStringLiteral("dat_figy");
const QString kFigySzoveg = QStringLiteral("figy_szoveg");

// Writes the warning fields and posts; a failed post drops the edit so the list is not left
// in edit state behind the error box.
void Ment(data::Table& doksi, const QVariant& nap, const QVariant& szoveg) {
    doksi.edit();
    try {
        doksi.setValue(kDatFigy, nap);
        doksi.setValue(kFigySzoveg, szoveg);
        doksi.post();
    } catch (...) {
        doksi.cancel();
        throw;
    }
}

} // namespace

void Figyelmeztet(QWidget* parent, data::Table& doksi, QDate (*ma)()) {
    if (!doksi.isOpen() || doksi.recordCount() == 0 || doksi.position() < 0) return;

    if (!doksi.isNull(kDatFigy)) {
        if (ui::Kerdes(QStringLiteral("Töröljem a figyelmeztetést?"), QStringLiteral("Megerősítés"), parent))
            Ment(doksi, QVariant(), QVariant());
        return;
    }

    QDate nap = ma();
    if (!DatumBekeres(nap, parent)) return;
    QString szoveg;
    if (!ui::Bekeres(QStringLiteral("Figyelmeztetés"), QStringLiteral("Add meg a szöveget"), QString(),
                     szoveg))
        return;
    Ment(doksi, QVariant(nap), QVariant(szoveg.left(FigyelmeztetesHossz)));
}
