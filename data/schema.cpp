/*
 * Builds the table definitions once and turns each one into the SQL that creates it. schema()
 * holds the definitions, built on the first call. findTable and the TableDef lookups resolve names
 * without regard to case. createStatements emits a STRICT CREATE TABLE and the declared indexes,
 * then the extra indexes from ownIndexStatements and, for doksi only, the fts5 search table, its
 * initial fill and its triggers. The HU collation and the hu_kereso function must be registered on
 * the connection before those statements run.
 */
#include "schema.h"

#include "sqlite_util.h"
#include "values.h"

namespace data {
namespace {

// columnSql always makes an AutoInc column the INTEGER PRIMARY KEY AUTOINCREMENT, whatever the
// table's primaryKey says, and adds no check to it.
FieldDef autoInc(const QString& name) {
    return {name, FieldType::AutoInc, 0, {}};
}
FieldDef integer(const QString& name, const QString& label = {}) {
    return {name, FieldType::Integer, 0, label};
}
FieldDef text(const QString& name, int width, const QString& label = {}) {
    return {name, FieldType::Text, width, label};
}
FieldDef flag(const QString& name, const QString& label = {}) {
    // A flag is a Text column of width 1 that differs from text() only by the fifth FieldDef
    // member being set to true.
    return {name, FieldType::Text, 1, label, true};
}
FieldDef date(const QString& name, const QString& label = {}) {
    return {name, FieldType::Date, 0, label};
}
FieldDef memo(const QString& name, const QString& label = {}) {
    return {name, FieldType::Memo, 0, label};
}

// The index is marked case-insensitive and ascending; the collation is applied later only if the
// field turns out to be Text or Memo.
IndexDef ci(const QString& field) {
    return {QStringLiteral("idx_") + field, field, true, false};
}
// mozgas, doksi_megj and megj all use this same name; CREATE INDEX takes its name from
// storedName(table), which is given the table name.
IndexDef dateDesc(const QString& field) {
    return {QStringLiteral("idx_datum_desc"), field, false, true};
}

// For example, master("tipus") gives an autoincrement column tipus and a 50-wide text column
// tipus_nev, with tipus as the primary key and an index idx_tipus_nev.
TableDef master(const QString& name) {
    const QString nev = name + QStringLiteral("_nev");
    return {name, {autoInc(name), text(nev, 50)}, name, {ci(nev)}};
}

QVector<TableDef> buildSchema() {
    QVector<TableDef> s;
    s.append({QStringLiteral("doksi"),
              {autoInc("doksi"),
               text("doksi_id", 15, "ID"),
               integer("valtozat", "változat"),
               text("tema", 100, "téma"),
               date("dat_be", "beérkezés"),
               integer("alkalmazott"),
               date("dat_rogzit", "rögzítve"),
               flag("ervenyes", "érvényes"),
               integer("tarolo"),
               integer("osztaly"),
               integer("ugyfel"),
               integer("tipus"),
               flag("kimeno", "kimenő"),
               text("kulcsszavak", 255),
               memo("megjegyzes", "megjegyzés"),
               date("dat_figy", "figy.dátum"),
               text("figy_szoveg", 100, "figyelmeztetés"),
               integer("terulet"),
               flag("bent"),
               date("dat_kivitte"),
               date("dat_visszahozta"),
               text("szerzo", 255),
               text("kivitte", 50),
               integer("mozgas"),
               text("tarolo_nev", 50, "tároló"),
               text("alkalmazott_nev", 50, "alkalmazott"),
               text("osztaly_nev", 50, "osztály"),
               text("ugyfel_nev", 100, "ügyfél"),
               text("tipus_nev", 100, "típus"),
               text("terulet_nev", 100, "terület")},
              QStringLiteral("doksi"),
              {ci("doksi_id"), ci("valtozat"), ci("tema"), ci("dat_be"), ci("alkalmazott_nev"),
               ci("dat_rogzit"), ci("tarolo_nev"), ci("tipus_nev")}});
    s.append({QStringLiteral("mozgas"),
              {autoInc("mozgas"), integer("doksi"), date("dat_kiadva", "kiadás"),
               date("dat_visszakell", "vissza.kell"), date("dat_vissza", "visszaérkezés"),
               integer("elv_alkalmazott"), integer("elv_osztaly", "osztály"),
               text("elv_valaki", 50, "külső személy"), integer("kiad_alkalmazott", "kiad.alk."),
               integer("vissza_alkalmazott"), flag("kesz")},
              QStringLiteral("mozgas"),
              {dateDesc("dat_kiadva")}});
    s.append({QStringLiteral("doksi_megj"),
              {autoInc("doksi_megj"), integer("doksi"), date("datum"), text("rovid", 50), memo("megjegyzes")},
              QStringLiteral("doksi_megj"),
              {dateDesc("datum")}});
    s.append(
        {QStringLiteral("megj"),
         {autoInc("megj"), integer("doksi"), text("doknev", 255), text("doknev_rovid", 50), date("datum")},
         QStringLiteral("megj"),
         {dateDesc("datum")}});
    s.append(master(QStringLiteral("alkalmazott")));
    s.append(master(QStringLiteral("tipus")));
    s.append(master(QStringLiteral("tarolo")));
    s.append(master(QStringLiteral("osztaly")));
    s.append(master(QStringLiteral("terulet")));
    s.append({QStringLiteral("ugyfel"),
              {autoInc("ugyfel"), text("ugyfel_nev", 100), text("telefon", 20), text("mobil", 20),
               text("fax", 20), text("emil", 100), text("honlap", 100), text("cim_irsz", 6),
               text("cim_varos", 50), text("cim_cim", 100), text("kapcsolat", 50)},
              QStringLiteral("ugyfel"),
              {ci("ugyfel_nev")}});
    // This table has no AutoInc column: its primary key is the text field felhasznalo, which
    // columnSql makes NOT NULL PRIMARY KEY.
    s.append(
        {QStringLiteral("felhasznalo"),
         {text("felhasznalo", 20, "kód"), text("felhasznalo_nev", 20, "felhasználó"),
          text("jelszo", 128, "jelszó"), flag("rendszergazda"), flag("torzsszerkeszt", "törzs.szerkeszt")},
         QStringLiteral("felhasznalo"),
         {}});
    s.append(
        {QStringLiteral("beallit"), {autoInc("beallit"), flag("vanbelep")}, QStringLiteral("beallit"), {}});
    s.append(
        {QStringLiteral("tulajdonos"),
         {text("tulajdonos", 100), text("telefon", 25), text("mobil", 25), text("fax", 25), text("irsz", 5),
          text("varos", 25), text("cim", 50), text("adoszam", 11), text("bankszamlaszam", 24)},
         QStringLiteral("tulajdonos"),
         {}});
    return s;
}

// Column definition with named checks, so a refused value names its field and rule.
QString columnSql(const FieldDef& f, bool primaryKey) {
    // Only Text columns can take the text primary key clause; Integer, Date and Memo ignore
    // primaryKey, and dates are stored as TEXT.
    const QString id = sql::quoteId(f.name);
    switch (f.type) {
    case FieldType::AutoInc:
        return id + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Integer:
        return id + QStringLiteral(" INTEGER") + values::checkSql(f);
    case FieldType::Date:
    case FieldType::Memo:
        return id + QStringLiteral(" TEXT") + values::checkSql(f);
    case FieldType::Text:
        break;
    }
    return id + QStringLiteral(" TEXT") + (primaryKey ? QStringLiteral(" NOT NULL PRIMARY KEY") : QString()) +
           values::checkSql(f);
}

} // namespace

// The pointer points into fields, so it stays valid only while this TableDef lives and its field
// list is not changed; for tables from schema() that is the whole run.
const FieldDef* TableDef::field(const QString& n) const {
    const int i = fieldIndex(n);
    return i < 0 ? nullptr : &fields[i];
}

// The first field whose name matches without regard to case wins; -1 means there is no such field.
int TableDef::fieldIndex(const QString& n) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const IndexDef* TableDef::indexByName(const QString& n) const {
    for (const auto& ix : indexes)
        if (ix.name.compare(n, Qt::CaseInsensitive) == 0) return &ix;
    return nullptr;
}

const IndexDef* TableDef::indexOnField(const QString& f) const {
    for (const auto& ix : indexes)
        if (ix.field.compare(f, Qt::CaseInsensitive) == 0) return &ix;
    return nullptr;
}

QStringList TableDef::fieldNames() const {
    QStringList out;
    for (const auto& f : fields)
        out << f.name;
    return out;
}

// A function-local static is built on the first call and never rebuilt, so pointers returned by
// findTable and field stay valid.
const QVector<TableDef>& schema() {
    static const QVector<TableDef> s = buildSchema();
    return s;
}

// For example, " Doksi.DB " is trimmed, loses the ".db" ending in any case, and becomes "doksi".
QString bareTableName(const QString& name) {
    QString s = name.trimmed();
    if (s.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)) s.chop(3);
    return s.toLower();
}

