#pragma once
// The SMS gateway: the form bodies the program posts, the transport that posts them, and the
// XML replies it reads back. No widgets.
//
// A body is one line of GBK text ending in CR LF: fields "name=value" joined and ended by "&".
// Inside a value "%", "&", "+", "=", CR and LF are percent-encoded, so no value can add, end or
// change a field; every other character goes out as its GBK bytes (GBK trail bytes never fall
// on those four ASCII signs). A character GBK cannot hold makes the body unusable.
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <memory>
#include <optional>

// A value's bytes, or nothing when the text holds a character outside GBK.
std::optional<QByteArray> encodeGatewayValue(const QString& value);

// The bodies; nothing when a value cannot be written in GBK. Line breaks of the numbers and the
// message are sent as CR LF.
std::optional<QByteArray> balanceRequestBody(const QString& account, const QString& password);
std::optional<QByteArray> sendRequestBody(const QString& account, const QString& password,
                                          const QString& mobile, const QString& content);

inline const QString kGatewaySuccess = QStringLiteral("操作成功");

// A reply: `message` and `overage`, the two children of the document element.
struct GatewayReply {
    bool readable = false;  // the body was a well-formed XML document without a DTD
    QString problem;        // why it was not, for the operator
    QString message;
    QString overage;
    bool succeeded() const { return readable && message == kGatewaySuccess; }
};

// What a reply may be: its size, how deeply its elements nest and how many there are. A reply is
// a few hundred bytes two levels deep; anything far beyond is refused, never parsed to the end.
constexpr qint64 kMaxGatewayReplyBytes = 1024 * 1024;
constexpr int kMaxGatewayReplyDepth = 32;
constexpr int kMaxGatewayReplyElements = 10'000;

// Reads a reply. A document with a DTD (entity declarations) is refused, not expanded; so is one
// beyond the limits above.
GatewayReply parseGatewayReply(const QByteArray& body);

// An "http" gateway address: the account and its password go over the line unencrypted.
bool isPlainHttpGateway(const QString& url);
inline const QString kPlainHttpWarning =
    QStringLiteral("注意：短信平台地址以http开头，帐号和密码将不加密传送。请向短信平台索取https地址，写入设置文件的“url”。");

// What a post brought back: the body of a 2xx reply, or why there was none.
struct TransportResult {
    bool ok = false;
    QByteArray body;
    QString problem;
};

class SmsTransport {
public:
    virtual ~SmsTransport() = default;
    virtual TransportResult post(const QString& url, const QByteArray& body) = 0;
};

// A POST through QNetworkAccessManager on a connection of its own, waiting (the operator's input
// held back) until the reply has come, kMaxGatewayReplyBytes have been exceeded or the timeout
// ran out. "https" addresses are checked against the system's certificate authorities (and any
// added here); "http" ones are still accepted. The headers are the gateway's: Content-Type,
// User-Agent, Accept and Accept-Charset; no redirect is followed.
class HttpSmsTransport : public SmsTransport {
public:
    explicit HttpSmsTransport(int timeoutMs = 30000, qint64 maxReplyBytes = kMaxGatewayReplyBytes)
        : timeoutMs_(timeoutMs), maxReplyBytes_(maxReplyBytes) {}
    TransportResult post(const QString& url, const QByteArray& body) override;
    // Authorities trusted besides the system's (a gateway certified by an office's own).
    void addTrustedCertificates(const QList<QSslCertificate>& certificates);

private:
    int timeoutMs_;
    qint64 maxReplyBytes_;
    QList<QSslCertificate> trusted_;
};

std::unique_ptr<SmsTransport> makeHttpSmsTransport(int timeoutMs = 30000);
