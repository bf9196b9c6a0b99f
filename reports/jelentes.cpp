/*
 * Measures text and runs the layout pass. Fonts are measured against a fixed 1200 dpi image, so
 * widths in millimetres never depend on the output device; Vag cuts and Tordel wraps by those
 * widths. Sav builders add items whose text is a function of Kornyezet. Tordelo turns a Jelentes
 * into pages: epit walks rows from a page start, placing group headers and detail bands until the
 * body is full, and returns the next page's start. Called without an output page, epit only
 * measures, which tovabbSzamol uses to record page starts before any page is requested.
 */
#include "jelentes.h"

#include "ui/szoveg.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

// Texts are measured at one fixed resolution, whatever the page is later painted on, so the
// layout (and what tests see of it) never depends on a screen or a printer.
constexpr double kMeroDpi = 1200.0;
// At 1200 dpi this is about 47.24 pixels per millimetre.
constexpr double kPxMm = kMeroDpi / 25.4;
// This tolerance lets a band that fits exactly, up to floating-point rounding, stay on the page.
constexpr double kTures = 1e-6;

const QImage& meroEszkoz() {
    static const QImage kep = [] {
        QImage k(1, 1, QImage::Format_Mono);
        // 1200 / 0.0254 ≈ 47244 dots per metre.
        const int dpm = int(std::lround(kMeroDpi / 0.0254));
        k.setDotsPerMeterX(dpm);
        k.setDotsPerMeterY(dpm);
        return k;
    }();
    return kep;
}

QFontMetricsF mero(const QFont& betu) {
    return QFontMetricsF(betu, &meroEszkoz());
}

// Index just past the last whole character (a surrogate pair is never split).
int karakterHatar(const QString& s, int n) {
    // For example, if a surrogate pair sits at 3–4 and n is 4, n becomes 3, so left(3) drops the
    // whole pair.
    if (n > 0 && n < s.size() && s.at(n).isLowSurrogate()) --n;
    return n;
}

QString jobbrolVag(const QString& s) {
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

QString BetuCsalad() {
    // DejaVu Sans is much wider than Tahoma, for which the columns were measured: its condensed
    // cut (fonts-dejavu-extra) keeps labels and IDs whole where the plain one would be cut.
    static const QString csalad = [] {
        const QStringList van = QFontDatabase::families();
        for (const char* f : {"Tahoma", "DejaVu Sans Condensed"})
            if (van.contains(QLatin1String(f))) return QString::fromLatin1(f);
        return QStringLiteral("DejaVu Sans");
    }();
    return csalad;
}

QFont Betu(double pont, bool felkover, bool dolt) {
    QFont f(BetuCsalad());
    f.setPointSizeF(pont);
    f.setBold(felkover);
    f.setItalic(dolt);
    // Same glyph advances at every resolution: what fits when measured fits when painted.
    f.setHintingPreference(QFont::PreferNoHinting);
    // With kerning off, a text's width is the plain sum of its glyph advances.
    f.setKerning(false);
    return f;
}

double SzovegSzeles(const QString& szoveg, const QFont& betu) {
    // Device pixels at 1200 dpi divided by pixels per millimetre give millimetres.
    return mero(betu).horizontalAdvance(szoveg) / kPxMm;
}

double SorMagas(const QFont& betu) {
    return mero(betu).lineSpacing() / kPxMm;
}

QString Vag(const QString& szoveg, const QFont& betu, double szelesMm) {
    // One line: a line break ends what prints.
    QString s = szoveg;
    const qsizetype sortores = s.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (sortores >= 0) s.truncate(sortores);
    const QFontMetricsF fm = mero(betu);
    const double max = szelesMm * kPxMm;
    if (fm.horizontalAdvance(s) <= max) return s;
    // This binary search finds the longest prefix that fits; lo always holds a length that fits,
    // and 0 always does. For 10 characters of which 6 fit, the midpoints tried are 5 (fits), 8, 6
    // (fits) and 7, ending at 6.
    int lo = 0, hi = int(s.size());
    while (lo < hi) {
        const int kozep = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(s.left(karakterHatar(s, kozep))) <= max)
            lo = kozep;
        else
            hi = kozep - 1;
    }
    return s.left(karakterHatar(s, lo));
}

