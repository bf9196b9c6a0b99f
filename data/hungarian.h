#pragma once

#include <QString>

namespace data {

// Hungarian alphabet order, letter case ignored (ICU "hu", secondary strength).
int compareHu(const QString& a, const QString& b);
// `text` begins with `prefix`, letter case ignored.
bool startsWithHu(const QString& text, const QString& prefix);
// Unicode upper and lower case (á -> Á, ő -> Ő).
QString upperHu(const QString& s);
QString lowerHu(const QString& s);

} // namespace data
