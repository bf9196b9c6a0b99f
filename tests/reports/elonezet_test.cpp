/*
 * Tests the print-preview window Tfrm_Nyomtatasikep and the direct Nyomtat path, using small
 * reports built over in-memory VektorForras rows. Each test builds a Jelentes whose detail band
 * prints one field per row, then drives the window through its actions and keys, or calls Nyomtat,
 * and checks the page label, the zoom text, the written PDF and the messages that ScriptedDialogs
 * records. The TempProgramFolders and ScriptedDialogs locals are declared before the window, so
 * they are set up before it and outlive it.
 */
#include "jelentesteszt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrinterInfo>
#include <QTest>

using namespace jelentesteszt;
using namespace testing_support;

namespace {

// Each row holds only an "id" field with the values D0, D1 and so on; an n of 0 gives an empty
// source.
std::shared_ptr<VektorForras> sorok(int n) {
    auto f = std::make_shared<VektorForras>();
    for (int i = 0; i < n; ++i)
        f->sorok_.push_back({{QStringLiteral("id"), QStringLiteral("D%1").arg(i)}});
    return f;
}

// The page frame comes from LapKeret with an empty Tulajdonos, and the detail band prints "id" at
// 9 pt in a 17.5 mm field; the page count follows from n alone.
Jelentes jelentes(int n) {
    Jelentes j;
    j.cim = QStringLiteral("Egyszerű lista");
    j.azonosito = QStringLiteral("qrLista");
    j.forras = sorok(n);
    LapKeret(j, Tulajdonos{});
    j.reszlet.magassag = 6.6;
    j.reszlet.mezo(0, 1, 17.5, QStringLiteral("id"), Betu(9));
    return j;
}

} // namespace

// Titled with the report, at 80 %, paging with its commands and keys; saves a PDF named after
// the title where the user chose.
TEST(Elonezet, LapozasNagyitasPdf) {
    TempProgramFolders folders;
    ScriptedDialogs dialogs;
    TempFolder dir;
    const Jelentes j = jelentes(100); // 3 pages
    Tfrm_Nyomtatasikep w(j);
    w.show();
    // The window must be active so the PageUp key click further down reaches it.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Egyszerű lista"));
    EXPECT_EQ(w.nagyitas(), 80);
    EXPECT_EQ(w.cbNagyitas->currentText(), QStringLiteral("80 %"));
    EXPECT_EQ(w.lOldal->text(), QStringLiteral("1 / 3"));
    // aktualis() is zero-based, so after one step forward it is 1 while the label would read "2 /
    // 3".
    EXPECT_FALSE(w.aElozo->isEnabled());
    w.aKovetkezo->trigger();
    EXPECT_EQ(w.aktualis(), 1);
    w.aUtolso->trigger();
    EXPECT_EQ(w.lOldal->text(), QStringLiteral("3 / 3"));
    EXPECT_FALSE(w.aKovetkezo->isEnabled());
    // On the last page the next-page action is disabled, and triggering it leaves the page at
    // index 2.
    w.aKovetkezo->trigger();
    EXPECT_EQ(w.aktualis(), 2);
    QTest::keyClick(&w, Qt::Key_PageUp);
    EXPECT_EQ(w.aktualis(), 1);
    w.nagyitasBeallit(150);
    EXPECT_EQ(w.cbNagyitas->currentText(), QStringLiteral("150 %"));

    // The path has no extension; the test expects the window to append ".pdf".
    const QString fajl = dir.sub(QStringLiteral("lista"));
    // The scripted save dialog consumes this one answer, so the second trigger finds the queue
    // empty.
    dialogs.files.push_back(fajl);
    w.aPdf->trigger();
    ASSERT_TRUE(QFile::exists(fajl + QStringLiteral(".pdf")));
    QFile f(fajl + QStringLiteral(".pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // Each pattern matches a page object followed by newline, carriage return or space, so "/Type
    // /Pages" is not counted.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 3);
    // A cancelled save dialog writes nothing.
    w.aPdf->trigger();
    EXPECT_TRUE(dialogs.files.empty());
}

// A report that grows learns its page count between events; the count shows "+" until then.
TEST(Elonezet, NovekvoJelentesOldalszama) {
    TempProgramFolders folders;
    // 400 rows of about 560 characters in a wrapping field push the report past 20 pages.
    auto f = std::make_shared<VektorForras>();
    for (int i = 0; i < 400; ++i)
        f->sorok_.push_back({{QStringLiteral("szoveg"), QStringLiteral("egy két három ").repeated(40)}});
    Jelentes j;
    j.cim = QStringLiteral("Megjegyzések");
    j.azonosito = QStringLiteral("qrMegjegyzes");
    j.forras = f;
    LapKeret(j, Tulajdonos{}, {}, LablecRend::Megjegyzes);
    j.reszlet.magassag = 6;
    j.reszlet.mezo(0, 1, kSavSzeles, QStringLiteral("szoveg"), Betu(9)).tordel = true;
    // Tordelo lays out every page up front, giving the count the preview must reach later.
    Tordelo t(j);
    const int vart = t.oldalSzam();
    ASSERT_GT(vart, 20);
    Tfrm_Nyomtatasikep w(j);
    w.show();
    // Checked right after show, before any events run, while the count is still unknown.
    EXPECT_TRUE(w.lOldal->text().endsWith(QLatin1Char('+')));
    // QTRY_COMPARE keeps processing events until the label settles or the timeout expires.
    QTRY_COMPARE(w.lOldal->text(), QStringLiteral("1 / %1").arg(vart));
    w.aUtolso->trigger();
    EXPECT_EQ(w.aktualis(), vart - 1);
}

// Printing straight away with no printer set up says so instead of failing silently.
TEST(Elonezet, NyomtatasNyomtatoNelkul) {
    // Runs only when Qt reports no default printer.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is set up here";
    ScriptedDialogs dialogs;
    Nyomtat(nullptr, jelentes(5));
    EXPECT_EQ(dialogs.texts(ui::UzenetFajta::Hiba),
              QStringList{QStringLiteral("Nincs alapértelmezett nyomtató beállítva.")});
}
