/*
 * Splits SQL scripts into statements and recognises text that holds nothing but blanks, comments
 * and ";". It also parses the head of a SELECT to tell whether it reads only plain columns of one
 * table. `SqlUtasitasok` relies on sqlite3_complete to judge where a ";" really ends a statement,
 * and on `UresSql` to drop empty pieces. `EgyTablasOszlopok` uses the small `Olvaso` reader to
 * step over blanks, comments and bare or quoted names. It then refuses forms whose reading as
 * "SELECT *" would change their meaning.
 */
#include "sqlszkript.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include <optional>

namespace dbadmin {

bool UresSql(const QString& sql) {
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c.isSpace() || c == u';') {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // The newline itself is then skipped as a blank on the next pass.
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) return true; // an unclosed comment runs to the end
            i = end + 2;
        } else {
            return false;
        }
    }
    return true;
}

QStringList SqlUtasitasok(const QString& szkript) {
    QStringList out;
    qsizetype start = 0;
    // `start` moves only when the piece is complete, so a ";" inside quotes extends the piece to
    // the next ";". Example: in "SELECT ';'; X" the ";" at 8 gives "SELECT ';", which is
    // incomplete; the one at 10 gives "SELECT ';';".
    for (qsizetype i = szkript.indexOf(u';'); i >= 0; i = szkript.indexOf(u';', i + 1)) {
        const QString darab = szkript.mid(start, i - start + 1);
        if (!sqlite3_complete(darab.toUtf8().constData())) continue;
        // An empty piece still moves `start`, so it is dropped rather than joined to the next
        // statement.
        if (!UresSql(darab)) out << darab.trimmed();
        start = i + 1;
    }
    // The tail after the last complete ";" is kept as it stands, even when it is itself
    // incomplete.
    const QString maradek = szkript.mid(start);
    if (!UresSql(maradek)) out << maradek.trimmed();
    return out;
}

namespace {

// A small reader of the statement's head: blanks and comments skipped, names bare or quoted.
struct Olvaso {
    const QString& s;
    qsizetype i = 0;

    // Loops until the next character is neither a blank nor the start of a comment, so runs of
    // comments are all skipped.
    void ures() {
        for (;;) {
            while (i < s.size() && s.at(i).isSpace())
                ++i;
            if (s.mid(i, 2) == QLatin1String("--")) {
                while (i < s.size() && s.at(i) != u'\n')
                    ++i;
            } else if (s.mid(i, 2) == QLatin1String("/*")) {
                const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
                // An unclosed block comment moves the reader to the end.
                i = end < 0 ? s.size() : end + 2;
            } else {
                return;
            }
        }
    }
    static bool szoKezd(QChar c) { return c.isLetter() || c == u'_'; }
    static bool szoBetu(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }
    // A name; `idezett` tells whether it was quoted (a quoted name is never a keyword).
    std::optional<QString> nev(bool* idezett = nullptr) {
        ures();
        if (i >= s.size()) return std::nullopt;
        const QChar c = s.at(i);
        // The openers are `"`, `` ` `` and `[`; a bracket closes with `]`.
        const QChar zaro = c == u'"' ? u'"' : c == u'`' ? u'`' : c == u'[' ? u']' : QChar();
        if (!zaro.isNull()) {
            QString n;
            for (qsizetype k = i + 1; k < s.size(); ++k) {
                if (s.at(k) != zaro) {
                    n += s.at(k);
                    continue;
                }
                // A doubled `"` or `` ` `` stands for one; bracketed names have no such escape.
                if (zaro != u']' && k + 1 < s.size() && s.at(k + 1) == zaro) { // doubled quote
                    n += zaro;
                    ++k;
                    continue;
                }
                i = k + 1;
                if (idezett) *idezett = true;
                return n;
            }
            // An unclosed quote gives no name.
            return std::nullopt;
        }
        // Anything but a letter or "_" gives no name, so "*", numbers and expressions end the
        // parse.
        if (!szoKezd(c)) return std::nullopt;
        const qsizetype start = i;
        while (i < s.size() && szoBetu(s.at(i)))
            ++i;
        if (idezett) *idezett = false;
        return s.mid(start, i - start);
    }
    bool kulcsszo(const QString& n, bool idezett, const char* szo) const {
        return !idezett && n.compare(QLatin1String(szo), Qt::CaseInsensitive) == 0;
    }
};

} // namespace

std::optional<OszlopValasztas> EgyTablasOszlopok(const QString& sql) {
    Olvaso r{sql};
    bool q = false;
    auto n = r.nev(&q);
    if (!n || !r.kulcsszo(*n, q, "SELECT")) return std::nullopt;
    OszlopValasztas v;
    for (;;) {
        n = r.nev(&q);
        if (!n) return std::nullopt;
        // DISTINCT or ALL in place of a column, or FROM straight after SELECT, is refused.
        for (const char* kulcs : {"DISTINCT", "ALL", "FROM"})
            if (r.kulcsszo(*n, q, kulcs)) return std::nullopt;
        v.oszlopok << *n;
        r.ures();
        // After a column only a comma or FROM may follow, so aliases, "t.a" and expressions are
        // refused.
        if (r.i < sql.size() && sql.at(r.i) == u',') {
            ++r.i;
            continue;
        }
        n = r.nev(&q);
        if (!n || !r.kulcsszo(*n, q, "FROM")) return std::nullopt;
        break;
    }
    n = r.nev(&q);
    if (!n) return std::nullopt;
    v.tabla = *n;
    // The position right after the table name, before blanks, so `maradek` starts with exactly
    // what followed it.
    const qsizetype utan = r.i;
    r.ures();
    // After the table only the end, ";", WHERE or ORDER may come; aliases, JOIN, GROUP and LIMIT
    // are refused.
    if (r.i < sql.size() && sql.at(r.i) != u';') {
        const auto kov = r.nev(&q);
        if (!kov || !(r.kulcsszo(*kov, q, "WHERE") || r.kulcsszo(*kov, q, "ORDER"))) return std::nullopt;
    }
    v.maradek = sql.mid(utan);
    // "ORDER BY 2" counts the columns written, which "SELECT *" would count differently.
    static const QRegularExpression sorszam(QStringLiteral("\\bORDER\\s+BY\\b(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    // Matches a bare number as an ORDER BY term, at the start or after a comma. Example: "2 DESC"
    // and "a, 1" both match.
    static const QRegularExpression tag(QStringLiteral("(^|,)\\s*\\d+\\s*(ASC|DESC)?\\s*(,|;|$|LIMIT\\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = sorszam.match(v.maradek);
    if (m.hasMatch() && tag.match(m.captured(1).trimmed()).hasMatch()) return std::nullopt;
    return v;
}

} // namespace dbadmin
