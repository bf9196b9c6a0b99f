/*
 * Archives a database folder into a ZIP file and restores one from a ZIP, each behind a modal
 * progress window. Archival and MappaArchival pick a target file and pass it to Csomagol.
 * Visszaallitas picks an archive, a new empty folder and a display name. All three send the
 * packing or unpacking through Futtat, which runs it on a separate thread while the GUI thread
 * polls shared atomic counters. A successful Archival updates Beall.MentesDatum, which
 * ArchivalasEmlekezteto later checks through ArchivalasEsedekes to decide whether to ask again.
 */
#include "archivalas.h"

#include "data/archive.h"
#include "data/database.h"
#include "ui/beall.h"
#include "ui/inifile.h"
#include "ui/uzenet.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

namespace dbadmin {

namespace {

const QString kHibaArchival = QStringLiteral("Hiba az archiválás közben\r\n");

// The proposed name is today's date in yyyyMMdd form plus ".zip", joined onto `mappa`, so a second
// archive on the same day proposes the same name again.
QString napiNev(const QString& mappa) {
    return UtvonalOsszefuz(mappa, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                      QStringLiteral(".zip"));
}

// A name typed without extension gets ".zip".
QString zipKiterjesztes(const QString& fajl) {
    // Only an empty suffix triggers the append: "mentes" becomes "mentes.zip", while "mentes.tar"
    // keeps its suffix.
    return QFileInfo(fajl).suffix().isEmpty() ? fajl + QStringLiteral(".zip") : fajl;
}

// Kesz means the work returned normally, Hiba that it threw anything other than
// data::ArchiveStopped, and Megallitva that it threw data::ArchiveStopped.
enum class Eredmeny { Kesz, Hiba, Megallitva };

// Runs `munka` on a thread of its own behind a progress window; the window's thread only polls
// the figures, so it keeps answering. "Megszakít" (or closing the window) asks the work to stop.
Eredmeny Futtat(QWidget* parent, const QString& cim, const QString& szoveg,
                const std::function<void(const data::ArchiveControl&)>& munka, QString& hiba) {
    // All state below lives on this stack frame and is captured by reference by the worker thread,
    // the timer and the dialog; the join() before returning keeps it alive for the thread's whole
    // run.
    std::atomic<bool> allj{false};
    std::atomic<qint64> kesz{0}, osszes{0};
    std::atomic<bool> vege{false};
    std::exception_ptr kivetel;
    bool megallt = false;

    data::ArchiveControl vezerles;
    vezerles.stop = &allj;
    // The worker only stores the two figures and never touches the dialog, since widgets belong to
    // the GUI thread.
    vezerles.progress = [&](qint64 k, qint64 o) {
        kesz.store(k, std::memory_order_relaxed);
        osszes.store(o, std::memory_order_relaxed);
    };

    // The bar runs from 0 to 1000, so progress shows in tenths of a percent. Auto close and auto
    // reset are off, so reaching the maximum does not hide or reset the window before the thread
    // ends.
    QProgressDialog ablak(szoveg, QStringLiteral("Megszakít"), 0, 1000, parent);
    ablak.setObjectName(QStringLiteral("frm_Archivalas"));
    ablak.setWindowTitle(cim);
    ablak.setWindowModality(Qt::ApplicationModal);
    ablak.setAutoClose(false);
    ablak.setAutoReset(false);
    ablak.setMinimumDuration(0);
    ablak.setMinimumWidth(420);
    QObject::connect(&ablak, &QProgressDialog::canceled, [&] {
        // Setting the flag only requests a stop. The work must notice it through vezerles.stop and
        // throw data::ArchiveStopped, and the loop keeps running until the thread finishes.
        allj = true;
        ablak.setLabelText(QStringLiteral("Leállítás…"));
    });

    QEventLoop hurok;
    QTimer figyelo;
    figyelo.setInterval(50);
    // Every 50 ms the bar is updated: with 250 of 1000 units done it shows 250*1000/1000 = 250.
    // The min caps overshoot at 1000, and nothing is shown while the total is still 0, which
    // avoids dividing by zero.
    QObject::connect(&figyelo, &QTimer::timeout, [&] {
        const qint64 o = osszes.load(std::memory_order_relaxed);
        if (o > 0)
            ablak.setValue(int(std::min<qint64>(1000, kesz.load(std::memory_order_relaxed) * 1000 / o)));
        // The loop ends only after the worker has set vege, so the join below returns at once.
        if (vege.load()) hurok.quit();
    });

    std::thread szal([&] {
        try {
            munka(vezerles);
        } catch (const data::ArchiveStopped&) {
            // megallt and kivetel are plain variables written by the worker; they are read only
            // after join(), which makes the writes visible to this thread.
            megallt = true;
        } catch (...) {
            kivetel = std::current_exception();
        }
        // Set after every path, exceptions included, so the polling loop always ends.
        vege = true;
    });
    ablak.show();
    figyelo.start();
    hurok.exec();
    szal.join();
    figyelo.stop();
    ablak.hide();

    if (megallt) return Eredmeny::Megallitva;
    // A DbError supplies its own message and other standard exceptions their what() text; any
    // other type leaves hiba unchanged but still reports Hiba.
    if (kivetel) {
        try {
            std::rethrow_exception(kivetel);
        } catch (const data::DbError& e) {
            hiba = e.message();
        } catch (const std::exception& e) {
            hiba = QString::fromLocal8Bit(e.what());
        }
        return Eredmeny::Hiba;
    }
    return Eredmeny::Kesz;
}

// Packs `mappa` into `fajl`; false after any failure, which is already shown.
bool Csomagol(QWidget* parent, const QString& mappa, const QString& fajl) {
    QString hiba;
    const Eredmeny e = Futtat(
        parent, QStringLiteral("Archiválás"), QStringLiteral("Az adatbázis archiválása folyamatban…"),
        [&](const data::ArchiveControl& v) { data::packFolder(mappa, fajl, v); }, hiba);
    // Both non-success outcomes are reported here, so callers only act on false.
    if (e == Eredmeny::Hiba) ui::HibaUzenet(kHibaArchival + hiba, parent);
    if (e == Eredmeny::Megallitva)
        ui::InfoUzenet(QStringLiteral("Az archiválás megszakítva, archív állomány nem készült."), parent);
    return e == Eredmeny::Kesz;
}

} // namespace

bool ArchivalasEsedekes(const QDate& utolsoArchivalas, const QDate& ma) {
    // An invalid date means no archive was ever recorded; a date after today comes from a clock
    // that was wrong.
    if (!utolsoArchivalas.isValid() || utolsoArchivalas > ma) return true;
    // Due once five or more days have passed: with today on day 10, a last archive on day 5 gives
    // 10-5 = 5 >= 5, so it is due; day 6 is not yet due.
    return ma.addDays(-5) >= utolsoArchivalas;
}

void ArchivalasEmlekezteto(QWidget* parent) {
    if (!ArchivalasEsedekes(Beall.MentesDatum, QDate::currentDate())) return;
    if (ui::Kerdes(QStringLiteral("Az adatbázis több mint 5 napja nem lett archiválva. Archiváljam most?"),
                   QStringLiteral("Kérdés"), parent))
        Archival(parent);
}

bool Archival(QWidget* parent) {
    const QString archivMappa = UtvonalOsszefuz(AdatMappa, QStringLiteral("Archiv"));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(archivMappa)) {
        ui::AltalanosHiba(QStringLiteral("A mappa nem hozható létre: %1").arg(archivMappa), parent);
        return false;
    }
    QString fajl = ui::FajlMentesDialog(parent, QStringLiteral("Adatbázis mentése"), napiNev(archivMappa),
                                        QStringLiteral("ZIP archívumok (*.zip)"));
    // An empty name means the dialog was cancelled.
    if (fajl.isEmpty()) return false;
    fajl = zipKiterjesztes(fajl);
    if (!Csomagol(parent, Beall.AdatbazisMappa, fajl)) return false;
    // Only a completed pack moves the reminder date; a failed or stopped one leaves it unchanged.
    Beall.MentesDatum = QDate::currentDate();
    ui::InfoUzenet(QStringLiteral("Archív állomány kész."), parent);
    return true;
}

