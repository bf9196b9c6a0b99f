/*
 * Exports a cursor's rows either as delimited text or as a spreadsheet. SzovegExport wraps each
 * field in a marker and follows it with a separator. When the cursor is a browsing table, it reads
 * stored fields straight from the table file through data::NyersSorok; otherwise it reads them
 * through the cursor. TablazatExport picks the xlsx writer for an .xlsx name and the BIFF2 writer
 * for any other, and both read rows by index through valueAt. Every path reports progress through
 * Utem, and output goes to a save or temporary file that replaces the target only when complete.
 */
#include "exportalas.h"

#include "biff2.h"
#include "data/cursor.h"
#include "data/dberror.h"
#include "data/nyerssorok.h"
#include "data/schema.h"
#include "data/table.h"
#include "data/values.h"
#include "kodlap1250.h"
#include "ui/szoveg.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace dbadmin {

namespace {

constexpr qint64 kHaladasKoz = 20; // ms between two progress calls
constexpr qsizetype kPuffer = 1 << 20;

// Keeps the cursor's views quiet during a walk, whatever leaves the scope.
struct Csendes {
    // The constructor disables the controls and the destructor enables them again, so the pair
    // holds even when an exception leaves the export.
    explicit Csendes(data::Cursor& c) : c(c) { c.disableControls(); }
    ~Csendes() { c.enableControls(); }
    data::Cursor& c;
};

// The text file's bytes, gathered in a plain buffer and written in 1 MiB pieces.
class Iras {
public:
    explicit Iras(const QString& fajl) : f_(fajl) {
        // A folder where no temporary file can be made is written in place.
        f_.setDirectWriteFallback(true);
        if (!f_.open(QIODevice::WriteOnly))
            throw data::DbError(QStringLiteral("%1 nem hozható létre: %2").arg(fajl, f_.errorString()));
        // The buffer starts at twice the flush threshold, so a row that pushes the fill past 1 MiB
        // usually still fits before urit() empties it.
        buf_.resize(size_t(kPuffer) * 2);
    }
    // Room for `k` more bytes; write there, then hand the end to ide().
    char* hely(qsizetype k) {
        // The buffer grows to double its size, or to exactly what is needed if that is more. A
        // resize invalidates pointers from an earlier hely(), so each write must call hely() again
        // first.
        if (n_ + size_t(k) > buf_.size()) buf_.resize(std::max(buf_.size() * 2, n_ + size_t(k)));
        return buf_.data() + n_;
    }
    // `vege` must point into the current buffer at or after the fill mark; the fill becomes its
    // distance from the start.
    void ide(const char* vege) { n_ = size_t(vege - buf_.data()); }
    void add(const char* s, qsizetype k) {
        if (k > 0) std::memcpy(hely(k), s, size_t(k));
        n_ += size_t(k);
    }
    void add(char c) {
        *hely(1) = c;
        ++n_;
    }
    void urit(bool mindet = false) {
        // Without mindet nothing is written until 1 MiB or more has gathered, so rows reach the
        // file in large pieces.
        if (n_ == 0 || (!mindet && n_ < size_t(kPuffer))) return;
        if (f_.write(buf_.data(), qint64(n_)) != qint64(n_))
            throw data::DbError(QStringLiteral("%1 nem írható: %2").arg(f_.fileName(), f_.errorString()));
        n_ = 0;
    }
    void lezar() {
        urit(true);
        // commit() finishes the save. If an exception comes first, the QSaveFile is destroyed
        // without commit and its temporary file is discarded, unless it had to write in place.
        if (!f_.commit())
            throw data::DbError(QStringLiteral("%1 nem írható: %2").arg(f_.fileName(), f_.errorString()));
    }

private:
    QSaveFile f_;
    std::vector<char> buf_;
    size_t n_ = 0;
};

// "2026-03-05" as "2026. 03. 05." without a QDate round trip; false when it is no valid date
// in that form.
bool IsoDatum(const char* s, int len, char* cel) {
    // Only the exact yyyy-mm-dd form passes: "2026-3-5" has length 8 and is refused.
    if (len != 10 || s[4] != '-' || s[7] != '-') return false;
    int v[8];
    const int hol[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const char c = s[hol[i]];
        if (c < '0' || c > '9') return false;
        v[i] = c - '0';
    }
    // "2026-03-05" gives year 2026, month 3 and day 5; QDate::isValid also refuses impossible days
    // such as 2026-02-30.
    const int ev = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    if (!QDate::isValid(ev, v[4] * 10 + v[5], v[6] * 10 + v[7])) return false;
    // The output is exactly 13 bytes with no terminating zero, so callers copy exactly 13.
    const char kesz[13] = {s[0], s[1], s[2], s[3], '.', ' ', s[5], s[6], '.', ' ', s[8], s[9], '.'};
    std::memcpy(cel, kesz, 13);
    return true;
}

// Calls `halad` every 20 ms, and at least every 1024 rows so a stop lands on a known row.
class Utem {
public:
    explicit Utem(const Halad& h) : h_(h) { t_.start(); }
    // True when `halad` is due now (the timer starts again).
    bool esedekes(qint64 kesz) {
        // Without a callback, progress is never due. With one, each row count that is a multiple
        // of 1024 is due, row 0 included, and any other row is due once 20 ms have passed since
        // the last due call.
        if (!h_ || (kesz % 1024 != 0 && !t_.hasExpired(kHaladasKoz))) return false;
        t_.restart();
        return true;
    }
    // True when nothing is due or when the callback returned true; false only when a due callback
    // asked to stop.
    bool tovabb(qint64 kesz) { return !esedekes(kesz) || h_(kesz); }

private:
    const Halad& h_;
    QElapsedTimer t_;
};

} // namespace

