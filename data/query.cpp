#include "query.h"

#include "collation.h"
#include "database.h"
#include "filter.h"
#include "orderrank.h"
#include "readerjob.h"
#include "sqlite_util.h"
#include "table.h"
#include "values.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

namespace data {

namespace {

// An identifier as written ("Masik", [Masik], `Masik` or Masik) without its quotes.
QString bareName(const QString& written) {
    if (written.size() >= 2) {
        const QChar a = written.front(), z = written.back();
        if ((a == '"' && z == '"') || (a == '[' && z == ']') || (a == '`' && z == '`')) {
            QString inner = written.mid(1, written.size() - 2);
            if (a != '[') inner.replace(QString(2, a), QString(a));
            return inner;
        }
    }
    return written;
}

using Row = QVector<QVariant>;

// ---- Statement text as tokens -------------------------------------------------------------
//
// Shapes are recognised from tokens, never from the raw text: a literal, a quoted name or a
// comment holding "ORDER BY" or "JOIN" must not change what the statement means.

enum class Tok { Word, Name, String, Number, Param, Punct };

struct SqlToken {
    Tok kind;
    int start; // offsets into the statement text
    int end;
    int depth; // bracket nesting; 0 is the statement's own level
};

bool isSqlSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f' || u == '\v';
}

// SQLite takes every non-ASCII character as part of a name.
bool isWordStart(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u > 0x7f;
}

bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    return isWordStart(c) || (u >= '0' && u <= '9') || u == '$';
}

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

std::vector<SqlToken> tokenize(const QString& s) {
    std::vector<SqlToken> out;
    const int n = int(s.size());
    int depth = 0;
    int i = 0;
    // Runs to the closing `close`; a doubled one stands for itself. Unterminated: to the end.
    auto quoted = [&](int from, QChar close, bool doubles) {
        int j = from + 1;
        while (j < n) {
            if (s.at(j) == close) {
                if (doubles && j + 1 < n && s.at(j + 1) == close) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    while (i < n) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        if (isSqlSpace(c)) {
            ++i;
            continue;
        }
        if (c == '-' && next == '-') {
            while (i < n && s.at(i) != '\n')
                ++i;
            continue;
        }
        if (c == '/' && next == '*') {
            const int close = int(s.indexOf(QStringLiteral("*/"), i + 2));
            i = close < 0 ? n : close + 2;
            continue;
        }
        SqlToken t{Tok::Punct, i, i + 1, depth};
        if (c == '\'') {
            t = {Tok::String, i, quoted(i, c, true), depth};
        } else if (c == '"' || c == '`') {
            t = {Tok::Name, i, quoted(i, c, true), depth};
        } else if (c == '[') {
            t = {Tok::Name, i, quoted(i, QLatin1Char(']'), false), depth};
        } else if ((c == 'x' || c == 'X') && next == '\'') {
            t = {Tok::String, i, quoted(i + 1, next, true), depth}; // blob literal
        } else if (isDigit(c) || (c == '.' && isDigit(next))) {
            int j = i;
            while (j < n &&
                   (isWordChar(s.at(j)) || s.at(j) == '.' ||
                    ((s.at(j) == '+' || s.at(j) == '-') && (s.at(j - 1) == 'e' || s.at(j - 1) == 'E'))))
                ++j;
            t = {Tok::Number, i, j, depth};
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(s.at(j)))
                ++j;
            t = {Tok::Word, i, j, depth};
        } else if (c == '?' || ((c == ':' || c == '@' || c == '$') && i + 1 < n && isWordChar(next))) {
            int j = i + 1;
            while (j < n && isWordChar(s.at(j)))
                ++j;
            t = {Tok::Param, i, j, depth};
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            t.depth = --depth;
        }
        out.push_back(t);
        i = t.end;
    }
    return out;
}

// One statement: the text up to its last token (closing ";" and trailing comments cut) and
// its tokens.
struct Statement {
    QString text;
    std::vector<SqlToken> toks;

    explicit Statement(const QString& sql) : text(sql), toks(tokenize(sql)) {
        while (!toks.empty() && isPunct(int(toks.size()) - 1, ';'))
            toks.pop_back();
        text = toks.empty() ? QString() : sql.left(toks.back().end);
    }

    int size() const { return int(toks.size()); }
    const SqlToken& tok(int i) const { return toks[size_t(i)]; }
    QStringView view(int i) const { return QStringView(text).mid(tok(i).start, tok(i).end - tok(i).start); }
    int depth(int i) const { return tok(i).depth; }
    bool isPunct(int i, char c) const {
        return i >= 0 && i < size() && tok(i).kind == Tok::Punct && text.at(tok(i).start) == QLatin1Char(c);
    }
    bool isWord(int i, const char* word) const {
        return i >= 0 && i < size() && tok(i).kind == Tok::Word &&
               view(i).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isName(int i) const {
        return i >= 0 && i < size() && (tok(i).kind == Tok::Word || tok(i).kind == Tok::Name);
    }
    // The name a word or quoted name stands for.
    QString name(int i) const {
        const QStringView v = view(i);
        if (tok(i).kind == Tok::Word) return v.toString();
        const QChar q = v.front();
        QString inner = v.mid(1, v.size() >= 2 ? v.size() - 2 : 0).toString();
        if (q != '[') inner.replace(QString(2, q), QString(q));
        return inner;
    }
};

// Insertions and replacements at token positions; everything else keeps its original text.
struct Edit {
    int pos;
    int len;
    QString with;
};

QString applyEdits(const QString& text, int from, int to, std::vector<Edit> edits) {
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.pos < b.pos; });
    QString out;
    int at = from;
    for (const Edit& e : edits) {
        if (e.pos < from || e.pos > to) continue;
        out += QStringView(text).mid(at, e.pos - at);
        out += e.with;
        at = e.pos + e.len;
    }
    out += QStringView(text).mid(at, to - at);
    return out;
}

