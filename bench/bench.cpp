// The document list's everyday moves over 10 000 to 1 000 000 documents. Every case has a Raw
// twin doing the same work on a bare SQLite connection, so each figure reads as a ratio.
// One size only: --benchmark_filter=docs:1000000
#include "benchdb.h"

#include "data/database.h"
#include "data/hungarian.h"
#include "data/orderrank.h"
#include "data/query.h"
#include "data/table.h"
#include "data/textindex.h"
#include "documents/tfrm_keres.h"

#include <QCoreApplication>
#include <QThread>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The fields the main window's grid and its row colouring read.
const std::array<QString, 10> kGridFields = {
    "doksi_id",   "valtozat",   "tema",      "dat_be", "alkalmazott_nev",
    "dat_rogzit", "tarolo_nev", "tipus_nev", "bent",   "dat_figy"};
constexpr const char* kGridColumns =
    "doksi_id, valtozat, tema, dat_be, alkalmazott_nev, dat_rogzit, tarolo_nev, tipus_nev, bent, dat_figy";
constexpr int kPage = 50; // rows on one screen of the grid
const std::array<QString, 6> kPrefixes = {"Bérl", "adó", "szerz", "árajánlat", "jegyzőkönyv a", "zsalu"};
// Grid columns with an index, in the order the title clicks go round.
const std::array<QString, 6> kSortColumns = {"tema",       "dat_be",    "alkalmazott_nev",
                                             "tarolo_nev", "tipus_nev", "doksi_id"};
const QString kFilter = QStringLiteral("(tarolo=3)");

QString folderFor(const benchmark::State& state) {
    return bench::sharedDatabase(int(state.range(0)));
}

// The document list as the main window opens it.
using bench::List;

void readGridRows(data::Cursor& c, int from, int count) {
    for (int pos = from; pos < from + count && pos < c.recordCount(); ++pos)
        for (const QString& f : kGridFields) {
            QVariant v = c.valueAt(pos, f);
            benchmark::DoNotOptimize(v);
        }
}

class RawDb {
public:
    explicit RawDb(const QString& folder) : db_(bench::openRaw(folder)) {}
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_;
};

class RawStmt {
public:
    RawStmt(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~RawStmt() { sqlite3_finalize(st_); }
    RawStmt(const RawStmt&) = delete;
    RawStmt& operator=(const RawStmt&) = delete;
    sqlite3_stmt* get() const { return st_; }

private:
    sqlite3_stmt* st_ = nullptr;
};

std::vector<std::int64_t> rawIds(sqlite3* db, const std::string& sql) {
    RawStmt st(db, sql);
    std::vector<std::int64_t> ids;
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(st.get(), 0));
    return ids;
}

// Steps through every row, touching each grid column; returns the row count.
int rawReadRows(sqlite3_stmt* s) {
    int rows = 0;
    for (; sqlite3_step(s) == SQLITE_ROW; ++rows)
        for (int c = 0; c < int(kGridFields.size()); ++c) {
            const unsigned char* text = sqlite3_column_text(s, c);
            benchmark::DoNotOptimize(text);
        }
    sqlite3_reset(s);
    return rows;
}

// One screen of rows by rowid, the way the table cursor fetches them.
class RawPage {
public:
    explicit RawPage(sqlite3* db) : st_(db, sql()) {}
    void read(const std::vector<std::int64_t>& ids, std::size_t from) {
        for (int i = 0; i < kPage; ++i)
            sqlite3_bind_int64(st_.get(), i + 1,
                               from + std::size_t(i) < ids.size() ? ids[from + std::size_t(i)] : 0);
        rawReadRows(st_.get());
    }

private:
    static std::string sql() {
        std::string s = std::string("SELECT ") + kGridColumns + " FROM doksi WHERE rowid IN (?";
        for (int i = 1; i < kPage; ++i)
            s += ",?";
        return s + ")";
    }
    RawStmt st_;
};

std::string orderBy(const QString& field) {
    const std::string f = field.toStdString();
    const bool hu = f != "dat_be"; // the date index is binary, the text ones Hungarian
    return " ORDER BY " + f + (hu ? " COLLATE HU" : "") + ", rowid";
}

