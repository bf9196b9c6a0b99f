#include "hungarian.h"

#include "collation.h"
#include "dberror.h"

// Built into the programs, and into the loadable extension that gives other SQLite tools the same
// order (maintenance/extension), where SQLite is reached through the loader's table.
#ifdef VELMORA_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <QHash>
#include <algorithm>

namespace data {
namespace {

// One collator per thread: a search may run off the window's thread on its own connection.
UCollator* collator() {
    thread_local UCollator* coll = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("hu", &status);
        if (U_FAILURE(status) || !c)
            throw DbError(QStringLiteral("A magyar rendezési szabályok nem érhetők el."));
        ucol_setStrength(c, UCOL_SECONDARY);
        return c;
    }();
    return coll;
}

const UChar* u16(const QString& s) {
    return reinterpret_cast<const UChar*>(s.utf16());
}

template <typename Map> QByteArray mapUtf8(const char* s, int n, Map map) {
    QByteArray out;
    out.reserve(n + 8);
    const auto* p = reinterpret_cast<const uint8_t*>(s);
    int i = 0;
    while (i < n) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0) c = 0xFFFD;
        c = map(c);
        uint8_t buf[U8_MAX_LENGTH];
        int k = 0;
        U8_APPEND_UNSAFE(buf, k, c); // one code point always fits
        out.append(reinterpret_cast<const char*>(buf), k);
    }
    return out;
}

template <typename Map> QString mapUtf16(const QString& s, Map map) {
    QString out;
    out.reserve(s.size());
    const UChar* p = u16(s);
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        UChar32 c;
        U16_NEXT(p, i, n, c);
        c = map(c);
        if (U_IS_BMP(c)) {
            out.append(QChar(char16_t(c)));
        } else {
            out.append(QChar(char16_t(U16_LEAD(c))));
            out.append(QChar(char16_t(U16_TRAIL(c))));
        }
    }
    return out;
}

UChar32 fold(UChar32 c) {
    return u_foldCase(c, U_FOLD_CASE_DEFAULT);
}

enum class CaseMap { Upper, Lower, Search };

// Search form: upper case of the case fold. Two characters that fold alike, and a character
// and its upper case, get the same form, so both the prefix test and an upper-cased LIKE
// find their rows among those whose search form holds the typed text's.
template <CaseMap M> UChar32 mapCase(UChar32 c) {
    if constexpr (M == CaseMap::Upper) return u_toupper(c);
    if constexpr (M == CaseMap::Lower) return u_tolower(c);
    return u_toupper(fold(c));
}

} // namespace

int compareHu(const QString& a, const QString& b) {
    return ucol_strcoll(collator(), u16(a), int32_t(a.size()), u16(b), int32_t(b.size()));
}

bool startsWithHu(const QString& text, const QString& prefix) {
    const UChar* t = u16(text);
    const UChar* p = u16(prefix);
    const int nt = int(text.size());
    const int np = int(prefix.size());
    int i = 0, j = 0;
    while (j < np) {
        if (i >= nt) return false;
        UChar32 a, b;
        U16_NEXT(t, i, nt, a);
        U16_NEXT(p, j, np, b);
        if (fold(a) != fold(b)) return false;
    }
    return true;
}

QString upperHu(const QString& s) {
    return mapUtf16(s, [](UChar32 c) { return u_toupper(c); });
}
QString lowerHu(const QString& s) {
    return mapUtf16(s, [](UChar32 c) { return u_tolower(c); });
}