// The old fixed-width column of "ALTER TABLE t ADD [COLUMN] name [VAR]CHAR(n)" becomes a text
// column with the width check our tables use.
void alterCharEdits(const Statement& st, std::vector<Edit>& edits) {
    if (!st.isWord(0, "ALTER") || !st.isWord(1, "TABLE") || !st.isName(2)) return;
    int i = 3;
    if (st.isPunct(i, '.') && st.isName(i + 1)) i += 2;
    if (!st.isWord(i++, "ADD")) return;
    const bool column = st.isWord(i, "COLUMN");
    if (column) ++i;
    const int name = i;
    const int type = i + 1;
    if (!st.isName(name) || !(st.isWord(type, "CHAR") || st.isWord(type, "VARCHAR")) ||
        !st.isPunct(type + 1, '(') || type + 4 != st.size() || !st.isPunct(type + 3, ')'))
        return;
    bool ok = false;
    const int width = st.view(type + 2).toInt(&ok);
    if (!ok || width <= 0) return;
    const auto& first = st.tok(type);
    const auto& last = st.tok(type + 3);
    if (!column) edits.push_back({st.tok(name).start, 0, QStringLiteral("COLUMN ")});
    edits.push_back(
        {first.start, last.end - first.start,
         QStringLiteral("TEXT") + values::textCheckSql(bareName(st.view(name).toString()), width)});
}

// A column named by a statement: "field", "table.field" (table may be an alias).
struct ColumnRef {
    QString table;
    QString field;
    int last = -1; // its last token
};

std::optional<ColumnRef> columnRefAt(const Statement& st, int i) {
    if (!st.isName(i)) return std::nullopt;
    if (st.isPunct(i + 1, '.') && st.isName(i + 2)) {
        if (st.isPunct(i + 3, '.') && st.isName(i + 4))
            return ColumnRef{st.name(i + 2), st.name(i + 4), i + 4};
        return ColumnRef{st.name(i), st.name(i + 2), i + 2};
    }
    return ColumnRef{QString(), st.name(i), i};
}

bool isTextField(const FieldDef* f) {
    return f && (f->type == FieldType::Text || f->type == FieldType::Memo);
}

// What a plain SELECT names at its own level: where its clauses start, which tables (and
// aliases) its FROM reads, and which result names stand for a plain column.
struct SelectShape {
    bool valid = false;
    int from = -1;
    int fromEnd = -1;
    int where = -1;
    int order = -1; // the ORDER of "ORDER BY"
    int orderEnd = -1;
    QHash<QString, const TableDef*> tables;               // lower-case name or alias; null: not ours
    QHash<QString, std::optional<ColumnRef>> resultNames; // lower-case alias; empty: an expression

    // The field a column reference reads, when it is one of our tables'.
    const FieldDef* field(const ColumnRef& ref) const {
        if (!ref.table.isEmpty()) {
            const TableDef* t = tables.value(ref.table.toLower());
            return t ? t->field(ref.field) : nullptr;
        }
        const FieldDef* found = nullptr;
        for (const TableDef* t : tables) {
            const FieldDef* f = t ? t->field(ref.field) : nullptr;
            if (f && found && found->type != f->type) return nullptr; // ambiguous: left to SQLite
            if (f) found = f;
        }
        return found;
    }
};

// Words that end a table source of FROM rather than name its alias.
bool endsTableSource(const Statement& st, int i) {
    for (const char* w : {"ON", "USING", "LEFT", "RIGHT", "FULL", "INNER", "OUTER", "CROSS", "NATURAL",
                          "JOIN", "INDEXED", "NOT", "WHERE", "GROUP", "HAVING", "WINDOW", "ORDER", "LIMIT"})
        if (st.isWord(i, w)) return true;
    return st.isPunct(i, ',') || st.isPunct(i, '(') || st.isPunct(i, ')');
}

void readFrom(const Statement& st, SelectShape& shape) {
    int i = shape.from + 1;
    while (i < shape.fromEnd) {
        const TableDef* table = nullptr;
        QString name;
        if (st.isPunct(i, '(')) { // subquery or bracketed join
            const int d = st.depth(i);
            ++i;
            while (i < shape.fromEnd && !(st.isPunct(i, ')') && st.depth(i) == d))
                ++i;
            ++i;
        } else if (st.isName(i)) {
            name = st.name(i);
            ++i;
            if (st.isPunct(i, '.') && st.isName(i + 1)) {
                // "doksi.DB" is the table's file name; otherwise schema.table
                const QString second = st.name(i + 1);
                if (second.compare(QLatin1String("DB"), Qt::CaseInsensitive) != 0) name = second;
                i += 2;
            }
            table = findTable(name);
            shape.tables.insert(name.toLower(), table);
        }
        if (st.isWord(i, "AS")) ++i;
        if (i < shape.fromEnd && st.isName(i) && !endsTableSource(st, i)) {
            shape.tables.insert(st.name(i).toLower(), table);
            ++i;
        }
        // On to the next source: after "," or JOIN at this level.
        while (i < shape.fromEnd && !(st.depth(i) == 0 && (st.isPunct(i, ',') || st.isWord(i, "JOIN"))))
            ++i;
        ++i;
    }
}

