#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace dbadmin {

// Writer of an Excel 2.x worksheet (BIFF2): one sheet, texts in code page 1250, a normal and a
// bold font. Cells are written row by row as they come; nothing is held back.
class Biff2Iro {
public:
    static constexpr int kMaxSor = 65536; // row numbers are 16-bit
    static constexpr int kMaxOszlop = 256;
    static constexpr int kMaxSzoveg = 255; // characters of one text cell

    // Writes the file's head; `sorok` and `oszlopok` are the sheet's size (title row included).
    Biff2Iro(QIODevice& out, int sorok, int oszlopok);

    void szoveg(int sor, int oszlop, const QString& text, bool felkover = false);
    // 0..65535 as an integer cell, anything else as a number cell.
    void egesz(int sor, int oszlop, qint64 value);
    void szam(int sor, int oszlop, double value);
    void logikai(int sor, int oszlop, bool value);
    void ures(int sor, int oszlop);
    void lezar(); // end of the file; call once

    // Texts cut to 255 characters and characters written as "?" so far.
    qint64 vagottSzovegek() const { return vagott_; }
    qint64 csereltKarakterek() const { return csere_; }

private:
    void rekord(quint16 tipus, const QByteArray& adat);
    static QByteArray cella(int sor, int oszlop, bool felkover);

    QIODevice& out_;
    qint64 vagott_ = 0;
    qint64 csere_ = 0;
};

} // namespace dbadmin
