#pragma once
// TtxfwForm "提醒服务": the event reminders with their kind filter and search, add, edit,
// delete, export and print.
#include "services/reminders.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TzjtxForm;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

class TtxfwForm : public QDialog {
    Q_OBJECT
public:
    explicit TtxfwForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // Before showing: every reminder, "所有提醒", the box empty.
    void prepare();

    reminder::ReminderList& logic() { return logic_; }
    TzjtxForm* dialog() const { return zjtx_; }
    QComboBox* kindFilter() const { return kind_; }
    QLineEdit* objectBox() const { return object_; }
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

    void addReminder();
    void editReminder();
    void deleteReminder();
    void kindChanged();
    void search();
    void exportList();
    void printList();

    void done(int result) override;

private:
    reminder::ReminderList logic_;
    TzjtxForm* zjtx_;
    QComboBox* kind_;
    QLineEdit* object_;
    ui::StripedGrid* grid_;
    QList<QPushButton*> buttons_;
};

// The reminder list report over a dataset's visible rows, with the kind shown.
class TsjtxreportForm;
void fillReminderReport(TsjtxreportForm& report, const Dataset& rows, const QString& kind);