// The id list of a query and its first screen of rows: what a table cursor does on a reset.
std::size_t rawList(sqlite3* db, const std::string& where, const QString& order) {
    const auto ids = rawIds(db, "SELECT rowid FROM doksi" + where + orderBy(order));
    RawPage(db).read(ids, 0);
    return ids.size();
}

// 1. Opening the document list: connection, table in doksi_id order, the first screen of rows.
void BM_Open(benchmark::State& state) {
    const QString folder = folderFor(state);
    int rows = 0;
    for (auto _ : state) {
        List l(folder);
        readGridRows(*l.t, 0, kPage);
        rows = l.t->recordCount();
    }
    state.counters["rows"] = rows;
}

void BM_RawOpen(benchmark::State& state) {
    const QString folder = folderFor(state);
    std::size_t rows = 0;
    for (auto _ : state) {
        RawDb db(folder);
        rows = rawList(db.get(), "", "doksi_id");
    }
    state.counters["rows"] = double(rows);
}

// 2. Re-ordering the open list by subject; the grid shows the screen at the kept current row.
void BM_OrderByTema(benchmark::State& state) {
    List l(folderFor(state));
    for (auto _ : state) {
        state.PauseTiming();
        l.t->setIndexFieldNames(QStringLiteral("doksi_id"));
        state.ResumeTiming();
        l.t->setIndexFieldNames(QStringLiteral("tema"));
        readGridRows(*l.t, l.t->position(), kPage);
    }
    state.counters["rows"] = l.t->recordCount();
}

void BM_RawOrderByTema(benchmark::State& state) {
    RawDb db(folderFor(state));
    std::size_t rows = 0;
    for (auto _ : state)
        rows = rawList(db.get(), "", "tema");
    state.counters["rows"] = double(rows);
}

