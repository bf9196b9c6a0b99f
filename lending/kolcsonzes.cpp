#include "kolcsonzes.h"

#include "tfrm_kiadas.h"
#include "tfrm_visszavet.h"

#include "data/database.h"
#include "data/table.h"
#include "ui/szoveg.h"
#include "ui/uzenet.h"

#include <QDateEdit>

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

// Drops the movement row a dialog left in insert or edit state, however the operation ends.
class SorElvet {
public:
    explicit SorElvet(data::Table& t) : t_(t) {}
    ~SorElvet() { t_.cancel(); }
    SorElvet(const SorElvet&) = delete;
    SorElvet& operator=(const SorElvet&) = delete;

private:
    data::Table& t_;
};

// The document list may have been re-read while a dialog was open; stay on our document.
void DokumentumonAll(data::Table& doksi, qint64 doksiKulcs) {
    if (Kulcs(doksi.value(kDoksi)) == doksiKulcs) return;
    if (!doksi.locate(kDoksi, QVariant(doksiKulcs)))
        throw data::DbError(QStringLiteral("A sort időközben egy másik felhasználó törölte."));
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
bool BentreAllit(QWidget* parent, data::Database& db, data::Table& doksi, qint64 doksiKulcs, qint64 link,
                 const QString& ok) {
    if (!ui::Kerdes(ok + QStringLiteral("\nVisszaállítsam a dokumentumot bent lévő állapotba?"),
                    QStringLiteral("Visszavét"), parent))
        return false;
    QString hiba;
    try {
        data::Database::Transaction tx(db);
        DokumentumonAll(doksi, doksiKulcs);
        doksi.edit();
        if (Kulcs(doksi.value(kMozgas)) != link) {
            hiba = QStringLiteral("A dokumentumot időközben egy másik felhasználó módosította.");
            doksi.cancel();
        } else {
            BentreIr(doksi);
            doksi.post();
            tx.commit();
        }
    } catch (const data::DbError& e) {
        hiba = e.message();
    }
    doksi.cancel();
    // Shown only now: the write lock must not wait for the user.
    if (!hiba.isEmpty()) {
        ui::HibaUzenet(hiba, parent);
        return false;
    }
    return true;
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

    SorElvet elvet(mozgas);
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

    QString hiba;
    try {
        // The document is read again under the write lock: another program may have issued it
        // since the list showed it as in.
        data::Database::Transaction tx(db);
        DokumentumonAll(doksi, doksiKulcs);
        doksi.edit();
        if (Bent(doksi) == kN) {
            hiba = QStringLiteral("A dokumentumot időközben egy másik felhasználó kiadta.");
            doksi.cancel();
            mozgas.cancel();
        } else {
            const QString kivitte = KivitteNev(mozgas);
            mozgas.post();
            doksi.setValue(QStringLiteral("kivitte"), kivitte.isEmpty() ? QVariant() : QVariant(kivitte));
            doksi.setValue(kBent, kN);
            doksi.setValue(QStringLiteral("dat_kivitte"), mozgas.value(QStringLiteral("dat_kiadva")));
            doksi.setValue(kMozgas, mozgas.value(kMozgas));
            doksi.post();
            tx.commit();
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

bool DokumentumVisszavesz(QWidget* parent, data::Database& db, data::Table& doksi, data::Table& mozgas,
                          MaiNap ma) {
    if (doksi.position() < 0) return false;
    const qint64 doksiKulcs = Kulcs(doksi.value(kDoksi));
    const qint64 mozgasKulcs = Kulcs(doksi.value(kMozgas));

    SorElvet elvet(mozgas);
    const QString hiany = NyitottMozgas(mozgas, doksiKulcs, mozgasKulcs);
    if (!hiany.isEmpty()) return BentreAllit(parent, db, doksi, doksiKulcs, mozgasKulcs, hiany);

    const QDate mai = ma();
    mozgas.setValue(QStringLiteral("dat_vissza"), mai);
    mozgas.setValue(kKesz, kI);

    Tfrm_Visszavet dlg(db, mozgas, parent);
    dlg.DateTimePicker1->setDate(mai);
    if (dlg.exec() != QDialog::Accepted) return false;

    mozgas.setValue(QStringLiteral("dat_vissza"), dlg.DateTimePicker1->date());

    QString hiba;
    try {
        data::Database::Transaction tx(db);
        DokumentumonAll(doksi, doksiKulcs);
        doksi.edit();
        if (Bent(doksi) == kI)
            hiba = QStringLiteral("A dokumentumot időközben egy másik felhasználó visszavette.");
        else if (Kulcs(doksi.value(kMozgas)) != mozgasKulcs)
            hiba = QStringLiteral("A dokumentum kiadását időközben egy másik felhasználó módosította.");
        if (!hiba.isEmpty()) {
            doksi.cancel();
            mozgas.cancel();
        } else {
            // The movement's own post refuses when another program closed or changed it.
            mozgas.post();
            BentreIr(doksi);
            doksi.post();
            tx.commit();
        }
    } catch (const data::DbError& e) {
        hiba = e.message();
    }
    doksi.cancel();
    mozgas.cancel();
    if (!hiba.isEmpty()) {
        ui::HibaUzenet(hiba, parent);
        return false;
    }
    return true;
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
