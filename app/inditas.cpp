/*
 * Reads and writes the program settings kept in the configuration file and prepares database
 * folders. BeallitasokBetolt first turns an old single "Utvonal" key into the first entry, or adds
 * default entries when the first one is missing. It then collects up to 25 "ConStr" entries, lets
 * the caller's chooser pick one, and fills the settings from that entry's folder and the stored
 * values or their defaults. BeallitasokMent writes the window and archive values back.
 * AlapAdatbazisokLetrehoz and UresMappaKezel create databases through UjAdatbazis, the first only
 * when the configuration names none.
 */
#include "inditas.h"

#include "data/database.h"
#include "data/sample.h"
#include "ui/beall.h"
#include "ui/inifile.h"
#include "ui/szoveg.h"
#include "ui/uzenet.h"

#include <QDir>
#include <QFileInfo>

namespace inditas {

namespace {
const QString kAdatbazis = QStringLiteral("Adatbazis");
const QString kAlapertek = QStringLiteral("Alapertek");
const QString kArchiv = QStringLiteral("Archiv");

// An empty name is rejected before the file system is asked; only an existing directory passes,
// not a file of that name.
bool letezoMappa(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}
} // namespace

bool BeallitasokBetolt(ui::IniFile& ini, TBeall& beall, const Valaszto& valaszto) {
    const QString utvonal = ini.readString(kAdatbazis, QStringLiteral("Utvonal"));
    if (!utvonal.isEmpty()) {
        // Older single-database layout: becomes the first entry.
        ini.writeString(kAdatbazis, QStringLiteral("ConStr1"),
                        QStringLiteral("1. Éles adatbázis;") + utvonal + ";");
        // The old key is removed in the same step, so the conversion happens only once.
        ini.deleteKey(kAdatbazis, QStringLiteral("Utvonal"));
        ini.updateFile();
    } else if (ini.readString(kAdatbazis, QStringLiteral("ConStr1")).isEmpty()) {
        ini.writeString(kAdatbazis, QStringLiteral("ConStr1"),
                        QStringLiteral("1. Teszt adatbázis;") + UtvonalOsszefuz(AdatMappa, "Data") + ";");
        ini.updateFile();
        // ConStr2 is added only in the branch where ConStr1 was missing, and an existing ConStr2
        // is never overwritten.
        if (ini.readString(kAdatbazis, QStringLiteral("ConStr2")).isEmpty()) {
            ini.writeString(kAdatbazis, QStringLiteral("ConStr2"),
                            QStringLiteral("2. Éles adatbázis;") + UtvonalOsszefuz(AdatMappa, "Data_eles") +
                                ";");
            ini.updateFile();
        }
    }

    QStringList bejegyzesek, nevek;
    // Gaps are skipped, so ConStr1 and ConStr3 give a two-entry list; the chooser returns
    // positions in this list, not key numbers.
    for (int n = 1; n <= 25; ++n) {
        const QString e = ini.readString(kAdatbazis, QStringLiteral("ConStr%1").arg(n));
        if (e.isEmpty()) continue;
        bejegyzesek << e;
        // An entry reads "name;folder;". Field 1, the name, is what the chooser shows, and field 2
        // is read later as the folder.
        nevek << ui::SzovegMezo(QStringLiteral(";"), e, 1);
    }

    const int valasztott = valaszto(nevek.join('\n'), bejegyzesek, kValasztoCim);
    // Cancel (-1) or any out-of-range position returns false before any other setting is read.
    if (valasztott < 0 || valasztott >= bejegyzesek.size()) return false;

    beall.AdatbazisMappa = ui::SzovegMezo(QStringLiteral(";"), bejegyzesek[valasztott], 2);
    beall.Betumeret = ini.readInteger(kAlapertek, QStringLiteral("Betumeret"), 9);
    beall.TeljesKep = ini.readBool(kAlapertek, QStringLiteral("TeljesKep"), true);
    beall.Bal = ini.readInteger(kAlapertek, QStringLiteral("Bal"), 5);
    beall.Felul = ini.readInteger(kAlapertek, QStringLiteral("Felul"), 5);
    beall.Magas = ini.readInteger(kAlapertek, QStringLiteral("Magas"), 400);
    beall.Szeles = ini.readInteger(kAlapertek, QStringLiteral("Szeles"), 640);
    beall.NyelviFajl = ini.readString(kAlapertek, QStringLiteral("NyelviFajl"));
    const QString alapArchiv = UtvonalOsszefuz(AdatMappa, QStringLiteral("Archiv"));
    beall.MentesUtvonal = ini.readString(kArchiv, QStringLiteral("MentesUtvonal"), alapArchiv);
    // Without a stored date, the last backup counts as ten days before today.
    beall.MentesDatum =
        ini.readDate(kArchiv, QStringLiteral("MentesDatum"), QDate::currentDate().addDays(-10));

    // A chosen folder that does not exist is reported and replaced by the default "Data" folder,
    // while the archive path below falls back without a message.
    if (!letezoMappa(beall.AdatbazisMappa)) {
        ui::HibaUzenet(QStringLiteral("Nem létező adatbázis mappa, alapértelmezés visszaállítva."));
        beall.AdatbazisMappa = UtvonalOsszefuz(AdatMappa, QStringLiteral("Data"));
    }
    if (!letezoMappa(beall.MentesUtvonal)) beall.MentesUtvonal = alapArchiv;
    return true;
}

void BeallitasokMent(ui::IniFile& ini, const TBeall& beall, int left, int top, int height, int width) {
    ini.writeBool(kAlapertek, QStringLiteral("TeljesKep"), beall.TeljesKep);
    ini.writeString(kArchiv, QStringLiteral("MentesUtvonal"), beall.MentesUtvonal);
    ini.writeDate(kArchiv, QStringLiteral("MentesDatum"), beall.MentesDatum);
    ini.writeInteger(kAlapertek, QStringLiteral("Betumeret"), beall.Betumeret);
    ini.writeInteger(kAlapertek, QStringLiteral("Bal"), left);
    ini.writeInteger(kAlapertek, QStringLiteral("Felul"), top);
    ini.writeInteger(kAlapertek, QStringLiteral("Magas"), height);
    ini.writeInteger(kAlapertek, QStringLiteral("Szeles"), width);
}

void UjAdatbazis(const QString& folder, bool minta) {
    // Only a sample database gets an owner name; an empty one gets an empty string.
    data::Database::create(folder, minta ? QStringLiteral("Minta Iroda Kft.") : QString());
    if (!minta) return;
    data::Database db;
    // The sample rows are filled through a separate connection opened after creation and closed
    // afterwards.
    db.open(folder);
    data::fillSampleOffice(db, 200);
    db.close();
}

void AlapAdatbazisokLetrehoz() {
    // A first start: no configuration file yet, or one that names no database (an empty one put
    // beside the program for the portable layout).
    if (QFileInfo::exists(IniFajl)) {
        const ui::IniFile ini(IniFajl);
        // An old "Utvonal" key or any ConStr entry means databases are already configured, so
        // nothing is created.
        if (!ini.readString(kAdatbazis, QStringLiteral("Utvonal")).isEmpty()) return;
        for (int n = 1; n <= 25; ++n)
            if (!ini.readString(kAdatbazis, QStringLiteral("ConStr%1").arg(n)).isEmpty()) return;
    }
    const QString teszt = UtvonalOsszefuz(AdatMappa, QStringLiteral("Data"));
    const QString eles = UtvonalOsszefuz(AdatMappa, QStringLiteral("Data_eles"));
    // A folder that already exists is left alone, and a database is created only when mkpath
    // succeeded.
    if (!QFileInfo::exists(teszt) && QDir().mkpath(teszt)) UjAdatbazis(teszt, true);
    if (!QFileInfo::exists(eles) && QDir().mkpath(eles)) UjAdatbazis(eles, false);
}

bool UresMappaKezel(const QString& folder) {
    // A folder that already holds a database needs nothing; a missing folder is not created here
    // and gives false.
    if (data::Database::exists(folder)) return true;
    if (!letezoMappa(folder)) return false;
    if (!ui::Kerdes(
            QStringLiteral("A(z) „%1” mappában nincs adatbázis.\nLétrehozzak benne egy új, üres adatbázist?")
                .arg(QDir::toNativeSeparators(folder)),
            QStringLiteral("Kérdés")))
        return false;
    // Reached only after a Yes, and the new database is always the empty kind.
    UjAdatbazis(folder, false);
    return true;
}

} // namespace inditas
