#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace data {
class Cursor;
}

namespace dbadmin {

// The choices of the export window.
struct ExportBeallitas {
    QStringList mezok;         // the checked fields, in the data set's field order
    QChar hatarolo = u';';     // ';', tab, ',' or '|'
    QString jelolo;            // text quote: "\"", "'" or empty
    bool tobbsoros = false;    // memos joined into one line with "|" instead of "BLOB"
    bool eredetiNevek = false; // header: field names instead of display labels
    bool fejlecNelkul = false; // an empty first line instead of the header
};

struct ExportEredmeny {
    qint64 sorok = 0;             // data rows written
    qint64 csereltKarakterek = 0; // characters the file's code page cannot hold, written as "?"
    qint64 vagottSzovegek = 0;    // texts cut to the cell limit of the format
    bool megallitva = false;
};

// Called every 20 ms and every 1024 rows with the rows done so far; returning false stops a text export
// before its next row (the spreadsheet export ignores it).
using Halad = std::function<bool(qint64 kesz)>;

// Delimited text in windows-1250 with CR LF line ends, every value followed by the separator.
// Walks the cursor from its first row (its views quiet meanwhile) and leaves it on the row after
// the last one written. The file is replaced only when the export ends, also a stopped one.
// Failures throw data::DbError.
ExportEredmeny SzovegExport(data::Cursor& adatok, const ExportBeallitas& b, const QString& fajl,
                            const Halad& halad = {});

// A worksheet of the checked fields: a bold title row of display labels, then one row per data
// row, cells by field type. ".xlsx" gives an Office Open XML workbook, anything else Excel 2.x
// (BIFF2). The cursor's current row stays. Failures throw data::DbError.
ExportEredmeny TablazatExport(data::Cursor& adatok, const QStringList& mezok, const QString& fajl,
                              const Halad& halad = {});

// What the file name asks for: a spreadsheet when its extension is xls or xlsx (any case).
bool TablazatNev(const QString& fajl);
bool XlsxNev(const QString& fajl);

// A value as the text export writes it: dates in the program's date format, numbers as digits,
// null as nothing.
QString ErtekSzoveg(const QVariant& v);

} // namespace dbadmin
