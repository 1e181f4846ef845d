#pragma once
// What a window's logic tells the window to do after an operation: a message to show (with its
// icon) and the field that should take the focus. Logic classes return these so tests can
// drive them without widgets.
#include <QString>

#include <optional>
#include <type_traits>
#include <typeinfo>

enum class MessageIcon { None, Error, Warning, Question, Information };

// A field of a form as its logic names it: a value of the logic's own enum (enum class
// MoveInField { OccupantName, … }), or, for forms laid out from a list of data columns, the
// column. The logic never knows the widgets; the window maps each field to its control
// (ui::mapField).
class Field {
public:
    Field() = default;
    template <class E>
        requires std::is_enum_v<E>
    Field(E value) : type_(&typeid(E)), value_(static_cast<int>(value)) {}  // NOLINT: converts
    static Field column(QString name) {
        Field f;
        f.column_ = std::move(name);
        return f;
    }

    bool isEmpty() const { return type_ == nullptr && column_.isEmpty(); }
    // The value when the field is of enum E.
    template <class E>
    std::optional<E> as() const {
        if (type_ && *type_ == typeid(E)) return static_cast<E>(value_);
        return std::nullopt;
    }
    const QString& columnName() const { return column_; }  // empty unless made by column()

    friend bool operator==(const Field& a, const Field& b) {
        const bool sameType = a.type_ == b.type_ || (a.type_ && b.type_ && *a.type_ == *b.type_);
        return sameType && a.value_ == b.value_ && a.column_ == b.column_;
    }
    // For test failures: "MoveInField 0", "column 材料费".
    QString describe() const {
        if (!column_.isEmpty()) return QStringLiteral("column ") + column_;
        if (!type_) return QStringLiteral("no field");
        return QString::fromLatin1(type_->name()) + u' ' + QString::number(value_);
    }

private:
    const std::type_info* type_ = nullptr;
    int value_ = 0;
    QString column_;
};

struct Outcome {
    bool ok = true;            // the operation went through
    MessageIcon icon = MessageIcon::None;
    QString message;           // empty: nothing to show
    Field focus;               // the field to focus, empty: leave focus

    static Outcome success(QString message = {}, MessageIcon icon = MessageIcon::Information) {
        return {true, message.isEmpty() ? MessageIcon::None : icon, std::move(message), {}};
    }
    static Outcome error(QString message, Field focus = {}) {
        return {false, MessageIcon::Error, std::move(message), std::move(focus)};
    }
    static Outcome warning(QString message, Field focus = {}) {
        return {false, MessageIcon::Warning, std::move(message), std::move(focus)};
    }
    static Outcome stop() { return {false, MessageIcon::None, {}, {}}; }  // ends without a message
};