bool MappaArchival(QWidget* parent, const QString& mappa) {
    // An invalid saved path is replaced by the default archive folder, and the new value stays in
    // Beall.
    if (!QFileInfo(Beall.MentesUtvonal).isDir()) {
        ui::HibaUzenet(QStringLiteral("Nem létező mentési útvonal, alapértelmezés visszaállítva."), parent);
        Beall.MentesUtvonal = UtvonalOsszefuz(AdatMappa, QStringLiteral("Archiv"));
        if (!QDir().mkpath(Beall.MentesUtvonal)) {
            ui::AltalanosHiba(QStringLiteral("A mappa nem hozható létre: %1").arg(Beall.MentesUtvonal),
                              parent);
            return false;
        }
    }
    // The system's own title.
    QString fajl = ui::FajlMentesDialog(parent, QString(), napiNev(Beall.MentesUtvonal),
                                        QStringLiteral("ZIP archivumok (*.zip)"));
    if (fajl.isEmpty()) return false;
    fajl = zipKiterjesztes(fajl);
    if (!Csomagol(parent, mappa, fajl)) return false;
    // Unlike Archival, this writes the date straight to the ini file and leaves Beall.MentesDatum
    // alone.
    ui::IniFile ini(IniFajl);
    ini.writeDate(QStringLiteral("Archive"), QStringLiteral("LastArchive"), QDate::currentDate());
    return true;
}

