/*
 * Tests the archive commands: saving the database folder into a zip, silently archiving a given
 * folder, restoring an archive into a new folder, and the five-day reminder. The fixture creates a
 * database under AdatMappa/Data, keeps a connection open to it and dates the last backup eight
 * days back. The Dialogs subclass records the title and suggested path of every file or folder
 * request on top of the scripted answers. zipNames reads an archive's entry names with libzip, so
 * results are checked on disk, in Beall.MentesDatum, in the ini file's Archive/LastArchive key,
 * and in the recorded message texts.
 */
#include "dbadmin/archivalas.h"

#include "data/database.h"
#include "support/testsupport.h"
#include "ui/beall.h"
#include "ui/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

using namespace testing_support;

namespace {

// Also records what each file and folder dialog was asked.
struct Dialogs : ScriptedDialogs {
    // Each entry is "title|suggested". An empty title shows as a leading "|".
    QStringList asked; // "title|suggested"
    QString fileName(bool save, const QString& title, const QString& suggested) override {
        asked << title + "|" + suggested;
        return ScriptedDialogs::fileName(save, title, suggested);
    }
    QString folder(const QString& title, const QString& start) override {
        asked << title + "|" + start;
        return ScriptedDialogs::folder(title, start);
    }
};

QStringList zipNames(const QString& file) {
    QStringList names;
    int err = 0;
    // If the file cannot be opened as a zip, the list stays empty, so a contains() check fails
    // instead of crashing.
    zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!za) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << zip_get_name(za, zip_uint64_t(i), 0);
    zip_discard(za);
    // Sorted, so the order does not depend on how entries were written.
    names.sort();
    return names;
}

QString today() {
    // The default archive name: the current date as eight digits (year, month, day) plus ".zip".
    return QDate::currentDate().toString("yyyyMMdd") + ".zip";
}

class ArchivalasTest : public ::testing::Test {
protected:
    ArchivalasTest() {
        Beall.AdatbazisMappa = QDir(AdatMappa).filePath("Data");
        QDir().mkpath(Beall.AdatbazisMappa);
        data::Database::create(Beall.AdatbazisMappa, QStringLiteral("Teszt Kft."));
        // The connection stays open on purpose, so the tests can show that archiving does not
        // break it.
        db.open(Beall.AdatbazisMappa); // the main window's connection stays open throughout
        // A known older date lets each test tell whether a run updated MentesDatum.
        Beall.MentesDatum = QDate::currentDate().addDays(-8);
    }
    QString archiv(const QString& name = today()) const { return QDir(AdatMappa).filePath("Archiv/" + name); }

    TempProgramFolders folders;
    Dialogs dialogs;
    data::Database db;
};

} // namespace

TEST_F(ArchivalasTest, ArchivalProposesTheDayInTheArchiveFolderAndSetsTheDateOnlyOnSuccess) {
    const QDate before = Beall.MentesDatum;
    // Cancelled: the folder is made, nothing else changes.
    EXPECT_FALSE(dbadmin::Archival(nullptr));
    EXPECT_EQ(dialogs.asked, QStringList{"Adatbázis mentése|" + archiv()});
    EXPECT_TRUE(QFileInfo(QDir(AdatMappa).filePath("Archiv")).isDir());
    EXPECT_EQ(Beall.MentesDatum, before);
    EXPECT_TRUE(dialogs.shown.empty());

    // A name without extension gets ".zip"; twice on one day replaces the first.
    for (int i = 0; i < 2; ++i) {
        // "mentes" has no extension, and ".zip" is added. The second pass on the same day replaces
        // the first file.
        dialogs.files = {archiv("mentes")};
        EXPECT_TRUE(dbadmin::Archival(nullptr));
        EXPECT_EQ(Beall.MentesDatum, QDate::currentDate());
        EXPECT_EQ(dialogs.texts(), QStringList{"Archív állomány kész."});
        EXPECT_TRUE(zipNames(archiv("mentes.zip")).contains("velmora.db"));
        dialogs.shown.clear();
    }
    // The open connection still works.
    db.exec("INSERT INTO tipus (tipus_nev) VALUES ('utána')");
    EXPECT_TRUE(db.isOpen());

    // A failure: its message, no date.
    Beall.MentesDatum = before;
    // Pointing at a missing database folder makes archiving fail. The error text starts with a
    // CRLF-terminated heading, the date is kept, and no archive is left behind.
    Beall.AdatbazisMappa = QDir(AdatMappa).filePath("nincs");
    dialogs.files = {archiv()};
    EXPECT_FALSE(dbadmin::Archival(nullptr));
    ASSERT_EQ(dialogs.texts(ui::UzenetFajta::Hiba).size(), 1);
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Hiba)[0].startsWith("Hiba az archiválás közben\r\n"));
    EXPECT_EQ(Beall.MentesDatum, before);
    EXPECT_FALSE(QFileInfo::exists(archiv()));
}

