#pragma once

#include "jelentes.h"

#include <vector>

namespace data {
class Cursor;
}

namespace reports {

// The rows of an open cursor (the main window's table, a query) in its own order and under
// its own filter, read by position: the cursor's current row never moves and its page cache
// is all that is held in memory.
class KurzorForras : public Forras {
public:
    explicit KurzorForras(const data::Cursor& c) : c_(c) {}
    int sorok() const override;
    QVariant ertek(int sor, const QString& mezo) const override;

private:
    const data::Cursor& c_;
};

// Another source's rows in an order of its own: sorted once by the given fields (nulls first,
// then ascending), ties kept in the source's order.
class RendezettForras : public Forras {
public:
    RendezettForras(const Forras& f, const QStringList& mezok);
    int sorok() const override { return int(sorrend_.size()); }
    QVariant ertek(int sor, const QString& mezo) const override;

private:
    const Forras& f_;
    std::vector<int> sorrend_;
};

} // namespace reports
