/*
 * Talks to an SMS gateway over HTTP or HTTPS: it builds the form bodies, posts them and reads the
 * XML replies. balanceRequestBody and sendRequestBody go through buildBody, which encodes each
 * value as GBK. HttpSmsTransport::post sends such a body, blocks until the reply, a failure or the
 * deadline, and returns raw bytes. parseGatewayReply turns such bytes into message and overage.
 * Each stage reports failure in its return value, so callers must look at it before using the
 * rest.
 */
#include "maintenance/sms_gateway.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringEncoder>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <initializer_list>
#include <utility>

std::optional<QByteArray> encodeGatewayValue(const QString& value) {
    QStringEncoder encoder("GBK");
    if (!encoder.isValid()) return std::nullopt;
    const QByteArray bytes = encoder.encode(value);
    // A character GBK lacks refuses the whole value, so no text goes out with replacement
    // characters in it.
    if (encoder.hasError()) return std::nullopt;
    QByteArray out;
    out.reserve(bytes.size());
    // Going byte by byte cannot split a Chinese character: the second byte of a GBK pair is 0x40
    // or higher, and the escaped characters lie below that. "a&b=1" becomes "a%26b%3D1", while
    // spaces and Chinese bytes go out as they are.
    for (char c : bytes) {
        switch (c) {
        case '%': out += "%25"; break;
        case '&': out += "%26"; break;
        case '+': out += "%2B"; break;
        case '=': out += "%3D"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// Text boxes give "\n" between lines; the gateway expects CR LF.
QString withCrLf(QString text) {
    // The order matters: line ends are first brought to "\n", then each "\n" becomes "\r\n".
    // "a\r\nb\rc" gives "a\r\nb\r\nc"; replacing "\n" straight away would turn an existing "\r\n"
    // into "\r\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

// "userid" carries two double-quote characters, as the gateway expects.
std::optional<QByteArray> buildBody(const char* action,
                                    std::initializer_list<std::pair<const char*, QString>> fields) {
    // For account a and password b the balance body reads
    // action=overage&userid=""&account=a&password=b& and ends in CR LF. The last value is followed
    // by "&" too.
    QByteArray body = QByteArray("action=") + action + "&userid=\"\"&";
    for (const auto& [name, value] : fields) {
        const auto encoded = encodeGatewayValue(value);
        if (!encoded) return std::nullopt;
        body += name;
        body += '=';
        body += *encoded;
        body += '&';
    }
    body += "\r\n";
    return body;
}

}  // namespace

std::optional<QByteArray> balanceRequestBody(const QString& account, const QString& password) {
    return buildBody("overage", {{"account", account}, {"password", password}});
}

std::optional<QByteArray> sendRequestBody(const QString& account, const QString& password,
                                          const QString& mobile, const QString& content) {
    return buildBody("send", {{"account", account},
                              {"password", password},
                              {"mobile", withCrLf(mobile)},
                              {"content", withCrLf(content)}});
}

GatewayReply parseGatewayReply(const QByteArray& body) {
    GatewayReply reply;
    // message may already be filled when a later part of the document is refused, so both texts
    // are cleared and a refused reply carries just the problem.
    auto refused = [&](const QString& why) {
        reply.problem = why;
        reply.message.clear();
        reply.overage.clear();
        return reply;
    };
    if (body.size() > kMaxGatewayReplyBytes) return refused(QStringLiteral("短信平台的回复过大，已拒绝读取"));
    QXmlStreamReader xml(body);
    int depth = 0, elements = 0;
    bool rootSeen = false;
    QString* field = nullptr;  // the child of the document element being read
    QString text;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD) return refused(QStringLiteral("短信平台的回复含有文档类型声明，已拒绝读取"));
        if (token == QXmlStreamReader::StartElement) {
            // A reply is two levels deep; a document nested deeper or wider than any reply is refused.
            if (++depth > kMaxGatewayReplyDepth || ++elements > kMaxGatewayReplyElements)
                return refused(QStringLiteral("短信平台的回复层次过深或元素过多，已拒绝读取"));
            if (depth == 1) {
                rootSeen = true;
            } else if (depth == 2) {
                const QStringView name = xml.name();
                field = name == QLatin1String("message") ? &reply.message
                        : name == QLatin1String("overage") ? &reply.overage
                                                           : nullptr;
                // Characters can arrive in several tokens, so the text is gathered from here on
                // and stored at the closing tag. Text inside deeper elements is added too, and a
                // repeated child overwrites the earlier one.
                text.clear();
            }
        } else if (token == QXmlStreamReader::Characters && depth >= 2) {
            text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && field) *field = text.trimmed();
            if (depth == 2) field = nullptr;
            --depth;
        }
    }
    if (xml.hasError() || !rootSeen) {
        QString why = QStringLiteral("短信平台的回复不是有效的XML文档");
        if (xml.hasError()) why += QStringLiteral("：") + xml.errorString();
        return refused(why);
    }
    // Reached with well-formed XML alone; a reply without a message or overage child still counts
    // as readable.
    reply.readable = true;
    return reply;
}