TEST_F(ArchivalasTest, MappaArchivalResetsAMissingBackupFolderAndRecordsLastArchiveSilently) {
    const QDate before = Beall.MentesDatum;
    // A backup path that does not exist is reported once and reset to AdatMappa/Archiv, which is
    // then created.
    Beall.MentesUtvonal = QDir(AdatMappa).filePath("nincs/ilyen");
    EXPECT_FALSE(dbadmin::MappaArchival(nullptr, Beall.AdatbazisMappa)); // cancelled
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba),
              QStringList{"Nem létező mentési útvonal, alapértelmezés visszaállítva."});
    EXPECT_EQ(Beall.MentesUtvonal, QDir(AdatMappa).filePath("Archiv"));
    EXPECT_TRUE(QFileInfo(Beall.MentesUtvonal).isDir());
    EXPECT_EQ(dialogs.asked, QStringList{"|" + archiv()}); // the system's own title
    // Cancelled: LastArchive is not written.
    EXPECT_FALSE(ui::IniFile(IniFajl).valueExists("Archive", "LastArchive"));

    dialogs.shown.clear();
    dialogs.files = {archiv()};
    // On success nothing is shown. The date goes to the ini file's LastArchive, and
    // Beall.MentesDatum is untouched.
    EXPECT_TRUE(dbadmin::MappaArchival(nullptr, Beall.AdatbazisMappa));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(zipNames(archiv()).contains("velmora.db"));
    EXPECT_EQ(ui::IniFile(IniFajl).readDate("Archive", "LastArchive", {}), QDate::currentDate());
    EXPECT_EQ(Beall.MentesDatum, before);
    EXPECT_TRUE(db.isOpen());
}

