#pragma once
// TdxcjForm "短信催缴": the reminders of the chosen houses as they will be sent (the preview),
// then "发送短信" sends them and shows each house's answer.
#include "maintenance/arrears_notices.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class TdxcjForm : public QDialog {
    Q_OBJECT
public:
    TdxcjForm(TzavuriDMForm& dm, SmsMessaging& sms, QWidget* parent = nullptr);

    // Fills the preview for the houses; the caller then shows the window.
    void prepare(const std::vector<NoticeHouse>& houses, const QString& asOf);

    ArrearsNotices& logic() { return logic_; }
    QTableWidget* table() const { return table_; }
    QLabel* summaryLabel() const { return summary_; }
    QPushButton* sendButton() const { return send_; }

    void send();

private:
    void showLines();

    ArrearsNotices logic_;
    QTableWidget* table_;
    QLabel* summary_;
    QPushButton* send_;
};
