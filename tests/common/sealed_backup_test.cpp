// The sealed form of the server's backups: what goes in comes out whole with the same key, and
// a file sealed with another key, cut short, altered or extended is refused.
#include "common/sealed_backup.h"
#include "storage/errors.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kKey = QByteArrayLiteral("kd47mn02sxqa");

// The same size gives the same bytes, so a failure can be repeated. The i / 7 term keeps 64 KiB
// chunks from being alike: byte 0 is 0 but byte 65536 is 146, so chunks returned in the wrong
// order would show.
QByteArray patterned(qsizetype size) {
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) out[i] = char((i * 131 + i / 7) & 0xff);
    return out;
}

class SealedBackupTest : public ::testing::Test {
protected:
    // Seals `plain`, added in pieces of `piece` bytes, into the file.
    QString seal(const QByteArray& plain, qsizetype piece) {
        const QString path = dir.filePath(QStringLiteral("home.pgdump"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        BackupSealer sealer(kKey, out);
        // The last piece may be shorter, as mid stops at the end. Empty input adds nothing, and
        // finish alone must still leave a file that opens.
        for (qsizetype at = 0; at < plain.size(); at += piece) sealer.add(plain.mid(at, piece));
        sealer.finish();
        return path;
    }
    QByteArray unseal(const QString& path, const QByteArray& key = kKey) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        unsealBackup(path, key, out);
        return out.data();
    }
    // Truncating matters when the new bytes are shorter than the old, or the former tail would
    // remain.
    static void rewrite(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
};

TEST_F(SealedBackupTest, WhatIsSealedComesBackWholeWhateverItsSize) {
    const qsizetype chunk = 64 * 1024;
    // Sizes sit on and just past the chunk boundary, and pieces need not line up with it: 3 *
    // chunk is 196608 bytes, added as 100000 and then 96608.
    const struct {
        qsizetype size, piece;
    } cases[] = {{0, 1}, {1, 1}, {1000, 7}, {chunk, chunk}, {chunk + 1, 4096}, {3 * chunk, 100000}, {5 * chunk + 17, chunk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray plain = patterned(c.size);
        const QString path = seal(plain, c.piece);
        EXPECT_TRUE(isSealedBackup(path));
        EXPECT_EQ(unseal(path), plain);
    }
}

TEST_F(SealedBackupTest, TheContentsCannotBeReadInTheFile) {
    // Only the second part is repeated 50 times; the PGDMP mark stands once at the front.
    const QByteArray plain = QByteArray("PGDMP") + QString::fromUtf8("张三 13800138000 110101199003074512").toUtf8().repeated(50);
    const QByteArray sealed = read(seal(plain, 4096));
    EXPECT_FALSE(sealed.contains("PGDMP"));
    EXPECT_FALSE(sealed.contains("13800138000"));
    EXPECT_FALSE(sealed.contains(QString::fromUtf8("张三").toUtf8()));
}

TEST_F(SealedBackupTest, AnotherKeyOrAnyChangeToTheFileIsRefused) {
    const QByteArray plain = patterned(3 * 64 * 1024 + 5);
    const QString path = seal(plain, 10000);
    const QByteArray good = read(path);
    EXPECT_THROW(unseal(path, QByteArrayLiteral("another-key")), AppError);
    EXPECT_THROW(unseal(path, QByteArray()), AppError);

    // Every entry is made from the good bytes, so damage does not add up from case to case. The
    // first cut leaves whole chunks behind, so only the missing end can give it away. Byte 9 lies
    // just past the 8-byte head, in the salt.
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"cut after the first chunk", good.left(8 + 16 + 24 + 4 + 64 * 1024 + 17)},
        {"cut in the last chunk", good.left(good.size() - 3)},
        {"a byte changed", [&] { QByteArray b = good; b[b.size() / 2] = char(b[b.size() / 2] ^ 1); return b; }()},
        {"the salt changed", [&] { QByteArray b = good; b[9] = char(b[9] ^ 0x40); return b; }()},
        {"something after the end", good + QByteArrayLiteral("more")},
        {"the head only", good.left(8)},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        rewrite(path, d.bytes);
        try {
            unseal(path);
            // Reached only when nothing was thrown. The try block is used instead of EXPECT_THROW
            // because the message is checked too.
            ADD_FAILURE() << "opened a damaged backup";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("无法打开"))) << e.message().toStdString();
        }
    }
    // The path is the one that held a sealed file before, so the answer has to come from the
    // contents and not from the name.
    rewrite(path, QByteArrayLiteral("PGDMP plain dump"));
    EXPECT_FALSE(isSealedBackup(path));
}

}  // namespace