void readResultNames(const Statement& st, SelectShape& shape) {
    int i = 1;
    if (st.isWord(i, "DISTINCT") || st.isWord(i, "ALL")) ++i;
    const int end = shape.from >= 0 ? shape.from : st.size();
    while (i < end) {
        int j = i;
        while (j < end && !(st.depth(j) == 0 && st.isPunct(j, ',')))
            ++j;
        // [i, j) is one result column: "expr AS alias", or "column alias".
        const int last = j - 1;
        if (last > i && st.isName(last) && st.depth(last) == 0) {
            const std::optional<ColumnRef> ref = columnRefAt(st, i);
            const bool plain = ref && ref->last + 1 == last;
            if (st.isWord(last - 1, "AS") && st.depth(last - 1) == 0) {
                const bool plainBeforeAs = ref && ref->last + 2 == last;
                shape.resultNames.insert(st.name(last).toLower(),
                                         plainBeforeAs ? ref : std::optional<ColumnRef>());
            } else if (plain) {
                shape.resultNames.insert(st.name(last).toLower(), ref);
            }
        }
        i = j + 1;
    }
}

// The clauses of a plain SELECT at its own level; not valid for anything else (compound
// selects included, whose ORDER BY speaks of the combined result).
SelectShape selectShape(const Statement& st) {
    SelectShape shape;
    if (!st.isWord(0, "SELECT")) return shape;
    for (int i = 1; i < st.size(); ++i) {
        if (st.depth(i) != 0) continue;
        if (st.isWord(i, "UNION") || st.isWord(i, "INTERSECT") || st.isWord(i, "EXCEPT")) return shape;
        if (shape.from < 0 && st.isWord(i, "FROM")) {
            shape.from = i;
        } else if (shape.from >= 0 && shape.where < 0 && shape.order < 0 && st.isWord(i, "WHERE")) {
            shape.where = i;
        } else if (shape.order < 0 && st.isWord(i, "ORDER") && st.isWord(i + 1, "BY")) {
            shape.order = i;
        } else if (shape.orderEnd < 0 && st.isWord(i, "LIMIT")) {
            shape.orderEnd = i;
        }
        const bool clause = st.isWord(i, "WHERE") || st.isWord(i, "GROUP") || st.isWord(i, "HAVING") ||
                            st.isWord(i, "WINDOW") || st.isWord(i, "ORDER") || st.isWord(i, "LIMIT");
        if (shape.from >= 0 && shape.fromEnd < 0 && clause) shape.fromEnd = i;
    }
    if (shape.orderEnd < 0) shape.orderEnd = st.size();
    if (shape.from >= 0 && shape.fromEnd < 0) shape.fromEnd = st.size();
    if (shape.from >= 0) readFrom(st, shape);
    readResultNames(st, shape);
    shape.valid = true;
    return shape;
}

// One ORDER BY term that is a plain field of ours: what the one-table path sorts by itself.
struct OrderTerm {
    int field;
    bool desc;
};

struct OrderBy {
    std::vector<Edit> edits;      // " COLLATE HU" after each text column of ours
    std::vector<OrderTerm> terms; // every term a plain field of `table`; empty otherwise
};

// Text columns of an ORDER BY sort in the Hungarian alphabet, as every list of the program
// does. A term with its own COLLATE, or any expression, is left as written.
OrderBy orderBy(const Statement& st, const SelectShape& shape, const TableDef* table) {
    OrderBy out;
    if (!shape.valid || shape.order < 0) return out;
    bool plain = table && shape.orderEnd == st.size();
    int i = shape.order + 2;
    while (i < shape.orderEnd) {
        int j = i;
        while (j < shape.orderEnd && !(st.depth(j) == 0 && st.isPunct(j, ',')))
            ++j;
        // [i, j) is one term: column [COLLATE x] [ASC|DESC] [NULLS FIRST|LAST], or an expression.
        const std::optional<ColumnRef> ref = columnRefAt(st, i);
        const int after = ref ? ref->last + 1 : j;
        const bool sortWord =
            after == j || st.isWord(after, "ASC") || st.isWord(after, "DESC") || st.isWord(after, "NULLS");
        if (!ref || !sortWord) {
            plain = false;
            i = j + 1;
            continue;
        }
        const FieldDef* f = nullptr;
        const auto alias = ref->table.isEmpty() ? shape.resultNames.constFind(ref->field.toLower())
                                                : shape.resultNames.constEnd();
        if (alias != shape.resultNames.constEnd()) {
            if (alias.value()) f = shape.field(*alias.value());
            plain = false;
        } else {
            f = shape.field(*ref);
        }
        if (isTextField(f)) out.edits.push_back({st.tok(ref->last).end, 0, QStringLiteral(" COLLATE HU")});
        // On the one-table path every source is `table`, so a field found is one of its own.
        const int fieldIndex = table && f ? table->fieldIndex(f->name) : -1;
        if (fieldIndex < 0 || !(after == j || (after + 1 == j && !st.isWord(after, "NULLS"))))
            plain = false;
        else
            out.terms.push_back({fieldIndex, st.isWord(after, "DESC")});
        i = j + 1;
    }
    if (!plain) out.terms.clear();
    return out;
}

// The statement as SQLite runs it.
QString runnableText(const Statement& st) {
    std::vector<Edit> edits;
    alterCharEdits(st, edits);
    const OrderBy order = orderBy(st, selectShape(st), nullptr);
    edits.insert(edits.end(), order.edits.begin(), order.edits.end());
    return applyEdits(st.text, 0, int(st.text.size()), edits);
}

struct OneTable {
    const TableDef* table = nullptr;
    QString head;                 // the statement's text after the table name, before ORDER BY
    QString order;                // " ORDER BY ..." as SQLite runs it; empty when none
    std::vector<OrderTerm> terms; // the plain-field form of that order; empty when not plain
    bool filters = false;         // the statement has a WHERE
    // A row filter may join the WHERE (no GROUP BY, HAVING, WINDOW or LIMIT, which a filter
    // on the result would have to follow): the text before the WHERE and its condition.
    bool pushable = false;
    QString alias;
    QString where;
    // The WHERE is "<key> IN (<select>)" and nothing else: that select's text.
    QString keysFrom;
};

