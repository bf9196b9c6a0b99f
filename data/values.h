#pragma once

// What a value may be in a field: one set of rules for the table cursor, the query, the filter
// parser and the schema's CHECK constraints.

#include "schema.h"

#include <QVariant>

namespace data::values {

// A value set by a window, in the field's own type where it converts (qint64, QDate, QString)
// or null for an empty one. What does not convert is kept as given, so check() can name it.
QVariant normalize(const FieldDef& f, const QVariant& v);

// Refuses, with a Hungarian DbError naming the field, a value the field cannot hold: not a
// whole number or outside 32 bits, not a valid date, more characters than the width, a NUL
// character, a flag other than "I" or "N". `v` is a normalized value.
void check(const FieldDef& f, const QVariant& v);

// The stored value as windows see it: null, qint64, QDate or QString.
QVariant fromStored(const QVariant& stored, FieldType type);

// The CHECK constraints of a column, to follow its type in CREATE TABLE. They refuse what
// check() refuses, so statements typed by users meet the same rules.
QString checkSql(const FieldDef& f);
// The width rule alone, for a text column added by ALTER TABLE.
QString textCheckSql(const QString& column, int width);

} // namespace data::values
