/*
 * The maintenance tool's main window: a folder box, a picker for the configured databases, the two
 * command buttons, instructions, a status line and a progress bar. A command runs on a worker
 * thread through hatterben while the window's thread runs a local event loop. SzalKijelzo forwards
 * each report to AblakKijelzo on the window's thread, queued for status, progress and log and
 * blocking for error boxes. The fut_ flag and the disabled controls keep out a second command and
 * closing until the worker has finished, and Escape is always ignored.
 */
#include "tfrm_upd_main.h"

#include "karbantartas.h"
#include "ui/parancs.h"
#include "ui/szoveg.h"
#include "ui/tfrm_adatbazisnyitbde.h"
#include "ui/uzenet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <thread>

namespace {

const char* kUtasitasok =
    "Lépések, ha új verziót kíván telepíteni:\n"
    "1. Győződjön meg róla, hogy a Velmora program egyetlen számítógépen sem fut.\n"
    "2. Nyomja meg a verzióváltás gombot a frissítéshez.\n"
    "3. Nyomja meg a karbantartás gombot az adatbázis hibajavításához, optimalizálásához.\n"
    "\n"
    "Lépések, ha adatbázisa sérült, vagy csak lassabban fut a program:\n"
    "1. Győződjön meg róla, hogy a Velmora program egyetlen számítógépen sem fut.\n"
    "2. Nyomja meg a karbantartás gombot az adatbázis hibajavításához, optimalizálásához.";

// Hands what a command running on another thread shows to the window's thread, in order; a
// message waits there for its answer, so the command goes on only after it was closed.
class SzalKijelzo : public karbantartas::Kijelzo {
public:
    // cel_ and ablak_ must outlive every forwarded call; hatterben keeps both alive until after
    // the thread is joined.
    SzalKijelzo(QObject* ablak, karbantartas::Kijelzo& cel) : ablak_(ablak), cel_(cel) {}
    void allapot(const QString& s) override {
        kuld([this, s] { cel_.allapot(s); });
    }
    void folyamatMax(int max) override {
        kuld([this, max] { cel_.folyamatMax(max); });
    }
    void lepes() override {
        kuld([this] { cel_.lepes(); });
    }
    void folyamatNullaz() override {
        kuld([this] { cel_.folyamatNullaz(); });
    }
    void hiba(const QString& s) override {
        // Blocking makes the command wait until the box is closed; it relies on the window's
        // thread running an event loop meanwhile, which hatterben's local loop provides.
        QMetaObject::invokeMethod(
            ablak_, [this, s] { cel_.hiba(s); }, Qt::BlockingQueuedConnection);
    }
    void altalanosHiba(const QString& s) override {
        QMetaObject::invokeMethod(
            ablak_, [this, s] { cel_.altalanosHiba(s); }, Qt::BlockingQueuedConnection);
    }
    void naplo(const QString& s) override {
        kuld([this, s] { cel_.naplo(s); });
    }

private:
    template <typename F> void kuld(F f) {
        // Queued calls run on ablak_'s thread in the order they were sent.
        QMetaObject::invokeMethod(ablak_, std::move(f), Qt::QueuedConnection);
    }
    QObject* ablak_;
    karbantartas::Kijelzo& cel_;
};

// A busy cursor while a command runs, the ordinary one over its messages.
struct Varakozas {
    // The wait cursor covers the whole command; Szunet pushes an arrow on top of it for a message
    // box and pops it afterwards.
    Varakozas() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Varakozas() { QApplication::restoreOverrideCursor(); }
};
struct Szunet {
    Szunet() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~Szunet() { QApplication::restoreOverrideCursor(); }
};

// The status line and progress bar of the window; failures in the program's message boxes.
class AblakKijelzo : public karbantartas::Kijelzo {
public:
    explicit AblakKijelzo(Tfrm_Upd_Main* w) : w_(w) {}
    void allapot(const QString& szoveg) override { w_->Label2->setText(szoveg); }
    void folyamatMax(int max) override {
        w_->ProgressBar1->setMaximum(max);
        // The bar restarts at its minimum of 1, not at 0.
        w_->ProgressBar1->setValue(w_->ProgressBar1->minimum());
    }
    void lepes() override {
        // The step is clamped, so extra steps stop at the maximum: with a maximum of 13, a value
        // of 13 stays 13.
        w_->ProgressBar1->setValue(std::min(w_->ProgressBar1->value() + 1, w_->ProgressBar1->maximum()));
    }
    void folyamatNullaz() override {
        // 0 lies below the bar's minimum of 1: the bar shows empty.
        w_->ProgressBar1->reset();
    }
    void hiba(const QString& szoveg) override {
        Szunet s;
        ui::HibaUzenet(szoveg, w_);
    }
    void altalanosHiba(const QString& szoveg) override {
        Szunet s;
        ui::AltalanosHiba(szoveg, w_);
    }
    // Log lines are not shown in the window.
    void naplo(const QString&) override {}

private:
    Tfrm_Upd_Main* w_;
};

QPushButton* gomb(QWidget* parent, const char* nev, const QString& felirat) {
    auto* b = new QPushButton(felirat, parent);
    b->setObjectName(QString::fromLatin1(nev));
    b->setAutoDefault(false); // no button is the default one
    b->setDefault(false);
    return b;
}

} // namespace

