#pragma once
// TzjtxForm "提醒服务": the add/edit dialog of one event reminder, opened from the reminder
// window or from the owner dashboard.
#include "services/reminders.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class TzavuriDMForm;

namespace ui {
class DateEdit;
}

class TzjtxForm : public QDialog {
    Q_OBJECT
public:
    explicit TzjtxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    reminder::ReminderEditor& logic() { return logic_; }

    // Add mode; from the dashboard with the owner as the person to remind, locked.
    void setupAdd(reminder::Opener opener, const QString& object = {});
    // Edit mode from the current row of ds; false (nothing shown) when it has none.
    bool setupEdit(reminder::Opener opener, const Dataset* ds);

    // "确定": checks and saves; closes on success.
    void confirm();

    QLineEdit* objectBox() const { return object_; }
    QLineEdit* contactBox() const { return contact_; }
    QComboBox* kindList() const { return kind_; }
    ui::DateEdit* dateBox() const { return date_; }
    QTimeEdit* timeBox() const { return time_; }
    QComboBox* dayList() const { return day_; }
    QComboBox* monthList() const { return month_; }
    QPlainTextEdit* contentBox() const { return content_; }
    QPushButton* okButton() const { return ok_; }

private:
    void showValues();
    void readValues();
    void kindChanged();

    reminder::ReminderEditor logic_;
    QLineEdit *object_, *contact_;
    QComboBox* kind_;
    ui::DateEdit* date_;
    QTimeEdit* time_;
    QComboBox *day_, *month_;
    QLabel *monthMark_, *dayMarkMonthly_, *dayMarkYearly_;
    QPlainTextEdit* content_;
    QPushButton* ok_;
};
