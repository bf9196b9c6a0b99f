/*
 * Converts and checks the values of fields, then maps stored values back and writes matching SQL
 * constraints. normalize brings a value to the field's type, and keeps it unchanged where it does
 * not convert. check then throws a DbError for anything the field cannot hold, so the two run in
 * that order. fromStored gives stored values their window types. checkSql and textCheckSql emit
 * CHECK constraints with the same limits, so SQL written outside this code meets them too.
 */
#include "values.h"

#include "collation.h"
#include "dberror.h"
#include "filter.h"
#include "sqlite_util.h"

#include <QDate>
#include <QDateTime>
#include <limits>

namespace data::values {

namespace {

// The 32-bit limits, held as qint64 so that comparisons of 64-bit values cannot overflow.
constexpr qint64 kMinInt = std::numeric_limits<qint32>::min();
constexpr qint64 kMaxInt = std::numeric_limits<qint32>::max();

[[noreturn]] void refuse(const FieldDef& f, const QString& what) {
    throw DbError(QStringLiteral("A(z) „%1” mező: %2").arg(f.displayLabel(), what));
}

bool isUnsigned(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant normalize(const FieldDef& f, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (f.type) {
    case FieldType::AutoInc:
    case FieldType::Integer: {
        // An unsigned value above the signed range would wrap round: keep it for check().
        if (isUnsigned(v)) return v.toULongLong() > quint64(kMaxInt) ? v : QVariant(v.toLongLong());
        if (sql::isIntegral(v)) return QVariant(v.toLongLong());
        if (v.metaType().id() == QMetaType::Double) {
            const double d = v.toDouble();
            // Only a whole double within 32 bits becomes an integer: 3.0 gives 3, while 3.5 and
            // 1e10 stay doubles for check().
            if (d >= double(kMinInt) && d <= double(kMaxInt) && d == double(qint64(d)))
                return QVariant(qint64(d));
            return v;
        }
        if (v.metaType().id() == QMetaType::Bool) return v;
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return {};
        bool ok = false;
        // Text is trimmed and parsed: " 42 " gives 42, while "4x" stays as the original text.
        const qint64 n = s.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(v.toString());
    }
    case FieldType::Date: {
        if (v.metaType().id() == QMetaType::QDate) return v; // an invalid date is refused by check()
        if (v.metaType().id() == QMetaType::QDateTime) return QVariant(v.toDateTime().date());
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return {};
        const QDate d = parseDateText(s);
        return d.isValid() ? QVariant(d) : QVariant(v.toString());
    }
    case FieldType::Text:
    case FieldType::Memo: {
        // A date given to a text field is stored in ISO yyyy-MM-dd form.
        const QString s =
            v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        // The registry never tells an empty text from a missing one.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    }
    // Reached only with a type value outside the enum's cases; the input comes back as given.
    return v;
}

void check(const FieldDef& f, const QVariant& v) {
    // A null value is always allowed.
    if (v.isNull()) return;
    switch (f.type) {
    case FieldType::AutoInc:
    case FieldType::Integer: {
        // The unsigned test comes first because toLongLong would wrap a value above the signed
        // range.
        if (isUnsigned(v) && v.toULongLong() > quint64(kMaxInt))
            refuse(f, QStringLiteral("az érték túl nagy: %1").arg(v.toULongLong()));
        if (!sql::isIntegral(v)) refuse(f, QStringLiteral("csak egész szám írható: %1").arg(v.toString()));
        const qint64 n = v.toLongLong();
        if (n > kMaxInt) refuse(f, QStringLiteral("az érték túl nagy: %1").arg(n));
        if (n < kMinInt) refuse(f, QStringLiteral("az érték túl kicsi: %1").arg(n));
        return;
    }
    case FieldType::Date: {
        if (v.metaType().id() != QMetaType::QDate)
            refuse(f, QStringLiteral("csak dátum írható: %1").arg(v.toString()));
        const QDate d = v.toDate();
        // Years 1 to 9999 match the four-digit ISO form and the SQL rule of at least '0001-01-01'.
        if (!d.isValid() || d.year() < 1 || d.year() > 9999) refuse(f, QStringLiteral("érvénytelen dátum."));
        return;
    }
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    // Text and memo share the NUL test; memo has neither flag nor width rules.
    const QString s = v.toString();
    if (s.contains(QChar(0))) refuse(f, QStringLiteral("a szöveg nem tartalmazhat NUL karaktert."));
    if (f.type == FieldType::Memo) return;
    if (f.flag) {
        if (s != QLatin1String("I") && s != QLatin1String("N"))
            refuse(f, QStringLiteral("csak „I” vagy „N” lehet, nem „%1”.").arg(s));
        return;
    }
    // Width is counted with hu::charCount and compared with f.width.
    const int n = hu::charCount(s);
    if (n > f.width) refuse(f, QStringLiteral("legfeljebb %1 karakter lehet (most %2).").arg(f.width).arg(n));
}

// Integers pass through toLongLong. Date text that is not valid ISO becomes null rather than an
// error.
QVariant fromStored(const QVariant& v, FieldType type) {
    if (v.isNull()) return {};
    switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
        return QVariant(v.toLongLong());
    case FieldType::Date: {
        const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Text:
    case FieldType::Memo:
        return QVariant(v.toString());
    }
    return v;
}

namespace {

// The constraint is named by its column and rule, so SQLite's "CHECK constraint failed" message
// says which column and rule failed.
QString named(const QString& column, const QString& rule, const QString& cond) {
    return QStringLiteral(" CONSTRAINT %1 CHECK(%2)")
        .arg(sql::quoteId(column + QStringLiteral(": ") + rule), cond);
}

// length() stops at a NUL character, so text holding one is refused first, on its bytes.
QString noNul(const QString& id) {
    return QStringLiteral("instr(CAST(%1 AS BLOB), x'00') = 0").arg(id);
}

} // namespace

// The NUL rule comes before the width rule. With width 10, the second rule reads length("x") <=
// 10.
QString textCheckSql(const QString& column, int width) {
    const QString id = sql::quoteId(column);
    return named(column, QStringLiteral("NUL nélküli szöveg"), noNul(id)) +
           named(column, QStringLiteral("legfeljebb %1 karakter").arg(width),
                 QStringLiteral("length(%1) <= %2").arg(id).arg(width));
}

QString checkSql(const FieldDef& f) {
    const QString id = sql::quoteId(f.name);
    switch (f.type) {
    case FieldType::AutoInc:
        // The autoincrement key gets no constraint.
        return {};
    case FieldType::Integer:
        return named(f.name, QStringLiteral("32 bites egész szám"),
                     QStringLiteral("%1 BETWEEN %2 AND %3").arg(id).arg(kMinInt).arg(kMaxInt));
    case FieldType::Date:
        return named(f.name, QStringLiteral("dátum ÉÉÉÉ-HH-NN alakban"),
                     QStringLiteral("date(julianday(%1)) IS %1 AND %1 >= '0001-01-01'").arg(id));
    case FieldType::Memo:
        return named(f.name, QStringLiteral("NUL nélküli szöveg"), noNul(id));
    case FieldType::Text:
        break;
    }
    if (f.flag) return named(f.name, QStringLiteral("I vagy N"), QStringLiteral("%1 IN ('I', 'N')").arg(id));
    return textCheckSql(f.name, f.width);
}

} // namespace data::values
