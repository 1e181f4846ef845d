#include "maintenance/sms_reminder_log.h"

#include "common/dates.h"
#include "common/text_match.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"

SmsReminderLog::SmsReminderLog(TzavuriDMForm& dm)
    : list_(std::make_unique<Dataset>(
          dm.mainADOC, QStringLiteral("smsReminderLog"),
          QStringLiteral("select [发送时间],[操作人员],[门牌号],[业主姓名],[手机],[欠费金额],[发送结果],[短信内容] "
                         "from [催缴短信记录] where [发送时间]>=:time1 and [发送时间]<=:time2 order by [编号]"))) {}

SmsReminderLog::~SmsReminderLog() = default;

void SmsReminderLog::query(const QDate& from, const QDate& to, const QString& houseText, const QString& resultText) {
    Dataset* ds = list_.get();
    ds->close();
    ds->setParam(QStringLiteral("time1"), dayStart(from));
    ds->setParam(QStringLiteral("time2"), dayEnd(to));
    ds->open();
    const QString house = houseText.trimmed();
    const QString result = resultText.trimmed();
    if (house.isEmpty() && result.isEmpty()) {
        ds->clearFilter();
        return;
    }
    const int houseCol = ds->fieldIndex(QStringLiteral("门牌号"));
    const int resultCol = ds->fieldIndex(QStringLiteral("发送结果"));
    ds->setFilter([=](const Dataset&, const Dataset::Row& row) {
        if (!house.isEmpty() && !containsTypedText(row.at(houseCol).toString(), house)) return false;
        return result.isEmpty() || containsTypedText(row.at(resultCol).toString(), result);
    });
}

void SmsReminderLog::close() {
    list_->clearFilter();
    list_->close();
}

void SmsReminderLog::fillReport(report::ReportForm& form, const QString& fromText, const QString& toText,
                                const QString& printedBy) const {
    form.setDataset(list_.get());
    form.setCaptionValue(QStringLiteral("查询日期："), fromText + QStringLiteral(" 至 ") + toText);
    form.setCaptionValue(QStringLiteral("填报人："), printedBy);
    form.setRecordCount(list_->recordCount());
}
