#pragma once

// The row filter language of the cursors, translated into an SQL condition with bound values.
//
//   filter  := <empty> | or
//   or      := and { OR and }
//   and     := operand { AND operand }
//   operand := "(" or ")" | field "=" constant
//   constant:= integer | 'text'        ('' is a quote inside a text)
//
// AND binds tighter than OR. Where AND or OR joins operands, each operand must be in
// parentheses: "(a=1) and (b=2)"; a single term may stand bare: "doksi=5". Keywords and
// field names are matched in any case. A text ending in one "*" is a prefix match; any other
// "*", "%" or "_" is an ordinary character. An empty text matches an empty field.
// On a case-insensitive cursor text comparisons ignore letter case (Hungarian rules).
// Anything else is a DbError "Hibás szűrőfeltétel: <text>"; brackets nested deeper than 64
// are refused as "Hibás szűrőfeltétel: túl mély zárójelezés".

#include "schema.h"

#include <QVariantList>
#include <functional>
#include <optional>

namespace data {

struct FilterColumn {
    QString sqlExpr; // how SQL names the column (quoted)
    FieldType type;
};

using FilterResolver = std::function<std::optional<FilterColumn>(const QString& field)>;

struct SqlCondition {
    QString sql; // empty: no condition
    QVariantList binds;
    bool isEmpty() const { return sql.isEmpty(); }
    bool operator==(const SqlCondition&) const = default;
};

SqlCondition translateFilter(const QString& text, const FilterResolver& resolve, bool caseInsensitive);

// Date typed by a user or written in a filter: "yyyy-MM-dd", "yyyy. MM. dd." (dots and
// spaces loose). Invalid QDate when the text is none of them.
QDate parseDateText(const QString& text);

} // namespace data
