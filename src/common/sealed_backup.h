#pragma once
// The encrypted form of a server backup. pg_dump's output is written through libsodium's
// secretstream (XChaCha20-Poly1305) in chunks, under a key derived from the database key with
// Argon2id and a salt of the file's own, so that a backup is no easier to read than the
// database:
//
//     "QHSEAL1\n" | salt (16) | stream header (24) | { length (4, little-endian) | chunk }…
//
// The last chunk carries the stream's final tag: a file cut short, altered or sealed with
// another key is refused whole.
#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class BackupSealer {
public:
    // Writes the file's head to `out` at once. Throws AppError.
    BackupSealer(const QByteArray& databaseKey, QIODevice& out);
    ~BackupSealer();
    BackupSealer(const BackupSealer&) = delete;
    BackupSealer& operator=(const BackupSealer&) = delete;

    void add(const QByteArray& plain);
    // Seals what is left with the final tag; nothing may be added after.
    void finish();

private:
    void seal(const char* data, qsizetype size, bool last);
    struct State;
    std::unique_ptr<State> state_;
    QIODevice& out_;
    QByteArray pending_;
};

// Whether the file begins as a sealed backup does.
bool isSealedBackup(const QString& file);

// Writes the plain contents of the sealed backup to `out`. Throws AppError (with `out` holding
// part of them) when the file is damaged, cut short or sealed with another key.
void unsealBackup(const QString& file, const QByteArray& databaseKey, QIODevice& out);