QStringList Tordel(const QString& szoveg, const QFont& betu, double szelesMm) {
    QStringList sorok;
    QString s = szoveg;
    // Line endings are normalised to LF, so a paragraph break is recognised whatever its source.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Trailing breaks add no blank lines, and a text made only of breaks wraps to no lines at all.
    while (s.endsWith(QLatin1Char('\n')))
        s.chop(1);
    if (s.isEmpty()) return sorok;
    const double max = szelesMm * kPxMm;
    QTextOption opcio;
    // Breaks fall at word boundaries, but a word wider than the item is split anywhere.
    opcio.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& bekezdes : s.split(QLatin1Char('\n'))) {
        // An empty paragraph still takes one blank line.
        if (bekezdes.isEmpty()) {
            sorok << QString();
            continue;
        }
        // The text is laid out on the measuring device, so break points agree with widths measured
        // elsewhere.
        QTextLayout tl(bekezdes, betu, &meroEszkoz());
        tl.setTextOption(opcio);
        tl.beginLayout();
        for (QTextLine sor = tl.createLine(); sor.isValid(); sor = tl.createLine()) {
            sor.setLineWidth(max);
            // Spaces left at a break are trimmed from the line's end.
            sorok << jobbrolVag(bekezdes.mid(sor.textStart(), sor.textLength()));
        }
        tl.endLayout();
    }
    return sorok;
}

QString Nyomtatott(const QVariant& v) {
    return ui::SzovegVagy(v, QString());
}

QVariant Kornyezet::ertek(const QString& mezo) const {
    // Page bands, whose row is -1, and a report without a source read every field as null.
    if (!forras || sor < 0) return {};
    return forras->ertek(sor, mezo);
}

SavElem& Sav::felirat(double bal, double fent, double szeles, const QString& szoveg, const QFont& betu,
                      Qt::Alignment igazit) {
    return szamitott(
        bal, fent, szeles, [szoveg](const Kornyezet&) { return szoveg; }, betu, igazit);
}

QString NyomtatottDatum(const QVariant& v, const QFont& betu, double szelesMm) {
    const QString s = Nyomtatott(v);
    // A cut date would read as another day: too narrow a column gets the compact form.
    if (v.typeId() != QMetaType::QDate || SzovegSzeles(s, betu) <= szelesMm) return s;
    return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
}

SavElem& Sav::mezo(double bal, double fent, double szeles, const QString& mezo, const QFont& betu,
                   Qt::Alignment igazit) {
    return szamitott(
        bal, fent, szeles,
        [mezo, betu, szeles](const Kornyezet& k) { return NyomtatottDatum(k.ertek(mezo), betu, szeles); },
        betu, igazit);
}

SavElem& Sav::szamitott(double bal, double fent, double szeles, std::function<QString(const Kornyezet&)> f,
                        const QFont& betu, Qt::Alignment igazit) {
    SavElem e;
    // The item's height is one line of its font, whatever the band's height.
    e.hely = QRectF(bal, fent, szeles, SorMagas(betu));
    e.betu = betu;
    e.igazit = igazit;
    e.szoveg = std::move(f);
    elemek.push_back(std::move(e));
    // The returned reference is into elemek, so it stays valid only until the next item is added.
    return elemek.back();
}

void Sav::vonal(double bal, double fent, double szeles) {
    SavElem e;
    e.fajta = Elem::Fajta::Vonal;
    e.vastag = 0.2;
    e.hely = QRectF(bal, fent, szeles, e.vastag);
    elemek.push_back(e);
}

void Sav::csik(double bal, double fent, double szeles, double vastag) {
    SavElem e;
    e.fajta = Elem::Fajta::Csik;
    e.szin = QColor(0xC0, 0xC0, 0xC0); // silver
    e.vastag = vastag;
    e.hely = QRectF(bal, fent, szeles, vastag);
    elemek.push_back(e);
}

namespace {

Elem helyez(const SavElem& s, double x, double y) {
    Elem e;
    e.fajta = s.fajta;
    // Band coordinates become page coordinates by shifting to the left margin and the band's top.
    e.hely = s.hely.translated(x, y);
    e.betu = s.betu;
    e.igazit = s.igazit;
    e.szin = s.szin;
    e.vastag = s.vastag;
    return e;
}

// A band's word-wrapped items and the room around them.
struct Novekvo {
    std::vector<QStringList> sorok; // per item of the band (empty for the others)
    double fent = 0, lent = 0;      // the wrapped area within the band
    double sorMagas = 0;
    int legtobb = 0;
};

Novekvo novekvo(const Sav& s, const Kornyezet& kor) {
    Novekvo n;
    n.sorok.resize(s.elemek.size());
    bool van = false;
    for (size_t i = 0; i < s.elemek.size(); ++i) {
        const SavElem& e = s.elemek[i];
        if (!e.tordel) continue;
        n.sorok[i] = Tordel(e.szoveg ? e.szoveg(kor) : QString(), e.betu, e.hely.width());
        // The flag makes the first wrapped item set fent and lent, instead of comparing against
        // the zero start values.
        n.fent = van ? std::min(n.fent, e.hely.top()) : e.hely.top();
        n.lent = van ? std::max(n.lent, e.hely.bottom()) : e.hely.bottom();
        n.sorMagas = std::max(n.sorMagas, SorMagas(e.betu));
        // The band grows by the line count of its longest wrapped item.
        n.legtobb = std::max(n.legtobb, int(n.sorok[i].size()));
        van = true;
    }
    return n;
}

// The one-line text of an item: smaller down to its least size where one is allowed, then cut.
void kitolt(Elem& e, const SavElem& se, const Kornyezet& kor) {
    const QString s = se.szoveg ? se.szoveg(kor) : QString();
    if (se.legkisebbPont > 0) {
        // The font shrinks in 0.5 pt steps while the text is too wide and the next step stays at
        // or above the minimum. From 10 pt with a minimum of 8, it tries 9.5, 9, 8.5 and 8. The
        // 1e-9 absorbs rounding.
        while (e.betu.pointSizeF() - 0.5 >= se.legkisebbPont - 1e-9 &&
               SzovegSzeles(s, e.betu) > se.hely.width())
            e.betu.setPointSizeF(e.betu.pointSizeF() - 0.5);
    }
    // A text still too wide at the smallest size is cut.
    e.szoveg = Vag(s, e.betu, se.hely.width());
}

bool vanTordelt(const Sav& s) {
    return std::any_of(s.elemek.begin(), s.elemek.end(), [](const SavElem& e) { return e.tordel; });
}

} // namespace

