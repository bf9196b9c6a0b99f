/*
 * Converts QVariant values to text, numbers and dates, falling back to defaults when a value is
 * null or does not parse. Dates are written in the "yyyy. MM. dd." form of kDatumFormatum.
 * DatumSzoveg and SzovegDatum form a pair, and SzovegVagy and KarakterCsere send date values
 * through DatumSzoveg. The other helpers split, join and strip text.
 */
#include "szoveg.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace ui {

namespace {
const QString kDatumFormatum = QStringLiteral("yyyy. MM. dd.");
}

QString SzovegVagy(const QVariant& value, const QString& def) {
    // Null or invalid values give `def`; a QDate or QDateTime goes through DatumSzoveg, so
    // QDate(2026, 12, 11) gives "2026. 12. 11.".
    if (value.isNull() || !value.isValid()) return def;
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return DatumSzoveg(value);
    return value.toString();
}

int SzamVagy(const QVariant& value, int def) {
    if (value.isNull() || !value.isValid()) return def;
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        // A blank string counts as 0, not as missing: " 42 " gives 42, "" gives 0 and "4x" gives
        // `def`.
        if (s.isEmpty()) return 0;
        bool ok = false;
        const int n = s.toInt(&ok);
        // Text that is no number counts as missing, like unreadable configuration values.
        return ok ? n : def;
    }
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok) return def;
    return static_cast<int>(n);
}

QString SzovegMezo(const QString& separators, const QString& text, int n) {
    // `n` counts from 1; with separators ";," and text "a;b,c", n = 2 gives "b", n = 4 gives
    // empty, and two separators side by side give an empty field.
    if (n < 1) return {};
    int field = 1;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (!separators.contains(text.at(i))) continue;
        if (field == n) return text.mid(start, i - start);
        ++field;
        start = i + 1;
    }
    // The text after the last separator is the last field.
    return field == n ? text.mid(start) : QString();
}

QString KarakterCsere(const QVariant& value, QChar from, QChar to) {
    if (value.isNull() || !value.isValid()) return {};
    // Dates are turned into text before the characters are replaced.
    QString s = SzovegVagy(value, QString());
    s.replace(from, to);
    return s;
}

QString SorokOsszefuz(const QString& text, const QString& separator) {
    if (text.isEmpty()) return {};
    QString normalized = text;
    // CRLF is replaced first so that it is not counted as two line breaks.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    // A closing line break does not start another line.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    // With a one-character separator, "a\nb\n" and ";" give "a;b;" in the loop and "a;b" after the
    // chop.
    QString out;
    for (const QString& line : lines)
        out += line + separator;
    out.chop(1);
    return out;
}

QString SzovegTorol(const QString& part, const QString& text) {
    // An empty part returns the text unchanged; indexOf would otherwise match an empty part at 0
    // forever.
    if (part.isEmpty()) return text;
    QString s = text;
    // The search restarts from the beginning after each removal, and each match removes one
    // character: "&Save &As" gives "Save As".
    for (int pos = s.indexOf(part); pos >= 0; pos = s.indexOf(part))
        s.remove(pos, 1);
    return s;
}

int KarakterSzam(QChar character, const QString& text) {
    return static_cast<int>(text.count(character));
}

QString DatumSzoveg(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    QDate d;
    if (value.typeId() == QMetaType::QDate) {
        d = value.toDate();
    } else if (value.typeId() == QMetaType::QDateTime) {
        d = value.toDateTime().date();
    } else {
        const QString s = value.toString().trimmed();
        // An ISO date at the start is tried first ("2026-12-11 08:00" gives 11 December 2026),
        // then the dotted form.
        d = QDate::fromString(s.left(10), Qt::ISODate);
        if (!d.isValid()) d = SzovegDatum(s);
    }
    return d.isValid() ? d.toString(kDatumFormatum) : QString();
}

QDate SzovegDatum(const QString& text) {
    // "2026. 12. 11." as written by us; older files may lack the blanks or the last dot.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})\\s*\\.\\s*(\\d{1,2})\\s*\\.\\s*(\\d{1,2})\\s*\\.?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString DatumFormatum() {
    return kDatumFormatum;
}

} // namespace ui
