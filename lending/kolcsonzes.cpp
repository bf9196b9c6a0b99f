#include "kolcsonzes.h"

#include "tfrm_kiadas.h"
#include "tfrm_visszavet.h"

#include "data/database.h"
#include "data/table.h"
#include "ui/szoveg.h"
#include "ui/uzenet.h"

#include <QDateEdit>
#include <functional>

namespace {

const QString kDoksi = QStringLiteral("doksi");
const QString kMozgas = QStringLiteral("mozgas");
const QString kBent = QStringLiteral("bent");
const QString kKesz = QStringLiteral("kesz");
const QString kI = QStringLiteral("I");
const QString kN = QStringLiteral("N");

qint64 Kulcs(const QVariant& v) {
    return v.isNull() ? 0 : v.toLongLong();
}

QString Bent(const data::Table& doksi) {
    return ui::SzovegVagy(doksi.value(kBent), QString());
}

// The document list may have been re-read while a dialog was open; stay on our document.
void DokumentumonAll(data::Table& doksi, qint64 doksiKulcs) {
    if (Kulcs(doksi.value(kDoksi)) == doksiKulcs) return;
    if (!doksi.locate(kDoksi, QVariant(doksiKulcs)))
        throw data::DbError(QStringLiteral("A sort időközben egy másik felhasználó törölte."));
}

// The movement and the document are saved together or not at all. `mentes` runs under the
// write lock with the document read again and in edit state; it posts and returns empty, or
// returns why it refuses. The message is shown only after the lock is released.
bool EgyuttMent(QWidget* parent, data::Database& db, data::Table& doksi, data::Table& mozgas,
                qint64 doksiKulcs, const std::function<QString()>& mentes) {
    QString hiba;
    try {
        data::Database::Transaction tx(db);
        DokumentumonAll(doksi, doksiKulcs);
        doksi.edit();
        hiba = mentes();
        if (hiba.isEmpty()) {
            tx.commit();
        } else {
            doksi.cancel();
            mozgas.cancel();
        }
    } catch (const data::DbError& e) {
        hiba = e.message();
    }
    // After a failure the rollback has taken back whatever was posted; drop the buffers too.
    doksi.cancel();
    mozgas.cancel();
    if (!hiba.isEmpty()) {
        ui::HibaUzenet(hiba, parent);
        return false;
    }
    return true;
}

// Puts movement `kulcs` into edit state as it is in the file now, when it is the open movement
// of document `doksiKulcs`. Otherwise returns why it cannot be taken back and touches nothing.
QString NyitottMozgas(data::Table& mozgas, qint64 doksiKulcs, qint64 kulcs) {
    if (kulcs == 0) return QStringLiteral("A dokumentumhoz nincs nyitott kiadás rögzítve.");
    bool megvan = mozgas.locate(kMozgas, QVariant(kulcs));
    if (!megvan) {
        // Another program may have added it since the list was read.
        mozgas.refresh();
        megvan = mozgas.locate(kMozgas, QVariant(kulcs));
    }
    if (!megvan) return QStringLiteral("A dokumentum kiadása (%1. mozgás) nem található.").arg(kulcs);
    mozgas.edit();
    if (Kulcs(mozgas.value(kDoksi)) != doksiKulcs) {
        mozgas.cancel();
        return QStringLiteral("A dokumentumnál rögzített kiadás (%1. mozgás) egy másik dokumentumé.")
            .arg(kulcs);
    }
    if (ui::SzovegVagy(mozgas.value(kKesz), QString()) == kI) {
        mozgas.cancel();
        return QStringLiteral("A dokumentum kiadása (%1. mozgás) már le van zárva.").arg(kulcs);
    }
    return {};
}

void BentreIr(data::Table& doksi) {
    doksi.setValue(kBent, kI);
    doksi.clear(QStringLiteral("dat_kivitte"));
    doksi.clear(kMozgas);
    doksi.clear(QStringLiteral("kivitte"));
}

// Take-back without a movement to close: offers to set the document back to in, provided no
// one changed its link meanwhile.
bool BentreAllit(QWidget* parent, data::Database& db, data::Table& doksi, data::Table& mozgas,
                 qint64 doksiKulcs, qint64 link, const QString& ok) {
    if (!ui::Kerdes(ok + QStringLiteral("\nVisszaállítsam a dokumentumot bent lévő állapotba?"),
                    QStringLiteral("Visszavét"), parent))
        return false;
    return EgyuttMent(parent, db, doksi, mozgas, doksiKulcs, [&]() -> QString {
        if (Kulcs(doksi.value(kMozgas)) != link)
            return QStringLiteral("A dokumentumot időközben egy másik felhasználó módosította.");
        BentreIr(doksi);
        doksi.post();
        return {};
    });
}

} // namespace

std::unique_ptr<data::Table> MozgasTablaNyit(data::Database& db) {
    auto t = std::make_unique<data::Table>(db, QStringLiteral("mozgas.DB"));
    t->setIndexName(QStringLiteral("idx_datum_desc"));
    const QString alk = QStringLiteral("alkalmazott");
    const QString alkNev = QStringLiteral("alkalmazott_nev");
    const QString oszt = QStringLiteral("osztaly");
    t->addLookupField(QStringLiteral("elv_alkalmazott_nev"), 50, QStringLiteral("alkalmazott"),
                      QStringLiteral("elv_alkalmazott"), alk, alk, alkNev);
    t->addLookupField(QStringLiteral("elv_osztaly_nev"), 50, QStringLiteral("osztály"),
                      QStringLiteral("elv_osztaly"), oszt, oszt, QStringLiteral("osztaly_nev"));
    t->addLookupField(QStringLiteral("kiad_alkalmazott_nev"), 50, QStringLiteral("kiad.alk."),
                      QStringLiteral("kiad_alkalmazott"), alk, alk, alkNev);
    t->addLookupField(QStringLiteral("vissza_alkalmazott_nev"), 50, QStringLiteral("vissza.alk."),
                      QStringLiteral("vissza_alkalmazott"), alk, alk, alkNev);
    t->addLookupField(QStringLiteral("doksi_id"), 20, QString(), kDoksi, kDoksi, kDoksi,
                      QStringLiteral("doksi_id"));
    t->open();
    return t;
}

