/*
 * Builds one reminder message per house and sends those that can be sent. prepare fills lines_ and
 * marks each line with a problem or none; sendAll walks the same lines, stores the answer in each
 * one it tries and writes the attempt to the database. Lines keep their state between calls, so a
 * second sendAll passes over those already sent and tries failed ones again. Calling prepare
 * discards that state.
 */
#include "maintenance/arrears_notices.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "maintenance/sms_messaging.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"

namespace {

// Compares with the ASCII digits, so full-width digits fail, as does a number with a country
// prefix, spaces or dashes.
bool validMobile(const QString& m) {
    if (m.size() != 11) return false;
    for (QChar c : m)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

QString fillArrearsTemplate(const QString& owner, const QString& house, const QString& day, Money amount) {
    QString text = kArrearsTemplate;
    text.replace(QStringLiteral("{业主}"), owner);
    text.replace(QStringLiteral("{门牌号}"), house);
    text.replace(QStringLiteral("{日期}"), day);
    text.replace(QStringLiteral("{金额}"), amount.toString());
    return text;
}

ArrearsNotices::ArrearsNotices(TzavuriDMForm& dm, SmsMessaging& sms) : dm_(dm), sms_(sms) {}

void ArrearsNotices::prepare(const std::vector<NoticeHouse>& houses, const QString& asOf) {
    lines_.clear();
    for (const NoticeHouse& h : houses) {
        NoticeLine line;
        line.house = h;
        line.house.mobile = h.mobile.trimmed();
        line.text = fillArrearsTemplate(h.owner, h.house, asOf, h.amount) + sms_.messageStart();
        // A line keeps one reason: a problem with the mobile is reported ahead of a missing debt.
        // An amount of zero or below counts as no arrears.
        if (line.house.mobile.isEmpty()) line.problem = QStringLiteral("没有手机号码");
        else if (!validMobile(line.house.mobile)) line.problem = QStringLiteral("手机号码不正确");
        else if (h.amount <= Money()) line.problem = QStringLiteral("没有欠费");
        lines_.push_back(std::move(line));
    }
}

int ArrearsNotices::sendableCount() const {
    int n = 0;
    for (const NoticeLine& l : lines_) n += l.problem.isEmpty() && !l.sent;
    return n;
}

ArrearsNotices::SendSummary ArrearsNotices::sendAll() {
    SendSummary s;
    if (!sms_.loggedIn()) {
        s.outcome = Outcome::warning(QStringLiteral("请先在“发送短信”窗口登录短信平台，然后再发送催缴短信！"));
        s.showLogin = true;
        return s;
    }
    if (sendableCount() == 0) {
        s.outcome = Outcome::warning(QStringLiteral("没有可以发送的催缴短信！"));
        return s;
    }
    for (NoticeLine& l : lines_) {
        if (!l.problem.isEmpty() || l.sent) continue;
        const SmsMessaging::SendResult r = sms_.send(l.house.mobile, l.text);
        // Set before log, so if writing the record throws, the line already counts as sent and is
        // not messaged again.
        l.sent = r.outcome.ok;
        l.result = r.outcome.message;
        log(l);
        ++(l.sent ? s.sent : s.failed);
        // A dead line or an unusable body fails every house alike: stop at the first.
        if (!r.outcome.ok && r.outcome.icon == MessageIcon::Error) break;
    }
    // Example with 5 sendable lines: two succeed, the third fails with the Error icon and ends the
    // loop. The counts are 2 and 1, the last two lines are in neither, ok becomes false and
    // sendableCount gives 3.
    s.outcome = Outcome::success(QStringLiteral("催缴短信发送成功%1条，失败%2条！").arg(s.sent).arg(s.failed));
    s.outcome.ok = s.failed == 0;
    return s;
}

void ArrearsNotices::log(const NoticeLine& l) {
    Statement st(dm_.mainADOC, QStringLiteral(
        "insert into [催缴短信记录] ([发送时间],[操作人员],[门牌号],[业主姓名],[手机],[欠费金额],[短信内容],[发送结果]) "
        "values(:fssj,:czry,:mph,:yzxm,:sj,:qfje,:dxnr,:fsjg)"));
    st.bind(QStringLiteral("fssj"), nowText());
    st.bind(QStringLiteral("czry"), currentOperator());
    st.bind(QStringLiteral("mph"), l.house.house);
    st.bind(QStringLiteral("yzxm"), l.house.owner);
    st.bind(QStringLiteral("sj"), l.house.mobile);
    st.bind(QStringLiteral("qfje"), l.house.amount.toDouble());
    st.bind(QStringLiteral("dxnr"), l.text);
    st.bind(QStringLiteral("fsjg"), l.result);
    st.exec();
}
