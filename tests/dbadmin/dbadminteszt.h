#pragma once

#include "data/cursor.h"

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace dbadmin_teszt {

// A row set made up in memory, row values computed on demand (so a huge one costs nothing).
class KitaltKurzor : public data::Cursor {
public:
    KitaltKurzor(QVector<data::FieldDef> mezok, int sorok, std::function<QVariant(int sor, int mezo)> ertek)
        : mezok_(std::move(mezok)), sorok_(sorok), ertek_(std::move(ertek)) {
        eof_ = bof_ = sorok_ == 0;
        pos_ = sorok_ ? 0 : -1;
    }
    bool isOpen() const override { return true; }
    void close() override {}
    int recordCount() const override { return sorok_; }
    int position() const override { return pos_; }
    void moveTo(int pos) override { placeAt(pos_, pos); }
    QVariant value(const QString& f) const override { return valueAt(pos_, f); }
    QVariant valueAt(int pos, const QString& f) const override {
        if (pos < 0 || pos >= sorok_) return {};
        return ertek_(pos, index(f));
    }
    QStringList fieldNames() const override {
        QStringList l;
        for (const auto& m : mezok_)
            l << m.name;
        return l;
    }
    data::FieldDef fieldDef(const QString& f) const override { return mezok_[index(f)]; }

private:
    int index(const QString& f) const {
        for (int i = 0; i < mezok_.size(); ++i)
            if (mezok_[i].name.compare(f, Qt::CaseInsensitive) == 0) return i;
        throw data::DbError(QStringLiteral("Nincs ilyen mező: ") + f);
    }
    QVector<data::FieldDef> mezok_;
    int sorok_;
    int pos_ = -1;
    std::function<QVariant(int, int)> ertek_;
};

// Runs a Python script with `args`; empty `hiany` means it ran (its output in `kimenet`),
// otherwise it says why it could not (no python3, or the module is missing).
struct Python {
    QString hiany;
    QString kimenet;
    int kod = -1;
};

inline Python PythonFuttat(const QString& modul, const QString& script, const QStringList& args) {
    // Debian's own interpreter first: the packaged readers are installed for it.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    Python p;
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + modul});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit) {
        p.hiany = QStringLiteral("python3 is not installed");
        return p;
    }
    if (probe.exitCode() != 0) {
        p.hiany = QStringLiteral("the Python module %1 is not installed (Debian: python3-%1)").arg(modul);
        return p;
    }
    QProcess run;
    run.start(python, QStringList{QStringLiteral("-c"), script} + args);
    run.waitForFinished(60000);
    p.kod = run.exitCode();
    p.kimenet =
        QString::fromUtf8(run.readAllStandardOutput()) + QString::fromUtf8(run.readAllStandardError());
    return p;
}

} // namespace dbadmin_teszt

namespace dbadmin_teszt {

// Another cursor's rows seen through the plain cursor interface only (no table of its own).
class Tovabbito : public data::Cursor {
public:
    explicit Tovabbito(data::Cursor& c) : c_(c) { eof_ = bof_ = c.recordCount() == 0; }
    bool isOpen() const override { return c_.isOpen(); }
    void close() override {}
    int recordCount() const override { return c_.recordCount(); }
    int position() const override { return c_.position(); }
    void moveTo(int pos) override {
        c_.moveTo(pos);
        eof_ = bof_ = recordCount() == 0;
    }
    QVariant value(const QString& f) const override { return c_.value(f); }
    QVariant valueAt(int pos, const QString& f) const override { return c_.valueAt(pos, f); }
    QStringList fieldNames() const override { return c_.fieldNames(); }
    data::FieldDef fieldDef(const QString& f) const override { return c_.fieldDef(f); }

private:
    data::Cursor& c_;
};

} // namespace dbadmin_teszt