// The comparison is exact after lowering, which matches any casing because every table name in
// buildSchema is lower case.
const TableDef* findTable(const QString& name) {
    const QString bare = bareTableName(name);
    for (const auto& t : schema())
        if (t.name == bare) return &t;
    return nullptr;
}

namespace {
// The fields the document list filters on (its six filters): without an index every switch of
// a filter reads the whole table.
const QStringList& ownIndexedFields(const QString& table) {
    static const QStringList doksi = {QStringLiteral("tarolo"),  QStringLiteral("osztaly"),
                                      QStringLiteral("ugyfel"),  QStringLiteral("tipus"),
                                      QStringLiteral("terulet"), QStringLiteral("bent")};
    static const QStringList none;
    // Every table other than doksi gets the shared empty list, so it gets no extra indexes.
    return table == QLatin1String("doksi") ? doksi : none;
}
QString ownIndexName(const QString& table, const QString& field) {
    // The index name is a fixed prefix followed by the table and the field, so the same pair
    // always yields the same name.
    return QStringLiteral("velmora_%1_%2").arg(table, field);
}
} // namespace

// The detailed search lists every document "ORDER BY doksi_id, tema": an index in that order
// saves sorting the whole table.
const QString kSorrendIndex = QStringLiteral("velmora_doksi_doksi_id_tema");

