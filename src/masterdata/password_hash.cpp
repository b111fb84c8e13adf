// Passwords of the users as salted Argon2id hashes.
#include "masterdata/password_hash.h"

#include <QByteArray>
#include <sodium.h>

namespace merleg {
namespace {

// libsodium's interactive limits: one check takes a noticeable fraction of a second, which makes guessing
// slow, while a login still feels immediate.
constexpr unsigned long long kOpsLimit = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE;

// sodium_init runs once, on the first call, when the static is initialised. It returns 0 or 1 on
// success and a negative value on failure, and that value is kept, so after a failed start every
// later call throws again.
void initSodium() {
    static const int ready = sodium_init();
    if (ready < 0)
        throw PasswordHashError("the password library cannot start");
}

// Every password reaches the library as UTF-8, so hashing and verifying see the same bytes.
QByteArray passwordBytes(const QString& password) {
    return password.toUtf8();
}

} // namespace

QString NormalizeUserName(const QString& name) {
    return name.trimmed().toUpper();
}

QString NormalizePassword(const QString& password) {
    return password.toUpper();
}

QString HashPassword(const QString& password) {
    initSodium();
    const QByteArray bytes = passwordBytes(password);
    // The library writes a NUL-terminated ASCII string, which is why Latin-1 is enough to read it
    // back.
    char out[crypto_pwhash_argon2id_STRBYTES];
    if (crypto_pwhash_argon2id_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), kOpsLimit,
                                   kMemLimit) != 0)
        throw PasswordHashError("not enough memory to hash the password");
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored) {
    // argon2i hashes are still accepted for verification; PasswordNeedsRehash marks them for
    // rewriting.
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) ||
           stored.startsWith(QLatin1String(crypto_pwhash_argon2i_STRPREFIX));
}

bool PasswordMatches(const QString& stored, const QString& typed) {
    if (!IsPasswordHash(stored)) {
        // A plain value of an upgraded site; compared without leaking the place of the first difference.
        const QByteArray a = NormalizePassword(stored).toUtf8();
        const QByteArray b = NormalizePassword(typed).toUtf8();
        // Both sides are upper-cased first. Sizes are compared before sodium_memcmp, which needs
        // equal lengths, and two empty values match.
        if (a.size() != b.size())
            return false;
        return a.isEmpty() || sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
    }
    initSodium();
    const QByteArray hash = stored.toLatin1();
    // The typed text is not normalised here, so it must come in the same form that was given to
    // HashPassword for the stored value.
    const QByteArray bytes = passwordBytes(typed);
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

bool PasswordNeedsRehash(const QString& stored) {
    if (!stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)))
        return true;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_argon2id_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) != 0;
}

void SpendVerificationTime(const QString& typed) {
    // The dummy hash is made on the first call only, and the match result is discarded; only the
    // time spent counts.
    static const QString dummy = HashPassword(QStringLiteral("-"));
    PasswordMatches(dummy, typed);
}

} // namespace merleg
