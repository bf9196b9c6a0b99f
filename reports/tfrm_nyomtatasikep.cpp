/*
 * Implements the report preview window and the two output entry points. The dialog keeps a Tordelo
 * built from the report and redraws the current page through Lapnezet in frissit after every page
 * or zoom change. A zero-interval timer keeps counting pages until the total is known. Printing
 * and PDF export both run page by page behind haladassal's progress window; printing uses a
 * Tordelo of its own. When a KimenetHook is set, Elonezet and Nyomtat hand the report to it
 * instead.
 */
#include "tfrm_nyomtatasikep.h"

#include "festes.h"
#include "ui/ablak.h"
#include "ui/parancs.h"
#include "ui/uzenet.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace reports {

namespace {

// Set by setKimenetHook. While it is null, the real preview and printer are used.
KimenetHook* g_hook = nullptr;

// Zoom steps in per cent for the combo box and the +/- keys. The constructor finds the starting 80
// here with indexOf.
const QList<int> kNagyitasok = {25, 50, 80, 100, 125, 150, 200, 300};

QPageLayout a4() {
    // Zero margins, used together with setFullPage, so positions on the page are measured from the
    // paper's corner.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Runs a page-by-page output behind a progress window with a stop button.
bool haladassal(QWidget* parent, const QString& felirat, const std::function<bool(const Haladas&)>& munka) {
    // The range is only 0..1 until the work reports its total through the callback.
    QProgressDialog d(felirat, QStringLiteral("Leállít"), 0, 1, parent);
    d.setWindowTitle(QStringLiteral("Velmora"));
    d.setWindowModality(Qt::WindowModal);
    // The window appears only after 300 ms, so short outputs show none.
    d.setMinimumDuration(300);
    // Without auto close and auto reset, reaching the current maximum during the run neither hides
    // nor resets the bar.
    d.setAutoClose(false);
    d.setAutoReset(false);
    // The callback receives pages done and the total and moves the bar. The maximum is at least 1,
    // so a total of 0 never gives a 0..0 busy bar. It returns false once Leállít has been pressed.
    return munka([&d](int kesz, int osszes) {
        d.setMaximum(std::max(1, osszes));
        d.setValue(kesz);
        return !d.wasCanceled();
    });
}

} // namespace

// The current page as the paper would show it, drawn through a picture at the zoom's resolution
// so that fonts scale with everything else.
class Lapnezet : public QWidget {
public:
    using QWidget::QWidget;
    void beallit(const Oldal& o, int nagyitas) {
        // For example, a logical DPI of 96 at 80 % draws the page at 76.8 DPI.
        const double dpi = logicalDpiX() * nagyitas / 100.0;
        kep_ = OldalKep(o, dpi);
        // Ratio 1 makes the image paint pixel for pixel at the size given to setFixedSize.
        kep_.setDevicePixelRatio(1.0);
        setFixedSize(kep_.size());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, kep_);
        p.setPen(Qt::darkGray);
        // One dark-grey pixel frame just inside the widget's edge.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QImage kep_;
};

Tfrm_Nyomtatasikep::Tfrm_Nyomtatasikep(const Jelentes& j, QWidget* parent)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      j_(j), tordelo_(std::make_unique<Tordelo>(j)) {
    setObjectName(QStringLiteral("frm_Nyomtatasikep"));
    setWindowTitle(j.cim);
    setSizeGripEnabled(true);

    // lep(n) returns a command that goes to page n.
    auto lep = [this](int merre) { return [this, merre] { oldalra(merre); }; };
    aElso = ui::UjParancs(this, QStringLiteral("aElso"), QStringLiteral("Első"), QStringLiteral("Első oldal"),
                          QKeySequence(Qt::CTRL | Qt::Key_Home), QStringLiteral("go-first"), lep(0));
    aElozo = ui::UjParancs(this, QStringLiteral("aElozo"), QStringLiteral("Előző"),
                           QStringLiteral("Előző oldal"), QKeySequence(Qt::Key_PageUp),
                           QStringLiteral("go-previous"), [this] { oldalra(oldal_ - 1); });
    aKovetkezo = ui::UjParancs(this, QStringLiteral("aKovetkezo"), QStringLiteral("Következő"),
                               QStringLiteral("Következő oldal"), QKeySequence(Qt::Key_PageDown),
                               QStringLiteral("go-next"), [this] { oldalra(oldal_ + 1); });
    aUtolso = ui::UjParancs(this, QStringLiteral("aUtolso"), QStringLiteral("Utolsó"),
                            QStringLiteral("Utolsó oldal"), QKeySequence(Qt::CTRL | Qt::Key_End),
                            QStringLiteral("go-last"), [this] { oldalra(tordelo_->oldalSzam() - 1); });
    aNyomtat = ui::UjParancs(this, QStringLiteral("aNyomtat"), QStringLiteral("Nyomtat"),
                             QStringLiteral("Nyomtat"), QKeySequence(Qt::CTRL | Qt::Key_P),
                             QStringLiteral("document-print"), [this] { nyomtat(); });
    aPdf = ui::UjParancs(this, QStringLiteral("aPdf"), QStringLiteral("PDF"),
                         QStringLiteral("Mentés PDF-fájlba"), QKeySequence(Qt::CTRL | Qt::Key_S),
                         QStringLiteral("document-save-as"), [this] { pdfMent(); });
    aBezar = ui::UjParancs(this, QStringLiteral("aBezar"), QStringLiteral("Bezár"), QStringLiteral("Bezár"),
                           QKeySequence(), QStringLiteral("window-close"), [this] { reject(); });

    cbNagyitas = new QComboBox(this);
    cbNagyitas->setObjectName(QStringLiteral("cbNagyitas"));
    cbNagyitas->setToolTip(QStringLiteral("Nagyítás"));
    // Click focus keeps the zoom box out of the Tab order.
    cbNagyitas->setFocusPolicy(Qt::ClickFocus);
    for (int n : kNagyitasok)
        cbNagyitas->addItem(QString::number(n) + QStringLiteral(" %"), n);
    lOldal = new QLabel(this);
    lOldal->setObjectName(QStringLiteral("lOldal"));
    lOldal->setContentsMargins(8, 0, 8, 0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setMovable(false);
    ToolBar1->addActions({aElso, aElozo});
    ToolBar1->addWidget(lOldal);
    ToolBar1->addActions({aKovetkezo, aUtolso});
    ToolBar1->addSeparator();
    ToolBar1->addWidget(cbNagyitas);
    ToolBar1->addSeparator();
    ToolBar1->addActions({aNyomtat, aPdf});
    ToolBar1->addSeparator();
    ToolBar1->addAction(aBezar);
    ui::EszkoztarTeljes(ToolBar1);

    // Created without a parent; setWidget below gives it to the scroll area.
    lap_ = new Lapnezet;
    gorgeto_ = new QScrollArea(this);
    gorgeto_->setObjectName(QStringLiteral("ScrollBox1"));
    gorgeto_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    gorgeto_->setBackgroundRole(QPalette::Dark);
    gorgeto_->setWidget(lap_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(gorgeto_, 1);

    // Growing reports learn their page count a few pages at a time, between the user's events.
    szamolo_ = new QTimer(this);
    szamolo_->setInterval(0);
    connect(szamolo_, &QTimer::timeout, this, [this] { szamolTovabb(); });
    // The timer starts only if Tordelo does not yet know its page count.
    if (!tordelo_->oldalSzamKesz()) szamolo_->start();

    // The starting index is set before the signal is connected, so it does not call
    // nagyitasBeallit. The first page is drawn by frissit below.
    cbNagyitas->setCurrentIndex(int(kNagyitasok.indexOf(nagyitas_)));
    connect(cbNagyitas, &QComboBox::currentIndexChanged, this,
            [this](int i) { nagyitasBeallit(cbNagyitas->itemData(i).toInt()); });

    // A whole page at 80 % where the screen allows; never larger than the work area.
    const QRect munka = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // For example, a 1920 x 1040 work area gives min(900, 1728) = 900 by min(1000, 936) = 936.
    resize(std::min(900, munka.width() * 9 / 10), std::min(1000, munka.height() * 9 / 10));
    frissit();
    ui::AblakKonvencio(this, gorgeto_, ui::Meretezes::Atmeretezheto);
}

Tfrm_Nyomtatasikep::~Tfrm_Nyomtatasikep() = default;

void Tfrm_Nyomtatasikep::szamolTovabb() {
    // Counts 16 more pages per timer tick. The label keeps its "+" until the count is done.
    tordelo_->tovabbSzamol(16);
    if (tordelo_->oldalSzamKesz()) szamolo_->stop();
    lOldal->setText(oldalFelirat());
}

QString Tfrm_Nyomtatasikep::oldalFelirat() const {
    // For example, "3 / 16+" while pages are still being counted and "3 / 20" once they are done.
    const QString osszes = tordelo_->oldalSzamKesz()
                               ? QString::number(tordelo_->ismertOldalak())
                               : QString::number(tordelo_->ismertOldalak()) + QLatin1Char('+');
    return QStringLiteral("%1 / %2").arg(oldal_ + 1).arg(osszes);
}

void Tfrm_Nyomtatasikep::oldalra(int index) {
    // Beyond the known pages the layout walks on as far as asked.
    const int utolso =
        (tordelo_->oldalSzamKesz() ? tordelo_->oldalSzam() : tordelo_->ismertOldalak() + 1) - 1;
    // max(0, ...) keeps index 0 valid when no page is known.
    oldal_ = std::clamp(index, 0, std::max(0, utolso));
    frissit();
}

void Tfrm_Nyomtatasikep::nagyitasBeallit(int szazalek) {
    // Values outside the list are kept in the 10..400 range and leave the combo box where it is.
    nagyitas_ = std::clamp(szazalek, 10, 400);
    const int i = int(kNagyitasok.indexOf(nagyitas_));
    // The combo box is moved only when it shows another step. Its change signal then calls back
    // here with the same value, and that call stops at this check.
    if (i >= 0 && cbNagyitas->currentIndex() != i) cbNagyitas->setCurrentIndex(i);
    frissit();
}

void Tfrm_Nyomtatasikep::frissit() {
    const Oldal o = tordelo_->oldal(oldal_);
    // Takes back the number of the page Tordelo returned, so a request past the end lands on a
    // real page.
    oldal_ = o.szam - 1;
    lap_->beallit(o, nagyitas_);
    lOldal->setText(oldalFelirat());
    // The end can only be known once counting is done. Until then, next and last stay enabled.
    const bool vege = tordelo_->oldalSzamKesz() && oldal_ >= tordelo_->oldalSzam() - 1;
    aElso->setEnabled(oldal_ > 0);
    aElozo->setEnabled(oldal_ > 0);
    aKovetkezo->setEnabled(!vege);
    aUtolso->setEnabled(!vege);
}

void Tfrm_Nyomtatasikep::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus) {
        // Steps from the combo box's current index, held at both ends. For example, Plus at 300 %
        // stays at 300.
        const int i = std::clamp(cbNagyitas->currentIndex() + (e->key() == Qt::Key_Plus ? 1 : -1), 0,
                                 int(kNagyitasok.size()) - 1);
        nagyitasBeallit(kNagyitasok.at(i));
        return;
    }
    // Every other key, Esc among them, goes on to QDialog.
    QDialog::keyPressEvent(e);
}

void Tfrm_Nyomtatasikep::nyomtat() {
    QPrinter pr(QPrinter::HighResolution);
    pr.setFullPage(true);
    pr.setPageLayout(a4());
    pr.setDocName(j_.cim);
    QPrintDialog d(&pr, this);
    d.setWindowTitle(QStringLiteral("Nyomtatás"));
    // The page range offered in the dialog runs from 1 to the page count.
    d.setMinMax(1, tordelo_->oldalSzam());
    if (d.exec() != QDialog::Accepted) return;
    // A separate Tordelo for printing, so the preview's own layout state is not touched.
    Tordelo t(j_);
    // When the work returns false, the printer job is aborted.
    if (!haladassal(this, QStringLiteral("Nyomtatás..."), [&](const Haladas& h) { return Kiir(t, pr, h); }))
        pr.abort();
}

void Tfrm_Nyomtatasikep::pdfMent() {
    QString fajl = ui::FajlMentesDialog(this, QStringLiteral("Mentés PDF-fájlba"),
                                        j_.cim + QStringLiteral(".pdf"), QStringLiteral("PDF-fájl (*.pdf)"));
    if (fajl.isEmpty()) return;
    // The extension is added unless it is already there in any letter case.
    if (!fajl.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) fajl += QStringLiteral(".pdf");
    haladassal(this, QStringLiteral("PDF-fájl készítése..."),
               [&](const Haladas& h) { return PdfIr(j_, fajl, h); });
}

void setKimenetHook(KimenetHook* hook) {
    g_hook = hook;
}

void Elonezet(QWidget* parent, const Jelentes& j) {
    // When a hook is set, it receives the report in place of the preview.
    if (g_hook) return g_hook->elonezet(parent, j);
    Tfrm_Nyomtatasikep w(j, parent);
    w.exec();
}

void Nyomtat(QWidget* parent, const Jelentes& j) {
    if (g_hook) return g_hook->nyomtat(parent, j);
    const QPrinterInfo alap = QPrinterInfo::defaultPrinter();
    // Without a default printer there is no dialog to fall back on, so the error is shown and
    // nothing prints.
    if (alap.isNull()) {
        ui::HibaUzenet(QStringLiteral("Nincs alapértelmezett nyomtató beállítva."), parent);
        return;
    }
    QPrinter pr(alap, QPrinter::HighResolution);
    pr.setFullPage(true);
    pr.setPageLayout(a4());
    pr.setDocName(j.cim);
    pr.setCopyCount(1);
    // One copy of every page, with no dialog to change either.
    pr.setPrintRange(QPrinter::AllPages);
    Tordelo t(j);
    if (!haladassal(parent, QStringLiteral("Nyomtatás..."), [&](const Haladas& h) { return Kiir(t, pr, h); }))
        pr.abort();
}

} // namespace reports
