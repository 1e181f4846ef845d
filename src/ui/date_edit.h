#pragma once
// The date box of every window: "yyyy-MM-dd", a calendar to pick from, today at start.
#include <QDateEdit>

namespace ui {

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QString dateText() const;  // "yyyy-MM-dd"
    // Sets the date from stored text; text that is not a date leaves the box as it was and
    // returns false.
    bool setDateText(const QString& text);
};

}  // namespace ui
