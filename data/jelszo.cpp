/*
 * Hashes, checks and trims passwords with libsodium's Argon2id string format. One cost pair
 * (g_ops, g_mem) sets the cost of new hashes and the yardstick for deciding whether a stored hash
 * is too weak; tests may lower it and restore it. A stored value without the hash prefix counts as
 * plain text and is compared byte for byte. libsodium is started once, before the first call that
 * needs it.
 */
#include "jelszo.h"

#include "dberror.h"

#include <QByteArray>
#include <sodium.h>

namespace data {

namespace {

// Read by JelszoHash and JelszoUjraHashelendo; only the two setters at the end change them.
unsigned long long g_ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
std::size_t g_mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void sodiumInditas() {
    // If sodium_init fails, the throw leaves this static uninitialized, so the next call tries the
    // start again.
    static const bool kesz = [] {
        if (sodium_init() < 0) throw DbError(QStringLiteral("A titkosító könyvtár nem indítható."));
        return true;
    }();
    (void)kesz;
}

} // namespace

QString JelszoVag(const QString& jelszo) {
    // Characters as the storage counts them: a surrogate pair is one.
    int n = 0;
    // A low surrogate is skipped before the check, so a cut never splits a pair; with 12 BMP
    // characters, the cut comes at i = 10 and keeps 10.
    for (qsizetype i = 0; i < jelszo.size(); ++i) {
        if (jelszo.at(i).isLowSurrogate()) continue;
        if (n == kJelszoHossz) return jelszo.left(i);
        ++n;
    }
    return jelszo;
}

QString JelszoHash(const QString& jelszo) {
    sodiumInditas();
    const QByteArray utf8 = jelszo.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), g_ops,
                          g_mem) != 0)
        throw DbError(QStringLiteral("Nincs elég memória a jelszó titkosításához."));
    // The hash text is NUL-terminated ASCII, so Latin-1 reads it unchanged.
    return QString::fromLatin1(out);
}

bool JelszoHashE(const QString& tarolt) {
    return tarolt.startsWith(QLatin1String(kHashElotag));
}

bool JelszoEgyezik(const QVariant& tarolt, const QString& gepelt) {
    const QString t = tarolt.isNull() ? QString() : tarolt.toString();
    if (t.isEmpty() || gepelt.isEmpty()) return false;
    const QByteArray g = gepelt.toUtf8();
    if (JelszoHashE(t)) {
        sodiumInditas();
        const QByteArray h = t.toLatin1();
        return crypto_pwhash_str_verify(h.constData(), g.constData(),
                                        static_cast<unsigned long long>(g.size())) == 0;
    }
    // Plain-text stored value: the lengths must match, then sodium_memcmp compares every byte.
    const QByteArray p = t.toUtf8();
    return p.size() == g.size() &&
           sodium_memcmp(p.constData(), g.constData(), static_cast<size_t>(p.size())) == 0;
}

bool JelszoUjraHashelendo(const QVariant& tarolt) {
    const QString t = tarolt.isNull() ? QString() : tarolt.toString();
    // Plain text, including an empty or null value, always asks for a rewrite.
    if (!JelszoHashE(t)) return true;
    sodiumInditas();
    return crypto_pwhash_str_needs_rehash(t.toLatin1().constData(), g_ops, g_mem) != 0;
}

void JelszoKoltsegTeszthez(unsigned long long ops, std::size_t mem) {
    g_ops = ops;
    g_mem = mem;
}

void JelszoKoltsegAlap() {
    g_ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    g_mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

} // namespace data
