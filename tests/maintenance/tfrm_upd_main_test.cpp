/*
 * Tests the maintenance window Tfrm_Upd_Main against temporary ini files and databases. The first
 * test writes three kinds of ini file, plus none at all, and checks which folder the path edit
 * starts with and how the fixed controls look. The second test builds an older-layout database
 * with regiAdatbazis, chooses it through the modal picker and runs the upgrade. It then keeps a
 * second connection open so the maintenance command fails and shows a message. ScriptedDialogs
 * records every message box, and the last check confirms the ini file is byte-for-byte unchanged.
 */
#include "seged.h"

#include "maintenance/tfrm_upd_main.h"
#include "ui/tfrm_adatbazisnyitbde.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace upd;
using testing_support::TempFolder;

namespace {

// Replaces the whole file with text, since WriteOnly truncates it. ASSERT_TRUE in a void helper
// returns only from the helper: a failed open skips the write, but the calling test keeps running.
void ini(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(Tfrm_Upd_Main, ControlsAndTheStartingFolder) {
    TempFolder dir;
    const QString iniFajl = dir.sub("Velmora.ini");
    struct Eset {
        QByteArray ini;
        QString mappa;
    };
    // Order of precedence under test: an Utvonal key wins over ConStr1. Without Utvonal, the path
    // field of ConStr1 (between the first and second semicolon) is used. With no [Adatbazis]
    // section, the second constructor argument plus "/Data" is used.
    const Eset esetek[] = {
        {"[Adatbazis]\nUtvonal=/regi/utvonal\nConStr1=1. Teszt;/elso;\n", "/regi/utvonal"},
        {"[Adatbazis]\nConStr1=1. Teszt;/elso;\nConStr2=2. Éles;/masodik;\n", "/elso"},
        {"[Masik]\nx=1\n", dir.sub("adat") + "/Data"},
    };
    for (const Eset& e : esetek) {
        ini(iniFajl, e.ini);
        // A new window is built for each case, so each one reads the ini file just written.
        Tfrm_Upd_Main w(iniFajl, dir.sub("adat"));
        EXPECT_EQ(w.Edit1->text(), e.mappa);
    }
    QFile::remove(iniFajl);
    Tfrm_Upd_Main w(iniFajl, dir.sub("adat"));
    EXPECT_EQ(w.Edit1->text(), dir.sub("adat") + "/Data");
    EXPECT_EQ(w.windowTitle(), "Velmora program adatbázis karbantartás V4.0.1.136");
    EXPECT_EQ(w.Label1->text(), "Adatbázis elérési útvonala");
    EXPECT_TRUE(w.Edit1->font().bold());
    EXPECT_EQ(w.Button7->text(), "Választ");
    EXPECT_EQ(w.Button1->text(), "Karbantartás");
    EXPECT_EQ(w.Button3->text(), "Verzióváltás");
    EXPECT_EQ(w.Button2->text(), "Bezárás");
    // No button may be default or auto-default, so Return in the path edit does not start a
    // command.
    for (QPushButton* b : {w.Button7, w.Button1, w.Button3, w.Button2})
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();
    EXPECT_TRUE(w.Label4->text().endsWith("(Parancsikonra jobb egér kattintás, majd a gyorsmenüből "
                                          "\"Futtatás rendszergazdaként\")"));
    EXPECT_TRUE(w.Memo1->isReadOnly());
    EXPECT_EQ(w.Memo1->focusPolicy(), Qt::NoFocus);
    const QString memo = w.Memo1->toPlainText();
    EXPECT_TRUE(memo.startsWith("Lépések, ha új verziót kíván telepíteni:\n1. "));
    EXPECT_TRUE(memo.contains("\n\nLépések, ha adatbázisa sérült, vagy csak lassabban fut a program:\n1. "));
    EXPECT_EQ(w.ProgressBar1->minimum(), 1);
    EXPECT_EQ(w.Label2->text(), QString());
    EXPECT_FALSE(QFileInfo::exists(iniFajl)); // never written, not even made
}

// "Választ" offers the configured databases; both commands run from the window; the
// configuration file stays as it was.
TEST(Tfrm_Upd_Main, ChooseThenUpgradeAndRebuild) {
    TempFolder dir;
    const QString regi = dir.sub("regi");
    QDir().mkpath(regi);
    regiAdatbazis(regi);
    const QString iniFajl = dir.sub("Velmora.ini");
    // ConStr1 points at a folder that does not exist, a blank line follows, and ConStr2 is
    // skipped. The picker must still list both entries in file order, so row 1 is "3. Régi". The
    // chosen path keeps its trailing slash.
    const QByteArray szoveg =
        ("[Adatbazis]\nConStr1=1. Teszt;/nincs/ilyen;\n\nConStr3=3. Régi;" + regi + "/;\n").toUtf8();
    ini(iniFajl, szoveg);
    testing_support::ScriptedDialogs dialogs;
    Tfrm_Upd_Main w(iniFajl, dir.path());
    w.show();

    QStringList latott;
    // The handler is registered before the click because the click blocks inside the picker's
    // modal loop until the handler answers it.
    testing_support::onNextModal([&](QWidget* m) {
        auto* lista = m->findChild<QListWidget*>("ListBox1");
        for (int i = 0; lista && i < lista->count(); ++i)
            latott << lista->item(i)->text();
        lista->setCurrentRow(1);
        m->findChild<QPushButton*>("Button1")->click();
    });
    w.Button7->click();
    EXPECT_EQ(latott, QStringList({"1. Teszt", "3. Régi"}));
    EXPECT_EQ(w.Edit1->text(), regi + "/");

    // Button3 runs the layout upgrade. No message, an empty status label and a reset bar are
    // expected, and afterwards doksi has the full layout again.
    w.Button3->click();
    EXPECT_EQ(dialogs.shown.size(), 0u) << nevLista(dialogs.texts()).toStdString();
    EXPECT_EQ(w.Label2->text(), QString());
    EXPECT_LT(w.ProgressBar1->value(), w.ProgressBar1->minimum());
    {
        data::Database db;
        db.open(regi);
        EXPECT_TRUE(db.hasOurLayout(*data::findTable("doksi")));
    }

    // Busy folder: the message box, nothing else. The command runs on its own thread; while it
    // shows its message the window's controls are off and the window cannot be closed.
    struct Allapot : testing_support::ScriptedDialogs {
        // The window under test, so message() can read its controls at the moment the box appears.
        Tfrm_Upd_Main* w = nullptr;
        QList<bool> bekapcsolva;
        bool message(ui::UzenetFajta kind, const QString& title, const QString& text) override {
            // Samples, in order, whether Button1 and Edit1 are enabled and whether close()
            // succeeds; all three must be false while the command is running.
            bekapcsolva << w->Button1->isEnabled() << w->Edit1->isEnabled() << w->close();
            return ScriptedDialogs::message(kind, title, text);
        }
    } figyelo;
    figyelo.w = &w;
    // A second open connection to the same database is what makes the command report the file as
    // in use.
    data::Database masik;
    masik.open(regi);
    w.Button1->click();
    EXPECT_EQ(figyelo.bekapcsolva, QList<bool>({false, false, false}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Button1->isEnabled());
    // The path is the folder as typed (with its slash) followed by velmora.db, so regi +
    // "/velmora.db".
    EXPECT_EQ(figyelo.texts(ui::UzenetFajta::Hiba),
              QStringList{"A következő file nem törölhető, valószínüleg használatban van:\r\n" + regi +
                          "/velmora.db"});
    QFile f(iniFajl);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Byte-for-byte comparison with what was written proves neither the choice nor the commands
    // rewrote the configuration.
    EXPECT_EQ(f.readAll(), szoveg);
}