// "SELECT * FROM <table> [[AS] alias] ..." over one table of ours; no table when it is
// anything else (a join, a list of tables, a subquery, a compound select).
OneTable oneTable(const Statement& st) {
    OneTable one;
    const SelectShape shape = selectShape(st);
    if (!shape.valid || shape.from != 2 || !st.isPunct(1, '*') || !st.isName(3)) return one;
    int i = 4;
    if (st.isPunct(i, '.') && st.isWord(i + 1, "DB")) i += 2;
    const int tableEnd = st.tok(i - 1).end;
    if (st.isWord(i, "AS")) ++i;
    if (i < shape.fromEnd && st.isName(i) && !endsTableSource(st, i)) ++i;
    if (i != shape.fromEnd) return one;
    const TableDef* table = findTable(st.name(3));
    if (!table) return one;
    const OrderBy order = orderBy(st, shape, table);
    const int orderStart = shape.order >= 0 ? st.tok(shape.order).start : int(st.text.size());
    one.table = table;
    one.head = st.text.mid(tableEnd, orderStart - tableEnd);
    if (shape.order >= 0)
        one.order = QLatin1Char(' ') + applyEdits(st.text, orderStart, int(st.text.size()), order.edits);
    one.terms = order.terms;
    one.filters = shape.where >= 0;
    one.pushable = true;
    for (int k = shape.fromEnd; k < st.size(); ++k)
        if (st.depth(k) == 0 && (st.isWord(k, "GROUP") || st.isWord(k, "HAVING") || st.isWord(k, "WINDOW") ||
                                 st.isWord(k, "LIMIT")))
            one.pushable = false;
    const int aliasEnd = shape.fromEnd < st.size() ? st.tok(shape.fromEnd).start : orderStart;
    one.alias = st.text.mid(tableEnd, aliasEnd - tableEnd);
    if (shape.where >= 0) {
        const int from = st.tok(shape.where).end;
        one.where = st.text.mid(from, orderStart - from).trimmed();
        const int w = shape.where;
        const int last = (shape.order >= 0 ? shape.order : st.size()) - 1;
        const auto isKey = [&](int k) {
            if (!st.isName(k)) return false;
            const QString n = st.name(k);
            if (n.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0) return true;
            const FieldDef* f = table->field(n);
            return f && f->type == FieldType::AutoInc;
        };
        if (isKey(w + 1) && st.isWord(w + 2, "IN") && st.isPunct(w + 3, '(') && st.isWord(w + 4, "SELECT") &&
            last > w + 4 && st.isPunct(last, ')') && st.depth(last) == 0) {
            bool inside = true;
            for (int k = w + 4; k < last; ++k)
                inside = inside && st.depth(k) > 0;
            if (inside)
                one.keysFrom = st.text.mid(st.tok(w + 4).start, st.tok(last).start - st.tok(w + 4).start);
        }
    }
    return one;
}

// Sort key of one row under `terms`: byte order equals the ORDER BY's order, ties broken by
// the row id. Text takes its Hungarian collation key.
QByteArray orderKey(const std::vector<OrderTerm>& terms, const TableDef& t, const sql::Stmt& st, qint64 id) {
    QByteArray key;
    for (size_t i = 0; i < terms.size(); ++i) {
        const int c = int(i) + 1;
        QByteArray part;
        if (st.isNull(c)) {
            part.append('\0'); // nulls first, as in SQLite
        } else {
            part.append('\1');
            switch (t.fields[terms[i].field].type) {
            case FieldType::AutoInc:
            case FieldType::Integer: {
                const quint64 v = quint64(st.columnInt(c)) ^ (quint64(1) << 63);
                for (int b = 7; b >= 0; --b)
                    part.append(char((v >> (8 * b)) & 0xff));
                break;
            }
            case FieldType::Date:
                part.append(st.columnText(c).toLatin1());
                part.append('\0');
                break;
            case FieldType::Text:
            case FieldType::Memo:
                part.append(hu::sortKey(st.columnText(c))); // holds no zero byte
                part.append('\0');
                break;
            }
        }
        if (terms[i].desc)
            for (char& b : part)
                b = char(~b);
        key.append(part);
    }
    for (int b = 7; b >= 0; --b)
        key.append(char((quint64(id) >> (8 * b)) & 0xff));
    return key;
}

// `extra` binds the nameless "?" parameters, in order (a row filter taken into the query).
void prepareOn(sqlite3* h, sql::Stmt& st, const QString& text, const QHash<QString, QVariant>& params,
               const QVariantList& extra) {
    if (text.trimmed().isEmpty()) throw DbError(QStringLiteral("Üres SQL utasítás."));
    QByteArray tail;
    st.prepare(h, text.toUtf8(), &tail);
    if (!st.isValid()) throw DbError(QStringLiteral("Üres SQL utasítás."));
    if (!tail.trimmed().isEmpty())
        throw DbError(QStringLiteral("Egyszerre csak egy SQL utasítás futtatható."));
    int kovetkezo = 0;
    for (int i = 1; i <= st.paramCount(); ++i) {
        const char* raw = sqlite3_bind_parameter_name(st.get(), i);
        if (!raw && kovetkezo < extra.size()) {
            st.bindVariant(i, extra[kovetkezo++]);
            continue;
        }
        const QString name = raw ? QString::fromUtf8(raw).mid(1).toLower() : QString();
        if (name.isEmpty() || !params.contains(name))
            throw DbError(QStringLiteral("Hiányzó paraméter: %1")
                              .arg(raw ? QString::fromUtf8(raw) : QString::number(i)));
        st.bindVariant(i, params.value(name));
    }
}

// Rows of any other SELECT held in memory; a larger result is read back from a temporary table.
constexpr size_t kInMemoryMax = 50000;
// Rows read back at a time, and how many such pages are kept.
constexpr int kSpillPage = 200;
constexpr int kSpillPagesKept = 16;

