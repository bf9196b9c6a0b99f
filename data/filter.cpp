/*
 * Translates the cursors' filter text into an SQL condition with bound values by recursive
 * descent. The Parser keeps one token of lookahead in tok_, which advance() refills, and descends
 * parseOr, parseAnd, parseOperand, then parseTerm. Each term looks up its field through the
 * caller's FilterResolver and appends values to binds_ in the same order as its "?" placeholders
 * appear in the SQL. combine() insists that joined operands be bracketed, and balanced() splits
 * long chains so the SQL nesting stays shallow.
 */
#include "filter.h"

#include "collation.h"
#include "dberror.h"

#include <QDate>
#include <QRegularExpression>

namespace data {

// The ISO form is tried first, then the dotted form; a month or day out of range, such as month
// 13, still matches the pattern but yields an invalid QDate from the constructor.
QDate parseDateText(const QString& text) {
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression hu(QStringLiteral("^(\\d{4})\\.\\s*(\\d{1,2})\\.\\s*(\\d{1,2})\\.?$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = iso.match(t);
    if (!m.hasMatch()) m = hu.match(t);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

namespace {

enum class Tok { End, LParen, RParen, Equals, Ident, Number, String };

struct Token {
    Tok kind = Tok::End;
    QString text;
};

class Parser {
public:
    Parser(const QString& text, const FilterResolver& resolve, bool ci)
        : src_(text), resolve_(resolve), ci_(ci) {
        // Primes the first token so run() and the parse methods always find the current token in
        // tok_.
        advance();
    }

    SqlCondition run() {
        SqlCondition out;
        // Empty or blank text gives an empty SqlCondition, which means no condition at all.
        if (tok_.kind == Tok::End) return out;
        bool grouped = false;
        out.sql = parseOr(grouped);
        // Any leftover token, such as an unmatched ")" or a second bare term, makes the whole text
        // invalid.
        if (tok_.kind != Tok::End) error();
        out.binds = binds_;
        return out;
    }

private:
    [[noreturn]] void error() const { throw DbError(QStringLiteral("Hibás szűrőfeltétel: ") + src_); }

    static bool isKeyword(const Token& t, const char* word) {
        return t.kind == Tok::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void advance() {
        while (pos_ < src_.size() && src_.at(pos_).isSpace())
            ++pos_;
        // Resetting to End first means that running out of input leaves an End token.
        tok_ = Token{};
        if (pos_ >= src_.size()) return;
        const QChar c = src_.at(pos_);
        if (c == '(' || c == ')' || c == '=') {
            tok_.kind = c == '(' ? Tok::LParen : c == ')' ? Tok::RParen : Tok::Equals;
            ++pos_;
        } else if (c == '\'') {
            ++pos_;
            QString s;
            for (;;) {
                if (pos_ >= src_.size()) error(); // unterminated text
                const QChar d = src_.at(pos_++);
                if (d == '\'') {
                    // A doubled quote inside a text is one literal quote, so 'a''b' becomes the
                    // text a'b.
                    if (pos_ < src_.size() && src_.at(pos_) == '\'') {
                        s += d;
                        ++pos_;
                    } else {
                        break;
                    }
                } else {
                    s += d;
                }
            }
            tok_ = {Tok::String, s};
        } else if (c.isDigit() ||
                   ((c == '-' || c == '+') && pos_ + 1 < src_.size() && src_.at(pos_ + 1).isDigit())) {
            const qsizetype start = pos_++;
            while (pos_ < src_.size() && src_.at(pos_).isDigit())
                ++pos_;
            // A number runs into no letter, dot or underscore ("12a", "1.5" are not numbers).
            if (pos_ < src_.size() &&
                (src_.at(pos_).isLetterOrNumber() || src_.at(pos_) == '.' || src_.at(pos_) == '_'))
                error();
            // The token keeps its sign; parseTerm converts it to an integer only when the field
            // needs one.
            tok_ = {Tok::Number, src_.mid(start, pos_ - start)};
        } else if (c.isLetter() || c == '_') {
            const qsizetype start = pos_;
            while (pos_ < src_.size() && (src_.at(pos_).isLetterOrNumber() || src_.at(pos_) == '_'))
                ++pos_;
            // The words and/or also come out as Ident tokens; isKeyword() tells them apart,
            // case-insensitively.
            tok_ = {Tok::Ident, src_.mid(start, pos_ - start)};
        } else {
            error();
        }
    }

    // `grouped` is false only for a bare term, which may not be an operand of and/or.
    QString parseOr(bool& grouped) {
        QStringList parts;
        QVector<bool> groups;
        for (;;) {
            bool g = false;
            parts << parseAnd(g);
            groups << g;
            if (!isKeyword(tok_, "or")) break;
            advance();
        }
        return combine(parts, groups, QStringLiteral(" OR "), grouped);
    }

    QString parseAnd(bool& grouped) {
        QStringList parts;
        QVector<bool> groups;
        for (;;) {
            bool g = false;
            parts << parseOperand(g);
            groups << g;
            if (!isKeyword(tok_, "and")) break;
            advance();
        }
        return combine(parts, groups, QStringLiteral(" AND "), grouped);
    }

    QString combine(const QStringList& parts, const QVector<bool>& groups, const QString& op, bool& grouped) {
        // A single operand passes its own grouped flag upward, so "(a=1)" stays grouped and "a=1"
        // stays bare.
        if (parts.size() == 1) {
            grouped = groups.front();
            return parts.front();
        }
        for (bool g : groups)
            if (!g) error(); // "a=1 and b=2": operands of and/or stand in parentheses
        grouped = true;      // a checked combination is no bare term
        // For example, "(a=1) or (b=2)" becomes "(a = ? OR b = ?)" with two binds.
        return QLatin1Char('(') + balanced(parts, 0, parts.size(), op) + QLatin1Char(')');
    }

    // SQLite nests "a OR b OR c ..." one level per operator and refuses a tree deeper than
    // 1000; long chains are split in halves so the depth grows with the logarithm.
    static QString balanced(const QStringList& parts, qsizetype from, qsizetype to, const QString& op) {
        // Up to 16 parts are joined flat; 40 parts split into 20 and 20, then 10 and 10, so each
        // halving adds only one bracket level.
        constexpr qsizetype kFlat = 16;
        if (to - from <= kFlat) return parts.mid(from, to - from).join(op);
        const qsizetype mid = from + (to - from) / 2;
        return QLatin1Char('(') + balanced(parts, from, mid, op) + QLatin1Char(')') + op + QLatin1Char('(') +
               balanced(parts, mid, to, op) + QLatin1Char(')');
    }

    QString parseOperand(bool& grouped) {
        if (tok_.kind == Tok::LParen) {
            // Each bracket is one level of recursion here: a hostile text must not exhaust the stack.
            if (++depth_ > kMaxDepth)
                throw DbError(QStringLiteral("Hibás szűrőfeltétel: túl mély zárójelezés"));
            advance();
            bool inner = false;
            const QString s = parseOr(inner);
            if (tok_.kind != Tok::RParen) error();
            advance();
            --depth_;
            // A bracketed operand is grouped even when its content is a bare term; the inner flag
            // is not needed.
            grouped = true;
            return s;
        }
        grouped = false;
        return parseTerm();
    }

    // Every value becomes a "?" placeholder; binds_ grows in the same left-to-right order.
    QString bind(const QVariant& v) {
        binds_ << v;
        return QStringLiteral("?");
    }

    QString parseTerm() {
        // A keyword in field position, as in "and=1", is refused before the resolver is asked.
        if (tok_.kind != Tok::Ident || isKeyword(tok_, "and") || isKeyword(tok_, "or")) error();
        const std::optional<FilterColumn> col = resolve_(tok_.text);
        if (!col) error();
        advance();
        if (tok_.kind != Tok::Equals) error();
        advance();
        const Token value = tok_;
        if (value.kind != Tok::Number && value.kind != Tok::String) error();
        advance();
        const QString& c = col->sqlExpr;

        // A bare number on an integer field must fit in qint64, or toLongLong fails. On a text
        // field it is compared as text, sign included. A date field refuses it.
        if (value.kind == Tok::Number) {
            switch (col->type) {
            case FieldType::AutoInc:
            case FieldType::Integer: {
                bool ok = false;
                const qint64 n = value.text.toLongLong(&ok);
                if (!ok) error();
                return c + QStringLiteral(" = ") + bind(n);
            }
            case FieldType::Text:
            case FieldType::Memo:
                return c + QStringLiteral(" = ") + bind(value.text);
            case FieldType::Date:
                error();
            }
        }

        QString text = value.text;
        // Only one trailing "*" marks a prefix; integer and date fields refuse a prefix.
        const bool prefix = text.endsWith(QLatin1Char('*'));
        if (prefix) text.chop(1);
        switch (col->type) {
        case FieldType::AutoInc:
        case FieldType::Integer: {
            if (prefix) error();
            // An empty quoted text on an integer or date field matches NULL.
            if (text.trimmed().isEmpty()) return c + QStringLiteral(" IS NULL");
            bool ok = false;
            const qint64 n = text.trimmed().toLongLong(&ok);
            if (!ok) error();
            return c + QStringLiteral(" = ") + bind(n);
        }
        case FieldType::Date: {
            if (prefix) error();
            if (text.trimmed().isEmpty()) return c + QStringLiteral(" IS NULL");
            const QDate d = parseDateText(text);
            if (!d.isValid()) error();
            // Dates are compared as their ISO text, yyyy-MM-dd.
            return c + QStringLiteral(" = ") + bind(d.toString(Qt::ISODate));
        }
        case FieldType::Text:
        case FieldType::Memo:
            break;
        }
        if (prefix) {
            // A lone "*" matches every row.
            if (text.isEmpty()) return QStringLiteral("1");
            // A case-insensitive prefix goes through the SQL function hu_prefix; otherwise substr
            // cuts the column to the length that hu::charCount gives and compares it exactly.
            if (ci_) return QStringLiteral("hu_prefix(%1, %2)").arg(c, bind(text));
            const QString n = bind(qint64(hu::charCount(text)));
            return QStringLiteral("substr(%1, 1, %2) = %3").arg(c, n, bind(text));
        }
        // An empty text matches both NULL and an empty string; the column expression is used
        // twice.
        if (text.isEmpty()) return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(c);
        // COLLATE HU is added only on case-insensitive cursors; otherwise the comparison is exact.
        return c + QStringLiteral(" = ") + bind(text) + (ci_ ? QStringLiteral(" COLLATE HU") : QString());
    }

    // Far beyond any filter the windows build.
    static constexpr int kMaxDepth = 64;

    // src_ is kept whole for error messages. resolve_ is a reference, so the resolver must outlive
    // the parser, which holds for the temporary in translateFilter.
    const QString src_;
    const FilterResolver& resolve_;
    const bool ci_;
    int depth_ = 0;
    qsizetype pos_ = 0;
    Token tok_;
    QVariantList binds_;
};

} // namespace

// A fresh Parser is made for each call, so no state carries over from one filter to the next.
SqlCondition translateFilter(const QString& text, const FilterResolver& resolve, bool caseInsensitive) {
    return Parser(text, resolve, caseInsensitive).run();
}

} // namespace data