std::optional<AdatbazisBejegyzes> Visszaallitas(QWidget* parent) {
    // The dialog starts in the saved backup folder when it exists, otherwise in the default
    // archive folder.
    const QString archiv = ui::FajlNyitasDialog(parent, QStringLiteral("Archívum visszaállítása"),
                                                QFileInfo(Beall.MentesUtvonal).isDir()
                                                    ? Beall.MentesUtvonal
                                                    : UtvonalOsszefuz(AdatMappa, QStringLiteral("Archiv")),
                                                QStringLiteral("ZIP archívumok (*.zip)"));
    if (archiv.isEmpty()) return std::nullopt;
    const QString mappa = ui::MappaDialog(
        parent, QStringLiteral("A visszaállított adatbázis mappája (új, üres mappa)"), AdatMappa);
    if (mappa.isEmpty()) return std::nullopt;
    if (mappa.contains(QLatin1Char(';'))) { // the list stores "name;folder;"
        ui::HibaUzenet(QStringLiteral("A mappa elérési útja nem tartalmazhat pontosvesszőt (;)."), parent);
        return std::nullopt;
    }
    // A folder that already holds a database is refused, so a restore cannot overwrite live data.
    if (data::Database::exists(mappa)) {
        ui::HibaUzenet(QStringLiteral("A választott mappában már van adatbázis:\r\n%1\r\n"
                                      "A visszaállításhoz új, üres mappát válasszon.")
                           .arg(mappa),
                       parent);
        return std::nullopt;
    }
    // The proposed name is the archive's file name without its extensions. The loop asks again
    // until the name passes every check or the user cancels.
    QString nev = QStringLiteral("Visszaállítva: ") + QFileInfo(archiv).completeBaseName();
    while (true) {
        if (!ui::Bekeres(QStringLiteral("Visszaállítás"),
                         QStringLiteral("A lista bejegyzés megjelenített neve:"), QString(), nev))
            return std::nullopt;
        // The list stores "name;folder;": a ";" would cut the name, and the list holds 50 characters.
        if (nev.contains(QLatin1Char(';')))
            ui::HibaUzenet(QStringLiteral("A név nem tartalmazhat pontosvesszőt (;)."), parent);
        else if (nev.trimmed().isEmpty())
            ui::HibaUzenet(QStringLiteral("Adjon meg egy nevet."), parent);
        else if (nev.size() > 50)
            ui::HibaUzenet(QStringLiteral("A név legfeljebb 50 karakter lehet."), parent);
        else
            break;
    }

    QString hiba;
    const Eredmeny e = Futtat(
        parent, QStringLiteral("Visszaállítás"), QStringLiteral("Az archívum visszaállítása folyamatban…"),
        [&](const data::ArchiveControl& v) { data::restoreArchive(archiv, mappa, v); }, hiba);
    // On failure or stop no entry is returned, so the list stays unchanged.
    if (e == Eredmeny::Hiba) {
        ui::HibaUzenet(QStringLiteral("Hiba a visszaállítás közben\r\n") + hiba, parent);
        return std::nullopt;
    }
    if (e == Eredmeny::Megallitva) {
        ui::InfoUzenet(QStringLiteral("A visszaállítás megszakítva, a mappa változatlan."), parent);
        return std::nullopt;
    }
    ui::InfoUzenet(QStringLiteral("Az adatbázis visszaállítva:\r\n%1").arg(mappa), parent);
    // adatbazis keeps its default -1, which marks a row that did not exist when the window opened.
    AdatbazisBejegyzes uj;
    uj.adatbazis_nev = nev;
    uj.utvonal = mappa;
    return uj;
}

} // namespace dbadmin