// One result row, dates as dates.
Row readRow(const sql::Stmt& st, const QVector<FieldDef>& fields, int first = 0) {
    const int n = int(fields.size());
    Row r(n);
    for (int c = 0; c < n; ++c) {
        QVariant v = st.columnVariant(first + c);
        if (!v.isNull() && fields[c].type == FieldType::Date) {
            const QDate dt = QDate::fromString(v.toString(), Qt::ISODate);
            if (dt.isValid()) v = dt;
        }
        r[c] = v;
    }
    return r;
}

} // namespace

// What reading a one-table query's row ids takes; runs on any connection of the file.
struct Query::IdPlan {
    const TableDef* table = nullptr;
    QString from; // "FROM ..." up to the ORDER BY
    QString order;
    QHash<QString, QVariant> params;
    QVariantList extra;
    bool sortHere = false;
    std::vector<OrderTerm> terms;
    bool pushed = false;
    // "SELECT rowid FROM t ORDER BY ..., rowid": the whole table in the statement's order (for
    // OrderRanks); empty when the order cannot be walked alone.
    QString walk;
    // The statement's rows are the ids this select gives that the table holds (its WHERE is
    // "key IN (select)"): with ranks at hand, the table itself need not be read.
    QString keysFrom;
};

// Row ids read on a connection of their own in another thread (openInBackground).
struct Query::Background {
    OrderRanks* ranks = nullptr; // the database's, which outlives its queries
    IdPlan plan;
    std::vector<qint64> ids;
    QString error;
    std::function<void(const QString&, bool)> done;
    std::unique_ptr<ReaderJob> job; // last: stopped and waited for before the rest goes
};

struct Query::Impl {
    explicit Impl(Database& d) : db(d) {}
    Database& db;
    QPointer<Database> dbAlive{&db}; // a database may go before its cursors
    QString sql;
    QHash<QString, QVariant> params; // lower-case name without the colon
    bool open = false;
    std::vector<Row> rows;
    QVector<FieldDef> fields;
    int pos = -1;
    // One-table "SELECT *": the rows live in the file, read in pages through a table cursor.
    std::unique_ptr<Table> paged;
    QString filterText;
    bool filtered = false;
    bool filterCi = false;
    bool pushed = false; // the row filter is part of the open statement's WHERE
    std::unique_ptr<Background> background;
    std::unique_ptr<ReaderJob> warm; // reads the order's ranks ahead (warmOrder)
    // A large result of any other SELECT: its temporary table, row count and pages read.
    QString spill;
    int spillCount = 0;
    int spillSerial = 0;
    mutable QHash<int, std::vector<Row>> spillPages;
    mutable std::vector<int> spillOrder;

    const Row* spillRow(int pos) const {
        const int page = pos / kSpillPage;
        auto it = spillPages.find(page);
        if (it == spillPages.end()) {
            if (int(spillOrder.size()) >= kSpillPagesKept) {
                spillPages.remove(spillOrder.front());
                spillOrder.erase(spillOrder.begin());
            }
            sql::Stmt st(h(),
                         QStringLiteral("SELECT * FROM temp.%1 WHERE rowid > ? AND rowid <= ? ORDER BY rowid")
                             .arg(sql::quoteId(spill)));
            st.bindInt(1, qint64(page) * kSpillPage);
            st.bindInt(2, qint64(page + 1) * kSpillPage);
            std::vector<Row> rows;
            while (st.step())
                rows.push_back(readRow(st, fields));
            it = spillPages.insert(page, std::move(rows));
            spillOrder.push_back(page);
        }
        const size_t i = size_t(pos % kSpillPage);
        return i < it->size() ? &(*it)[i] : nullptr;
    }

    sqlite3* h() const {
        sqlite3* p = db.handle();
        if (!p) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
        return p;
    }

    void prepare(sql::Stmt& st, const QString& text, const QVariantList& extra = {}) {
        prepareOn(h(), st, text, params, extra);
    }

    int fieldIndex(const QString& name) const {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    int fieldIndexOrThrow(const QString& name) const {
        const int i = fieldIndex(name);
        if (i < 0) throw DbError(QStringLiteral("Nincs ilyen mező: %1").arg(name));
        return i;
    }
};

Query::Query(Database& db, QObject* parent) : Cursor(parent), d(std::make_unique<Impl>(db)) {
    db.registerCursor(this);
}

Query::~Query() {
    if (d->dbAlive) d->dbAlive->unregisterCursor(this);
}

void Query::setSql(const QString& sql) {
    close();
    d->sql = sql;
}

QString Query::sql() const {
    return d->sql;
}

void Query::setParam(const QString& name, const QVariant& value) {
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char(':'))) n.remove(0, 1);
    d->params.insert(n.toLower(), value);
}

// A filter that became the statement's WHERE is changed by running the statement again.
void Query::refilter(const std::function<void()>& change) {
    const bool pushed = d->pushed;
    change();
    if (pushed) open();
}

void Query::setFilter(const QString& filter) {
    if (filter == d->filterText) return;
    refilter([&] {
        d->filterText = filter;
        if (d->paged && !d->pushed) d->paged->setFilter(filter);
    });
}

void Query::setFiltered(bool on) {
    if (on && d->open && !d->paged)
        throw DbError(QStringLiteral("Szűrni csak egy tábla teljes sorait lehet (SELECT * FROM tábla)."));
    if (on == d->filtered) return;
    refilter([&] {
        d->filtered = on;
        if (d->paged && !d->pushed) d->paged->setFiltered(on);
    });
}

void Query::setFilterCaseInsensitive(bool on) {
    if (on == d->filterCi) return;
    refilter([&] {
        d->filterCi = on;
        if (d->paged && !d->pushed) d->paged->setFilterCaseInsensitive(on);
    });
}

