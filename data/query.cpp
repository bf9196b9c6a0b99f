#include "query.h"

#include "collation.h"
#include "database.h"
#include "sqlite_util.h"
#include "table.h"

#include <QDate>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace data {

namespace {

using Row = QVector<QVariant>;

// The statement as SQLite takes it: blanks and one closing ";" trimmed, and the old
// fixed-width CHAR(n) column of ALTER TABLE ... ADD given the width check our tables use.
QString prepareText(const QString& text) {
    QString s = text.trimmed();
    while (s.endsWith(QLatin1Char(';'))) {
        s.chop(1);
        s = s.trimmed();
    }
    static const QRegularExpression addChar(
        QStringLiteral("^(\\s*ALTER\\s+TABLE\\s+\\S+\\s+ADD\\s+)(?:COLUMN\\s+)?(\\w+)\\s+(?:VAR)?CHAR\\s*\\("
                       "\\s*(\\d+)\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = addChar.match(s);
    if (m.hasMatch())
        s = QStringLiteral("%1COLUMN %2 TEXT CHECK(length(%2) <= %3)")
                .arg(m.captured(1), m.captured(2), m.captured(3));
    return s;
}

// A closing "ORDER BY a, b DESC" of plain field names: text fields sort in the Hungarian
// alphabet, as every list of the program does. Any other ORDER BY is left as written.
struct OrderTerm {
    int field;
    bool desc;
};

struct OneTable {
    const TableDef* table = nullptr;
    QString head;                 // the statement's text after the table name, before ORDER BY
    QString order;                // " ORDER BY ..." as SQLite runs it; empty when none
    std::vector<OrderTerm> terms; // the plain-field form of that order; empty when not plain
    bool filters = false;         // the statement has a WHERE
};

void parseOrder(OneTable& one, const QString& rest) {
    static const QRegularExpression orderBy(QStringLiteral("^(.*)\\b(ORDER\\s+BY\\s+)(.+)$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression term(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(\\s(ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    one.head = rest;
    const QRegularExpressionMatch m = orderBy.match(rest);
    if (!m.hasMatch()) return;
    one.head = m.captured(1);
    one.order = QLatin1Char(' ') + m.captured(2) + m.captured(3);
    QStringList sqlTerms;
    std::vector<OrderTerm> terms;
    for (const QString& part : m.captured(3).split(QLatin1Char(','))) {
        const QRegularExpressionMatch tm = term.match(part);
        const int f = tm.hasMatch() ? one.table->fieldIndex(tm.captured(1)) : -1;
        if (f < 0) return; // not plain: SQLite sorts it as written
        const FieldType type = one.table->fields[f].type;
        QString out = tm.captured(1);
        if (type == FieldType::Text || type == FieldType::Memo) out += QStringLiteral(" COLLATE HU");
        if (!tm.captured(3).isEmpty()) out += QLatin1Char(' ') + tm.captured(3);
        sqlTerms << out;
        terms.push_back({f, tm.captured(3).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
    }
    one.order = QLatin1Char(' ') + m.captured(2) + sqlTerms.join(QStringLiteral(", "));
    one.terms = std::move(terms);
}

// "SELECT * FROM <table> <rest>" over one table of ours; no table when it is anything else.
OneTable oneTable(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^SELECT\\s+\\*\\s+FROM\\s+([A-Za-z_][A-Za-z0-9_]*)(\\.DB)?(\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression join(QStringLiteral("\\bJOIN\\b|^\\s*,"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    OneTable one;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return one;
    const QString rest = m.captured(3);
    if (join.match(rest).hasMatch()) return one;
    one.table = findTable(m.captured(1));
    if (!one.table) return one;
    parseOrder(one, rest);
    one.filters = where.match(one.head).hasMatch();
    return one;
}

// Sort key of one row under `terms`: byte order equals the ORDER BY's order, ties broken by
// the row id. Text takes its Hungarian collation key.
QByteArray orderKey(const std::vector<OrderTerm>& terms, const TableDef& t, const sql::Stmt& st, qint64 id) {
    QByteArray key;
    for (size_t i = 0; i < terms.size(); ++i) {
        const int c = int(i) + 1;
        QByteArray part;
        if (st.isNull(c)) {
            part.append('\0'); // nulls first, as in SQLite
        } else {
            part.append('\1');
            switch (t.fields[terms[i].field].type) {
            case FieldType::AutoInc:
            case FieldType::Integer: {
                const quint64 v = quint64(st.columnInt(c)) ^ (quint64(1) << 63);
                for (int b = 7; b >= 0; --b)
                    part.append(char((v >> (8 * b)) & 0xff));
                break;
            }
            case FieldType::Date:
                part.append(st.columnText(c).toLatin1());
                part.append('\0');
                break;
            case FieldType::Text:
            case FieldType::Memo:
                part.append(hu::sortKey(st.columnText(c))); // holds no zero byte
                part.append('\0');
                break;
            }
        }
        if (terms[i].desc)
            for (char& b : part)
                b = char(~b);
        key.append(part);
    }
    for (int b = 7; b >= 0; --b)
        key.append(char((quint64(id) >> (8 * b)) & 0xff));
    return key;
}

// The file's table has exactly our fields, in our order (an older layout is read as it is).
bool hasOurLayout(sqlite3* h, const TableDef& t) {
    sql::Stmt st(h, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
    st.bindText(1, t.name);
    QStringList have;
    while (st.step())
        have << st.columnText(0).toLower();
    QStringList want;
    for (const auto& f : t.fields)
        want << f.name.toLower();
    return have == want;
}

} // namespace

struct Query::Impl {
    explicit Impl(Database& d) : db(d) {}
    Database& db;
    QPointer<Database> dbAlive{&db}; // a database may go before its cursors
    QString sql;
    QHash<QString, QVariant> params; // lower-case name without the colon
    bool open = false;
    std::vector<Row> rows;
    QVector<FieldDef> fields;
    int pos = -1;
    // One-table "SELECT *": the rows live in the file, read in pages through a table cursor.
    std::unique_ptr<Table> paged;
    QString filterText;
    bool filtered = false;
    bool filterCi = false;

    sqlite3* h() const {
        sqlite3* p = db.handle();
        if (!p) throw DbError(QStringLiteral("Nincs megnyitott adatbázis."));
        return p;
    }

    void prepare(sql::Stmt& st) {
        const QString text = prepareText(sql);
        if (text.isEmpty()) throw DbError(QStringLiteral("Üres SQL utasítás."));
        QByteArray tail;
        st.prepare(h(), text.toUtf8(), &tail);
        if (!st.isValid()) throw DbError(QStringLiteral("Üres SQL utasítás."));
        if (!tail.trimmed().isEmpty())
            throw DbError(QStringLiteral("Egyszerre csak egy SQL utasítás futtatható."));
        for (int i = 1; i <= st.paramCount(); ++i) {
            const char* raw = sqlite3_bind_parameter_name(st.get(), i);
            const QString name = raw ? QString::fromUtf8(raw).mid(1).toLower() : QString();
            if (name.isEmpty() || !params.contains(name))
                throw DbError(QStringLiteral("Hiányzó paraméter: %1")
                                  .arg(raw ? QString::fromUtf8(raw) : QString::number(i)));
            st.bindVariant(i, params.value(name));
        }
    }

    int fieldIndex(const QString& name) const {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    int fieldIndexOrThrow(const QString& name) const {
        const int i = fieldIndex(name);
        if (i < 0) throw DbError(QStringLiteral("Nincs ilyen mező: %1").arg(name));
        return i;
    }
};

Query::Query(Database& db, QObject* parent) : Cursor(parent), d(std::make_unique<Impl>(db)) {
    db.registerCursor(this);
}

Query::~Query() {
    if (d->dbAlive) d->dbAlive->unregisterCursor(this);
}

void Query::setSql(const QString& sql) {
    close();
    d->sql = sql;
}

QString Query::sql() const {
    return d->sql;
}

void Query::setParam(const QString& name, const QVariant& value) {
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char(':'))) n.remove(0, 1);
    d->params.insert(n.toLower(), value);
}

void Query::setFilter(const QString& filter) {
    d->filterText = filter;
    if (d->paged) d->paged->setFilter(filter);
}

void Query::setFiltered(bool on) {
    if (on && d->open && !d->paged)
        throw DbError(QStringLiteral("Szűrni csak egy tábla teljes sorait lehet (SELECT * FROM tábla)."));
    d->filtered = on;
    if (d->paged) d->paged->setFiltered(on);
}

void Query::setFilterCaseInsensitive(bool on) {
    d->filterCi = on;
    if (d->paged) d->paged->setFilterCaseInsensitive(on);
}

bool Query::openPaged() {
    const OneTable one = oneTable(prepareText(d->sql));
    if (!one.table || !hasOurLayout(d->h(), *one.table)) return false;
    const QString from = QStringLiteral("FROM %1").arg(sql::quoteId(one.table->name)) + one.head;
    // A filtered, ordered selection is sorted here by collation keys: SQLite would compare
    // through the collation at every step of its sort, several times slower. Without a WHERE
    // SQLite walks the sort index instead, which is faster still.
    const bool sortHere = one.filters && !one.terms.empty();
    QString idSql = QStringLiteral("SELECT rowid ") + from + one.order;
    if (sortHere) {
        QStringList cols;
        for (const OrderTerm& o : one.terms)
            cols << sql::quoteId(one.table->fields[o.field].name);
        idSql = QStringLiteral("SELECT rowid, %1 ").arg(cols.join(QStringLiteral(", "))) + from;
    }
    sql::Stmt st;
    const QString full = d->sql;
    d->sql = idSql;
    try {
        d->prepare(st);
    } catch (...) {
        d->sql = full;
        throw;
    }
    d->sql = full;
    std::vector<qint64> ids;
    if (sortHere) {
        std::vector<std::pair<QByteArray, qint64>> keyed;
        while (st.step()) {
            const qint64 id = st.columnInt(0);
            keyed.emplace_back(orderKey(one.terms, *one.table, st, id), id);
        }
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        ids.reserve(keyed.size());
        for (const auto& k : keyed)
            ids.push_back(k.second);
    } else {
        while (st.step())
            ids.push_back(st.columnInt(0));
    }
    auto t = std::make_unique<Table>(d->db, one.table->name);
    t->setFilter(d->filterText);
    t->setFilterCaseInsensitive(d->filterCi);
    t->setFiltered(d->filtered);
    t->openOver(std::move(ids));
    connect(t.get(), &Cursor::afterScroll, this, [this] { notifyScroll(); });
    connect(t.get(), &Cursor::modelReset, this, [this] {
        eof_ = bof_ = recordCount() == 0;
        notifyReset();
    });
    d->paged = std::move(t);
    d->open = true;
    eof_ = bof_ = recordCount() == 0;
    notifyReset();
    notifyScroll();
    return true;
}

void Query::open() {
    close();
    if (openPaged()) return;
    if (d->filtered)
        throw DbError(QStringLiteral("Szűrni csak egy tábla teljes sorait lehet (SELECT * FROM tábla)."));
    sql::Stmt st;
    d->prepare(st);
    const int n = st.columnCount();
    if (n == 0) throw DbError(QStringLiteral("Az utasítás nem ad vissza sorokat."));
    QVector<FieldDef> fields;
    for (int c = 0; c < n; ++c) {
        FieldDef f{QString::fromUtf8(sqlite3_column_name(st.get(), c)), FieldType::Text, 0, {}};
        // A column read straight from a table keeps that field's type, width and label.
        const char* table = sqlite3_column_table_name(st.get(), c);
        const char* origin = sqlite3_column_origin_name(st.get(), c);
        if (table && origin) {
            if (const TableDef* t = findTable(QString::fromUtf8(table)))
                if (const FieldDef* src = t->field(QString::fromUtf8(origin))) {
                    f.type = src->type;
                    f.width = src->width;
                    if (f.name.compare(src->name, Qt::CaseInsensitive) == 0) f.label = src->label;
                }
        }
        fields << f;
    }
    std::vector<Row> rows;
    QVector<bool> sawInteger(n, false), sawText(n, false);
    while (st.step()) {
        Row r(n);
        for (int c = 0; c < n; ++c) {
            QVariant v = st.columnVariant(c);
            if (!v.isNull()) {
                switch (fields[c].type) {
                case FieldType::Date: {
                    const QDate dt = QDate::fromString(v.toString(), Qt::ISODate);
                    if (dt.isValid()) v = dt;
                    break;
                }
                case FieldType::AutoInc:
                case FieldType::Integer:
                    break;
                case FieldType::Text:
                case FieldType::Memo:
                    if (v.metaType().id() == QMetaType::LongLong)
                        sawInteger[c] = true;
                    else
                        sawText[c] = true;
                    break;
                }
            }
            r[c] = v;
        }
        rows.push_back(std::move(r));
    }
    // Computed columns (count(*), sums) are numbers.
    for (int c = 0; c < n; ++c)
        if (fields[c].type == FieldType::Text && fields[c].width == 0 && sawInteger[c] && !sawText[c])
            fields[c].type = FieldType::Integer;
    d->fields = fields;
    d->rows = std::move(rows);
    d->open = true;
    d->pos = d->rows.empty() ? -1 : 0;
    eof_ = bof_ = d->rows.empty();
    notifyReset();
    notifyScroll();
}

void Query::close() {
    if (!d->open) return;
    d->open = false;
    d->paged.reset();
    d->rows.clear();
    d->fields.clear();
    d->pos = -1;
    eof_ = bof_ = true;
    notifyReset();
}

bool Query::isOpen() const {
    return d->open;
}

int Query::execute() {
    close();
    sql::Stmt st;
    d->prepare(st);
    sqlite3* h = d->h();
    const int before = sqlite3_total_changes(h);
    st.run();
    const int changed = sqlite3_changes(h);
    if (sqlite3_total_changes(h) != before) d->db.noteChange(QString());
    return sqlite3_total_changes(h) == before ? 0 : changed;
}

int Query::recordCount() const {
    if (d->paged) return d->paged->recordCount();
    return d->open ? int(d->rows.size()) : 0;
}

int Query::position() const {
    if (d->paged) return d->paged->position();
    return d->open ? d->pos : -1;
}

void Query::moveTo(int pos) {
    if (!d->paged) {
        placeAt(d->pos, pos);
        return;
    }
    d->paged->moveTo(pos);
    eof_ = bof_ = recordCount() == 0;
}

QVariant Query::value(const QString& field) const {
    if (d->paged) return d->paged->value(field);
    const int i = d->fieldIndexOrThrow(field);
    if (!d->open || d->pos < 0) return {};
    return d->rows[size_t(d->pos)][i];
}

QVariant Query::valueAt(int pos, const QString& field) const {
    if (d->paged) return d->paged->valueAt(pos, field);
    const int i = d->fieldIndexOrThrow(field);
    if (!d->open || pos < 0 || pos >= int(d->rows.size())) return {};
    return d->rows[size_t(pos)][i];
}

QStringList Query::fieldNames() const {
    if (d->paged) return d->paged->fieldNames();
    QStringList out;
    for (const auto& f : d->fields)
        out << f.name;
    return out;
}

FieldDef Query::fieldDef(const QString& field) const {
    if (d->paged) return d->paged->fieldDef(field);
    return d->fields[d->fieldIndexOrThrow(field)];
}

} // namespace data
