/*
 * Encrypts a backup as a stream and opens it again. The BackupSealer constructor writes the magic,
 * a fresh salt and the stream header, add() seals full chunks and buffers the rest, and finish()
 * seals that rest with the final tag. unsealBackup() walks the same layout, derives the key from
 * the salt in the file, and returns only after a chunk with that tag. Both sides must agree on the
 * chunk limit and the key derivation, and chunks must be handled in order, because the cipher
 * state moves on with each one.
 */
#include "common/sealed_backup.h"

#include "storage/errors.h"

#include <QFile>

#include <sodium.h>

#include <cstring>
#include <mutex>

namespace {

const QByteArray kMagic = QByteArrayLiteral("QHSEAL1\n");
// Limits the plain bytes of one chunk; with the 17 bytes the cipher adds, the longest sealed chunk
// is 65536 + 17 = 65553 bytes. Reading refuses longer ones, so a smaller value here would shut out
// backups already written.
constexpr qsizetype kChunk = 64 * 1024;
constexpr int kKeyBytes = crypto_secretstream_xchacha20poly1305_KEYBYTES;
constexpr int kHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr int kExtra = crypto_secretstream_xchacha20poly1305_ABYTES;

void initSodium() {
    static std::once_flag once;
    static bool ok = false;
    // sodium_init() returns 1 when the library is already set up, so only a negative result counts
    // as failure; that result is kept and makes later calls throw too.
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    if (!ok) throw AppError(QStringLiteral("加密组件初始化失败，无法处理加密的备份。"));
}

// The stream key of a backup: the database key stretched with the file's salt.
void deriveKey(const QByteArray& databaseKey, const unsigned char* salt, unsigned char* key) {
    if (databaseKey.isEmpty()) throw AppError(QStringLiteral("没有数据库密钥，无法加密或打开服务器的备份。"));
    // The cost limits and the algorithm are not stored in the file: change them and existing
    // backups derive a different key and no longer open.
    if (crypto_pwhash(key, kKeyBytes, databaseKey.constData(), static_cast<unsigned long long>(databaseKey.size()), salt,
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw AppError(QStringLiteral("内存不足，无法生成备份的加密密钥。"));
}

void writeAll(QIODevice& out, const char* data, qsizetype size) {
    if (out.write(data, size) != size)
        throw AppError(QStringLiteral("写入备份文件失败：") + out.errorString());
}

const QString kUnreadable =
    QStringLiteral("备份文件已损坏、不完整，或者它是用另一个数据库密钥加密的，无法打开。");

}  // namespace

struct BackupSealer::State {
    crypto_secretstream_xchacha20poly1305_state stream;
    bool finished = false;
};

BackupSealer::BackupSealer(const QByteArray& databaseKey, QIODevice& out) : state_(std::make_unique<State>()), out_(out) {
    initSodium();
    unsigned char salt[crypto_pwhash_SALTBYTES];
    randombytes_buf(salt, sizeof salt);
    unsigned char key[kKeyBytes];
    // Throws for an empty key before a byte has reached the output.
    deriveKey(databaseKey, salt, key);
    unsigned char header[kHeaderBytes];
    crypto_secretstream_xchacha20poly1305_init_push(&state_->stream, header, key);
    sodium_memzero(key, sizeof key);
    writeAll(out_, kMagic.constData(), kMagic.size());
    writeAll(out_, reinterpret_cast<const char*>(salt), sizeof salt);
    writeAll(out_, reinterpret_cast<const char*>(header), sizeof header);
}

// Does not seal the pending bytes: without finish() the file lacks its final tag and
// unsealBackup() refuses it.
BackupSealer::~BackupSealer() { sodium_memzero(&state_->stream, sizeof state_->stream); }

// With 150000 bytes pending, two chunks of 65536 are sealed and 18928 bytes wait; with exactly
// 65536, nothing is sealed yet.
void BackupSealer::add(const QByteArray& plain) {
    pending_ += plain;
    qsizetype used = 0;
    // A full chunk is kept back until more follows: the last one must carry the final tag.
    while (pending_.size() - used > kChunk) {
        seal(pending_.constData() + used, kChunk, false);
        used += kChunk;
    }
    pending_.remove(0, used);
}

void BackupSealer::finish() {
    if (state_->finished) return;
    // Runs even with nothing pending, so an empty input still gets a final chunk, 17 bytes long
    // when sealed.
    seal(pending_.constData(), pending_.size(), true);
    pending_.clear();
    state_->finished = true;
}

void BackupSealer::seal(const char* data, qsizetype size, bool last) {
    QByteArray sealed(size + kExtra, Qt::Uninitialized);
    unsigned long long length = 0;
    crypto_secretstream_xchacha20poly1305_push(&state_->stream, reinterpret_cast<unsigned char*>(sealed.data()), &length,
                                               reinterpret_cast<const unsigned char*>(data), static_cast<unsigned long long>(size),
                                               nullptr, 0,
                                               last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
    // A full chunk gives 65553, or 0x00010011, written as the bytes 11 00 01 00.
    const quint32 n = quint32(length);
    const unsigned char prefix[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                                     static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    writeAll(out_, reinterpret_cast<const char*>(prefix), 4);
    writeAll(out_, sealed.constData(), qsizetype(length));
}

bool isSealedBackup(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(kMagic.size()) == kMagic;
}

void unsealBackup(const QString& file, const QByteArray& databaseKey, QIODevice& out) {
    initSodium();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("无法读取备份文件：") + file);
    if (in.read(kMagic.size()) != kMagic) throw AppError(kUnreadable);
    const QByteArray salt = in.read(crypto_pwhash_SALTBYTES);
    const QByteArray header = in.read(kHeaderBytes);
    if (salt.size() != crypto_pwhash_SALTBYTES || header.size() != kHeaderBytes) throw AppError(kUnreadable);
    unsigned char key[kKeyBytes];
    deriveKey(databaseKey, reinterpret_cast<const unsigned char*>(salt.constData()), key);
    crypto_secretstream_xchacha20poly1305_state stream;
    const int init = crypto_secretstream_xchacha20poly1305_init_pull(
        &stream, reinterpret_cast<const unsigned char*>(header.constData()), key);
    sodium_memzero(key, sizeof key);
    if (init != 0) throw AppError(kUnreadable);
    QByteArray plain;
    for (;;) {
        const QByteArray prefix = in.read(4);
        if (prefix.size() != 4) throw AppError(kUnreadable);  // ended before the final chunk
        const auto* p = reinterpret_cast<const unsigned char*>(prefix.constData());
        const quint32 n = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
        // The length is not itself authenticated, so it is bounded before it sizes a read: 17 is
        // an empty chunk, 65553 a full one.
        if (n < quint32(kExtra) || n > quint32(kChunk + kExtra)) throw AppError(kUnreadable);
        const QByteArray sealed = in.read(qint64(n));
        if (sealed.size() != qsizetype(n)) throw AppError(kUnreadable);
        plain.resize(sealed.size() - kExtra);
        unsigned long long length = 0;
        unsigned char tag = 0;
        // Verifies the chunk against the running state, so a changed, missing or reordered chunk
        // fails here before its bytes reach `out`.
        if (crypto_secretstream_xchacha20poly1305_pull(&stream, reinterpret_cast<unsigned char*>(plain.data()), &length, &tag,
                                                       reinterpret_cast<const unsigned char*>(sealed.constData()),
                                                       sealed.size(), nullptr, 0) != 0)
            throw AppError(kUnreadable);
        writeAll(out, plain.constData(), qsizetype(length));
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
            // Nothing may follow the final chunk.
            if (!in.atEnd()) throw AppError(kUnreadable);
            return;
        }
    }
}
