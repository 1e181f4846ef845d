#pragma once
// TcjdxjlForm "催缴短信记录": the arrears reminders sent by text message, by period, house and
// result, with print and export. Read only.
#include "maintenance/sms_reminder_log.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

class TcjdxjlForm : public QDialog {
    Q_OBJECT
public:
    explicit TcjdxjlForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // The first of this month to today, both boxes empty, the list open.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    SmsReminderLog& logic() { return logic_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    QLineEdit* houseBox() const { return house_; }
    QLineEdit* resultBox() const { return result_; }
    ui::StripedGrid* grid() const { return grid_; }
    QLabel* countLabel() const { return count_; }

    void query();
    void exportList();
    void printReport();
    void done(int result) override;

private:
    void showRows();

    SmsReminderLog logic_;
    ui::DateEdit *from_, *to_;
    QLineEdit *house_, *result_;
    ui::StripedGrid* grid_;
    QLabel* count_;
};