Tordelo::Tordelo(const Jelentes& j) : j_(j) {
    // The first page starts at row 0, with no group value printed yet.
    kezdetek_.push_back({});
}

double Tordelo::torzsFent() const {
    return kMargo + j_.fejlec.magassag;
}

double Tordelo::torzsLent() const {
    return kLapMagas - kMargo - j_.lablec.magassag;
}

bool Tordelo::egyenletes() const {
    return j_.csoportMezo.isEmpty() && !vanTordelt(j_.reszlet) && j_.reszlet.magassag > 0;
}

int Tordelo::soronkent() const {
    // Example: the body runs from 40.1 to 272.4 mm, so it is 232.3 mm. With a 5 mm detail band
    // that gives floor(46.46) = 46 rows a page; it is never fewer than 1.
    return std::max(1, int(std::floor((torzsLent() - torzsFent()) / j_.reszlet.magassag + kTures)));
}

bool Tordelo::oldalSzamKesz() const {
    return egyenletes() || kesz_;
}

int Tordelo::ismertOldalak() const {
    // In the uniform case oldalSzam only computes and changes no member, so the const_cast is
    // harmless here.
    if (egyenletes()) return const_cast<Tordelo*>(this)->oldalSzam();
    return int(kezdetek_.size());
}

void Tordelo::tovabbSzamol(int legfeljebb) {
    if (egyenletes()) return;
    const int n = j_.forras ? j_.forras->sorok() : 0;
    // Each step lays out one page without output only to find where the next page starts. A start
    // at or past the last row means every page is known.
    while (!kesz_ && legfeljebb-- > 0) {
        const Kezdet kov = epit(kezdetek_.back(), nullptr);
        if (kov.sor >= n)
            kesz_ = true;
        else
            kezdetek_.push_back(kov);
    }
}

int Tordelo::oldalSzam() {
    const int n = j_.forras ? j_.forras->sorok() : 0;
    if (egyenletes()) {
        const int p = soronkent();
        // This is ceiling division: 100 rows at 46 a page give 3 pages, and an empty source still
        // gives 1.
        return std::max(1, (n + p - 1) / p);
    }
    while (!kesz_)
        tovabbSzamol(64);
    return int(kezdetek_.size());
}

Oldal Tordelo::oldal(int index) {
    Kezdet k;
    if (egyenletes()) {
        k.sor = std::clamp(index, 0, oldalSzam() - 1) * soronkent();
    } else {
        // Page starts are computed only as far as the requested page.
        while (!kesz_ && int(kezdetek_.size()) <= index)
            tovabbSzamol(1);
        // An index past the last page shows the last page.
        index = std::clamp(index, 0, int(kezdetek_.size()) - 1);
        k = kezdetek_[size_t(index)];
    }
    Oldal o;
    o.szam = index + 1;
    epit(k, &o);
    return o;
}

void Tordelo::lapSav(const Sav& s, double y, const Kornyezet& kor, Oldal& ki) const {
    for (const SavElem& se : s.elemek) {
        Elem e = helyez(se, kMargo, y);
        if (se.fajta == Elem::Fajta::Szoveg) kitolt(e, se, kor);
        ki.elemek.push_back(std::move(e));
    }
}

