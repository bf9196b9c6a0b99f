#pragma once

#include <QByteArray>
#include <QString>

namespace dbadmin {

// Text into windows-1250, the code page of the delimited export and of Excel 2.x texts.
// A character the code page cannot hold becomes "?" and is counted, so the caller can say how
// many were replaced.
class Kodlap1250 {
public:
    Kodlap1250();
    // Appends the encoding of `text` to `out`; returns how many characters became "?".
    int hozzafuz(QByteArray& out, const QString& text) const;
    QByteArray kodol(const QString& text, int* csere = nullptr) const;
    // The same from UTF-8 bytes (as the database holds texts); a broken sequence is one "?".
    int hozzafuzUtf8(QByteArray& out, const char* s, int len) const;

    // Raw forms for long writes: encode into `p`, which has room for `n` (UTF-16 units) or
    // `len` (bytes) more; return the end of what was written and add the "?"s to `csere`.
    char* ir(char* p, const char16_t* s, qsizetype n, qint64& csere) const;
    char* irUtf8(char* p, const char* s, qsizetype len, qint64& csere) const;

private:
    unsigned char tabla_[65536]; // UTF-16 unit -> byte; 0 = no mapping (NUL maps by itself)
};

// One shared table (built on first use).
const Kodlap1250& kodlap1250();

} // namespace dbadmin
