/*
 * Encodes UTF-16 or UTF-8 text into windows-1250 bytes through a table from UTF-16 unit to byte,
 * filled once in the constructor. The raw writers `ir` and `irUtf8` emit at most one byte per
 * UTF-16 unit or per UTF-8 sequence. So `hozzafuz` and `hozzafuzUtf8` first grow the array by the
 * input length, write in place, then shrink it to the real end. Characters without a mapping
 * become "?" and are counted. `kodlap1250` hands out one shared instance.
 */
#include "kodlap1250.h"

#include <QStringDecoder>

#include <cstring>

namespace dbadmin {

Kodlap1250::Kodlap1250() {
    // Zero means "no mapping", so every unit not filled below falls back to "?"; byte 0 is skipped
    // by the loop.
    std::memset(tabla_, 0, sizeof tabla_);
    // The table is read from Qt's own windows-1250 decoder, byte by byte: bytes the code page
    // leaves undefined decode to U+FFFD and so map nothing.
    QStringDecoder dec("windows-1250", QStringConverter::Flag::Stateless);
    for (int b = 1; b < 256; ++b) {
        const char c = char(b);
        const QString s = dec.decode(QByteArrayView(&c, 1));
        // A byte that decodes to anything but exactly one unit, or to the replacement character,
        // leaves its entry at zero.
        if (s.size() != 1 || s.at(0) == QChar::ReplacementCharacter) continue;
        tabla_[s.at(0).unicode()] = static_cast<unsigned char>(b);
    }
}

char* Kodlap1250::ir(char* p, const char16_t* s, qsizetype n, qint64& csere) const {
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        // Units below 0x80 are copied without a table lookup, which is how NUL gets through even
        // though a zero entry means no mapping.
        if (u < 0x80) {
            *p++ = char(u);
            continue;
        }
        const unsigned char b = tabla_[u];
        if (b) {
            *p++ = char(b);
            continue;
        }
        // A character outside the basic plane is one "?", not two.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) ++i;
        *p++ = '?';
        ++csere;
    }
    return p;
}

char* Kodlap1250::irUtf8(char* p, const char* s, qsizetype len, qint64& csere) const {
    const auto* b = reinterpret_cast<const unsigned char*>(s);
    // True only inside the buffer and for a byte of the form 10xxxxxx.
    const auto cont = [&](qsizetype i) { return i < len && (b[i] & 0xC0) == 0x80; };
    for (qsizetype i = 0; i < len;) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            *p++ = char(c);
            ++i;
            continue;
        }
        char32_t cp = 0;
        // Leads C0 and C1 would be overlong and fall to the else branch. Example: C3 A1 gives
        // ((0x03) << 6) | 0x21 = 0xE1.
        if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
            cp = char32_t(((c & 0x1F) << 6) | (b[i + 1] & 0x3F));
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
            cp = char32_t(((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F));
            // Overlong three-byte forms and surrogate halves become U+FFFD, which the table never
            // maps, so they write "?".
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = 0x10000; // outside the basic plane: never in the code page
            i += 4;
        } else {
            // Only the lead byte is consumed, so any continuation bytes after it are read again as
            // leads of their own.
            cp = 0xFFFD;
            ++i;
        }
        const unsigned char k = cp < 0x10000 ? tabla_[cp] : 0;
        if (k) {
            *p++ = char(k);
        } else {
            *p++ = '?';
            ++csere;
        }
    }
    return p;
}

int Kodlap1250::hozzafuz(QByteArray& out, const QString& text) const {
    const qsizetype start = out.size();
    // One byte per UTF-16 unit is enough room: a surrogate pair writes one byte.
    out.resize(start + text.size());
    qint64 csere = 0;
    char* end = ir(out.data() + start, reinterpret_cast<const char16_t*>(text.utf16()), text.size(), csere);
    // Cuts off the unused tail.
    out.resize(end - out.constData());
    return int(csere);
}

int Kodlap1250::hozzafuzUtf8(QByteArray& out, const char* s, int len) const {
    const qsizetype start = out.size();
    out.resize(start + len); // never longer than the UTF-8 bytes
    qint64 csere = 0;
    char* end = irUtf8(out.data() + start, s, len, csere);
    out.resize(end - out.constData());
    return int(csere);
}

QByteArray Kodlap1250::kodol(const QString& text, int* csere) const {
    QByteArray out;
    const int c = hozzafuz(out, text);
    if (csere) *csere = c;
    return out;
}

const Kodlap1250& kodlap1250() {
    // A function-local static, so the 64 KiB table is built once, on first call.
    static const Kodlap1250 k;
    return k;
}

} // namespace dbadmin
