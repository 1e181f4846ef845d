#pragma once
// The SMS gateway: the form bodies the program posts, the transport that posts them, and the
// XML replies it reads back. No widgets.
//
// A body is one line of GBK text ending in CR LF: fields "name=value" joined and ended by "&".
// Inside a value "%", "&", "+", "=", CR and LF are percent-encoded, so no value can add, end or
// change a field; every other character goes out as its GBK bytes (GBK trail bytes never fall
// on those four ASCII signs). A character GBK cannot hold makes the body unusable.
#include <QByteArray>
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

// Reads a reply. A document with a DTD (entity declarations) is refused, not expanded.
GatewayReply parseGatewayReply(const QByteArray& body);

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

// HTTP/1.0 POST on a new connection, blocking the calling thread until the reply has arrived,
// the server closed the connection or the timeout ran out. "http" and "https" addresses.
class HttpSmsTransport : public SmsTransport {
public:
    explicit HttpSmsTransport(int timeoutMs = 30000) : timeoutMs_(timeoutMs) {}
    TransportResult post(const QString& url, const QByteArray& body) override;

    // The request head sent before the body (Host and Content-Length included).
    static QByteArray requestHead(const QString& url, int contentLength);

private:
    int timeoutMs_;
};

std::unique_ptr<SmsTransport> makeHttpSmsTransport(int timeoutMs = 30000);
