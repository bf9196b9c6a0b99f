/*
 * Read-only notes window: Szoveg returns the fixed text, which a plain text editor filling the
 * whole dialog shows unwrapped in a 10-point fixed-pitch system font. The starting size is
 * computed from that font. ui::HelyBetolt runs on the first show and ui::HelyMent from done, so
 * the second runs however the dialog closes; both run inside ui::Parancs.
 */
#include "tfrm_readme.h"

#include "ablak.h"
#include "parancs.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// The text is fixed in the program. Line wrapping is off, so any line wider than the 64 characters
// the constructor allows for needs the horizontal scroll bar.
QString Tfrm_Readme::Szoveg() {
    return QStringLiteral("Velmora program\n"
                          "------------------------------------------------------------\n"
                          "                    Fontos információk\n"
                          "------------------------------------------------------------\n"
                          "\n"
                          "A mellékelt adatbázis alapértelmezett belépése:\n"
                          "\n"
                          "    felhasználó: rendszergazda\n"
                          "    jelszó:      kelvoru\n"
                          "\n"
                          "A felhasználónévben és a jelszóban a kis- és nagybetű\n"
                          "különbözik: pontosan így, kisbetűvel írja be őket.\n"
                          "Első belépés után érdemes a jelszót megváltoztatni.\n"
                          "\n"
                          "1. Felhasználási feltételek\n"
                          "\n"
                          "   A programot a Quorvel készítette. A program a vásárlási\n"
                          "   szerződésben megadott számú számítógépen használható.\n"
                          "   Másolata csak biztonsági célra készíthető; továbbadni,\n"
                          "   bérbe adni vagy módosított formában terjeszteni tilos.\n"
                          "   A Quorvel nem felel a program használatából eredő\n"
                          "   közvetett károkért.\n"
                          "\n"
                          "2. Hardver- és szoftverigény\n"
                          "\n"
                          "   - 64 bites Linux asztali környezet (X11 vagy Wayland),\n"
                          "   - legalább 2 GB memória és 200 MB szabad lemezterület\n"
                          "     (az adatbázis és a mentések helye ezen felül),\n"
                          "   - legalább 1024 x 768 képpontos képernyő,\n"
                          "   - a nyomtatáshoz telepített nyomtató,\n"
                          "   - a súgóhoz webböngésző, a levélküldéshez levelezőprogram.\n"
                          "\n"
                          "3. Egy gép, több példány\n"
                          "\n"
                          "   A program egy számítógépre készült: hálózati használata\n"
                          "   alapértelmezés szerint nem támogatott.\n"
                          "   Egy gépen több példány is futhat, ha mindegyiket más\n"
                          "   mappába telepíti; így például két cég nyilvántartása\n"
                          "   teljesen külön tartható.\n"
                          "\n"
                          "4. Elérhetőség\n"
                          "\n"
                          "   Quorvel Szoftverfejlesztő Kft.\n"
                          "   Honlap: www.quorvel.hu\n"
                          "   E-mail: info@quorvel.hu\n"
                          "   Telefon: +36 1 555 0142\n");
}

Tfrm_Readme::Tfrm_Readme(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_Readme"));
    setWindowTitle(QStringLiteral("Fontos információk"));
    setSizeGripEnabled(true);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The vertical bar is always present, so the text area's width does not change when the bar
    // would otherwise appear or vanish.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-pitch font keeps the indented columns and the dashed rules of the text aligned.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(10);
    Memo1->setFont(f);
    Memo1->setPlainText(Szoveg());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);

    // Wide enough for the longest line without a horizontal scroll bar.
    const QFontMetrics fm(f);
    resize(fm.horizontalAdvance(QString(64, QLatin1Char('M'))) + 40, fm.lineSpacing() * 30);
}

void Tfrm_Readme::showEvent(QShowEvent* event) {
    // megjelent_ makes HelyBetolt run once per dialog object, after the constructor's resize.
    if (!megjelent_) {
        megjelent_ = true;
        ui::Parancs(this, [this] { ui::HelyBetolt(this); });
    }
    QDialog::showEvent(event);
}

// accept, reject and closing the window all end in done, so HelyMent runs on every close before
// the base class hides the dialog.
void Tfrm_Readme::done(int result) {
    ui::Parancs(this, [this] { ui::HelyMent(this); });
    QDialog::done(result);
}