Tordelo::Kezdet Tordelo::epit(const Kezdet& k, Oldal* ki) {
    Kornyezet kor;
    kor.forras = j_.forras.get();
    kor.nyomtatva = j_.nyomtatva;
    kor.oldal = ki ? ki->szam : 0;
    if (ki) {
        // The page bands print only when output is built; their height is already excluded through
        // torzsFent and torzsLent.
        lapSav(j_.fejlec, kMargo, kor, *ki);
        lapSav(j_.lablec, torzsLent(), kor, *ki);
    }

    const int n = j_.forras ? j_.forras->sorok() : 0;
    const double lent = torzsLent() + kTures;
    double y = torzsFent();
    // While the body is still empty, the first band is placed even if it is too tall, so every
    // page moves forward.
    bool ures = true;
    Kezdet cur = k;

    while (cur.sor < n) {
        kor.sor = cur.sor;
        // The group value is checked only at the start of a row, never while continuing a row's
        // wrapped lines from an earlier page.
        if (cur.tovabbi == 0 && !j_.csoportMezo.isEmpty()) {
            const QVariant csop = kor.ertek(j_.csoportMezo);
            // The last printed group value travels in Kezdet, so a page that continues the same
            // group does not repeat its header.
            if (!cur.voltCsoport || csop != cur.csoport) {
                // A header that does not fit ends the page without recording the new value, so the
                // next page prints the header.
                if (!ures && y + j_.csoportFejlec.magassag > lent) break;
                if (ki) lapSav(j_.csoportFejlec, y, kor, *ki);
                y += j_.csoportFejlec.magassag;
                cur.csoport = csop;
                cur.voltCsoport = true;
                ures = false;
            }
        }

        const Sav& s = j_.reszlet;
        if (!vanTordelt(s)) {
            if (!ures && y + s.magassag > lent) break;
            if (ki) lapSav(s, y, kor, *ki);
            y += s.magassag;
            ++cur.sor;
            ures = false;
            continue;
        }

        // A growing band: the wrapped lines that fit here, the rest on the next page.
        const Novekvo nv = novekvo(s, kor);
        // Example: a 20 mm band whose wrapped item spans 5–10 mm, with 4 mm lines and 6 lines,
        // gives alatta 10, felette 5, hatra 6 and teljes = max(20, 5 + 24 + 10) = 39.
        const double alatta = s.magassag - nv.lent;       // items under the wrapped area
        const double felette = cur.tovabbi ? 0 : nv.fent; // fixed items above it print once
        const int hatra = std::max(0, nv.legtobb - cur.tovabbi);
        const double teljes =
            std::max(cur.tovabbi ? 0.0 : s.magassag, felette + hatra * nv.sorMagas + alatta);
        int fer = hatra;
        if (y + teljes > lent) {
            // With 25 mm left in the example, fer = floor((25 − 5 − 10) / 4) = 2. Next page,
            // tovabbi is 2, so hatra is 4 and teljes is 0 + 16 + 10 = 26.
            fer = nv.sorMagas > 0 ? int(std::floor((lent - y - felette - alatta) / nv.sorMagas)) : 0;
            fer = std::clamp(fer, 0, hatra);
            // Nothing of it fits: the next page, unless this one is still empty.
            if (fer == 0 && !ures) break;
            // On an empty page at least one line is forced, so a row taller than a whole page
            // still advances.
            if (fer == 0 && hatra > 0) fer = 1;
        }
        // The full height is used when all remaining lines fit; otherwise only the lines placed on
        // this page count.
        const double magas = fer == hatra ? teljes : felette + fer * nv.sorMagas + alatta;
        if (ki) {
            for (size_t i = 0; i < s.elemek.size(); ++i) {
                const SavElem& se = s.elemek[i];
                if (se.tordel) {
                    const QStringList& sorok = nv.sorok[i];
                    // Each row resumes at the first line not printed on an earlier page.
                    for (int l = cur.tovabbi; l < cur.tovabbi + fer && l < sorok.size(); ++l) {
                        Elem e = helyez(se, kMargo, 0);
                        e.hely =
                            QRectF(kMargo + se.hely.left(), y + felette + (l - cur.tovabbi) * nv.sorMagas,
                                   se.hely.width(), SorMagas(se.betu));
                        e.szoveg = sorok.at(l);
                        ki->elemek.push_back(std::move(e));
                    }
                } else if (se.hely.top() >= nv.lent - kTures) {
                    // Items under the text keep their distance from the band's bottom.
                    Elem e = helyez(se, kMargo, y + magas - s.magassag);
                    if (se.fajta == Elem::Fajta::Szoveg) kitolt(e, se, kor);
                    ki->elemek.push_back(std::move(e));
                } else if (cur.tovabbi == 0) {
                    Elem e = helyez(se, kMargo, y);
                    if (se.fajta == Elem::Fajta::Szoveg) kitolt(e, se, kor);
                    ki->elemek.push_back(std::move(e));
                }
            }
        }
        y += magas;
        ures = false;
        // A partly printed row records how many lines are done, and the page ends here.
        if (fer < hatra) {
            cur.tovabbi += fer;
            break;
        }
        cur.tovabbi = 0;
        ++cur.sor;
    }
    return cur;
}

} // namespace reports
