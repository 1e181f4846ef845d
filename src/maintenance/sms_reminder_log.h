#pragma once
// The window 催缴短信记录: every arrears reminder the program tried to send (催缴短信记录), in a
// period, narrowed to houses whose number contains a text and to results containing a text, with
// the printed list. It only reads.
#include <QDate>
#include <QString>

#include <memory>

class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

class SmsReminderLog {
public:
    explicit SmsReminderLog(TzavuriDMForm& dm);
    ~SmsReminderLog();

    Dataset* list() const { return list_.get(); }

    // Reopens the attempts of the whole days from..to, oldest first, filtered on 门牌号 and on
    // 发送结果 containing the trimmed texts (each only when not empty).
    void query(const QDate& from, const QDate& to, const QString& houseText, const QString& resultText);
    void close();

    void fillReport(report::ReportForm& form, const QString& fromText, const QString& toText,
                    const QString& printedBy) const;

private:
    std::unique_ptr<Dataset> list_;
};
