#pragma once
// The state and operations of the SMS window "发送短信": the gateway login (kept for the whole
// run, the password in memory only), the recipient list ADODS_yzxx and its filters, the check
// of the numbers, sending, and the signature written back to the INI file on closing.
// Logic only; TfsdxForm binds controls to it.
#include "common/outcome.h"
#include "maintenance/sms_gateway.h"

#include <QString>
#include <QStringList>

#include <memory>

class Dataset;
class TzavuriDMForm;

// The message window's fields.
enum class SmsField {
    Account,
    Password,
    Numbers,
    Content,
    Signature,
    HouseNumber,
    OwnerName,
};

inline const QString kSmsLoggedOut = QStringLiteral("未登录");
inline const QString kSmsLoggedIn = QStringLiteral("已登录");

class SmsMessaging {
public:
    SmsMessaging(TzavuriDMForm& dm, QString iniPath, QString gatewayUrl, QString signature);

    void setTransport(std::unique_ptr<SmsTransport> transport);

    TzavuriDMForm& dm() const { return dm_; }
    Dataset* list() const;

    // The kept account state.
    const QString& state() const { return state_; }
    bool loggedIn() const { return state_ == kSmsLoggedIn; }
    const QString& account() const { return account_; }
    const QString& password() const { return password_; }  // for refilling the "*" box only
    const QString& remaining() const { return remaining_; }
    const QString& signature() const { return signature_; }
    QString messageStart() const;  // "【" + signature + "】"
    // The four status panels.
    QStringList statusTexts() const;

    static QStringList houseStateChoices();  // "所有", "空闲", "已售"

    void openWindow();  // ADODS_yzxx open and unfiltered
    // The trimmed signature box goes to "sign" in the INI file (offered from the next start);
    // the filter goes off and the list is closed. Throws AppError when the INI cannot be written.
    void closeWindow(const QString& signatureBox);

    void filterByTreeNode(const QString& nodeText, bool isRoot);
    void filterByState(const QString& houseState);
    void search(const QString& houseState, const QString& houseNumber, const QString& ownerName);

    // The numbers box after "发送短信" on the owner page: each non-empty 手机 of the listed rows
    // appended as a line; the lines already there stay, duplicates too.
    QString appendOwnerMobiles(const QString& numbersBox) const;

    struct NumberCheck {
        Outcome outcome;
        int selectionStart = -1;  // the invalid line in the box, -1 when none
        int selectionLength = 0;
    };
    NumberCheck checkNumbers(const QString& numbersBox) const;

    struct LoginResult {
        Outcome outcome;      // a message box to show (input errors, an unreachable gateway)
        QString resultLabel;  // the result label's new text; empty: leave it
    };
    LoginResult login(const QString& account, const QString& password);
    QString logout();  // the result label's text

    struct SendResult {
        Outcome outcome;          // the gateway's answer, or why nothing was sent
        bool showAccountPage = false;
        Outcome balanceOutcome;   // a failed balance query after a successful send
    };
    SendResult send(const QString& numbersBox, const QString& messageBox);

private:
    // Posts a body; a failure of the transport, an unusable body or an unreadable reply becomes
    // an error outcome.
    Outcome request(const std::optional<QByteArray>& body, GatewayReply* reply);

    TzavuriDMForm& dm_;
    QString iniPath_;
    QString url_;
    std::unique_ptr<SmsTransport> transport_;
    QString state_ = kSmsLoggedOut;
    QString account_;
    QString password_;
    QString remaining_ = QStringLiteral("0");
    QString signature_;
};