namespace {

// A filtered, ordered selection is sorted here by collation keys, up to this many rows: SQLite
// would compare through the collation at every step of its sort, several times slower. A larger
// result is left to SQLite's ordered statement, which walks the sort index and keeps only ids.
constexpr size_t kSortHereMax = 100000;

// From this many rows on, a selection is put in order by the ranks of the whole table (one walk
// of its index, kept while the file is unchanged) rather than by collation keys (~4 µs a row).
constexpr size_t kRanksFrom = 20000;

// `ranks`: the database's ranks, for a connection that has no transaction of its own open.
std::vector<qint64> readIds(sqlite3* h, const Query::IdPlan& p, const std::atomic<bool>* stop,
                            OrderRanks* ranks) {
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    std::vector<qint64> ids;
    if (stopped()) return ids;
    const bool rankable = p.sortHere && ranks && !p.walk.isEmpty() && sqlite3_get_autocommit(h);
    // The ranks and the rows from one state of the file.
    std::optional<sql::ReadTransaction> tx;
    if (rankable) tx.emplace(h);
    const auto readAll = [&](sql::Stmt& st) {
        while (st.step()) {
            ids.push_back(st.columnInt(0));
            if ((ids.size() & 0xfff) == 0 && stopped()) return;
        }
    };
    // The select's ids, ordered (and those the table lacks dropped) by the ranks: no row of
    // the table is read. Only whole numbers: another value would compare by its own rules.
    if (rankable && !p.keysFrom.isEmpty()) {
        sql::Stmt st;
        prepareOn(h, st, p.keysFrom, p.params, {});
        bool whole = st.columnCount() == 1;
        while (whole && st.step()) {
            if (st.columnType(0) == SQLITE_NULL) continue;
            whole = st.columnType(0) == SQLITE_INTEGER;
            ids.push_back(st.columnInt(0));
            if ((ids.size() & 0xfff) == 0 && stopped()) return {};
        }
        if (whole && (ids.size() >= kRanksFrom || ranks->current(h, p.walk)) &&
            ranks->sort(h, p.walk, ids, stop, OrderRanks::Missing::Drop))
            return ids;
        if (stopped()) return {};
        ids.clear();
    }
    if (rankable && ranks->current(h, p.walk)) {
        sql::Stmt st;
        prepareOn(h, st, QStringLiteral("SELECT rowid ") + p.from, p.params, p.extra);
        readAll(st);
        if (stopped()) return {};
        if (ranks->sort(h, p.walk, ids, stop)) return ids;
        ids.clear();
    }
    if (p.sortHere) {
        QStringList cols;
        for (const OrderTerm& o : p.terms)
            cols << sql::quoteId(p.table->fields[o.field].name);
        sql::Stmt st;
        prepareOn(h, st, QStringLiteral("SELECT rowid, %1 ").arg(cols.join(QStringLiteral(", "))) + p.from,
                  p.params, p.extra);
        std::vector<std::pair<QByteArray, qint64>> keyed;
        bool tooMany = false;
        while (st.step()) {
            if (rankable && keyed.size() == kRanksFrom) {
                for (const auto& k : keyed)
                    ids.push_back(k.second);
                keyed = {};
                ids.push_back(st.columnInt(0));
                readAll(st);
                if (stopped()) return {};
                if (ranks->sort(h, p.walk, ids, stop)) return ids;
                ids.clear();
                tooMany = true;
                break;
            }
            if (keyed.size() == kSortHereMax) {
                tooMany = true;
                break;
            }
            const qint64 id = st.columnInt(0);
            keyed.emplace_back(orderKey(p.terms, *p.table, st, id), id);
        }
        if (!tooMany) {
            if (stopped()) return {};
            std::sort(keyed.begin(), keyed.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            ids.reserve(keyed.size());
            for (const auto& k : keyed)
                ids.push_back(k.second);
            return ids;
        }
        st.reset();
    }
    sql::Stmt st;
    prepareOn(h, st, QStringLiteral("SELECT rowid ") + p.from + p.order, p.params, p.extra);
    while (st.step())
        ids.push_back(st.columnInt(0));
    return ids;
}

} // namespace

std::optional<Query::IdPlan> Query::planPaged() const {
    const OneTable one = oneTable(Statement(d->sql));
    // An older layout is read as it is, in memory.
    if (!one.table || !d->db.hasOurLayout(*one.table)) return std::nullopt;
    IdPlan p;
    p.table = one.table;
    p.from = QStringLiteral("FROM %1").arg(sql::quoteId(one.table->name)) + one.head;
    p.order = one.order;
    p.params = d->params;
    // A row filter becomes part of the statement's WHERE: the indexes then find the few rows,
    // instead of all rows being ordered first and most dropped afterwards.
    if (d->filtered && one.pushable) {
        const TableDef* t = one.table;
        const SqlCondition szuro = translateFilter(
            d->filterText,
            [t](const QString& field) -> std::optional<FilterColumn> {
                const FieldDef* f = t->field(field);
                if (!f) return std::nullopt;
                return FilterColumn{sql::quoteId(f->name), f->type};
            },
            d->filterCi);
        if (!szuro.isEmpty()) {
            p.from = QStringLiteral("FROM %1").arg(sql::quoteId(one.table->name)) + one.alias +
                     QStringLiteral(" WHERE ") +
                     (one.where.isEmpty() ? szuro.sql
                                          : QStringLiteral("(%1\n) AND (%2)").arg(one.where, szuro.sql));
            p.extra = szuro.binds;
            p.pushed = true;
        }
    }
    // Without a WHERE SQLite walks the sort index, which beats any sort.
    p.sortHere = (one.filters || p.pushed) && !one.terms.empty();
    p.terms = one.terms;
    // The order alone over the whole table, written from its terms (so statements written
    // differently share it); not with a LIMIT after it.
    if (p.sortHere && one.pushable) {
        QStringList terms;
        for (const OrderTerm& o : p.terms) {
            const FieldDef& f = p.table->fields[o.field];
            const bool text = f.type == FieldType::Text || f.type == FieldType::Memo;
            terms << sql::quoteId(f.name) + (text ? QStringLiteral(" COLLATE HU") : QString()) +
                         (o.desc ? QStringLiteral(" DESC") : QString());
        }
        p.walk = QStringLiteral("SELECT rowid FROM %1 ORDER BY %2, rowid")
                     .arg(sql::quoteId(p.table->name), terms.join(QStringLiteral(", ")));
    }
    if (!p.walk.isEmpty() && !p.pushed) p.keysFrom = one.keysFrom;
    return p;
}

void Query::installPaged(const IdPlan& p, std::vector<qint64> ids) {
    auto t = std::make_unique<Table>(d->db, p.table->name);
    // A filter already in the statement is not applied a second time.
    d->pushed = p.pushed;
    t->setFilter(d->filterText);
    t->setFilterCaseInsensitive(d->filterCi);
    t->setFiltered(d->filtered && !d->pushed);
    t->openOver(std::move(ids));
    connect(t.get(), &Cursor::afterScroll, this, [this] { notifyScroll(); });
    connect(t.get(), &Cursor::modelReset, this, [this] {
        eof_ = bof_ = recordCount() == 0;
        notifyReset();
    });
    d->paged = std::move(t);
    d->open = true;
    eof_ = bof_ = recordCount() == 0;
    notifyReset();
    notifyScroll();
}

bool Query::openPaged() {
    const std::optional<IdPlan> p = planPaged();
    if (!p) return false;
    installPaged(*p, readIds(d->h(), *p, nullptr, nullptr));
    return true;
}

void Query::openInBackground(std::function<void(const QString& error, bool stopped)> done) {
    close();
    std::optional<IdPlan> p;
    try {
        p = planPaged();
        if (!p) {
            open();
            done({}, false);
            return;
        }
    } catch (const DbError& e) {
        done(e.message(), false);
        return;
    }
    auto bg = std::make_unique<Background>();
    bg->ranks = &d->db.orderRanks();
    bg->plan = std::move(*p);
    bg->done = std::move(done);
    Background* b = bg.get();
    try {
        bg->job = std::make_unique<ReaderJob>(
            d->db,
            [b](sqlite3* reader, const std::atomic<bool>& stop) {
                try {
                    b->ids = readIds(reader, b->plan, &stop, b->ranks);
                } catch (const DbError& e) {
                    b->error = e.message();
                }
            },
            this, [this] { finishBackground(); });
    } catch (const DbError& e) {
        b->done(e.message(), false);
        return;
    }
    d->background = std::move(bg);
}

void Query::warmOrder() {
    if (!d->dbAlive || (d->warm && !d->warm->wait(0))) return; // one read ahead at a time
    d->warm.reset();
    try {
        const std::optional<IdPlan> p = planPaged();
        if (!p || p->walk.isEmpty()) return;
        OrderRanks* ranks = &d->db.orderRanks();
        d->warm = std::make_unique<ReaderJob>(
            d->db,
            [ranks, walk = p->walk](sqlite3* reader, const std::atomic<bool>& stop) {
                ranks->readAhead(reader, walk, &stop);
            },
            this, [] {});
    } catch (const DbError&) {
        // only a head start: the open itself reports what is wrong
    }
}

bool Query::isWarming() const {
    return d->warm && !d->warm->wait(0);
}

void Query::finishBackground() {
    const std::unique_ptr<Background> bg = std::move(d->background);
    bg->job->wait(-1);
    const auto done = std::move(bg->done);
    if (bg->job->stopRequested()) {
        done({}, true);
    } else if (!bg->error.isEmpty()) {
        done(bg->error, false);
    } else {
        installPaged(bg->plan, std::move(bg->ids));
        done({}, false);
    }
}

bool Query::waitOpening(int ms) {
    if (!d->background) return true;
    if (!d->background->job->wait(ms)) return false;
    finishBackground();
    return true;
}

void Query::stopOpening() {
    if (d->background) d->background->job->stop();
}

bool Query::isOpening() const {
    return d->background != nullptr;
}

void Query::open() {
    close();
    if (openPaged()) return;
    if (d->filtered)
        throw DbError(QStringLiteral("Szűrni csak egy tábla teljes sorait lehet (SELECT * FROM tábla)."));
    sql::Stmt st;
    const QString text = runnableText(Statement(d->sql));
    d->prepare(st, text);
    const int n = st.columnCount();
    if (n == 0) throw DbError(QStringLiteral("Az utasítás nem ad vissza sorokat."));
    QVector<FieldDef> fields;
    for (int c = 0; c < n; ++c) {
        FieldDef f{QString::fromUtf8(sqlite3_column_name(st.get(), c)), FieldType::Text, 0, {}};
        // A column read straight from a table keeps that field's type, width and label.
        const char* table = sqlite3_column_table_name(st.get(), c);
        const char* origin = sqlite3_column_origin_name(st.get(), c);
        if (table && origin) {
            if (const TableDef* t = findTable(QString::fromUtf8(table)))
                if (const FieldDef* src = t->field(QString::fromUtf8(origin))) {
                    f.type = src->type;
                    f.width = src->width;
                    if (f.name.compare(src->name, Qt::CaseInsensitive) == 0) f.label = src->label;
                }
        }
        fields << f;
    }
    std::vector<Row> rows;
    QVector<bool> sawInteger(n, false), sawText(n, false);
    bool spill = false;
    while (st.step()) {
        if (rows.size() == kInMemoryMax) {
            spill = true;
            break;
        }
        Row r = readRow(st, fields);
        for (int c = 0; c < n; ++c) {
            if (r[c].isNull() || (fields[c].type != FieldType::Text && fields[c].type != FieldType::Memo))
                continue;
            if (r[c].metaType().id() == QMetaType::LongLong)
                sawInteger[c] = true;
            else
                sawText[c] = true;
        }
        rows.push_back(std::move(r));
    }
    if (spill) {
        // A large result goes to a temporary table of this connection (a file of SQLite's
        // own, its cache bounded) and is read back in pages: a million joined rows would
        // otherwise be held in memory whole.
        st.reset();
        rows.clear();
        sqlite3* h = d->h();
        const QString name = QStringLiteral("velmora_eredmeny_%1").arg(++d->spillSerial);
        sql::Stmt make;
        d->prepare(make, QStringLiteral("CREATE TEMP TABLE %1 AS ").arg(sql::quoteId(name)) + text);
        make.run();
        d->spill = name;
        d->spillCount =
            int(sql::scalarInt(h, QStringLiteral("SELECT count(*) FROM temp.%1").arg(sql::quoteId(name))));
        QStringList cols;
        sql::Stmt info(h, QStringLiteral("PRAGMA temp.table_info(%1)").arg(sql::quoteId(name)));
        while (info.step())
            cols << info.columnText(1);
        for (int c = 0; c < n && c < cols.size(); ++c) {
            if (fields[c].type != FieldType::Text || fields[c].width != 0) continue;
            const QString col = sql::quoteId(cols[c]);
            sawInteger[c] =
                sql::scalarInt(h, QStringLiteral("SELECT EXISTS (SELECT 1 FROM temp.%1 WHERE typeof(%2) = "
                                                 "'integer')")
                                      .arg(sql::quoteId(name), col)) != 0;
            sawText[c] =
                sql::scalarInt(h, QStringLiteral("SELECT EXISTS (SELECT 1 FROM temp.%1 WHERE typeof(%2) "
                                                 "NOT IN ('integer', 'null'))")
                                      .arg(sql::quoteId(name), col)) != 0;
        }
    }
    // Computed columns (count(*), sums) are numbers.
    for (int c = 0; c < n; ++c)
        if (fields[c].type == FieldType::Text && fields[c].width == 0 && sawInteger[c] && !sawText[c])
            fields[c].type = FieldType::Integer;
    d->fields = fields;
    d->rows = std::move(rows);
    d->open = true;
    d->pos = recordCount() == 0 ? -1 : 0;
    eof_ = bof_ = recordCount() == 0;
    notifyReset();
    notifyScroll();
}

void Query::close() {
    d->warm.reset();       // the database may close next: the ranks must be left alone
    d->background.reset(); // stops and waits for a read still going
    if (!d->spill.isEmpty()) {
        if (sqlite3* h = d->dbAlive ? d->db.handle() : nullptr)
            sqlite3_exec(h,
                         QStringLiteral("DROP TABLE IF EXISTS temp.%1")
                             .arg(sql::quoteId(d->spill))
                             .toUtf8()
                             .constData(),
                         nullptr, nullptr, nullptr);
        d->spill.clear();
        d->spillCount = 0;
        d->spillPages.clear();
        d->spillOrder.clear();
    }
    if (!d->open) return;
    d->open = false;
    d->pushed = false;
    d->paged.reset();
    d->rows.clear();
    d->fields.clear();
    d->pos = -1;
    eof_ = bof_ = true;
    notifyReset();
}

bool Query::isOpen() const {
    return d->open;
}

int Query::execute() {
    close();
    sql::Stmt st;
    d->prepare(st, runnableText(Statement(d->sql)));
    sqlite3* h = d->h();
    const int before = sqlite3_total_changes(h);
    st.run();
    const int changed = sqlite3_changes(h);
    if (sqlite3_total_changes(h) != before) d->db.noteChange(QString());
    return sqlite3_total_changes(h) == before ? 0 : changed;
}

int Query::recordCount() const {
    if (d->paged) return d->paged->recordCount();
    if (!d->spill.isEmpty()) return d->open ? d->spillCount : 0;
    return d->open ? int(d->rows.size()) : 0;
}

int Query::position() const {
    if (d->paged) return d->paged->position();
    return d->open ? d->pos : -1;
}

void Query::moveTo(int pos) {
    if (!d->paged) {
        placeAt(d->pos, pos);
        return;
    }
    d->paged->moveTo(pos);
    eof_ = bof_ = recordCount() == 0;
}

QVariant Query::value(const QString& field) const {
    if (d->paged) return d->paged->value(field);
    const int i = d->fieldIndexOrThrow(field);
    if (!d->open || d->pos < 0) return {};
    if (!d->spill.isEmpty()) {
        const Row* r = d->spillRow(d->pos);
        return r ? (*r)[i] : QVariant();
    }
    return d->rows[size_t(d->pos)][i];
}

QVariant Query::valueAt(int pos, const QString& field) const {
    if (d->paged) return d->paged->valueAt(pos, field);
    const int i = d->fieldIndexOrThrow(field);
    if (!d->open || pos < 0 || pos >= recordCount()) return {};
    if (!d->spill.isEmpty()) {
        const Row* r = d->spillRow(pos);
        return r ? (*r)[i] : QVariant();
    }
    return d->rows[size_t(pos)][i];
}

QStringList Query::fieldNames() const {
    if (d->paged) return d->paged->fieldNames();
    QStringList out;
    for (const auto& f : d->fields)
        out << f.name;
    return out;
}

FieldDef Query::fieldDef(const QString& field) const {
    if (d->paged) return d->paged->fieldDef(field);
    return d->fields[d->fieldIndexOrThrow(field)];
}

} // namespace data
