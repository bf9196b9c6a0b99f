/*
 * Reads and edits an INI-style configuration file line by line, leaving comments, blank lines, key
 * spelling and order untouched. Every public read or write first reloads the whole file into
 * lines_ through load and finds lines with case-insensitive section and key matching. Each write
 * edits lines_ and then saves the whole list through QSaveFile. load records in readable_ whether
 * an existing file could be opened, and save refuses to overwrite a file that could not be read;
 * every failure is thrown as IniError.
 */
#include "inifile.h"

#include "szoveg.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace ui {

namespace {

// A line is a header when, trimmed, it starts with '[' and has a ']' after it. The name is the
// trimmed text between them, and anything after the ']' is ignored: "  [Ablak] ;x" gives "Ablak".
QString sectionName(const QString& line, bool* isHeader) {
    const QString t = line.trimmed();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    *isHeader = t.startsWith(QLatin1Char('[')) && close > 0;
    return *isHeader ? t.mid(1, close - 1).trimmed() : QString();
}

// Lines that start with ';' or '#' after trimming are comments and never yield a key.
bool isComment(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// Key of a "key=value" line; empty for anything else.
QString keyOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t)) return {};
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // The '=' is searched in the untrimmed line, and a line starting with '=' gives no key.
    if (eq <= 0) return {};
    return line.left(eq).trimmed();
}