QString ErtekSzoveg(const QVariant& v) {
    // Null and invalid values both export as an empty string.
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return ui::DatumSzoveg(v);
    case QMetaType::Double:
        // 15 significant digits, so 0.1 prints as "0.1" rather than as a longer binary expansion.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QStringLiteral("BLOB");
    default:
        return v.toString();
    }
}

bool XlsxNev(const QString& fajl) {
    return QFileInfo(fajl).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

bool TablazatNev(const QString& fajl) {
    return XlsxNev(fajl) || QFileInfo(fajl).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0;
}

ExportEredmeny SzovegExport(data::Cursor& adatok, const ExportBeallitas& b, const QString& fajl,
                            const Halad& halad) {
    const Kodlap1250& kp = kodlap1250();
    ExportEredmeny e;
    struct Oszlop {
        QString nev;
        data::FieldType tipus;
        int nyers; // column of the raw read, -1 when not read
    };
    std::vector<Oszlop> oszlopok;
    for (const QString& m : b.mezok)
        oszlopok.push_back({m, adatok.fieldDef(m).type, -1});
    const QByteArray jelolo = kp.kodol(b.jelolo);
    // A separator outside ASCII becomes '?', because it is written as a single byte.
    const char hatarolo = char(b.hatarolo.unicode() < 0x80 ? b.hatarolo.unicode() : '?');

    // A browsing table's stored fields are read straight from the file, row by row in the
    // cursor's own order; anything else (derived fields, query results) through the cursor.
    auto* tabla = qobject_cast<data::Table*>(&adatok);
    std::unique_ptr<data::NyersSorok> nyers;
    // Raw reading is used only when every exported field is a stored field of a known table; one
    // unknown field switches the whole export to the cursor.
    if (tabla && tabla->state() == data::Table::State::Browse) {
        const data::TableDef* def = data::findTable(tabla->tableName());
        QStringList olvasott;
        bool mind = def != nullptr;
        for (Oszlop& o : oszlopok) {
            if (!mind || !def->field(o.nev)) {
                mind = false;
                break;
            }
            // When multi-line text is off, Memo fields are not read raw: they keep nyers -1 and
            // come out as "BLOB".
            if (o.tipus == data::FieldType::Memo && !b.tobbsoros) continue;
            o.nyers = int(olvasott.size());
            olvasott << o.nev;
        }
        if (mind) nyers = std::make_unique<data::NyersSorok>(tabla->database(), tabla->tableName(), olvasott);
    }

    Csendes csendes(adatok);
    adatok.first();
    Iras out(fajl);
    const auto nyit = [&] { out.add(jelolo.constData(), jelolo.size()); };
    const auto zar = [&] {
        out.add(jelolo.constData(), jelolo.size());
        out.add(hatarolo);
    };
    const auto ertek = [&](const QString& s) {
        nyit();
        // hely reserves s.size() bytes, one per UTF-16 unit. ir returns the end of what it wrote
        // and counts unmapped characters into e.csereltKarakterek.
        out.ide(kp.ir(out.hely(s.size()), reinterpret_cast<const char16_t*>(s.utf16()), s.size(),
                      e.csereltKarakterek));
        zar();
    };
    const auto memo = [&](const QString& szoveg) {
        // Line breaks are joined with "|" and separator characters become commas, so one memo
        // stays one field on one line.
        QString s = ui::SorokOsszefuz(szoveg, QStringLiteral("|"));
        s.replace(b.hatarolo, QLatin1Char(','));
        ertek(s);
    };
    const auto kurzorbol = [&] {
        for (const Oszlop& o : oszlopok) {
            if (o.tipus == data::FieldType::Memo) {
                if (b.tobbsoros)
                    memo(adatok.value(o.nev).toString());
                else
                    ertek(QStringLiteral("BLOB"));
                continue;
            }
            ertek(ErtekSzoveg(adatok.value(o.nev)));
        }
    };
    const auto nyersbol = [&] {
        for (const Oszlop& o : oszlopok) {
            if (o.nyers < 0) {
                ertek(QStringLiteral("BLOB"));
                continue;
            }
            const data::NyersErtek& v = nyers->ertek(o.nyers);
            switch (v.tipus) {
            case data::NyersErtek::Null:
                // A NULL writes just the two markers, an empty wrapped value.
                nyit();
                zar();
                break;
            case data::NyersErtek::Egesz: {
                nyit();
                // 24 bytes hold every 64-bit integer's digits and sign, so to_chars cannot run out
                // of room.
                char* p = out.hely(24);
                out.ide(std::to_chars(p, p + 24, v.egesz).ptr);
                zar();
                break;
            }
            case data::NyersErtek::Valos:
                ertek(ErtekSzoveg(v.valos));
                break;
            case data::NyersErtek::Szoveg:
                if (o.tipus == data::FieldType::Memo) {
                    memo(QString::fromUtf8(v.szoveg, v.hossz));
                } else if (o.tipus == data::FieldType::Date) {
                    char datum[13];
                    if (IsoDatum(v.szoveg, v.hossz, datum)) {
                        nyit();
                        out.add(datum, 13);
                        zar();
                    } else { // not in the stored form: as the cursor would give it
                        ertek(ErtekSzoveg(
                            data::values::fromStored(QString::fromUtf8(v.szoveg, v.hossz), o.tipus)));
                    }
                } else {
                    nyit();
                    out.ide(kp.irUtf8(out.hely(v.hossz), v.szoveg, v.hossz, e.csereltKarakterek));
                    zar();
                }
                break;
            }
        }
    };

    // The header holds the field names when eredetiNevek is set, their display labels otherwise.
    if (!b.fejlecNelkul)
        for (const Oszlop& o : oszlopok)
            ertek(b.eredetiNevek ? o.nev : adatok.fieldDef(o.nev).displayLabel());
    out.add("\r\n", 2);

    Utem utem(halad);
    std::optional<data::NyersSorok::Olvasas> zarolas;
    while (!adatok.eof()) {
        if (utem.esedekes(e.sorok)) {
            // Other programs may write while the window handles its input.
            zarolas.reset();
            if (!halad(e.sorok)) {
                e.megallitva = true;
                break;
            }
        }
        // A row another program deleted meanwhile is written as the cursor last knew it.
        if (nyers) {
            // The lock is taken once and then held across rows until the next progress call
            // releases it.
            if (!zarolas) zarolas.emplace(tabla->database());
            if (!nyers->olvas(tabla->currentRowId(), nyersbol)) kurzorbol();
        } else {
            kurzorbol();
        }
        out.add("\r\n", 2);
        ++e.sorok;
        // Writes to the file only once the buffer holds 1 MiB or more.
        out.urit();
        adatok.next();
    }
    // The lock is released before the final write and commit.
    zarolas.reset();
    out.lezar();
    return e;
}

namespace {

ExportEredmeny Biff2Export(data::Cursor& adatok, const QStringList& mezok, const QString& fajl,
                           const Halad& halad) {
    ExportEredmeny e;
    const int n = adatok.recordCount();
    // One title row plus n data rows must fit: 65535 data rows are accepted, 65536 are not.
    if (n + 1 > Biff2Iro::kMaxSor || mezok.size() > Biff2Iro::kMaxOszlop)
        throw data::DbError(
            QStringLiteral("Az Excel 2.x munkalap (.xls) legfeljebb %1 adatsort és %2 oszlopot "
                           "fogad; ez a lista %3 sor és %4 oszlop. Válassza az .xlsx "
                           "kiterjesztést.")
                .arg(Biff2Iro::kMaxSor - 1)
                .arg(Biff2Iro::kMaxOszlop)
                .arg(n)
                .arg(mezok.size()));
    std::vector<data::FieldDef> defs;
    for (const QString& m : mezok)
        defs.push_back(adatok.fieldDef(m));

    QSaveFile f(fajl);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly))
        throw data::DbError(QStringLiteral("%1 nem hozható létre: %2").arg(fajl, f.errorString()));
    // The bold header is row 0, and data row r goes to sheet row r + 1.
    Biff2Iro x(f, n + 1, int(mezok.size()));
    for (int c = 0; c < int(defs.size()); ++c)
        x.szoveg(0, c, defs[size_t(c)].displayLabel(), true);
    Utem utem(halad);
    for (int r = 0; r < n; ++r) {
        utem.tovabb(r);
        for (int c = 0; c < int(defs.size()); ++c) {
            const data::FieldDef& d = defs[size_t(c)];
            const QVariant v = adatok.valueAt(r, d.name);
            // Values are mapped by their runtime type first. An integer goes to an integer cell
            // only in Integer or AutoInc fields, and egesz still turns values outside 0 to 65535
            // into number cells.
            if (v.isNull() || !v.isValid()) {
                x.ures(r + 1, c);
            } else if (v.typeId() == QMetaType::Bool) {
                x.logikai(r + 1, c, v.toBool());
            } else if (v.typeId() == QMetaType::Double) {
                x.szam(r + 1, c, v.toDouble());
            } else if ((d.type == data::FieldType::Integer || d.type == data::FieldType::AutoInc) &&
                       (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)) {
                x.egesz(r + 1, c, v.toLongLong());
            } else {
                const QString s = ErtekSzoveg(v);
                // A value whose text is empty becomes a blank cell rather than an empty label.
                if (s.isEmpty())
                    x.ures(r + 1, c);
                else
                    x.szoveg(r + 1, c, s);
            }
        }
        ++e.sorok;
    }
    x.lezar();
    if (!f.commit()) throw data::DbError(QStringLiteral("%1 nem írható: %2").arg(fajl, f.errorString()));
    // The counters are copied only after a successful commit.
    e.csereltKarakterek = x.csereltKarakterek();
    e.vagottSzovegek = x.vagottSzovegek();
    return e;
}

