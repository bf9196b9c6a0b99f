#include "sqlszkript.h"

#include <sqlite3.h>

namespace dbadmin {

bool UresSql(const QString& sql) {
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c.isSpace() || c == u';') {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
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
    for (qsizetype i = szkript.indexOf(u';'); i >= 0; i = szkript.indexOf(u';', i + 1)) {
        const QString darab = szkript.mid(start, i - start + 1);
        if (!sqlite3_complete(darab.toUtf8().constData())) continue;
        if (!UresSql(darab)) out << darab.trimmed();
        start = i + 1;
    }
    const QString maradek = szkript.mid(start);
    if (!UresSql(maradek)) out << maradek.trimmed();
    return out;
}

} // namespace dbadmin
