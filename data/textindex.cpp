/*
 * Keeps the full-text index of "doksi" whole and builds search conditions from it. keresoIndexEpit
 * fills the index in rounds of kLepes rows, each in its own transaction, and keeps its place in
 * the marker table's utolso column. When the last round is done it drops the marker, and
 * keresoIndexKesz takes the missing marker as the sign of a whole index. likeJeloltek and
 * prefixJeloltek turn a LIKE pattern or a prefix into an SQL condition on "doksi", together with
 * whether that condition alone is exact.
 */
#include "textindex.h"

#include "collation.h"
#include "database.h"
#include "schema.h"
#include "sqlite_util.h"

#include <limits>

namespace data {
namespace {

// Rows per transaction while filling: about a tenth of a second of work.
constexpr qint64 kLepes = 20000;

// True when sqlite_master holds any object with this name, whatever its kind.
bool letezik(sqlite3* h, const QString& name) {
    sql::Stmt st(h, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"));
    st.bindText(1, name);
    return st.step() && st.columnInt(0) > 0;
}

// An FTS5 phrase: the text in double quotes, its own quotes doubled.
QString kifejezes(const QString& s) {
    QString t = s;
    // Doubling keeps a quote inside the text from ending the phrase: a"b becomes "a""b".
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The MATCH text goes in as a quoted SQL literal, and the result limits "doksi" keys to the
// index's hits.
QString feltetel(const QString& match) {
    return QStringLiteral("\"doksi\" IN (SELECT rowid FROM %1 WHERE %1 MATCH %2)")
        .arg(sql::quoteId(kKeresoTabla), sql::quoteText(match));
}

} // namespace

// A missing connection counts as not ready rather than as an error.
bool keresoIndexKesz(Database& db) {
    sqlite3* h = db.handle();
    return h && letezik(h, kKeresoTabla) && !letezik(h, kKeresoEpites);
}

bool keresoIndexEpit(Database& db, const std::function<bool(qint64, qint64)>& progress) {
    sqlite3* h = db.handle();
    if (!h) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
    if (!letezik(h, kKeresoTabla)) return false; // an older layout: the maintenance tool upgrades it
    if (!letezik(h, kKeresoEpites)) return true;
    QStringList cols, forms;
    for (const QString& f : keresoMezok()) {
        cols << sql::quoteId(f);
        forms << QStringLiteral("hu_kereso(%1)").arg(sql::quoteId(f));
    }
    const QString fts = sql::quoteId(kKeresoTabla);
    const QString marker = sql::quoteId(kKeresoEpites);
    const qint64 osszes = sql::scalarInt(h, QStringLiteral("SELECT count(*) FROM \"doksi\""));
    // Resuming: rows up to the marker's utolso were covered by earlier calls, so progress starts
    // from their count.
    qint64 kesz = sql::scalarInt(h, QStringLiteral("SELECT count(*) FROM \"doksi\" WHERE \"doksi\" <= "
                                                   "(SELECT utolso FROM %1)")
                                        .arg(marker));
    // Rows the triggers indexed meanwhile are there already: NOT EXISTS skips them.
    const QString tolt = QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT \"doksi\", %3 FROM \"doksi\" AS d "
                                        "WHERE \"doksi\" > ?1 AND \"doksi\" <= ?2 AND NOT EXISTS "
                                        "(SELECT 1 FROM %1 WHERE rowid = d.\"doksi\")")
                             .arg(fts, cols.join(QStringLiteral(", ")), forms.join(QStringLiteral(", ")));
    // Each round reads the marker and moves it inside one transaction, so a stop between rounds
    // keeps every committed round.
    for (;;) {
        if (progress && !progress(kesz, osszes)) return false;
        Database::Transaction tx(db);
        const qint64 tol = sql::scalarInt(h, QStringLiteral("SELECT utolso FROM %1").arg(marker));
        // OFFSET kLepes-1 finds the kLepes-th key after tol. With tol 0 that is the 20000th key,
        // and (tol, ig] then holds exactly kLepes rows. If fewer remain, no row comes back and ig
        // becomes the largest qint64, which takes the rest.
        sql::Stmt hatar(
            h, QStringLiteral("SELECT \"doksi\" FROM \"doksi\" WHERE \"doksi\" > ? ORDER BY \"doksi\" "
                              "LIMIT 1 OFFSET %1")
                   .arg(kLepes - 1));
        hatar.bindInt(1, tol);
        const bool utolso = !hatar.step();
        const qint64 ig = utolso ? std::numeric_limits<qint64>::max() : hatar.columnInt(0);
        hatar.reset();
        sql::Stmt st(h, tolt);
        st.bindInt(1, tol);
        st.bindInt(2, ig);
        st.run();
        // Only the last round drops the marker, which is what makes keresoIndexKesz true.
        if (utolso) {
            sql::exec(h, QStringLiteral("DROP TABLE %1").arg(marker));
        } else {
            sql::exec(h, QStringLiteral("UPDATE %1 SET utolso = %2").arg(marker).arg(ig));
        }
        tx.commit();
        if (utolso) break;
        // Each full round's range holds exactly kLepes rows, so the count stays right even when
        // NOT EXISTS skipped some.
        kesz += kLepes;
    }
    if (progress) progress(osszes, osszes);
    return true;
}

// Splits the pattern at % and _ into literal stretches. Each stretch of three or more characters
// becomes a phrase, and the phrases are joined with AND. For "%ABC_DE%", ABC becomes a phrase,
// while DE is too short and only sets rovid, so the result is not exact.
Jeloltek likeJeloltek(const QString& upperPattern) {
    QStringList reszek;
    QStringList nyers;
    QString resz;
    bool rovid = false; // a literal stretch too short to look up
    const auto zar = [&] {
        if (hu::charCount(resz) >= 3) {
            reszek << kifejezes(hu::searchForm(resz));
            nyers << resz;
        } else if (!resz.isEmpty()) {
            rovid = true;
        }
        resz.clear();
    };
    int helyettes = 0;
    for (QChar c : upperPattern) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            zar();
            ++helyettes;
        } else {
            resz += c;
        }
    }
    zar();
    // No stretch is long enough to look up: an empty condition, nothing to narrow by.
    if (reszek.isEmpty()) return {};
    // "%text%": the stretch anywhere in a field, which is what a phrase of the index tells.
    const bool pontos = reszek.size() == 1 && !rovid && helyettes == 2 &&
                        upperPattern.startsWith(QLatin1Char('%')) &&
                        upperPattern.endsWith(QLatin1Char('%')) && hu::searchFormExactForUpper(nyers.front());
    return {feltetel(reszek.join(QStringLiteral(" AND "))), pontos};
}