// 3. Locating the first subject beginning with a text in the list ordered by subject. The
// cached rows are dropped first (untimed): a few searches would otherwise find every row the
// binary search looks at still in the cache.
template <std::size_t N> void locateCase(benchmark::State& state, const std::array<QString, N>& prefixes) {
    List l(folderFor(state), QStringLiteral("tema"));
    std::size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        l.db.noteChange(QStringLiteral("doksi"));
        state.ResumeTiming();
        found += l.t->locatePrefix(QStringLiteral("tema"), prefixes[i++ % N]);
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

void BM_LocatePrefix(benchmark::State& state) {
    locateCase(state, kPrefixes);
}

// The first row, in Hungarian order, whose subject begins with the text: SQLite walks the sort
// index from the start and tests each subject, stopping at the first match; then the rest of
// the screen from there.
class RawPrefix {
public:
    RawPrefix(sqlite3* db, int screen)
        : screen_(screen), st_(db, std::string("SELECT hu_prefix(tema, ?1), ") + kGridColumns +
                                       " FROM doksi ORDER BY tema COLLATE HU, rowid") {}
    bool find(const QString& text) {
        const QByteArray p = text.toUtf8();
        sqlite3_stmt* s = st_.get();
        sqlite3_bind_text(s, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        bool found = false;
        while (!found && sqlite3_step(s) == SQLITE_ROW)
            found = sqlite3_column_int(s, 0);
        // The rest of the screen from the found row.
        for (int i = 1; found && i < screen_ && sqlite3_step(s) == SQLITE_ROW; ++i)
            for (int c = 1; c <= int(kGridFields.size()); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        sqlite3_reset(s);
        return found;
    }

private:
    int screen_;
    RawStmt st_;
};

template <std::size_t N> void rawLocateCase(benchmark::State& state, const std::array<QString, N>& prefixes) {
    RawDb db(folderFor(state));
    RawPrefix st(db.get(), 1);
    std::size_t i = 0;
    int found = 0;
    for (auto _ : state)
        found += st.find(prefixes[i++ % N]);
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

void BM_RawLocatePrefix(benchmark::State& state) {
    rawLocateCase(state, kPrefixes);
}

// 3b. The prefixes whose rows are hardest to reach in Hungarian order: accented and plain
// vowels share their first-level place ("é" among the "e" subjects), and a letter that may begin
// a double letter ("cs", "c", "Megg" of "Meggy") has more than one place in the order.
const std::array<QString, 8> kHardPrefixes = {"é", "a", "cs", "c", "Á", "ö", "Megg", "zs"};

void BM_LocateHardPrefix(benchmark::State& state) {
    locateCase(state, kHardPrefixes);
}

void BM_RawLocateHardPrefix(benchmark::State& state) {
    rawLocateCase(state, kHardPrefixes);
}

// 4. A storage-place filter switched on (off again untimed), on the list in doksi_id order.
void BM_FilterOn(benchmark::State& state) {
    List l(folderFor(state));
    l.t->setFilter(kFilter);
    for (auto _ : state) {
        l.t->setFiltered(true);
        readGridRows(*l.t, 0, kPage);
        state.PauseTiming();
        l.t->setFiltered(false);
        state.ResumeTiming();
    }
    l.t->setFiltered(true);
    state.counters["rows"] = l.t->recordCount();
}

void BM_RawFilterOn(benchmark::State& state) {
    RawDb db(folderFor(state));
    std::size_t rows = 0;
    for (auto _ : state)
        rows = rawList(db.get(), " WHERE tarolo = 3", "doksi_id");
    state.counters["rows"] = double(rows);
}

// 5. One screen of rows in the middle of the list; the positions jump far apart so no page of
// rows is still cached from the previous round.
std::size_t pagePosition(std::size_t round, std::size_t rows) {
    const std::size_t step = rows / 20;
    return rows / 2 + (round % 16) * step - 8 * step;
}

void BM_PageMiddle(benchmark::State& state) {
    List l(folderFor(state));
    const auto rows = std::size_t(l.t->recordCount());
    std::size_t round = 0;
    for (auto _ : state) {
        const int pos = int(pagePosition(round++, rows));
        l.t->moveTo(pos);
        readGridRows(*l.t, pos, kPage);
    }
    state.counters["rows"] = kPage;
}

void BM_RawPageMiddle(benchmark::State& state) {
    RawDb db(folderFor(state));
    const auto ids = rawIds(db.get(), "SELECT rowid FROM doksi" + orderBy("doksi_id"));
    RawPage page(db.get());
    std::size_t round = 0;
    for (auto _ : state)
        page.read(ids, pagePosition(round++, ids.size()));
    state.counters["rows"] = kPage;
}

// Main window: a click on a column title orders by it (the title clicks go round the grid's
// indexed columns); the grid then shows the screen at the kept current row.
void BM_WinTitleClick(benchmark::State& state) {
    List l(folderFor(state));
    std::size_t i = 0;
    for (auto _ : state) {
        // As the window orders: read in a thread, the list built when it is done.
        bool kesz = false;
        l.t->setIndexFieldNamesInBackground(kSortColumns[i++ % kSortColumns.size()],
                                            [&](const QString&, bool) { kesz = true; });
        while (!kesz)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        readGridRows(*l.t, l.t->position(), kPage);
    }
}

void BM_RawWinTitleClick(benchmark::State& state) {
    RawDb db(folderFor(state));
    std::size_t i = 0;
    for (auto _ : state)
        rawList(db.get(), "", kSortColumns[i++ % kSortColumns.size()]);
}

// Main window: a filter toggled on and off as the window does it, each time followed by the
// first screen of rows: the storage place (few rows pass) and
// "Kiadva" (documents in the house: most rows pass).
void winFilterToggle(benchmark::State& state, const QString& filter) {
    List l(folderFor(state));
    // As the window switches: a large list reads the filter's rows in a thread first.
    const auto szur = [&](const QString& text, bool on) {
        bool kesz = false;
        l.t->setFilterInBackground(text, on, [&](const QString&, bool) { kesz = true; });
        while (!kesz)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        readGridRows(*l.t, 0, kPage);
    };
    for (auto _ : state) {
        szur(filter, true);
        szur(QString(), false);
    }
}

void BM_WinFilterToggle(benchmark::State& state) {
    winFilterToggle(state, kFilter);
}

void BM_WinKiadvaToggle(benchmark::State& state) {
    winFilterToggle(state, QStringLiteral("(bent='I')"));
}

void BM_RawWinKiadvaToggle(benchmark::State& state) {
    RawDb db(folderFor(state));
    for (auto _ : state) {
        rawList(db.get(), " WHERE bent = 'I'", "doksi_id");
        rawList(db.get(), "", "doksi_id");
    }
}

void BM_RawWinFilterToggle(benchmark::State& state) {
    RawDb db(folderFor(state));
    for (auto _ : state) {
        rawList(db.get(), " WHERE tarolo = 3", "doksi_id");
        rawList(db.get(), "", "doksi_id");
    }
}

// Main window: one keystroke of the quick search in the list ordered by subject. The words
// are typed one letter after the other, so the prefix grows; the grid shows the found row.
template <typename Find> void typeWords(benchmark::State& state, Find find) {
    std::size_t word = 0;
    int length = 0;
    int found = 0;
    for (auto _ : state) {
        const QString& w = kPrefixes[word % kPrefixes.size()];
        found += find(w.left(++length));
        if (length == w.size()) {
            ++word;
            length = 0;
        }
    }
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

void BM_WinQuickSearch(benchmark::State& state) {
    List l(folderFor(state), QStringLiteral("tema"));
    typeWords(state, [&](const QString& prefix) {
        const bool found = l.t->locatePrefix(QStringLiteral("tema"), prefix);
        readGridRows(*l.t, l.t->position(), kPage);
        return found;
    });
}

void BM_RawWinQuickSearch(benchmark::State& state) {
    RawDb db(folderFor(state));
    RawPrefix st(db.get(), kPage);
    typeWords(state, [&](const QString& prefix) { return st.find(prefix); });
}

// Main window: Ctrl+End from the top, then the grid fields of the last row. The cached rows
// are dropped first (untimed), as after any change to the table.
void BM_WinJumpLast(benchmark::State& state) {
    List l(folderFor(state));
    for (auto _ : state) {
        state.PauseTiming();
        l.t->first();
        l.db.noteChange(QStringLiteral("doksi"));
        state.ResumeTiming();
        l.t->moveTo(l.t->recordCount() - 1);
        readGridRows(*l.t, l.t->position(), 1);
    }
}

void BM_RawWinJumpLast(benchmark::State& state) {
    RawDb db(folderFor(state));
    RawStmt st(db.get(), std::string("SELECT ") + kGridColumns +
                             " FROM doksi ORDER BY doksi_id COLLATE HU DESC, rowid DESC LIMIT 1");
    for (auto _ : state)
        rawReadRows(st.get());
}

// Main window: the "count / position" panel after every move. The raw twin counts the rows,
// which is what the id list saves.
void BM_WinCounter(benchmark::State& state) {
    List l(folderFor(state));
    int pos = 0;
    for (auto _ : state) {
        l.t->moveTo(pos++ % l.t->recordCount());
        QString text = QStringLiteral("%1 / %2").arg(l.t->recordCount()).arg(l.t->recNo());
        benchmark::DoNotOptimize(text);
    }
}

void BM_RawWinCounter(benchmark::State& state) {
    RawDb db(folderFor(state));
    RawStmt st(db.get(), "SELECT count(*) FROM doksi");
    for (auto _ : state) {
        sqlite3_step(st.get());
        benchmark::DoNotOptimize(sqlite3_column_int64(st.get(), 0));
        sqlite3_reset(st.get());
    }
}

// Detailed search, as the search window runs it: its statement and filter for a method and a
// text (narrowed by the full-text index, which the shared databases have whole), opened, and
// the first screen of hits. The raw twin is the plain LIKE scan of the same fields in the same
// order, the search as it stands without the index.
using Modszer = Tfrm_Keres::Modszer;

// `cold`: the row orders kept by the database are dropped before each search, as after a change
// of the file just before it; otherwise they are what the window read ahead when it opened.
void searchRun(benchmark::State& state, Modszer m, const char* text, bool cold) {
    data::Database db;
    db.open(folderFor(state));
    const Tfrm_Keres::Terv terv =
        Tfrm_Keres::KeresoTerv(m, QString::fromUtf8(text), data::keresoIndexKesz(db));
    data::Query q(db);
    q.setSql(terv.sql);
    q.setFilterCaseInsensitive(true);
    q.setFilter(terv.szuro);
    q.setFiltered(!terv.szuro.isEmpty());
    // The window reads the order of all documents ahead when it opens, while the user types.
    data::Query ablak(db);
    ablak.setSql(Tfrm_Keres::KeresoSql(Tfrm_Keres::Barhol, QString()));
    ablak.warmOrder();
    while (ablak.isWarming())
        QThread::msleep(5);
    int rows = 0;
    for (auto _ : state) {
        // As the window reads: on a connection of its own in a thread, then the first screen.
        q.openInBackground([](const QString&, bool) {});
        q.waitOpening(600000);
        rows = q.recordCount();
        for (int pos = 0; pos < kPage && pos < rows; ++pos)
            benchmark::DoNotOptimize(q.valueAt(pos, QStringLiteral("tema")));
        state.PauseTiming();
        q.close();
        if (cold) db.orderRanks().clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

void BM_Search(benchmark::State& state, Modszer m, const char* text) {
    searchRun(state, m, text, false);
}

void BM_SearchCold(benchmark::State& state, Modszer m, const char* text) {
    searchRun(state, m, text, true);
}

void BM_RawSearch(benchmark::State& state, Modszer m, const char* text) {
    RawDb db(folderFor(state));
    const QString upper = data::upperHu(QString::fromUtf8(text));
    QStringList mezok = {"doksi_id", "tema"};
    if (m == Modszer::Barhol)
        mezok << "kulcsszavak"
              << "szerzo"
              << "figy_szoveg";
    const QString minta = m == Modszer::Barhol       ? "%" + upper + "%"
                          : m == Modszer::MezoElejen ? upper + "%"
                                                     : upper;
    QStringList feltetel;
    for (const QString& f : mezok)
        feltetel << QStringLiteral("UPPER(%1) LIKE '%2'").arg(f, minta);
    const std::string sql = "SELECT rowid FROM doksi WHERE " + feltetel.join(" OR ").toStdString() +
                            " ORDER BY doksi_id COLLATE HU, tema COLLATE HU";
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto ids = rawIds(db.get(), sql);
        RawPage(db.get()).read(ids, 0);
        rows = ids.size();
    }
    state.counters["rows"] = double(rows);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("docs")->Arg(10000)->Arg(100000)->Arg(1000000)->UseRealTime();
}

} // namespace

#define VELMORA_BENCH(name, unit)                                                                            \
    BENCHMARK(BM_##name)->Apply(sizes)->Unit(benchmark::unit);                                               \
    BENCHMARK(BM_Raw##name)->Apply(sizes)->Unit(benchmark::unit)

VELMORA_BENCH(Open, kMillisecond);
VELMORA_BENCH(OrderByTema, kMillisecond);
VELMORA_BENCH(LocatePrefix, kMicrosecond);
VELMORA_BENCH(LocateHardPrefix, kMicrosecond);
VELMORA_BENCH(FilterOn, kMillisecond);
VELMORA_BENCH(PageMiddle, kMicrosecond);
VELMORA_BENCH(WinTitleClick, kMillisecond);
VELMORA_BENCH(WinFilterToggle, kMillisecond);
VELMORA_BENCH(WinKiadvaToggle, kMillisecond);
VELMORA_BENCH(WinQuickSearch, kMicrosecond);
VELMORA_BENCH(WinJumpLast, kMicrosecond);
VELMORA_BENCH(WinCounter, kMicrosecond);
#define VELMORA_SEARCH(name, method, text)                                                                   \
    BENCHMARK_CAPTURE(BM_Search, name, method, text)->Apply(sizes)->Unit(benchmark::kMillisecond);           \
    BENCHMARK_CAPTURE(BM_SearchCold, name, method, text)->Apply(sizes)->Unit(benchmark::kMillisecond);       \
    BENCHMARK_CAPTURE(BM_RawSearch, name, method, text)->Apply(sizes)->Unit(benchmark::kMillisecond)

VELMORA_SEARCH(anywhere_ber, Modszer::Barhol, "bér");
VELMORA_SEARCH(anywhere_jegy, Modszer::Barhol, "jegy");
VELMORA_SEARCH(anywhere_zsal, Modszer::Barhol, "zsal");
VELMORA_SEARCH(anywhere_empty, Modszer::Barhol, "");
VELMORA_SEARCH(beginning_id, Modszer::MezoElejen, "SZE-2024");
VELMORA_SEARCH(beginning_subject, Modszer::MezoElejen, "szerződés");
VELMORA_SEARCH(whole_id, Modszer::TeljesenEgyezo, "SZE-2024/0001");

int main(int argc, char** argv) {
    // The data layer's objects expect a Qt application, as in the program.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
