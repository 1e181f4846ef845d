#pragma once
// Errors carry the text to show to the operator; the top of each command catches them
// and shows the standard error box.
#include <QString>
#include <exception>
#include <string>

class AppError : public std::exception {
public:
    explicit AppError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// An error reported by the database engine; the message is the engine's own.
class DbError : public AppError {
public:
    explicit DbError(QString message, int code = 0) : AppError(std::move(message)), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};
