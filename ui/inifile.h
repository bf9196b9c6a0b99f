#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace ui {

class IniError : public std::runtime_error {
public:
    explicit IniError(const QString& m) : std::runtime_error(m.toStdString()), message_(m) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The INI file of the program: [Section] headers and key=value lines. Sections and keys
// match without regard to case; order and unknown lines are kept. Read as UTF-8, or as
// windows-1250 when the bytes are not valid UTF-8; written as UTF-8. Every write goes
// straight to the file (atomic replace); a failed write throws IniError.
class IniFile {
public:
    explicit IniFile(const QString& path);

    QString fileName() const { return path_; }
    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    // A missing key or a value that does not parse gives the default.
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;          // non-zero = true
    QDate readDate(const QString& section, const QString& key, const QDate& def) const; // "yyyy. MM. dd."
    bool valueExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value); // "1" / "0"
    void writeDate(const QString& section, const QString& key, const QDate& value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);
    // Writes the file now (writes already do; kept for the places that flush explicitly).
    void updateFile();

    static QString dateToText(const QDate& d); // "2026. 12. 11."
    static QDate textToDate(const QString& s); // invalid QDate when it does not parse

private:
    QString path_;
    // The file as last read; every operation reads it again first.
    mutable QStringList lines_;
    mutable bool readable_ = true; // false: the file exists but cannot be read
    void load() const;
    void save();
    int findSection(const QString& section) const;                // line index of header, -1
    int sectionEnd(int sectionLine) const;                        // first line after the section
    int lineOf(const QString& section, const QString& key) const; // reloads; line index, -1
};

} // namespace ui
