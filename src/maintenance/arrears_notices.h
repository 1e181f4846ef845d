#pragma once
// Arrears reminders by text message: one message per house from a fixed template, filled with
// the owner, the house number, the day the arrears are counted to and the amount owed, ended
// with the signature; previewed, then sent one house at a time through the SMS window's
// gateway login, each attempt written to [催缴短信记录]. Logic only; TdxcjForm shows it.
#include "common/money.h"
#include "common/outcome.h"

#include <QString>

#include <vector>

class SmsMessaging;
class TzavuriDMForm;

inline const QString kArrearsTemplate =
    QStringLiteral("尊敬的{业主}，您的{门牌号}截至{日期}尚欠物业费{金额}元，请及时缴纳。");

struct NoticeHouse {
    QString house, owner, mobile;
    Money amount;
};

struct NoticeLine {
    NoticeHouse house;
    QString text;     // the message as it will be sent
    QString problem;  // why it cannot be sent; empty when it can
    QString result;   // after sending: the gateway's answer or the failure
    bool sent = false;
};

// The template with its four fields filled; the amount as "0.00".
QString fillArrearsTemplate(const QString& owner, const QString& house, const QString& day, Money amount);

class ArrearsNotices {
public:
    ArrearsNotices(TzavuriDMForm& dm, SmsMessaging& sms);

    // The preview: one line per house, the message ended with "【" + signature + "】"; a house
    // without a valid mobile (11 digits) or owing nothing is kept with its problem and not sent.
    void prepare(const std::vector<NoticeHouse>& houses, const QString& asOf);
    const std::vector<NoticeLine>& lines() const { return lines_; }
    int sendableCount() const;

    struct SendSummary {
        Outcome outcome;  // not logged in, nothing to send, or the count sent and failed
        bool showLogin = false;
        int sent = 0, failed = 0;
    };
    // Sends every sendable line not sent yet; each attempt is logged with its answer.
    SendSummary sendAll();

private:
    void log(const NoticeLine& line);

    TzavuriDMForm& dm_;
    SmsMessaging& sms_;
    std::vector<NoticeLine> lines_;
};