QString LxwHiba(lxw_error hiba) {
    return QString::fromUtf8(lxw_strerror(hiba));
}

void LxwEllenoriz(lxw_error hiba, const QString& fajl) {
    if (hiba != LXW_NO_ERROR)
        throw data::DbError(QStringLiteral("%1 nem írható: %2").arg(fajl, LxwHiba(hiba)));
}

ExportEredmeny XlsxExport(data::Cursor& adatok, const QStringList& mezok, const QString& fajl,
                          const Halad& halad) {
    constexpr int kMaxSzoveg = 32767; // characters of one cell
    ExportEredmeny e;
    const int n = adatok.recordCount();
    // The qint64 cast keeps n + 1 from overflowing before the comparison.
    if (qint64(n) + 1 > LXW_ROW_MAX || mezok.size() > LXW_COL_MAX)
        throw data::DbError(
            QStringLiteral("A munkalap legfeljebb %1 adatsort és %2 oszlopot fogad; ez a lista "
                           "%3 sor és %4 oszlop.")
                .arg(LXW_ROW_MAX - 1)
                .arg(LXW_COL_MAX)
                .arg(n)
                .arg(mezok.size()));
    std::vector<data::FieldDef> defs;
    for (const QString& m : mezok)
        defs.push_back(adatok.fieldDef(m));

    // Built beside the target under a temporary name and renamed over it when complete.
    const QFileInfo cel(fajl);
    // The temporary file sits in the target's folder so the final rename stays within one file
    // system.
    QTemporaryFile tmp(cel.absoluteDir().filePath(QStringLiteral(".velmora-XXXXXX.xlsx")));
    if (!tmp.open())
        throw data::DbError(QStringLiteral("%1 nem hozható létre: %2").arg(fajl, tmp.errorString()));
    // Only the name is needed: closing lets libxlsxwriter open the path itself, while
    // QTemporaryFile still removes it if the export fails.
    tmp.close();
    const QByteArray tmpNev = QFile::encodeName(tmp.fileName());

    lxw_workbook_options opt{};
    opt.constant_memory = LXW_TRUE; // rows go to disk as they are written
    lxw_workbook* wb = workbook_new_opt(tmpNev.constData(), &opt);
    if (!wb) throw data::DbError(QStringLiteral("%1 nem hozható létre.").arg(fajl));
    // Zar closes the workbook when an exception leaves early, releasing its resources. The success
    // path disarms it before the checked close.
    struct Zar {
        lxw_workbook* wb;
        ~Zar() {
            if (wb) workbook_close(wb);
        }
    } zar{wb};
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* felkover = workbook_add_format(wb);
    format_set_bold(felkover);
    lxw_format* datum = workbook_add_format(wb);
    // Dates are written as real date values, shown in the same "yyyy. mm. dd." form as the text
    // export.
    format_set_num_format(datum, "yyyy. mm. dd.");

    for (int c = 0; c < int(defs.size()); ++c)
        LxwEllenoriz(worksheet_write_string(ws, 0, lxw_col_t(c),
                                            defs[size_t(c)].displayLabel().toUtf8().constData(), felkover),
                     fajl);
    Utem utem(halad);
    for (int r = 0; r < n; ++r) {
        utem.tovabb(r);
        const lxw_row_t sor = lxw_row_t(r + 1);
        for (int c = 0; c < int(defs.size()); ++c) {
            const data::FieldDef& d = defs[size_t(c)];
            const QVariant v = adatok.valueAt(r, d.name);
            const lxw_col_t oszlop = lxw_col_t(c);
            if (v.isNull() || !v.isValid()) continue; // a blank cell
            lxw_error hiba = LXW_NO_ERROR;
            if (v.typeId() == QMetaType::Bool) {
                hiba = worksheet_write_boolean(ws, sor, oszlop, v.toBool(), nullptr);
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                       v.typeId() == QMetaType::Int) {
                // Every integer type, like doubles, goes out as a number cell.
                hiba = worksheet_write_number(ws, sor, oszlop, v.toDouble(), nullptr);
            } else if (v.typeId() == QMetaType::QDate && v.toDate().year() >= 1900 &&
                       v.toDate().year() <= 9999) {
                const QDate dt = v.toDate();
                lxw_datetime ido{dt.year(), dt.month(), dt.day(), 0, 0, 0.0};
                hiba = worksheet_write_datetime(ws, sor, oszlop, &ido, datum);
            } else {
                QString s = ErtekSzoveg(v);
                if (s.isEmpty()) continue;
                if (s.size() > kMaxSzoveg) {
                    // Same surrogate rule as the BIFF2 writer, with the 32767-character limit.
                    int k = kMaxSzoveg;
                    if (s.at(k - 1).isHighSurrogate()) --k;
                    s.truncate(k);
                    ++e.vagottSzovegek;
                }
                hiba = worksheet_write_string(ws, sor, oszlop, s.toUtf8().constData(), nullptr);
            }
            LxwEllenoriz(hiba, fajl);
        }
        ++e.sorok;
    }
    // Zar is disarmed first, so workbook_close runs only once and its error is checked.
    zar.wb = nullptr;
    LxwEllenoriz(workbook_close(wb), fajl);
    // The finished file takes the target's name. autoRemove is turned off only after that, so a
    // failed rename still removes the temporary file.
    if (std::rename(tmpNev.constData(), QFile::encodeName(cel.absoluteFilePath()).constData()) != 0)
        throw data::DbError(
            QStringLiteral("%1 nem írható: %2").arg(fajl, QString::fromLocal8Bit(strerror(errno))));
    tmp.setAutoRemove(false);
    return e;
}

} // namespace

ExportEredmeny TablazatExport(data::Cursor& adatok, const QStringList& mezok, const QString& fajl,
                              const Halad& halad) {
    // Only ".xlsx" in any case selects the xlsx writer; every other name, ".xls" included, gets
    // BIFF2.
    return XlsxNev(fajl) ? XlsxExport(adatok, mezok, fajl, halad) : Biff2Export(adatok, mezok, fajl, halad);
}

} // namespace dbadmin
