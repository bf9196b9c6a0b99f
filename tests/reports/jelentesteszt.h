#pragma once

#include "reports/festes.h"
#include "reports/jelentes.h"
#include "reports/lapkeret.h"
#include "reports/tfrm_nyomtatasikep.h"
#include "support/testsupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

namespace jelentesteszt {

using namespace reports;

// Rows held in memory, field name -> value.
class VektorForras : public Forras {
public:
    std::vector<std::map<QString, QVariant>> sorok_;
    int sorok() const override { return int(sorok_.size()); }
    QVariant ertek(int sor, const QString& mezo) const override {
        const auto& s = sorok_.at(size_t(sor));
        const auto it = s.find(mezo);
        return it == s.end() ? QVariant() : it->second;
    }
};

// Texts of a page's items, in layout order.
inline QStringList szovegek(const Oldal& o) {
    QStringList l;
    for (const Elem& e : o.elemek)
        if (e.fajta == Elem::Fajta::Szoveg && !e.szoveg.isEmpty()) l << e.szoveg;
    return l;
}

// The text items whose left edge (mm from the paper's edge) is `x`, top to bottom.
inline std::vector<Elem> oszlop(const Oldal& o, double x) {
    std::vector<Elem> l;
    for (const Elem& e : o.elemek)
        if (e.fajta == Elem::Fajta::Szoveg && std::abs(e.hely.left() - x) < 0.01) l.push_back(e);
    return l;
}

// The text item that says exactly `szoveg`.
inline std::optional<Elem> elem(const Oldal& o, const QString& szoveg) {
    for (const Elem& e : o.elemek)
        if (e.fajta == Elem::Fajta::Szoveg && e.szoveg == szoveg) return e;
    return std::nullopt;
}

// Catches the reports that commands produce instead of showing or printing them: every page
// is laid out at once, so the test reads it after the command's data are gone.
class Elkapo : public KimenetHook {
public:
    struct Kesz {
        QString cim, azonosito;
        bool nyomtatora = false;
        std::vector<Oldal> oldalak;
    };
    std::vector<Kesz> kesz;
    Elkapo() { setKimenetHook(this); }
    ~Elkapo() override { setKimenetHook(nullptr); }
    void elonezet(QWidget*, const Jelentes& j) override { fog(j, false); }
    void nyomtat(QWidget*, const Jelentes& j) override { fog(j, true); }

private:
    void fog(const Jelentes& j, bool ny) {
        Kesz k{j.cim, j.azonosito, ny, {}};
        Tordelo t(j);
        for (int i = 0; i < t.oldalSzam(); ++i)
            k.oldalak.push_back(t.oldal(i));
        kesz.push_back(std::move(k));
    }
};

// Every page holds the footer with its number and the report's identifier.
inline void lablecMindenOldalon(const std::vector<Oldal>& oldalak, const QString& azonosito) {
    for (size_t i = 0; i < oldalak.size(); ++i) {
        const QStringList t = szovegek(oldalak[i]);
        EXPECT_TRUE(t.contains(QStringLiteral("oldal: %1").arg(i + 1))) << "page " << i + 1;
        EXPECT_TRUE(t.contains(azonosito)) << "page " << i + 1;
        EXPECT_TRUE(t.contains(QStringLiteral("Velmora"))) << "page " << i + 1;
    }
}

// Saves pages as PNG under $VELMORA_KEPEK (for looking at them); nothing otherwise.
inline void kepekMent(const std::vector<Oldal>& oldalak, const QString& nev) {
    const QString hova = qEnvironmentVariable("VELMORA_KEPEK");
    if (hova.isEmpty()) return;
    QDir().mkpath(hova);
    for (size_t i = 0; i < oldalak.size() && i < 3; ++i)
        OldalKep(oldalak[i], 100).save(QDir(hova).filePath(QStringLiteral("%1-%2.png").arg(nev).arg(i + 1)));
}

} // namespace jelentesteszt
