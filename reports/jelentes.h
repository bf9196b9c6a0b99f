#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace reports {

// The banded report engine. A report is a set of bands (page header, page footer, group header,
// detail) over a row source; the layout pass turns it into pages of positioned items in
// millimetres, painting (festes.h) only draws those items. Pages are laid out on demand, so
// a list of a million rows shows its first page at once.

// A4 portrait, 10 mm margins: bands are 190 mm wide.
constexpr double kLapSzeles = 210.0;
constexpr double kLapMagas = 297.0;
constexpr double kMargo = 10.0;
constexpr double kSavSzeles = kLapSzeles - 2 * kMargo;

// Tahoma where installed, else DejaVu Sans (its condensed cut where installed).
QString BetuCsalad();
QFont Betu(double pont, bool felkover = false, bool dolt = false);

// One item on a laid-out page; `hely` in millimetres from the paper's top-left corner.
struct Elem {
    enum class Fajta { Szoveg, Vonal, Csik };
    Fajta fajta = Fajta::Szoveg;
    QRectF hely;
    QString szoveg; // one line, already cut to the width
    QFont betu;
    Qt::Alignment igazit = Qt::AlignLeft;
    QColor szin = Qt::black;
    double vastag = 0; // lines: width in millimetres
};

struct Oldal {
    int szam = 0; // 1-based
    std::vector<Elem> elemek;
};

// The rows a report prints. Read by position; a source never needs to hold more than a page.
class Forras {
public:
    virtual ~Forras() = default;
    virtual int sorok() const = 0;
    virtual QVariant ertek(int sor, const QString& mezo) const = 0;
};

// What a band item's text may depend on.
struct Kornyezet {
    const Forras* forras = nullptr;
    int sor = -1; // -1 in page bands
    int oldal = 0;
    QDateTime nyomtatva;
    QVariant ertek(const QString& mezo) const;
};

// An item of a band; `hely` in millimetres from the band's top-left corner (left margin).
struct SavElem {
    Elem::Fajta fajta = Elem::Fajta::Szoveg;
    QRectF hely;
    QFont betu;
    Qt::Alignment igazit = Qt::AlignLeft;
    QColor szin = Qt::black;
    double vastag = 0;
    // Word-wrapped over its width, the band growing to hold every line; otherwise one line
    // cut at the width.
    bool tordel = false;
    // A text wider than the item prints smaller, down to this size, before it is cut (0: cut at
    // once). For identifiers: a cut one would name another document.
    double legkisebbPont = 0;
    // Width follows the text (a title's rule lines): the item is at least as wide as this text.
    std::function<QString(const Kornyezet&)> szoveg;
};

struct Sav {
    double magassag = 0;
    std::vector<SavElem> elemek;

    // Builders for the common items.
    SavElem& felirat(double bal, double fent, double szeles, const QString& szoveg, const QFont& betu,
                     Qt::Alignment igazit = Qt::AlignLeft);
    SavElem& mezo(double bal, double fent, double szeles, const QString& mezo, const QFont& betu,
                  Qt::Alignment igazit = Qt::AlignLeft);
    SavElem& szamitott(double bal, double fent, double szeles, std::function<QString(const Kornyezet&)> f,
                       const QFont& betu, Qt::Alignment igazit = Qt::AlignLeft);
    void vonal(double bal, double fent, double szeles);               // thin black line
    void csik(double bal, double fent, double szeles, double vastag); // silver rule
};

// How a field value prints: dates in the program's date format, the rest as stored.
QString Nyomtatott(const QVariant& v);
// The same for a column: a date too wide for it in that format prints as "yyyy.MM.dd".
QString NyomtatottDatum(const QVariant& v, const QFont& betu, double szelesMm);

struct Jelentes {
    QString cim;       // the preview's title and the PDF's proposed name
    QString azonosito; // printed in the footer
    Sav fejlec, lablec, csoportFejlec, reszlet;
    QString csoportMezo; // empty: no group header
    std::shared_ptr<const Forras> forras;
    QDateTime nyomtatva = QDateTime::currentDateTime();
};

// The layout pass. Every detail band of fixed height and no group: any page is computed
// directly from its number. Otherwise page starts are found walking from the first row and
// kept (a few integers a page), so each page is laid out once it is asked for.
class Tordelo {
public:
    explicit Tordelo(const Jelentes& j);

    int oldalSzam();                   // walks the whole source when bands grow
    bool oldalSzamKesz() const;        // known without further walking
    int ismertOldalak() const;         // pages whose start is known so far
    void tovabbSzamol(int legfeljebb); // extends the known starts by up to that many pages
    Oldal oldal(int index);            // 0-based; an empty source still gives one page

    // Sizes of the body between the page bands.
    double torzsFent() const;
    double torzsLent() const;

private:
    struct Kezdet {
        int sor = 0;      // first row on the page
        int tovabbi = 0;  // lines of that row's wrapped text already printed on earlier pages
        QVariant csoport; // group value before the page (null: none printed yet)
        bool voltCsoport = false;
    };
    Kezdet epit(const Kezdet& k, Oldal* ki);
    void lapSav(const Sav& s, double y, const Kornyezet& kor, Oldal& ki) const;
    bool egyenletes() const;
    int soronkent() const;

    const Jelentes& j_;
    std::vector<Kezdet> kezdetek_;
    bool kesz_ = false;
};

// Texts cut and wrapped as the layout does it (millimetres, at the layout's resolution).
QString Vag(const QString& szoveg, const QFont& betu, double szelesMm);
QStringList Tordel(const QString& szoveg, const QFont& betu, double szelesMm);
double SorMagas(const QFont& betu);
double SzovegSzeles(const QString& szoveg, const QFont& betu);

} // namespace reports