QDate VisszaKellDatum(const QDate& kiadva) {
    return kiadva.addMonths(1);
}

QString KivitteNev(const data::Table& mozgas) {
    QString nev;
    for (const char* mezo : {"elv_alkalmazott_nev", "elv_osztaly_nev", "elv_valaki"}) {
        const QString v = ui::SzovegVagy(mozgas.value(QString::fromLatin1(mezo)), QString());
        if (!v.isEmpty()) nev = v;
    }
    return nev;
}

bool DokumentumKiad(QWidget* parent, data::Database& db, data::Table& doksi, data::Table& mozgas, MaiNap ma) {
    if (doksi.position() < 0) return false;
    const qint64 doksiKulcs = Kulcs(doksi.value(kDoksi));
    const QDate mai = ma();

    data::SorVisszavon elvet(mozgas);
    mozgas.insert();
    mozgas.setValue(kDoksi, doksiKulcs);
    mozgas.setValue(QStringLiteral("dat_kiadva"), mai);
    mozgas.setValue(QStringLiteral("dat_visszakell"), VisszaKellDatum(mai));
    mozgas.setValue(kKesz, kN);

    Tfrm_Kiadas dlg(db, mozgas, parent);
    dlg.DateTimePicker1->setDate(mai);
    dlg.DateTimePicker2->setDate(VisszaKellDatum(mai));
    if (dlg.exec() != QDialog::Accepted) return false;

    mozgas.setValue(QStringLiteral("dat_kiadva"), dlg.DateTimePicker1->date());
    mozgas.setValue(QStringLiteral("dat_visszakell"), dlg.DateTimePicker2->date());

    // The document is read again under the write lock: another program may have issued it since
    // the list showed it as in.
    return EgyuttMent(parent, db, doksi, mozgas, doksiKulcs, [&]() -> QString {
        if (Bent(doksi) == kN)
            return QStringLiteral("A dokumentumot időközben egy másik felhasználó kiadta.");
        const QString kivitte = KivitteNev(mozgas);
        mozgas.post();
        doksi.setValue(QStringLiteral("kivitte"), kivitte.isEmpty() ? QVariant() : QVariant(kivitte));
        doksi.setValue(kBent, kN);
        doksi.setValue(QStringLiteral("dat_kivitte"), mozgas.value(QStringLiteral("dat_kiadva")));
        doksi.setValue(kMozgas, mozgas.value(kMozgas));
        doksi.post();
        return {};
    });
}

bool DokumentumVisszavesz(QWidget* parent, data::Database& db, data::Table& doksi, data::Table& mozgas,
                          MaiNap ma) {
    if (doksi.position() < 0) return false;
    const qint64 doksiKulcs = Kulcs(doksi.value(kDoksi));
    const qint64 mozgasKulcs = Kulcs(doksi.value(kMozgas));

    data::SorVisszavon elvet(mozgas);
    const QString hiany = NyitottMozgas(mozgas, doksiKulcs, mozgasKulcs);
    if (!hiany.isEmpty()) return BentreAllit(parent, db, doksi, mozgas, doksiKulcs, mozgasKulcs, hiany);

    const QDate mai = ma();
    mozgas.setValue(QStringLiteral("dat_vissza"), mai);
    mozgas.setValue(kKesz, kI);

    Tfrm_Visszavet dlg(db, mozgas, parent);
    dlg.DateTimePicker1->setDate(mai);
    if (dlg.exec() != QDialog::Accepted) return false;

    mozgas.setValue(QStringLiteral("dat_vissza"), dlg.DateTimePicker1->date());

    return EgyuttMent(parent, db, doksi, mozgas, doksiKulcs, [&]() -> QString {
        if (Bent(doksi) == kI)
            return QStringLiteral("A dokumentumot időközben egy másik felhasználó visszavette.");
        if (Kulcs(doksi.value(kMozgas)) != mozgasKulcs)
            return QStringLiteral("A dokumentum kiadását időközben egy másik felhasználó módosította.");
        // The movement's own post refuses when another program closed or changed it.
        mozgas.post();
        BentreIr(doksi);
        doksi.post();
        return {};
    });
}

void KiadParancs(QWidget* parent, data::Database& db, data::Table& doksi, data::Table& mozgas, MaiNap ma) {
    if (doksi.position() < 0) return;
    // An empty flag counts as in.
    if (Bent(doksi) == kN) {
        ui::HibaUzenet(QStringLiteral("A dokumentum már ki lett adva."), parent);
        return;
    }
    DokumentumKiad(parent, db, doksi, mozgas, ma);
}

void VisszaveszParancs(QWidget* parent, data::Database& db, data::Table& doksi, data::Table& mozgas,
                       MaiNap ma) {
    if (doksi.position() < 0) return;
    if (Bent(doksi) == kI) {
        ui::HibaUzenet(QStringLiteral("A dokumentum még nincs kiadva."), parent);
        return;
    }
    DokumentumVisszavesz(parent, db, doksi, mozgas, ma);
}
