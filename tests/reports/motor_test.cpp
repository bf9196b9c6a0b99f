#include "jelentesteszt.h"

#include <QFile>
#include <QImage>

using namespace jelentesteszt;

namespace {

// A one-column list over `n` generated rows, in the page frame.
Jelentes lista(std::shared_ptr<VektorForras> f) {
    Jelentes j;
    j.cim = QStringLiteral("Próba");
    j.azonosito = QStringLiteral("qrProba");
    j.forras = f;
    LapKeret(j, Tulajdonos{QStringLiteral("Kft."), QStringLiteral("1111, Pécs"), QStringLiteral("Fő u. 1."),
                           QStringLiteral("123")});
    j.reszlet.magassag = 6.6;
    j.reszlet.mezo(0, 1.0, 17.5, QStringLiteral("id"), Betu(9));
    j.reszlet.mezo(18.5, 1.0, 50.6, QStringLiteral("tema"), Betu(9));
    return j;
}

std::shared_ptr<VektorForras> generalt(int n) {
    auto f = std::make_shared<VektorForras>();
    for (int i = 0; i < n; ++i)
        f->sorok_.push_back({{QStringLiteral("id"), QStringLiteral("D%1").arg(i)},
                             {QStringLiteral("tema"), QStringLiteral("téma %1").arg(i)}});
    return f;
}

} // namespace

// Pages computed straight from their number hold, one after the other, exactly the rows a
// walk from the first row puts on them: 35 bands of 6.6 mm fit between header and footer.
TEST(Motor, EgyenletesOldalakAVegigjarassalEgyeznek) {
    for (int n : {0, 1, 35, 36, 20000}) {
        auto f = generalt(n);
        const Jelentes j = lista(f);
        Tordelo t(j);
        const double hely = (kLapMagas - kMargo - 14.6) - (kMargo + 30.1);
        const int soronkent = int(hely / 6.6);
        ASSERT_EQ(soronkent, 35);
        ASSERT_EQ(t.oldalSzam(), std::max(1, (n + soronkent - 1) / soronkent)) << n;
        QStringList mind;
        // Backwards, so no page relies on an earlier one having been built.
        std::vector<QStringList> oldalak(size_t(t.oldalSzam()));
        for (int i = t.oldalSzam() - 1; i >= 0; --i) {
            const Oldal o = t.oldal(i);
            EXPECT_EQ(o.szam, i + 1);
            for (const Elem& e : oszlop(o, kMargo)) {
                if (e.hely.top() < kMargo + 30.1 || e.hely.top() > kLapMagas - kMargo - 14.6) continue;
                oldalak[size_t(i)] << e.szoveg;
                // Rows sit 6.6 mm apart from the body's top.
                const int k = int(oldalak[size_t(i)].size()) - 1;
                EXPECT_NEAR(e.hely.top(), kMargo + 30.1 + k * 6.6 + 1.0, 1e-6);
            }
        }
        for (const auto& o : oldalak)
            mind << o;
        QStringList vart;
        for (int i = 0; i < n; ++i)
            vart << QStringLiteral("D%1").arg(i);
        EXPECT_EQ(mind, vart) << n;
    }
}

TEST(Motor, UresForrasEgyOldalFejleccelLablecel) {
    const Jelentes j = lista(generalt(0));
    Tordelo t(j);
    ASSERT_EQ(t.oldalSzam(), 1);
    const Oldal o = t.oldal(0);
    const QStringList s = szovegek(o);
    for (const char* v : {"Próba", "Kft.", "1111, Pécs", "Fő u. 1.", "123", "Velmora", "oldal: 1", "qrProba"})
        EXPECT_TRUE(s.contains(QString::fromUtf8(v))) << v;
    // The title in 16 pt bold at the left margin; the owner right-aligned ending at 189.5 mm.
    const auto cim = elem(o, QStringLiteral("Próba"));
    ASSERT_TRUE(cim);
    EXPECT_DOUBLE_EQ(cim->hely.left(), kMargo);
    EXPECT_DOUBLE_EQ(cim->betu.pointSizeF(), 16);
    EXPECT_TRUE(cim->betu.bold());
    const auto tul = elem(o, QStringLiteral("Kft."));
    ASSERT_TRUE(tul);
    EXPECT_NEAR(tul->hely.right(), kMargo + 189.5, 1e-6);
    EXPECT_TRUE(tul->igazit & Qt::AlignRight);
    EXPECT_TRUE(tul->betu.bold());
    // Footer texts are 8 pt and sit in the footer band.
    const auto oldal = elem(o, QStringLiteral("oldal: 1"));
    ASSERT_TRUE(oldal);
    EXPECT_DOUBLE_EQ(oldal->betu.pointSizeF(), 8);
    EXPECT_GE(oldal->hely.top(), kLapMagas - kMargo - 14.6);
    EXPECT_LE(oldal->hely.bottom(), kLapMagas - kMargo);
}

// A long text is cut at its column's edge: what prints fits, one more character would not.
TEST(Motor, HosszuSzovegOszlopSzelessegnelVagva) {
    const QFont b = Betu(9);
    const QStringList esetek = {QStringLiteral("rövid"), QString(200, QLatin1Char('W')),
                                QStringLiteral("Árvíztűrő tükörfúrógép ").repeated(8),
                                QStringLiteral("első sor\nmásodik sor")};
    for (const QString& s : esetek) {
        const QString v = Vag(s, b, 50.6);
        EXPECT_TRUE(s.startsWith(v));
        EXPECT_LE(SzovegSzeles(v, b), 50.6);
        EXPECT_FALSE(v.contains(QLatin1Char('\n')));
        if (v.size() < s.size() && s.at(v.size()) != QLatin1Char('\n'))
            EXPECT_GT(SzovegSzeles(s.left(v.size() + 1), b), 50.6);
    }
    EXPECT_EQ(Vag(esetek[0], b, 50.6), esetek[0]);
}