QString valueOf(const QString& line) {
    // The value is everything after the first '=', trimmed, so it may itself contain '=': "a =
    // b=c" gives "b=c".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

bool same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value must stay on its own line.
QString oneLine(const QString& s) {
    QString v = s;
    // CR and LF each become a space, so "a\r\nb" gives "a  b" and the saved value cannot split
    // into two lines.
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path) {}

// This runs from const methods, so lines_ and readable_ are changed there. A missing file leaves
// an empty list and counts as readable, so the first write creates the file.
void IniFile::load() const {
    lines_.clear();
    readable_ = true;
    QFile f(path_);
    if (!f.exists()) return;
    if (!f.open(QIODevice::ReadOnly)) {
        // An existing file we cannot read must never be overwritten with a partial copy.
        readable_ = false;
        return;
    }
    QByteArray bytes = f.readAll();
    // A UTF-8 byte order mark is dropped so that it does not stick to the first section name or
    // key.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The whole file is decoded again with the code page only when the UTF-8 decode hit an invalid
    // sequence, and only if this Qt build provides that codec.
    if (utf8.hasError()) {
        // Files brought over from older installations are in the Central European code page.
        QStringDecoder cp1250("windows-1250", QStringConverter::Flag::Stateless);
        if (cp1250.isValid()) text = cp1250.decode(bytes);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines_ = text.split(QLatin1Char('\n'));
    // Example: "a\nb\n" splits into "a", "b", "", and the trailing empty item is dropped. An empty
    // file therefore loads as no lines, and save writes back the same line count.
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

void IniFile::save() {
    if (!readable_)
        throw IniError(
            QStringLiteral("A beállítási fájl nem olvasható, ezért nem írható felül: %1").arg(path_));
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        throw IniError(QStringLiteral("A beállítási fájl nem írható: %1 (%2)").arg(path_, f.errorString()));
    // Every line is written as UTF-8 with an LF ending, whatever encoding and line ends the file
    // had when read.
    QByteArray out;
    for (const QString& line : lines_) {
        out += line.toUtf8();
        out += '\n';
    }
    // QSaveFile replaces the target only at commit, so a short write or a failed commit leaves the
    // old file as it was.
    if (f.write(out) != out.size() || !f.commit())
        throw IniError(QStringLiteral("A beállítási fájl nem írható: %1 (%2)").arg(path_, f.errorString()));
}

// Returns the index of the first header with that name, or -1. It works on lines_ as they are and
// does not reload.
int IniFile::findSection(const QString& section) const {
    for (int i = 0; i < lines_.size(); ++i) {
        bool header = false;
        const QString name = sectionName(lines_.at(i), &header);
        if (header && same(name, section)) return i;
    }
    return -1;
}

// Returns the index just past the section's last line, which is either the next header or the end
// of the list.
int IniFile::sectionEnd(int sectionLine) const {
    int end = sectionLine + 1;
    while (end < lines_.size()) {
        bool header = false;
        sectionName(lines_.at(end), &header);
        if (header) break;
        ++end;
    }
    return end;
}

// Every call reads the file again, so several IniFile objects (and other programs) on the
// same file never work from a stale copy. A section may appear more than once; the first
// key found wins.
int IniFile::lineOf(const QString& section, const QString& key) const {
    load();
    bool inside = false;
    for (int i = 0; i < lines_.size(); ++i) {
        bool header = false;
        const QString name = sectionName(lines_.at(i), &header);
        if (header)
            inside = same(name, section);
        else if (inside && same(keyOf(lines_.at(i)), key))
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const int k = lineOf(section, key);
    // If the key is missing, def comes back; an existing key with an empty value gives an empty
    // string, not def.
    return k < 0 ? def : valueOf(lines_.at(k));
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const int k = lineOf(section, key);
    if (k < 0) return def;
    bool ok = false;
    // The whole value must be a base-10 integer, so "12abc" or an empty value falls back to def.
    const int v = valueOf(lines_.at(k)).toInt(&ok, 10);
    return ok ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    // Any non-zero integer reads as true; a missing or non-numeric value gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

QDate IniFile::readDate(const QString& section, const QString& key, const QDate& def) const {
    const int k = lineOf(section, key);
    if (k < 0) return def;
    const QDate d = textToDate(valueOf(lines_.at(k)));
    // The value is parsed by SzovegDatum, and text that yields an invalid date falls back to def.
    return d.isValid() ? d : def;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
    return lineOf(section, key) >= 0;
}

bool IniFile::sectionExists(const QString& section) const {
    load();
    return findSection(section) >= 0;
}

// Section names come in first-seen order, and a name repeated with different case is listed once,
// as first spelled.
QStringList IniFile::sections() const {
    load();
    QStringList out;
    for (const QString& line : lines_) {
        bool header = false;
        const QString name = sectionName(line, &header);
        if (!header) continue;
        bool known = false;
        for (const QString& s : out)
            known = known || same(s, name);
        if (!known) out << name;
    }
    return out;
}

// Keys are collected from every occurrence of the section, each listed once in first-seen
// spelling.
QStringList IniFile::keys(const QString& section) const {
    load();
    QStringList out;
    bool inside = false;
    for (const QString& line : lines_) {
        bool header = false;
        const QString name = sectionName(line, &header);
        if (header) {
            inside = same(name, section);
            continue;
        }
        if (!inside) continue;
        const QString k = keyOf(line);
        if (k.isEmpty()) continue;
        bool known = false;
        for (const QString& s : out)
            known = known || same(s, k);
        if (!known) out << k;
    }
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const int k = lineOf(section, key); // reloads
    const QString v = oneLine(value);
    // An existing key has only its first matching line replaced. A missing section is appended at
    // the end of the file, after a blank line when the last line is not blank.
    if (k >= 0) {
        // Keep the key as it is spelled in the file.
        lines_[k] = keyOf(lines_.at(k)) + QLatin1Char('=') + v;
    } else {
        const QString line = key + QLatin1Char('=') + v;
        // findSection works on the lines that lineOf has just reloaded, so no second load is
        // needed.
        const int s = findSection(section);
        if (s < 0) {
            if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_ << QString();
            lines_ << QLatin1Char('[') + section + QLatin1Char(']') << line;
        } else {
            // After the last non-blank line of the section, so blank separators stay in place.
            int at = sectionEnd(s);
            // Example: with lines "[A]", "x=1", "", "[B]", sectionEnd gives 3, the blank line
            // moves the insertion point back to 2, and the new key lands after "x=1".
            while (at > s + 1 && lines_.at(at - 1).trimmed().isEmpty())
                --at;
            lines_.insert(at, line);
        }
    }
    save();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeDate(const QString& section, const QString& key, const QDate& value) {
    writeString(section, key, dateToText(value));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    // Removes every matching key line in every occurrence of the section, not just the first.
    load();
    bool inside = false;
    bool changed = false;
    for (int i = 0; i < lines_.size();) {
        bool header = false;
        const QString name = sectionName(lines_.at(i), &header);
        if (header) inside = same(name, section);
        if (!header && inside && same(keyOf(lines_.at(i)), key)) {
            lines_.removeAt(i);
            changed = true;
            continue;
        }
        ++i;
    }
    // Nothing is written when nothing changed. An unreadable file still reaches save, which
    // throws, so the caller learns that the file could not be handled.
    if (changed || !readable_) save();
}

void IniFile::eraseSection(const QString& section) {
    load();
    bool changed = false;
    // findSection is called again after each erase, so every occurrence of the section goes: its
    // header and all lines up to the next header.
    for (int s = findSection(section); s >= 0; s = findSection(section)) {
        const int end = sectionEnd(s);
        lines_.erase(lines_.begin() + s, lines_.begin() + end);
        changed = true;
    }
    if (changed || !readable_) save();
}

// Rewriting the loaded lines turns the file into UTF-8 with LF line ends and no byte order mark.
void IniFile::updateFile() {
    load();
    save();
}

QString IniFile::dateToText(const QDate& d) {
    // An invalid date is stored as an empty value.
    return d.isValid() ? d.toString(DatumFormatum()) : QString();
}

QDate IniFile::textToDate(const QString& s) {
    return SzovegDatum(s);
}

} // namespace ui
