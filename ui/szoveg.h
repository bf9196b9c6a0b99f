#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace ui {

QString SzovegVagy(const QVariant& value, const QString& def);
int SzamVagy(const QVariant& value, int def);
// Field n (from 1) of `text`; every character of `separators` ends a field.
QString SzovegMezo(const QString& separators, const QString& text, int n);
QString KarakterCsere(const QVariant& value, QChar from, QChar to);
QString SorokOsszefuz(const QString& text, const QString& separator);
template <typename T> T ErtekValaszt(bool flag, const T& first, const T& second) {
    return flag ? first : second;
}
QString SzovegTorol(const QString& part, const QString& text);
int KarakterSzam(QChar character, const QString& text);

// Dates as shown and typed: "yyyy. MM. dd." (empty for a null/invalid date).
QString DatumSzoveg(const QVariant& value);
// The reverse: "2026. 12. 11." (blanks and the last dot optional); invalid QDate otherwise.
QDate SzovegDatum(const QString& text);
// The display format of dates, for QDateEdit::setDisplayFormat.
QString DatumFormatum();

} // namespace ui