// A growing band longer than a page continues on the next pages: every wrapped line prints
// once, in order, within its width; the group header prints once, on the first page.
TEST(Motor, NovekvoSavOldalakonAtFolytatodik) {
    auto f = std::make_shared<VektorForras>();
    QString hosszu;
    for (int i = 0; i < 3000; ++i)
        hosszu += QStringLiteral("szó%1 ").arg(i) + (i % 37 == 0 ? QStringLiteral("\n") : QString());
    for (int i = 0; i < 5; ++i)
        f->sorok_.push_back(
            {{QStringLiteral("csop"), 1},
             {QStringLiteral("fej"), QStringLiteral("F%1").arg(i)},
             {QStringLiteral("szoveg"), i == 2 ? hosszu : QStringLiteral("rövid %1").arg(i)}});
    Jelentes j;
    j.cim = QStringLiteral("Megjegyzések");
    j.azonosito = QStringLiteral("qrMegjegyzes");
    j.forras = f;
    LapKeret(j, Tulajdonos{}, {}, LablecRend::Megjegyzes);
    j.csoportMezo = QStringLiteral("csop");
    j.csoportFejlec.magassag = 10;
    j.csoportFejlec.felirat(0, 2, 60, QStringLiteral("CSOPORT"), Betu(12, true));
    j.reszlet.magassag = 12;
    j.reszlet.mezo(0, 1, 40, QStringLiteral("fej"), Betu(9, true));
    auto& sz = j.reszlet.mezo(0, 6, kSavSzeles, QStringLiteral("szoveg"), Betu(9));
    sz.tordel = true;
    sz.hely.setHeight(5);
    j.reszlet.csik(0, 11.7, kSavSzeles, 0.26);

    Tordelo t(j);
    ASSERT_GE(t.oldalSzam(), 3);
    const double lent = kLapMagas - kMargo - 14.6;
    QStringList sorok, fejek;
    int csoportok = 0;
    std::vector<Oldal> oldalak;
    for (int i = 0; i < t.oldalSzam(); ++i) {
        const Oldal o = t.oldal(i);
        oldalak.push_back(o);
        for (const Elem& e : o.elemek) {
            if (e.fajta != Elem::Fajta::Szoveg || e.hely.top() < kMargo + 30.1 || e.hely.top() >= lent)
                continue;
            EXPECT_LE(e.hely.bottom(), lent + 1e-6) << e.szoveg.toStdString();
            if (e.szoveg == QLatin1String("CSOPORT")) {
                ++csoportok;
                EXPECT_EQ(i, 0);
            } else if (e.betu.bold()) {
                fejek << e.szoveg;
            } else {
                EXPECT_LE(SzovegSzeles(e.szoveg, e.betu), kSavSzeles + 1e-6);
                sorok << e.szoveg;
            }
        }
    }
    EXPECT_EQ(csoportok, 1);
    EXPECT_EQ(fejek, (QStringList{"F0", "F1", "F2", "F3", "F4"}));
    QStringList vart;
    for (int i = 0; i < 5; ++i)
        vart << Tordel(f->sorok_[size_t(i)][QStringLiteral("szoveg")].toString(), Betu(9), kSavSzeles);
    EXPECT_EQ(sorok, vart);
    lablecMindenOldalon(oldalak, QStringLiteral("qrMegjegyzes"));
    // The notes footer: the page number under "Velmora" on the left.
    const auto v = elem(oldalak[0], QStringLiteral("Velmora"));
    const auto p = elem(oldalak[0], QStringLiteral("oldal: 1"));
    ASSERT_TRUE(v && p);
    EXPECT_DOUBLE_EQ(v->hely.left(), p->hely.left());
    EXPECT_GT(p->hely.top(), v->hely.top());
    kepekMent(oldalak, QStringLiteral("novekvo"));
}

// Painting puts ink where the layout put items, at any resolution; the PDF is a PDF, and a
// stopped one leaves no file behind.
TEST(Motor, FestesEsPdf) {
    const Jelentes j = lista(generalt(100));
    Tordelo t(j);
    const Oldal o = t.oldal(0);
    const QImage kep = OldalKep(o, 100);
    EXPECT_EQ(kep.width(), qRound(210 / 25.4 * 100));
    const auto cim = elem(o, QStringLiteral("Próba"));
    ASSERT_TRUE(cim);
    auto festett = [&](const QRectF& mm) {
        const double px = 100 / 25.4;
        for (int y = int(mm.top() * px); y < int(mm.bottom() * px); ++y)
            for (int x = int(mm.left() * px); x < int(mm.right() * px); ++x)
                if (qGray(kep.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(festett(QRectF(cim->hely.topLeft(), QSizeF(20, cim->hely.height()))));
    EXPECT_FALSE(festett(QRectF(100, 150, 100, 20))); // right of the columns
    kepekMent({o}, QStringLiteral("proba"));

    testing_support::TempFolder dir;
    const QString pdf = dir.sub(QStringLiteral("a.pdf"));
    int utolso = -1;
    EXPECT_TRUE(PdfIr(j, pdf, [&](int k, int n) {
        utolso = k;
        EXPECT_EQ(n, 3);
        return true;
    }));
    EXPECT_EQ(utolso, 3);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    f.close();
    EXPECT_FALSE(PdfIr(j, pdf, [](int k, int) { return k < 1; }));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_THROW(PdfIr(j, dir.sub(QStringLiteral("nincs/ilyen/a.pdf"))), std::runtime_error);
}
