#pragma once
// Operator passwords: stored as salted Argon2id hashes (libsodium's crypto_pwhash_str format).
// A stored value not in that form, such as the delivered database's clear-text password, is
// compared as clear text: exactly, case-sensitive, not trimmed.
#include <QString>

QString hashPassword(const QString& plain);  // a new salt every call; throws AppError on failure
bool isHashed(const QString& stored);        // starts with "$argon2"
bool verifyPassword(const QString& typed, const QString& stored);