// IF NOT EXISTS lets these run again on a database that already has them, unlike the plain CREATE
// INDEX in createStatements.
QStringList ownIndexStatements(const TableDef& table) {
    QStringList out;
    for (const QString& f : ownIndexedFields(table.name))
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(sql::quoteId(ownIndexName(table.name, f)), sql::quoteId(table.name), sql::quoteId(f));
    if (table.name == QLatin1String("doksi")) {
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"doksi\" (\"doksi_id\" COLLATE HU, \"tema\" "
                              "COLLATE HU)")
                   .arg(sql::quoteId(kSorrendIndex));
        // Each of these indexes is on the hu_kereso form of a field, so it serves only queries
        // that filter on that same expression.
        for (const QString& f : kElejeMezok)
            out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON \"doksi\" (hu_kereso(%2))")
                       .arg(sql::quoteId(elejeIndex(f)), sql::quoteId(f));
    }
    return out;
}

QString elejeIndex(const QString& field) {
    return QStringLiteral("velmora_doksi_%1_eleje").arg(field);
}

// Lists the same names that ownIndexStatements creates: the per-field ones for every table, then
// the sort index, then one per kElejeMezok field. The two functions must be changed together.
QStringList ownIndexNames() {
    QStringList out;
    for (const TableDef& t : schema())
        for (const QString& f : ownIndexedFields(t.name))
            out << ownIndexName(t.name, f);
    out << kSorrendIndex;
    for (const QString& f : kElejeMezok)
        out << elejeIndex(f);
    return out;
}

