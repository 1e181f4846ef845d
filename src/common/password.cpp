/*
 * Hashes passwords with libsodium and checks typed ones against either a hash or clear text, the
 * prefix of the stored value deciding which. Both hashing paths initialise the library first.
 */
#include "common/password.h"

#include "storage/errors.h"

#include <sodium.h>

#include <mutex>

namespace {
void initSodium() {
    static std::once_flag once;
    static bool ok = false;
    // The result is kept, so after a failed start every later call throws too instead of trying
    // again.
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    if (!ok) throw AppError(QStringLiteral("密码加密组件初始化失败！"));
}
}  // namespace

QString hashPassword(const QString& plain) {
    initSodium();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw AppError(QStringLiteral("密码加密失败！"));
    // The text is plain ASCII and carries its own salt and cost limits, so verifying needs nothing
    // else stored.
    return QString::fromLatin1(out);
}

bool isHashed(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

bool verifyPassword(const QString& typed, const QString& stored) {
    if (!isHashed(stored)) return typed == stored;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}
