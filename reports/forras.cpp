/*
 * Provides two row sources for reports. KurzorForras reads an open cursor by position.
 * RendezettForras presents another source's rows in a sorted order. Its constructor reads every
 * sort field of every row once, then stable-sorts a vector of row indexes. Later reads map a
 * position through that permutation to the wrapped source, which it holds only by reference, so
 * that source must outlive it.
 */
#include "forras.h"

#include "data/cursor.h"

#include <algorithm>
#include <numeric>

namespace reports {

int KurzorForras::sorok() const {
    // A closed cursor reads as a source with no rows.
    return c_.isOpen() ? c_.recordCount() : 0;
}

QVariant KurzorForras::ertek(int sor, const QString& mezo) const {
    return c_.valueAt(sor, mezo);
}

namespace {
// Dates and integers by value; nulls before everything.
int hasonlit(const QVariant& a, const QVariant& b) {
    // A null value sorts before any non-null value, and two nulls compare equal.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // Values that have no order between them fall through to 0, so the stable sort keeps their
    // source order.
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less) return -1;
    if (o == QPartialOrdering::Greater) return 1;
    return 0;
}
} // namespace

RendezettForras::RendezettForras(const Forras& f, const QStringList& mezok) : f_(f) {
    const int n = f.sorok();
    // All keys are read up front, so the sort's many comparisons never go back to the source.
    std::vector<std::vector<QVariant>> kulcs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        for (const QString& m : mezok)
            kulcs[size_t(i)].push_back(f.ertek(i, m));
    sorrend_.resize(size_t(n));
    std::iota(sorrend_.begin(), sorrend_.end(), 0);
    std::stable_sort(sorrend_.begin(), sorrend_.end(), [&](int a, int b) {
        const auto& ka = kulcs[size_t(a)];
        const auto& kb = kulcs[size_t(b)];
        for (size_t i = 0; i < ka.size(); ++i)
            if (const int h = hasonlit(ka[i], kb[i]); h != 0) return h < 0;
        return false;
    });
}

QVariant RendezettForras::ertek(int sor, const QString& mezo) const {
    // A position outside the sorted range reads as a null value rather than indexing past the
    // vector.
    if (sor < 0 || sor >= int(sorrend_.size())) return {};
    return f_.ertek(sorrend_[size_t(sor)], mezo);
}

} // namespace reports