const QStringList& keresoMezok() {
    static const QStringList m = {QStringLiteral("doksi_id"), QStringLiteral("tema"),
                                  QStringLiteral("kulcsszavak"), QStringLiteral("szerzo"),
                                  QStringLiteral("figy_szoveg")};
    return m;
}

// The order matters: keresoStatements reads n[1], n[2] and n[3] as the insert, delete and update
// trigger names.
QStringList keresoNames() {
    return {kKeresoTabla, kKeresoTabla + QStringLiteral("_ai"), kKeresoTabla + QStringLiteral("_ad"),
            kKeresoTabla + QStringLiteral("_au")};
}

// The fts5 rowid is the doksi key, so the delete trigger can find the search row by old."doksi".
// Each column holds the hu_kereso form of one keresoMezok field.
QStringList keresoStatements(const TableDef& table) {
    if (table.name != QLatin1String("doksi")) return {};
    const QStringList n = keresoNames();
    QStringList cols, news;
    for (const QString& f : keresoMezok()) {
        cols << sql::quoteId(f);
        news << QStringLiteral("hu_kereso(new.%1)").arg(sql::quoteId(f));
    }
    const QString fts = sql::quoteId(kKeresoTabla);
    // The insert trigger copies the new row's searched fields in keresoMezok order; both the
    // column list and the value list come from that order.
    const QString insert = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.\"doksi\", %3);")
                               .arg(fts, cols.join(QStringLiteral(", ")), news.join(QStringLiteral(", ")));
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE rowid = old.\"doksi\";").arg(fts);
    QStringList forms;
    for (const QString& f : keresoMezok())
        forms << QStringLiteral("hu_kereso(%1)").arg(sql::quoteId(f));
    // case_sensitive 1: the search form is already upper case; trigram's own folding differs.
    // The fill after it runs where the table is made whole at once (a new database, the
    // maintenance tool); an opening program fills an older file in steps instead.
    return {QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(%2, tokenize = 'trigram "
                           "case_sensitive 1')")
                .arg(fts, cols.join(QStringLiteral(", "))),
            QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT \"doksi\", %3 FROM \"doksi\"")
                .arg(fts, cols.join(QStringLiteral(", ")), forms.join(QStringLiteral(", "))),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON \"doksi\" BEGIN %2 END")
                .arg(sql::quoteId(n[1]), insert),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON \"doksi\" BEGIN %2 END")
                .arg(sql::quoteId(n[2]), remove),
            QStringLiteral(
                "CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF \"doksi\", %2 ON \"doksi\" BEGIN %3 %4 END")
                .arg(sql::quoteId(n[3]), cols.join(QStringLiteral(", ")), remove, insert)};
}

// CREATE TABLE has no IF NOT EXISTS, so this list is meant for a database that does not have the
// table yet.
QStringList createStatements(const TableDef& table) {
    QStringList cols;
    for (const auto& f : table.fields)
        cols << columnSql(f, f.name == table.primaryKey);
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  %2\n) STRICT")
               .arg(sql::quoteId(table.name), cols.join(",\n  "));
    for (const auto& ix : table.indexes) {
        const FieldDef* f = table.field(ix.field);
        QString col = sql::quoteId(ix.field);
        // Dates and numbers order by value: the collation is only for text.
        if (ix.caseInsensitive && f && (f->type == FieldType::Text || f->type == FieldType::Memo))
            col += QStringLiteral(" COLLATE HU");
        if (ix.descending) col += QStringLiteral(" DESC");
        // For example, ci("dat_be") on the doksi table gets no COLLATE, because dat_be is a Date;
        // ci("tema") gets COLLATE HU.
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(sql::quoteId(ix.storedName(table.name)), sql::quoteId(table.name), col);
    }
    // The order is the table, then its declared indexes, then the extra indexes, then the search
    // table, its fill and its triggers. The indexes and triggers need the table to exist first.
    return out + ownIndexStatements(table) + keresoStatements(table);
}

} // namespace data
