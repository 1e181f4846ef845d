#include "maintenance/sms_messaging.h"

#include "common/app_settings.h"
#include "estate/estate_datasets.h"
#include "estate/house_list_filters.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"

namespace {

// Exactly 11 ASCII digits. The range is compared directly because QChar::isDigit() would also
// accept digits of other scripts, such as full-width ones.
bool isMobileLine(const QString& line) {
    if (line.size() != 11) return false;
    for (QChar c : line)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

SmsMessaging::SmsMessaging(TzavuriDMForm& dm, QString iniPath, QString gatewayUrl, QString signature)
    : dm_(dm),
      iniPath_(std::move(iniPath)),
      url_(std::move(gatewayUrl)),
      transport_(makeHttpSmsTransport()),
      signature_(std::move(signature)) {}

// Replaces the HTTP transport made in the constructor. request() calls it directly, so it must not
// be null.
void SmsMessaging::setTransport(std::unique_ptr<SmsTransport> transport) { transport_ = std::move(transport); }

Dataset* SmsMessaging::list() const { return ADODS_yzxx(dm_); }

QString SmsMessaging::messageStart() const { return QStringLiteral("【") + signature_ + QStringLiteral("】"); }

// logout() leaves account_ filled, so the account is shown only while logged in.
QStringList SmsMessaging::statusTexts() const {
    return {QStringLiteral("  登录状态：") + state_, QStringLiteral("  用户帐号：") + (loggedIn() ? account_ : QString()),
            QStringLiteral("  剩余条数：") + remaining_ + QStringLiteral("条"), QString()};
}

QStringList SmsMessaging::houseStateChoices() {
    return {QStringLiteral("所有"), QStringLiteral("空闲"), QStringLiteral("已售")};
}

void SmsMessaging::openWindow() {
    list()->clearFilter();
    list()->reopen();
}

// The trimmed signature is saved to the settings file and also kept in memory, so messageStart()
// uses it at once.
void SmsMessaging::closeWindow(const QString& signatureBox) {
    const QString sign = signatureBox.trimmed();
    list()->clearFilter();
    list()->close();
    saveSign(iniPath_, sign);
    signature_ = sign;
}

void SmsMessaging::filterByTreeNode(const QString& nodeText, bool isRoot) {
    filterByEstateOrBuilding(*list(), nodeText, isRoot);
}

void SmsMessaging::filterByState(const QString& houseState) {
    HouseListConditions conditions;
    // "所有" is a choice of the box, not a state of a house, so it must add no condition.
    if (houseState != QStringLiteral("所有")) conditions.equal.emplace_back(QStringLiteral("房屋状态"), houseState);
    applyHouseListConditions(*list(), conditions);
}

void SmsMessaging::search(const QString& houseState, const QString& houseNumber, const QString& ownerName) {
    HouseListConditions conditions;
    if (houseState != QStringLiteral("所有")) conditions.equal.emplace_back(QStringLiteral("房屋状态"), houseState);
    conditions.containing.emplace_back(QStringLiteral("门牌号"), houseNumber.trimmed());
    conditions.containing.emplace_back(QStringLiteral("业主名称"), ownerName.trimmed());
    applyHouseListConditions(*list(), conditions);
}

// Returns the extended text and leaves the box to the caller. A break is added only where the text
// does not already end in one: box "A" with mobiles B, empty and C gives A, B and C on three
// lines. Repeated numbers are kept.
QString SmsMessaging::appendOwnerMobiles(const QString& numbersBox) const {
    QString text = numbersBox;
    const Dataset& ds = *list();
    for (int row = 0; row < ds.recordCount(); ++row) {
        const QString mobile = ds.value(row, QStringLiteral("手机")).toString();
        if (mobile.isEmpty()) continue;
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
        text += mobile;
    }
    return text;
}

SmsMessaging::NumberCheck SmsMessaging::checkNumbers(const QString& numbersBox) const {
    NumberCheck check;
    if (numbersBox.trimmed().isEmpty()) {
        check.outcome = Outcome::error(QStringLiteral("手机号码不能为空！"), SmsField::Numbers);
        return check;
    }
    QStringList lines = numbersBox.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();  // the break after the last line
    int start = 0;
    for (QString line : lines) {
        const int rawLength = int(line.size());
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!isMobileLine(line)) {
            // The invalid line itself is selected with its line break (not an earlier line that
            // merely contains its text).
            check.outcome = Outcome::warning(
                QStringLiteral("有不正确的手机号[") + line + QStringLiteral("]，请修改后再发送短信！"),
                SmsField::Numbers);
            check.selectionStart = start;
            check.selectionLength = std::min<int>(int(line.size()) + 1, int(numbersBox.size()) - start);
            return check;
        }
        start += rawLength + 1;
    }
    check.outcome = Outcome::success(QStringLiteral("检查完成，手机号码全部正确！"), MessageIcon::Information);
    return check;
}

// Success here means only that a readable reply arrived; whether the gateway accepted the request
// is for the caller to ask with reply.succeeded(). `reply` is left untouched when encoding or
// posting fails.
Outcome SmsMessaging::request(const std::optional<QByteArray>& body, GatewayReply* reply) {
    if (!body) return Outcome::error(QStringLiteral("帐号、密码、手机号码或短信内容含有无法发送的字符，请修改后再发送！"));
    const TransportResult posted = transport_->post(url_, *body);
    if (!posted.ok) return Outcome::error(posted.problem);
    *reply = parseGatewayReply(posted.body);
    if (!reply->readable) return Outcome::error(reply->problem);
    return Outcome::success();
}

SmsMessaging::LoginResult SmsMessaging::login(const QString& account, const QString& password) {
    LoginResult result;
    const QString user = account.trimmed();
    const QString pass = password.trimmed();
    if (user.isEmpty()) {
        result.outcome = Outcome::error(QStringLiteral("用户账号不能为空！"), SmsField::Account);
        return result;
    }
    if (pass.isEmpty()) {
        result.outcome = Outcome::error(QStringLiteral("用户密码不能为空！"), SmsField::Password);
        return result;
    }
    GatewayReply reply;
    result.outcome = request(balanceRequestBody(user, pass), &reply);
    if (!result.outcome.ok) return result;
    if (!reply.succeeded()) {
        result.outcome = Outcome::stop();
        result.resultLabel = reply.message + QStringLiteral("！");
        return result;
    }
    state_ = kSmsLoggedIn;
    account_ = user;
    password_ = pass;
    remaining_ = reply.overage;
    result.resultLabel = QStringLiteral("用户登录成功");
    return result;
}

// Changes only the local state; the gateway is not contacted.
QString SmsMessaging::logout() {
    state_ = kSmsLoggedOut;
    remaining_ = QStringLiteral("0");
    return QStringLiteral("用户已注销");
}

SmsMessaging::SendResult SmsMessaging::send(const QString& numbersBox, const QString& messageBox) {
    SendResult result;
    if (!loggedIn()) {
        result.outcome = Outcome::warning(QStringLiteral("请先登录，然后再发送短信！"), SmsField::Account);
        result.showAccountPage = true;
        return result;
    }
    if (numbersBox.trimmed().isEmpty()) {
        result.outcome = Outcome::warning(QStringLiteral("手机号码不能为空！"), SmsField::Numbers);
        return result;
    }
    if (messageBox.trimmed().isEmpty()) {
        result.outcome = Outcome::warning(QStringLiteral("短信内容不能为空！"), SmsField::Content);
        return result;
    }
    GatewayReply reply;
    result.outcome = request(sendRequestBody(account_, password_, numbersBox, messageBox), &reply);
    if (!result.outcome.ok) return result;
    const bool sent = reply.succeeded();
    result.outcome = {sent, MessageIcon::Warning, reply.message + QStringLiteral("！"), {}};
    if (!sent) return result;

    GatewayReply balance;
    result.balanceOutcome = request(balanceRequestBody(account_, password_), &balance);
    if (result.balanceOutcome.ok) {
        if (balance.succeeded()) remaining_ = balance.overage;
        else result.balanceOutcome = Outcome::warning(balance.message + QStringLiteral("！"));
    }
    return result;
}
