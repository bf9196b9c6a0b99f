#include "sqleredmeny.h"

#include "data/query.h"

namespace dbadmin {

SqlEredmeny::SqlEredmeny(data::Query& q, QObject* parent) : data::Cursor(parent), q_(q) {
    connect(&q, &data::Cursor::modelReset, this, [this] {
        eof_ = bof_ = recordCount() == 0;
        notifyReset();
    });
    connect(&q, &data::Cursor::afterScroll, this, [this] { notifyScroll(); });
    connect(&q, &data::Cursor::rowChanged, this, &data::Cursor::rowChanged);
    eof_ = bof_ = recordCount() == 0;
}

bool SqlEredmeny::isOpen() const {
    return q_.isOpen();
}

void SqlEredmeny::close() {
    q_.close();
}

int SqlEredmeny::recordCount() const {
    return q_.recordCount();
}

int SqlEredmeny::position() const {
    return q_.position();
}

void SqlEredmeny::moveTo(int pos) {
    q_.moveTo(pos);
    eof_ = bof_ = recordCount() == 0;
}

QVariant SqlEredmeny::value(const QString& field) const {
    return q_.value(field);
}

QVariant SqlEredmeny::valueAt(int pos, const QString& field) const {
    return q_.valueAt(pos, field);
}

QStringList SqlEredmeny::fieldNames() const {
    return q_.fieldNames();
}

data::FieldDef SqlEredmeny::fieldDef(const QString& field) const {
    data::FieldDef f = q_.fieldDef(field);
    f.label = f.name;
    return f;
}

} // namespace dbadmin