namespace {

const QByteArray kUserAgent = "Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-CN; rv:1.9.0.1) Gecko/2008070208 Firefox/3.0.1";
const QByteArray kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const QByteArray kAcceptCharset = "gb2312,utf-8;q=0.7,*;q=0.7";

}  // namespace

bool isPlainHttpGateway(const QString& url) { return QUrl(url).scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0; }

void HttpSmsTransport::addTrustedCertificates(const QList<QSslCertificate>& certificates) { trusted_ << certificates; }

TransportResult HttpSmsTransport::post(const QString& url, const QByteArray& body) {
    TransportResult result;
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.problem = QStringLiteral("短信平台地址不正确，请检查设置文件中的“url”！");
        return result;
    }
    if (scheme == QLatin1String("https") && !QSslSocket::supportsSsl()) {
        result.problem = QStringLiteral("本机不支持加密连接，无法连接短信平台！");
        return result;
    }

    QNetworkRequest request(u);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("User-Agent", kUserAgent);
    request.setRawHeader("Accept", kAccept);
    request.setRawHeader("Accept-Charset", kAcceptCharset);
    // The reply is read as it comes (no compressed replies), on a connection of its own.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect is not followed, so the account and password in the body are not sent on to
    // another address; its 3xx status is reported as a problem below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!trusted_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();  // the system's authorities
        // Added to the system's certificates, not put in their place.
        tls.addCaCertificates(trusted_);
        request.setSslConfiguration(tls);
    }

    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(request, body);
    QByteArray content;
    bool tooLarge = false, timedOut = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // Asks for at most one byte beyond the limit, enough to prove the reply too large: with a
        // limit of 10 and 8 bytes held, it reads up to 3.
        content += reply->read(maxReplyBytes_ + 1 - content.size());
        if (content.size() > maxReplyBytes_) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // Runs once for the whole exchange; arriving data does not extend it.
    deadline.start(timeoutMs_);
    // A quit sent before exec would be lost, hence the test. User input is held back while
    // waiting, so a second click cannot start another request from within this one.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    if (!tooLarge && !timedOut) content += reply->read(maxReplyBytes_ + 1 - content.size());
    if (content.size() > maxReplyBytes_) tooLarge = true;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    // abort() leaves an error of its own on the reply, so the two reasons for calling it are
    // tested first. A status outside 200–299 comes next; status 0 means no HTTP status arrived,
    // which leaves the network error to explain it.
    if (tooLarge) {
        result.problem = QStringLiteral("短信平台的回复过大（超过%1字节），已拒绝读取！").arg(maxReplyBytes_);
    } else if (timedOut) {
        result.problem = QStringLiteral("短信平台在规定时间内没有回复！");
    } else if (status != 0 && (status < 200 || status > 299)) {
        result.problem = QStringLiteral("短信平台回复了错误状态：%1").arg(status);
    } else if (error != QNetworkReply::NoError) {
        result.problem = QStringLiteral("无法连接短信平台：") + errorText;
    } else {
        result.ok = true;
        result.body = content;
    }
    return result;
}

std::unique_ptr<SmsTransport> makeHttpSmsTransport(int timeoutMs) {
    return std::make_unique<HttpSmsTransport>(timeoutMs);
}