namespace hu {

int compareUtf8(const char* a, int na, const char* b, int nb) {
    UErrorCode status = U_ZERO_ERROR;
    const int r = ucol_strcollUTF8(collator(), a, na, b, nb, &status);
    return U_FAILURE(status) ? 0 : r;
}

QByteArray sortKey(const QString& s) {
    QByteArray key(int(s.size()) * 4 + 16, Qt::Uninitialized);
    int32_t need = ucol_getSortKey(collator(), u16(s), int32_t(s.size()),
                                   reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
    if (need > key.size()) {
        key.resize(need);
        need = ucol_getSortKey(collator(), u16(s), int32_t(s.size()), reinterpret_cast<uint8_t*>(key.data()),
                               int32_t(key.size()));
    }
    key.resize(need > 0 ? need - 1 : 0); // drop the terminating zero byte
    return key;
}

bool startsWithUtf8(const char* text, int nt, const char* prefix, int np) {
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    const auto* p = reinterpret_cast<const uint8_t*>(prefix);
    int i = 0, j = 0;
    while (j < np) {
        if (i >= nt) return false;
        UChar32 a, b;
        U8_NEXT(t, i, nt, a);
        U8_NEXT(p, j, np, b);
        if (a != b && fold(a) != fold(b)) return false;
    }
    return true;
}

QByteArray upperUtf8(const char* s, int n) {
    return mapUtf8(s, n, [](UChar32 c) { return u_toupper(c); });
}

QByteArray lowerUtf8(const char* s, int n) {
    return mapUtf8(s, n, [](UChar32 c) { return u_tolower(c); });
}

namespace {

// For each search form shared by several code points (or by one whose upper case or fold is
// another character): the one upper case and the one fold all its code points have, or -1
// when they differ. Forms missing here belong to one code point that maps to itself.
struct FormClasses {
    QHash<UChar32, UChar32> upper, folded;
    FormClasses() {
        const auto merge = [](QHash<UChar32, UChar32>& m, UChar32 form, UChar32 v) {
            auto it = m.find(form);
            if (it == m.end())
                m.insert(form, v);
            else if (*it != v)
                *it = -1;
        };
        for (UChar32 x = 0; x <= 0x10FFFF; ++x) {
            const UChar32 f = mapCase<CaseMap::Search>(x);
            const UChar32 u = u_toupper(x);
            const UChar32 fo = fold(x);
            if (f == x && u == x && fo == x) continue;
            merge(upper, f, u);
            merge(folded, f, fo);
        }
        // A form's own code point belongs to its class when it maps to itself.
        for (auto it = upper.begin(); it != upper.end(); ++it)
            if (mapCase<CaseMap::Search>(it.key()) == it.key() && u_toupper(it.key()) == it.key() &&
                *it != it.key())
                *it = -1;
        for (auto it = folded.begin(); it != folded.end(); ++it)
            if (mapCase<CaseMap::Search>(it.key()) == it.key() && fold(it.key()) == it.key() &&
                *it != it.key())
                *it = -1;
    }
};

const FormClasses& formClasses() {
    static const FormClasses classes;
    return classes;
}

// Every code point of `s` passes `plain`; a lone surrogate never does.
template <typename F> bool everyChar(const QString& s, F plain) {
    for (qsizetype i = 0; i < s.size();) {
        UChar32 c;
        U16_NEXT(s.utf16(), i, s.size(), c);
        if (U_IS_SURROGATE(c) || !plain(c)) return false;
    }
    return true;
}

} // namespace

bool searchFormExactForUpper(const QString& upperText) {
    const FormClasses& k = formClasses();
    return everyChar(upperText, [&k](UChar32 c) {
        const UChar32 f = mapCase<CaseMap::Search>(c);
        return k.upper.value(f, f) == c;
    });
}

bool searchFormExactForFold(const QString& text) {
    const FormClasses& k = formClasses();
    return everyChar(text, [&k](UChar32 c) {
        const UChar32 f = mapCase<CaseMap::Search>(c);
        return k.folded.value(f, f) == fold(c);
    });
}

QString searchForm(const QString& s) {
    const QByteArray u = s.toUtf8();
    return QString::fromUtf8(mapUtf8(u.constData(), int(u.size()), &mapCase<CaseMap::Search>));
}

namespace {

using Chars = std::vector<UChar32>;

Chars foldedChars(const UChar* p, int n) {
    Chars out;
    int i = 0;
    while (i < n) {
        UChar32 c;
        U16_NEXT(p, i, n, c);
        out.push_back(fold(c));
    }
    return out;
}

std::u16string utf16(const Chars& chars) {
    std::u16string s;
    for (UChar32 c : chars) {
        if (U_IS_BMP(c)) {
            s.push_back(char16_t(c));
        } else {
            s.push_back(char16_t(U16_LEAD(c)));
            s.push_back(char16_t(U16_TRAIL(c)));
        }
    }
    return s;
}

QByteArray bound(const QByteArray& key, UColBoundMode mode);

struct Contraction {
    Chars chars;        // case-folded
    QByteArray primary; // what it weighs at the first level: variants differing only in accent
                        // or case ("cs", "cš") weigh the same
};

// The collator's contractions (letter sequences that sort as one letter: cs, dzs, ggy, and their
// case and accent variants), case-folded and grouped by their first character.
const QHash<UChar32, std::vector<Contraction>>& contractions() {
    static const QHash<UChar32, std::vector<Contraction>> map = [] {
        QHash<UChar32, std::vector<Contraction>> m;
        UErrorCode status = U_ZERO_ERROR;
        USet* set = uset_openEmpty();
        ucol_getContractionsAndExpansions(collator(), set, nullptr, false, &status);
        const int32_t items = uset_getItemCount(set);
        std::vector<UChar> buf(64);
        for (int32_t k = 0; U_SUCCESS(status) && k < items; ++k) {
            UChar32 a, b;
            UErrorCode st = U_ZERO_ERROR;
            int32_t len = uset_getItem(set, k, &a, &b, buf.data(), int32_t(buf.size()), &st);
            if (st == U_BUFFER_OVERFLOW_ERROR) {
                buf.resize(size_t(len) + 1);
                st = U_ZERO_ERROR;
                len = uset_getItem(set, k, &a, &b, buf.data(), int32_t(buf.size()), &st);
            }
            if (U_FAILURE(st) || len <= 1) continue; // a range of single code points
            Chars c = foldedChars(buf.data(), len);
            if (c.size() < 2) continue;
            auto& list = m[c.front()];
            if (std::none_of(list.begin(), list.end(), [&](const Contraction& o) { return o.chars == c; })) {
                QByteArray primary = bound(sortKey(QString::fromStdU16String(utf16(c))), UCOL_BOUND_LOWER);
                list.push_back({std::move(c), std::move(primary)});
            }
        }
        uset_close(set);
        return m;
    }();
    return map;
}

constexpr int kMaxReadings = 64;

// Every way to cut the folded prefix `f` into letters and contractions, the last possibly a
// contraction the prefix only begins (one per first-level weight: the rest of such a contraction
// is not typed yet, so only its weight counts). False when there are more than kMaxReadings.
bool readings(const Chars& f, size_t i, std::vector<Chars>& tokens, std::vector<std::vector<Chars>>& out) {
    if (i == f.size()) {
        if (out.size() >= kMaxReadings) return false;
        out.push_back(tokens);
        return true;
    }
    tokens.push_back(Chars{f[i]});
    if (!readings(f, i + 1, tokens, out)) return false;
    tokens.pop_back();
    const auto& map = contractions();
    const auto it = map.constFind(f[i]);
    if (it == map.constEnd()) return true;
    std::vector<QByteArray> begun;
    for (const Contraction& c : *it) {
        const size_t left = f.size() - i;
        const size_t common = std::min(left, c.chars.size());
        if (!std::equal(c.chars.begin(), c.chars.begin() + common, f.begin() + i)) continue;
        const bool whole = c.chars.size() <= left;
        if (!whole) {
            if (std::find(begun.begin(), begun.end(), c.primary) != begun.end()) continue;
            begun.push_back(c.primary);
        }
        tokens.push_back(c.chars);
        const bool ok = whole ? readings(f, i + c.chars.size(), tokens, out)
                              : (out.size() < kMaxReadings && (out.push_back(tokens), true));
        tokens.pop_back();
        if (!ok) return false;
    }
    return true;
}

// First-level bound of a sort key (QByteArray keeps the terminating zero ucol_getBound reads).
QByteArray bound(const QByteArray& key, UColBoundMode mode) {
    const auto* k = reinterpret_cast<const uint8_t*>(key.constData());
    std::vector<uint8_t> out(size_t(key.size()) + 16);
    UErrorCode status = U_ZERO_ERROR;
    int32_t need = ucol_getBound(k, -1, mode, 1, out.data(), int32_t(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR || need > int32_t(out.size())) {
        out.resize(size_t(need));
        status = U_ZERO_ERROR;
        need = ucol_getBound(k, -1, mode, 1, out.data(), int32_t(out.size()), &status);
    }
    if (U_FAILURE(status)) throw DbError(QStringLiteral("A magyar rendezési szabályok nem érhetők el."));
    return QByteArray(reinterpret_cast<const char*>(out.data()), need > 0 ? need - 1 : 0);
}

} // namespace

std::optional<std::vector<KeyRange>> prefixRanges(const QString& prefix) {
    const Chars f = foldedChars(u16(prefix), int(prefix.size()));
    std::vector<std::vector<Chars>> all;
    std::vector<Chars> tokens;
    if (!readings(f, 0, tokens, all)) return std::nullopt;
    std::vector<KeyRange> out;
    for (const auto& reading : all) {
        // The grapheme joiner keeps apart what the reading cuts apart: it blocks contractions
        // and weighs nothing.
        std::u16string s;
        for (size_t k = 0; k < reading.size(); ++k) {
            if (k > 0) s.push_back(u'\u034F');
            s += utf16(reading[k]);
        }
        const QByteArray key = sortKey(QString::fromStdU16String(s));
        KeyRange r{bound(key, UCOL_BOUND_LOWER), bound(key, UCOL_BOUND_UPPER_LONG)};
        if (std::none_of(out.begin(), out.end(),
                         [&](const KeyRange& o) { return o.lower == r.lower && o.upper == r.upper; }))
            out.push_back(std::move(r));
    }
    return out;
}

int charCount(const QString& s) {
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s.at(i).isLowSurrogate()) ++n;
    return n;
}

namespace {

int sqlCollate(void*, int na, const void* a, int nb, const void* b) {
    return compareUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// Runs for every row of a search (five times per document): ASCII is mapped in place and the
// result is handed to SQLite without another copy.
template <CaseMap M> void sqlCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* p = static_cast<const uint8_t*>(static_cast<const void*>(sqlite3_value_text(argv[0])));
    const int n = sqlite3_value_bytes(argv[0]);
    // A code point grows by half at most; a stray byte becomes the three-byte U+FFFD.
    auto* out = p ? static_cast<uint8_t*>(sqlite3_malloc64(sqlite3_uint64(n) * 3 + 4)) : nullptr;
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    int i = 0, k = 0;
    while (i < n) {
        const uint8_t b = p[i];
        if (b < 0x80) {
            out[k++] = M != CaseMap::Lower ? (b >= 'a' && b <= 'z' ? uint8_t(b - 32) : b)
                                           : (b >= 'A' && b <= 'Z' ? uint8_t(b + 32) : b);
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0) c = 0xFFFD;
        c = mapCase<M>(c);
        U8_APPEND_UNSAFE(out, k, c);
    }
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(out), k, sqlite3_free);
}

void sqlPrefix(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int nt = sqlite3_value_bytes(argv[0]);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int np = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(ctx, t && p && startsWithUtf8(t, nt, p, np) ? 1 : 0);
}

} // namespace

void registerSqlFunctions(sqlite3* db) {
    collator(); // fail early, not inside a statement
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_collation_v2(db, "HU", SQLITE_UTF8, nullptr, &sqlCollate, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, &sqlCase<CaseMap::Upper>, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, &sqlCase<CaseMap::Lower>, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "hu_kereso", 1, flags, nullptr, &sqlCase<CaseMap::Search>,
                                        nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "hu_prefix", 2, flags, nullptr, &sqlPrefix, nullptr, nullptr,
                                        nullptr);
    if (rc != SQLITE_OK) throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace hu
} // namespace data