TEST_F(ArchivalasTest, VisszaallitasAsksArchiveFolderAndNameAndReturnsTheEntry) {
    // The row is archived and then deleted, so finding it after the restore proves it came from
    // the archive.
    db.exec("INSERT INTO doksi (doksi_id, tema, dat_be) VALUES ('R-1', 'visszahozandó', '2024-05-06')");
    dialogs.files = {archiv()};
    ASSERT_TRUE(dbadmin::Archival(nullptr));
    db.exec("DELETE FROM doksi WHERE doksi_id = 'R-1'");
    dialogs.shown.clear();
    dialogs.asked.clear();

    // Cancelled at each step: nothing made.
    const QString target = QDir(AdatMappa).filePath("Visszaallitott");
    // Cancelled at the file, then the folder, then the name step. No target folder is created and
    // no error is shown.
    EXPECT_FALSE(dbadmin::Visszaallitas(nullptr));
    dialogs.files = {archiv()};
    EXPECT_FALSE(dbadmin::Visszaallitas(nullptr));
    dialogs.files = {archiv()};
    dialogs.folders = {target};
    EXPECT_FALSE(dbadmin::Visszaallitas(nullptr)); // name cancelled
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Hiba).isEmpty());

    // A folder that holds a database is refused before anything else is asked.
    dialogs.files = {archiv()};
    // The live database folder already holds a database, so the restore stops there with an error.
    dialogs.folders = {Beall.AdatbazisMappa};
    EXPECT_FALSE(dbadmin::Visszaallitas(nullptr));
    ASSERT_EQ(dialogs.texts(ui::UzenetFajta::Hiba).size(), 1);
    EXPECT_TRUE(
        dialogs.texts(ui::UzenetFajta::Hiba)[0].startsWith("A választott mappában már van adatbázis"));

    // A folder with ";" cannot be stored in the list.
    dialogs.shown.clear();
    dialogs.files = {archiv()};
    dialogs.folders = {target + ";x"};
    EXPECT_FALSE(dbadmin::Visszaallitas(nullptr));
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba),
              QStringList{"A mappa elérési útja nem tartalmazhat pontosvesszőt (;)."});

    // A name with ";" is asked again.
    dialogs.shown.clear();
    dialogs.files = {archiv()};
    dialogs.folders = {target};
    // The first name contains ";" and is refused with one error; the second is asked for and
    // accepted.
    dialogs.inputs = {QString("Régi;rossz"), QString("Májusi mentés")};
    const auto entry = dbadmin::Visszaallitas(nullptr);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->adatbazis_nev, "Májusi mentés");
    EXPECT_EQ(entry->utvonal, target);
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba), QStringList{"A név nem tartalmazhat pontosvesszőt (;)."});
    data::Database back;
    back.open(target);
    sqlite3_stmt* st = nullptr;
    // The restored copy is read directly through SQLite to check the row's content.
    sqlite3_prepare_v2(back.handle(), "SELECT tema FROM doksi WHERE doksi_id = 'R-1'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "visszahozandó");
    sqlite3_finalize(st);

    // A damaged archive: the message, and the new folder is gone.
    QFile bad(archiv("rossz.zip"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a zip");
    bad.close();
    dialogs.shown.clear();
    dialogs.files = {archiv("rossz.zip")};
    dialogs.folders = {target + "2"};
    dialogs.inputs = {QString("Rossz")};
    EXPECT_FALSE(dbadmin::Visszaallitas(nullptr));
    ASSERT_EQ(dialogs.texts(ui::UzenetFajta::Hiba).size(), 1);
    EXPECT_TRUE(dialogs.texts(ui::UzenetFajta::Hiba)[0].startsWith("Hiba a visszaállítás közben\r\n"));
    EXPECT_FALSE(QFileInfo::exists(target + "2"));
}

TEST_F(ArchivalasTest, ReminderAtFiveDaysAndMore) {
    const QDate ma(2026, 3, 10);
    const QList<QPair<QDate, bool>> cases = {
        {ma, false},
        {ma.addDays(-4), false},
        {ma.addDays(-5), true},
        {ma.addDays(-30), true},
        {QDate(), true},       // never recorded
        {ma.addDays(1), true}, // in the future: the clock was wrong once
        {ma.addDays(400), true},
    };
    // A backup counts as due when the last date is five or more days back, missing (invalid), or
    // after today.
    for (const auto& [utolso, asks] : cases)
        EXPECT_EQ(dbadmin::ArchivalasEsedekes(utolso, ma), asks) << utolso.toString().toStdString();

    // Four days: no question. Five: asked; No changes nothing, Yes archives.
    Beall.MentesDatum = QDate::currentDate().addDays(-4);
    dbadmin::ArchivalasEmlekezteto(nullptr);
    EXPECT_TRUE(dialogs.shown.empty());

    Beall.MentesDatum = QDate::currentDate().addDays(-5);
    dbadmin::ArchivalasEmlekezteto(nullptr);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Kérdés");
    EXPECT_EQ(dialogs.shown[0].text, "Az adatbázis több mint 5 napja nem lett archiválva. Archiváljam most?");
    EXPECT_EQ(Beall.MentesDatum, QDate::currentDate().addDays(-5));

    // Answering Yes archives at once, using the queued file, and sets MentesDatum to today.
    dialogs.answers = {true};
    dialogs.files = {archiv()};
    dbadmin::ArchivalasEmlekezteto(nullptr);
    EXPECT_EQ(Beall.MentesDatum, QDate::currentDate());
    EXPECT_TRUE(QFileInfo::exists(archiv()));
}