Tfrm_Upd_Main::Tfrm_Upd_Main(const QString& iniFajl, const QString& adatMappa, QWidget* parent)
    : QDialog(parent), iniFajl_(iniFajl) {
    setObjectName(QStringLiteral("frm_Upd_Main"));
    // A fixed-size window: it can be minimised and closed, not maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Velmora program adatbázis karbantartás V") + QString::fromLatin1(kVerzio));

    Label1 = new QLabel(QStringLiteral("Adatbázis elérési útvonala"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    QFont bold = Edit1->font();
    bold.setBold(true);
    Edit1->setFont(bold);
    Label1->setBuddy(Edit1);
    Button7 = gomb(this, "Button7", QStringLiteral("Választ"));
    Button1 = gomb(this, "Button1", QStringLiteral("Karbantartás"));
    Button3 = gomb(this, "Button3", QStringLiteral("Verzióváltás"));
    Button2 = gomb(this, "Button2", QStringLiteral("Bezárás"));

    Label4 = new QLabel(
        QStringLiteral(
            "Amennyiben Ön Windows Vista, vagy Windows7 operációs rendszert használ, akkor a karbantartó "
            "programot rendszergazda jogokkal futtassa!\n(Parancsikonra jobb egér kattintás, majd a "
            "gyorsmenüből \"Futtatás rendszergazdaként\")"),
        this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setWordWrap(true);
    QFont noticeFont = Label4->font();
    noticeFont.setBold(true);
    Label4->setFont(noticeFont);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus); // skipped by Tab
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setPlainText(QString::fromUtf8(kUtasitasok));

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFrameShape(QFrame::StyledPanel);
    Label2->setFrameShadow(QFrame::Sunken);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A minimum of 1 lets reset() put the value below the range, so the bar shows empty.
    ProgressBar1->setMinimum(1);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->reset();

    auto* utvonal = new QHBoxLayout;
    utvonal->addWidget(Edit1, 1);
    utvonal->addWidget(Button7);
    auto* gombok = new QHBoxLayout;
    gombok->addWidget(Button1);
    gombok->addWidget(Button3);
    gombok->addStretch();
    gombok->addWidget(Button2);
    auto* also = new QHBoxLayout;
    also->addWidget(Label2, 1);
    also->addWidget(ProgressBar1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(utvonal);
    layout->addLayout(gombok);
    layout->addSpacing(6);
    layout->addWidget(Label4);
    layout->addWidget(Memo1, 1);
    layout->addLayout(also);

    connect(Button7, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { Button7Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { Button1Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { ui::Parancs(this, [this] { Button3Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);

    // The folder box starts at KezdoMappa's choice, and the commands act on whatever text it
    // holds.
    Edit1->setText(karbantartas::KezdoMappa(iniFajl, adatMappa));

    // The instructions whole, without wrapping or scrolling.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Width is the widest line plus frame and margin on both sides and 4 pixels; height is one
    // line spacing per line plus the same border. The instructions have eight lines, so the height
    // is eight line spacings plus the border.
    const QFontMetrics fm(Memo1->font());
    const QStringList sorok = Memo1->toPlainText().split(QLatin1Char('\n'));
    int szeles = 0;
    for (const QString& sor : sorok)
        szeles = std::max(szeles, fm.horizontalAdvance(sor));
    const int keret = 2 * (Memo1->frameWidth() + int(Memo1->document()->documentMargin())) + 4;
    Memo1->setMinimumWidth(szeles + keret);
    Memo1->setFixedHeight(fm.lineSpacing() * int(sorok.size()) + keret);
    // Fixed to the size hint only after the text box's minimum width is set, so the window fits
    // the instructions.
    setFixedSize(sizeHint());
    if (auto* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tfrm_Upd_Main::Button7Click() {
    const QStringList bejegyzesek = karbantartas::AdatbazisLista(iniFajl_);
    QStringList nevek;
    for (const QString& e : bejegyzesek)
        nevek << ui::SzovegMezo(QStringLiteral(";"), e, 1);
    const int i = AdatbazisValasztas(nevek.join(QLatin1Char('\n')), bejegyzesek,
                                     QStringLiteral("Karbantartandó adatbázis választása"));
    // A negative or out-of-range answer means no choice, and the folder box keeps its text.
    if (i >= 0 && i < bejegyzesek.size())
        Edit1->setText(ui::SzovegMezo(QStringLiteral(";"), bejegyzesek[i], 2));
}

void Tfrm_Upd_Main::Button1Click() {
    const QString mappa = Edit1->text();
    // The folder is read on the window's thread before the worker starts, and the copy is what the
    // worker uses.
    hatterben([mappa](karbantartas::Kijelzo& k) { karbantartas::Karbantartas(mappa, k); });
}

void Tfrm_Upd_Main::Button3Click() {
    const QString mappa = Edit1->text();
    hatterben([mappa](karbantartas::Kijelzo& k) {
        // Karbantartas runs after Verziovaltas whatever the upgrade's result.
        karbantartas::Verziovaltas(mappa, k);
        karbantartas::Karbantartas(mappa, k);
    });
}

void Tfrm_Upd_Main::hatterben(const std::function<void(karbantartas::Kijelzo&)>& parancs) {
    // A command already running makes a second request do nothing.
    if (fut_) return;
    AblakKijelzo ablak(this);
    SzalKijelzo k(this, ablak);
    Varakozas v;
    fut_ = true;
    const QList<QWidget*> kezelok = {Edit1, Button7, Button1, Button3, Button2};
    for (QWidget* c : kezelok)
        c->setEnabled(false);
    // The local loop keeps the window's thread processing events, so forwarded reports are drawn
    // and blocking calls return; without it the worker would wait forever on its first error box.
    QEventLoop varo;
    std::thread szal([&] {
        try {
            parancs(k);
        } catch (const std::exception& e) {
            // A std::exception escaping the command is shown as a general error before the loop is
            // told to quit.
            k.altalanosHiba(QString::fromUtf8(e.what()));
        }
        // Queued after everything the command sent, so all of it is shown first.
        QMetaObject::invokeMethod(&varo, &QEventLoop::quit, Qt::QueuedConnection);
    });
    varo.exec();
    // The thread has already sent its quit, so join returns once it has finished.
    szal.join();
    for (QWidget* c : kezelok)
        c->setEnabled(true);
    fut_ = false;
}

void Tfrm_Upd_Main::keyPressEvent(QKeyEvent* e) {
    // Escape is swallowed so that QDialog does not close the window through it.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tfrm_Upd_Main::closeEvent(QCloseEvent* e) {
    if (fut_) {
        e->ignore(); // the database is in the middle of its rebuild
        return;
    }
    QDialog::closeEvent(e);
}
