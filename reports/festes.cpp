/*
 * Paints laid-out pages, whose items are placed in millimetres from the paper's corner, onto a
 * painter, an in-memory image or a paged device. OldalFest scales each item by device pixels per
 * millimetre and draws it. OldalKep and Kiir derive that scale from a resolution and call
 * OldalFest. PdfIr first opens the target file so that a write error is thrown before any layout
 * work. It then sends every page through Kiir into a PDF writer and removes the file when the
 * progress callback stops the output.
 */
#include "festes.h"

#include <QFile>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <stdexcept>

namespace reports {

void OldalFest(QPainter& p, const Oldal& o, double pxMm) {
    p.save();
    for (const Elem& e : o.elemek) {
        // Millimetres become device pixels by one factor. At 600 dpi, pxMm is about 23.62, so the
        // 10 mm margin lands near pixel 236.
        const QRectF r(e.hely.left() * pxMm, e.hely.top() * pxMm, e.hely.width() * pxMm,
                       e.hely.height() * pxMm);
        if (e.fajta == Elem::Fajta::Szoveg) {
            if (e.szoveg.isEmpty()) continue;
            p.setFont(e.betu);
            p.setPen(e.szin);
            // Layout has already cut the text to one line that fits the width. The painter only
            // aligns it and never wraps it.
            p.drawText(r, int(e.igazit | Qt::AlignTop | Qt::TextSingleLine), e.szoveg);
        } else {
            // A line never vanishes at a low resolution.
            QRectF v = r;
            if (v.height() < 1.0) v.setHeight(1.0);
            p.fillRect(v, e.szin);
        }
    }
    // Restoring the painter keeps the font and pen set here from leaking into the caller's
    // painter.
    p.restore();
}

QImage OldalKep(const Oldal& o, double dpi) {
    const double pxMm = dpi / 25.4;
    // At 96 dpi, A4 gives 210 × 3.78 ≈ 793.7 → 794 px wide and 297 × 3.78 ≈ 1122.5 → 1123 px high.
    QImage kep(int(std::lround(kLapSzeles * pxMm)), int(std::lround(kLapMagas * pxMm)), QImage::Format_RGB32);
    // Qt stores resolution as dots per metre, so 96 dpi becomes 96 / 0.0254 ≈ 3779.5 → 3780.
    const int dpm = int(std::lround(dpi / 0.0254));
    kep.setDotsPerMeterX(dpm);
    kep.setDotsPerMeterY(dpm);
    kep.fill(Qt::white);
    QPainter p(&kep);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    OldalFest(p, o, pxMm);
    return kep;
}

bool Kiir(Tordelo& t, QPagedPaintDevice& eszkoz, const Haladas& halad) {
    const int osszes = t.oldalSzam();
    QPainter p;
    if (!p.begin(&eszkoz)) throw std::runtime_error("A nyomtatás nem indítható el.");
    // The device's logical resolution sets the scale. Item positions only land right if the page
    // origin is the paper's corner.
    const double pxMm = eszkoz.logicalDpiX() / 25.4;
    for (int i = 0; i < osszes; ++i) {
        // The callback is asked before each page, with the number of pages already done. A false
        // answer ends the painter and leaves the remaining pages unpainted.
        if (halad && !halad(i, osszes)) {
            p.end();
            return false;
        }
        // The device already starts on a first page, so a new page is only opened between pages.
        if (i > 0) eszkoz.newPage();
        OldalFest(p, t.oldal(i), pxMm);
    }
    p.end();
    // The callback's answer to this final report is ignored.
    if (halad) halad(osszes, osszes);
    return true;
}

bool PdfIr(const Jelentes& j, const QString& fajl, const Haladas& halad) {
    bool kesz = false;
    {
        // Opening the file for writing, then closing it, checks that it is writable before the
        // writer takes over.
        QFile f(fajl);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error(
                QStringLiteral("A fájl nem írható: %1\n%2").arg(fajl, f.errorString()).toStdString());
        f.close();
        QPdfWriter w(fajl);
        w.setTitle(j.cim);
        w.setCreator(QStringLiteral("Velmora"));
        w.setResolution(600);
        // Zero margins put the writer's origin at the paper's corner, which is what item
        // coordinates assume.
        w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        Tordelo t(j);
        kesz = Kiir(t, w, halad);
    }
    // The writer lives only inside the block above, so it is gone before a stopped file is
    // removed.
    if (!kesz) QFile::remove(fajl);
    return kesz;
}

} // namespace reports
