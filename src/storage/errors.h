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

// An error reported by the database engine. The message is what the operator reads: for the
// failures an operator can meet (the file in use, the disk full, the file read-only, unreadable
// or damaged) a Chinese sentence of our own, followed by the engine's text as detail.
class DbError : public AppError {
public:
    explicit DbError(QString message, int code = 0) : AppError(std::move(message)), code_(code) {}
    DbError(const QString& summary, int code, const QString& detail)
        : AppError(detail.isEmpty() ? summary : summary + QStringLiteral("\n详细信息：") + detail),
          code_(code), summary_(summary), detail_(detail) {}
    // The engine's (extended) result code, 0 when the error is the program's own.
    int code() const noexcept { return code_; }
    // The Chinese sentence without the detail line (the whole message when there is none).
    QString summary() const { return summary_.isEmpty() ? message() : summary_; }
    const QString& detail() const noexcept { return detail_; }

private:
    int code_;
    QString summary_;
    QString detail_;
};
