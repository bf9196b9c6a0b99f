#pragma once

// Raw SQLite access for the storage tests: rows are seeded and checked straight on the
// connection, so a fault of the cursor under test cannot hide itself.

#include "data/database.h"
#include "support/testsupport.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace dbtest {

inline void run(sqlite3* h, const QString& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err);
    ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "") << "\n" << sql.toStdString();
    sqlite3_free(err);
}
inline void run(data::Database& db, const QString& sql) {
    run(db.handle(), sql);
}

// First column of the first row; null QVariant when there is no row.
inline QVariant scalar(sqlite3* h, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(h) << "\n" << sql.toStdString();
    QVariant v;
    if (st && sqlite3_step(st) == SQLITE_ROW) {
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER:
            v = qint64(sqlite3_column_int64(st, 0));
            break;
        case SQLITE_NULL:
            break;
        default:
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
    }
    sqlite3_finalize(st);
    return v;
}
inline QVariant scalar(data::Database& db, const QString& sql) {
    return scalar(db.handle(), sql);
}
inline qint64 count(data::Database& db, const QString& sql) {
    return scalar(db, sql).toLongLong();
}

// First column of every row, as text ("<null>" for null).
inline QStringList column(sqlite3* h, const QString& sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(h) << "\n"
        << sql.toStdString();
    QStringList out;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(st, 0);
        out << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("<null>"));
    }
    sqlite3_finalize(st);
    return out;
}
inline QStringList column(data::Database& db, const QString& sql) {
    return column(db.handle(), sql);
}

// SQL text literal.
inline QString lit(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace dbtest
