/*
 * Builds the gateway's form bodies, posts them over a blocking socket and reads the XML replies.
 * The body functions pass their fields through one builder, which encodes each value and gives up
 * if one cannot be encoded. post() checks the address, connects, sends head and body, collects the
 * reply and returns its content only for a 2xx status. parseGatewayReply() then takes the two
 * texts from that content. Failures come back as an empty optional or a problem text for the
 * operator.
 */
#include "maintenance/sms_gateway.h"

#include <QDeadlineTimer>
#include <QSslSocket>
#include <QStringEncoder>
#include <QTcpSocket>
#include <QUrl>
#include <QXmlStreamReader>

#include <initializer_list>
#include <utility>

// Converts to GBK first and escapes byte by byte afterwards: "a+b=1" becomes "a%2Bb%3D1".
std::optional<QByteArray> encodeGatewayValue(const QString& value) {
    QStringEncoder encoder("GBK");
    // Which converters exist depends on the Qt build; without one for GBK no value can be encoded.
    if (!encoder.isValid()) return std::nullopt;
    const QByteArray bytes = encoder.encode(value);
    if (encoder.hasError()) return std::nullopt;
    QByteArray out;
    out.reserve(bytes.size());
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
    // CR LF is reduced first, otherwise the next step would turn its CR into a second line break.
    // "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

// "userid" carries two double-quote characters, as the gateway expects.
std::optional<QByteArray> buildBody(const char* action,
                                    std::initializer_list<std::pair<const char*, QString>> fields) {
    // Account u1 and password p2 with action "overage" give
    // action=overage&userid=""&account=u1&password=p2& and CR LF. Action and field names go out
    // unescaped, so they must be plain constants.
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

// The line breaks are unified before encoding, so each one inside the numbers or the message goes
// out as %0D%0A.
std::optional<QByteArray> sendRequestBody(const QString& account, const QString& password,
                                          const QString& mobile, const QString& content) {
    return buildBody("send", {{"account", account},
                              {"password", password},
                              {"mobile", withCrLf(mobile)},
                              {"content", withCrLf(content)}});
}

// Walks the document with a depth counter: the first start element is the root, and its direct
// children are read whole. Other children are skipped, and a repeated name keeps its last text.
GatewayReply parseGatewayReply(const QByteArray& body) {
    GatewayReply reply;
    QXmlStreamReader xml(body);
    int depth = 0;
    bool rootSeen = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            reply.problem = QStringLiteral("短信平台的回复含有文档类型声明，已拒绝读取");
            return reply;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 0) {
                rootSeen = true;
                ++depth;
                continue;
            }
            if (depth == 1) {
                const QString name = xml.name().toString();
                // Text inside nested elements is gathered too; the default behaviour would raise
                // an error on a nested element.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (xml.hasError()) break;
                if (name == QLatin1String("message")) reply.message = text.trimmed();
                else if (name == QLatin1String("overage")) reply.overage = text.trimmed();
                // The depth therefore stays at 1 for the next child.
                continue;  // readElementText consumed the end element
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // An error may come after a child was already read, so both texts are cleared and a broken
    // document yields no values.
    if (xml.hasError() || !rootSeen) {
        reply.problem = QStringLiteral("短信平台的回复不是有效的XML文档");
        if (xml.hasError()) reply.problem += QStringLiteral("：") + xml.errorString();
        reply.message.clear();
        reply.overage.clear();
        return reply;
    }
    reply.readable = true;
    return reply;
}

// Path and query go out percent-encoded. For path /sms, query x=1 and port 8080, the first line is
// "POST /sms?x=1 HTTP/1.0" and the Host value ends in ":8080".
QByteArray HttpSmsTransport::requestHead(const QString& url, int contentLength) {
    const QUrl u(url);
    QByteArray path = u.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty()) path = "/";
    if (u.hasQuery()) path += '?' + u.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = u.host(QUrl::FullyEncoded).toLatin1();
    // QUrl gives -1 when the address names no port; the Host line then carries none.
    if (u.port() != -1) host += ':' + QByteArray::number(u.port());
    // post() finds the end of a reply by Content-Length or by the closing of the connection and
    // decodes no chunks, which suits HTTP/1.0.
    QByteArray head = "POST " + path + " HTTP/1.0\r\n";
    head += "Host: " + host + "\r\n";
    head += "Content-Type: application/x-www-form-urlencoded\r\n";
    head += "User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-CN; rv:1.9.0.1) Gecko/2008070208 "
            "Firefox/3.0.1\r\n";
    head += "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n";
    head += "Accept-Charset: gb2312,utf-8;q=0.7,*;q=0.7\r\n";
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    head += "\r\n";
    return head;
}

TransportResult HttpSmsTransport::post(const QString& url, const QByteArray& body) {
    TransportResult result;
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.problem = QStringLiteral("短信平台地址不正确，请检查设置文件中的“url”！");
        return result;
    }
    const bool tls = scheme == QLatin1String("https");
    const quint16 port = quint16(u.port(tls ? 443 : 80));
    // One deadline covers connecting, sending and receiving, so a slow step leaves less time for
    // the later ones.
    QDeadlineTimer deadline(timeoutMs_);

    std::unique_ptr<QTcpSocket> socket;
    if (tls) {
        if (!QSslSocket::supportsSsl()) {
            result.problem = QStringLiteral("本机不支持加密连接，无法连接短信平台！");
            return result;
        }
        auto ssl = std::make_unique<QSslSocket>();
        ssl->connectToHostEncrypted(u.host(), port);
        // Returns only after the TLS handshake, so nothing of the request is written before
        // encryption is in place.
        if (!ssl->waitForEncrypted(int(deadline.remainingTime()))) {
            result.problem = QStringLiteral("无法连接短信平台：") + ssl->errorString();
            return result;
        }
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(u.host(), port);
        if (!socket->waitForConnected(int(deadline.remainingTime()))) {
            result.problem = QStringLiteral("无法连接短信平台：") + socket->errorString();
            return result;
        }
    }

    socket->write(requestHead(url, int(body.size())) + body);
    // One wait may write only part of the buffer, hence the loop until it is empty.
    while (socket->bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket->waitForBytesWritten(int(deadline.remainingTime()))) {
            result.problem = QStringLiteral("向短信平台发送请求失败：") + socket->errorString();
            return result;
        }
    }

    QByteArray raw;
    qsizetype headEnd = -1;
    qint64 contentLength = -1;
    for (;;) {
        raw += socket->readAll();
        // The head is searched for until its blank line has arrived and is parsed once, as headEnd
        // then stays set.
        if (headEnd < 0) {
            headEnd = raw.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                for (const QByteArray& line : raw.left(headEnd).split('\n')) {
                    const QByteArray l = line.trimmed();
                    if (l.toLower().startsWith("content-length:")) {
                        bool ok = false;
                        // 15 is the length of "content-length:". An unreadable or negative number
                        // is ignored, and the reply then ends when the connection closes.
                        const qint64 n = l.mid(15).trimmed().toLongLong(&ok);
                        if (ok && n >= 0) contentLength = n;
                    }
                }
            }
        }
        // The 4 bytes are the blank line's CR LF CR LF. With headEnd 120 and a length of 50, the
        // content starts at 124 and reading stops at 174 bytes.
        if (headEnd >= 0 && contentLength >= 0 && raw.size() - (headEnd + 4) >= contentLength) break;
        if (socket->state() != QAbstractSocket::ConnectedState) break;
        if (deadline.hasExpired()) {
            result.problem = QStringLiteral("短信平台在规定时间内没有回复！");
            return result;
        }
        if (!socket->waitForReadyRead(int(deadline.remainingTime()))) {
            // A close by the server is a regular end of the reply, not a timeout; the bytes still
            // buffered are taken before leaving.
            if (socket->error() == QAbstractSocket::RemoteHostClosedError ||
                socket->state() != QAbstractSocket::ConnectedState) {
                raw += socket->readAll();
                break;
            }
            result.problem = QStringLiteral("短信平台在规定时间内没有回复！");
            return result;
        }
    }
    socket->abort();

    // The end of the head may have come with the bytes read after the close.
    if (headEnd < 0) headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        result.problem = QStringLiteral("短信平台的回复不完整！");
        return result;
    }
    const QByteArray statusLine = raw.left(raw.indexOf("\r\n"));
    const QList<QByteArray> parts = statusLine.split(' ');
    // "HTTP/1.1 200 OK" gives 200; a line of another form gives 0 and is refused below.
    const int status = parts.size() >= 2 && parts[0].startsWith("HTTP/") ? parts[1].toInt() : 0;
    if (status < 200 || status > 299) {
        result.problem = QStringLiteral("短信平台回复了错误状态：") + QString::fromLatin1(statusLine);
        return result;
    }
    QByteArray content = raw.mid(headEnd + 4);
    // With a declared length, a shorter content is an error and surplus bytes are cut off. Without
    // one, everything up to the close is the content.
    if (contentLength >= 0) {
        if (content.size() < contentLength) {
            result.problem = QStringLiteral("短信平台的回复不完整！");
            return result;
        }
        content.truncate(contentLength);
    }
    result.ok = true;
    result.body = content;
    return result;
}

std::unique_ptr<SmsTransport> makeHttpSmsTransport(int timeoutMs) {
    return std::make_unique<HttpSmsTransport>(timeoutMs);
}
