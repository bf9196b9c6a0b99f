#pragma once

#include <QString>
#include <QVariant>
#include <cstddef>

// Passwords are stored only as salted Argon2id hashes (libsodium's crypto_pwhash_str text,
// about 100 characters). Rows written before hashing, or through the free SQL window, may still
// hold plain text; such a value is compared as typed and replaced by its hash at the next
// successful login.
namespace data {

// The longest password the user can set; a longer entry is cut to its first characters.
inline constexpr int kJelszoHossz = 10;
// The stored form starts with this.
inline constexpr const char* kHashElotag = "$argon2id$";

// First kJelszoHossz characters of a typed password.
QString JelszoVag(const QString& jelszo);
// Salted slow hash of `jelszo` (UTF-8), ready to store. Throws DbError when the
// machine cannot spare the memory.
QString JelszoHash(const QString& jelszo);
// True when `tarolt` is one of our hashes rather than plain text.
bool JelszoHashE(const QString& tarolt);
// Does the typed password match the stored value (hash or plain text)? An empty stored value
// and an empty typed password never match. Letter case counts.
bool JelszoEgyezik(const QVariant& tarolt, const QString& gepelt);
// True when the stored value should be rewritten: plain text, or a hash weaker than today's.
bool JelszoUjraHashelendo(const QVariant& tarolt);

// For tests only: the cost of new hashes (the program always uses libsodium's interactive
// limits). Verification reads the cost from the stored text, so both kinds stay valid.
void JelszoKoltsegTeszthez(unsigned long long ops, std::size_t mem);
void JelszoKoltsegAlap();

} // namespace data