Jeloltek prefixJeloltek(const QString& prefix, const QStringList& fields) {
    // An empty prefix, no fields or a NUL character gives no condition.
    if (prefix.isEmpty() || fields.isEmpty() || prefix.contains(QChar(0))) return {};
    QList<uint> felso = hu::searchForm(prefix).toUcs4();
    // A surrogate left in the UCS-4 form is an unpaired one, and no range is built for it.
    for (uint c : felso)
        if (QChar::isSurrogate(c)) return {};
    const QString also =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(felso.constData()), felso.size());
    // The texts that begin with `also` lie in [also, felso): its last character the next one.
    if (felso.back() >= 0x10FFFF) return {};
    // The bound is the prefix with its last code point raised by one: "ABC" gives ["ABC", "ABD").
    // The step past U+D7FF skips the surrogate block to U+E000.
    felso.back() = felso.back() + 1 == 0xD800 ? 0xE000 : felso.back() + 1;
    const QString hatar =
        sql::quoteText(QString::fromUcs4(reinterpret_cast<const char32_t*>(felso.constData()), felso.size()));
    QStringList reszek;
    // One range select per field, joined by UNION ALL; a key found twice does no harm inside IN.
    for (const QString& f : fields)
        reszek << QStringLiteral(
                      "SELECT rowid FROM \"doksi\" WHERE hu_kereso(%1) >= %2 AND hu_kereso(%1) < %3")
                      .arg(sql::quoteId(f), sql::quoteText(also), hatar);
    return {QStringLiteral("\"doksi\" IN (%1)").arg(reszek.join(QStringLiteral(" UNION ALL "))),
            hu::searchFormExactForFold(prefix)};
}

} // namespace data
