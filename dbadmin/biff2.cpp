/*
 * Writes an Excel 2.x worksheet straight to a QIODevice as a stream of records, each a 16-bit
 * type, a 16-bit length and the data, all little-endian. The constructor writes the fixed head:
 * BOF, code page, two fonts and dimensions. Each cell method then writes one record at once, and
 * lezar writes the closing EOF record, so it must be the last call. Any short write throws
 * data::DbError.
 */
#include "biff2.h"

#include "data/dberror.h"
#include "kodlap1250.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace dbadmin {

namespace {

// Little-endian order: 0x1234 becomes the bytes 0x34, 0x12.
void u16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

constexpr quint16 kDimensions = 0x0000;
constexpr quint16 kBlank = 0x0001;
constexpr quint16 kInteger = 0x0002;
constexpr quint16 kNumber = 0x0003;
constexpr quint16 kLabel = 0x0004;
constexpr quint16 kBoolErr = 0x0005;
constexpr quint16 kBof = 0x0009;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kFont = 0x0031;
constexpr quint16 kCodepage = 0x0042;

// The font record body is the height, the attribute flags (bit 0 set for bold), then the name
// preceded by its one-byte length.
QByteArray font(bool felkover) {
    QByteArray b;
    u16(b, 200); // 10 points in twips
    u16(b, felkover ? 0x0001 : 0x0000);
    const QByteArray nev("Arial");
    b.append(char(nev.size()));
    b.append(nev);
    return b;
}

} // namespace

Biff2Iro::Biff2Iro(QIODevice& out, int sorok, int oszlopok) : out_(out) {
    // Checked before anything is written, so an oversized sheet leaves the device untouched.
    if (sorok > kMaxSor || oszlopok > kMaxOszlop)
        throw data::DbError(QStringLiteral("Az Excel 2.x munkalap legfeljebb %1 sort és %2 oszlopot fogad.")
                                .arg(kMaxSor)
                                .arg(kMaxOszlop));
    QByteArray bof;
    u16(bof, 0x0002); // BIFF2
    u16(bof, 0x0010); // worksheet
    rekord(kBof, bof);
    QByteArray cp;
    u16(cp, 1250);
    rekord(kCodepage, cp);
    rekord(kFont, font(false)); // font 0
    rekord(kFont, font(true));  // font 1: the title row
    QByteArray dim;
    u16(dim, 0);
    u16(dim, quint16(sorok)); // last row + 1, wraps to 0 only at the full 65536
    u16(dim, 0);
    u16(dim, quint16(oszlopok));
    rekord(kDimensions, dim);
}

void Biff2Iro::rekord(quint16 tipus, const QByteArray& adat) {
    QByteArray b;
    b.reserve(4 + adat.size());
    u16(b, tipus);
    // The length field is 16 bits, so a record body must stay under 65536 bytes.
    u16(b, quint16(adat.size()));
    b.append(adat);
    if (out_.write(b) != b.size())
        throw data::DbError(QStringLiteral("Az állomány nem írható: %1").arg(out_.errorString()));
}

// Row, column and the three attribute bytes; the font index sits in the second one's top bits.
QByteArray Biff2Iro::cella(int sor, int oszlop, bool felkover) {
    QByteArray b;
    u16(b, quint16(sor));
    u16(b, quint16(oszlop));
    b.append(char(0));
    b.append(char(felkover ? 0x40 : 0x00));
    b.append(char(0));
    return b;
}

void Biff2Iro::szoveg(int sor, int oszlop, const QString& text, bool felkover) {
    QString t = text;
    if (t.size() > kMaxSzoveg) {
        // Never cut a character outside the basic plane in half.
        int n = kMaxSzoveg;
        // With more than 255 characters and a high surrogate at index 254, only 254 are kept, so
        // the pair's two halves are never split.
        if (t.at(n - 1).isHighSurrogate()) --n;
        t.truncate(n);
        ++vagott_;
    }
    QByteArray b = cella(sor, oszlop, felkover);
    QByteArray bajtok;
    // hozzafuz counts the characters the code page cannot hold into csere_.
    csere_ += kodlap1250().hozzafuz(bajtok, t);
    // The text's byte length is stored as a single byte in front of the bytes.
    b.append(char(bajtok.size()));
    b.append(bajtok);
    rekord(kLabel, b);
}

void Biff2Iro::egesz(int sor, int oszlop, qint64 value) {
    // 0 to 65535 fits the 16-bit integer cell; 65536 or -1 go out as an 8-byte floating number
    // instead.
    if (value < 0 || value > 65535) {
        szam(sor, oszlop, double(value));
        return;
    }
    QByteArray b = cella(sor, oszlop, false);
    u16(b, quint16(value));
    rekord(kInteger, b);
}

void Biff2Iro::szam(int sor, int oszlop, double value) {
    QByteArray b = cella(sor, oszlop, false);
    quint64 bits;
    // memcpy copies the double's bit pattern without breaking aliasing rules, and qToLittleEndian
    // then fixes the byte order on any host.
    std::memcpy(&bits, &value, sizeof bits);
    const quint64 le = qToLittleEndian(bits);
    b.append(reinterpret_cast<const char*>(&le), sizeof le);
    rekord(kNumber, b);
}

void Biff2Iro::logikai(int sor, int oszlop, bool value) {
    QByteArray b = cella(sor, oszlop, false);
    b.append(char(value ? 1 : 0));
    b.append(char(0)); // a boolean, not an error code
    rekord(kBoolErr, b);
}

void Biff2Iro::ures(int sor, int oszlop) {
    rekord(kBlank, cella(sor, oszlop, false));
}

void Biff2Iro::lezar() {
    rekord(kEof, QByteArray());
}

} // namespace dbadmin
