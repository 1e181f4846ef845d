// The SMS gateway (bodies, replies, the HTTP transport against a local server), the SMS window's
// logic over a fresh database with a fake transport, and the input-method and signature settings.
#include "common/app_settings.h"
#include "common/ini_file.h"
#include "maintenance/copyright_window.h"
#include "maintenance/sms_window.h"
#include "maintenance/sms_gateway.h"
#include "maintenance/sms_messaging.h"
#include "maintenance/input_method_dialog.h"
#include "maintenance/introduction_window.h"
#include "storage/sql_helpers.h"
#include "storage/dataset.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "ui/input_methods.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace {

// Builds the expected bytes with Qt's encoder, as the bodies carry Chinese text as raw GBK bytes.
QByteArray gbk(const QString& s) { return QStringEncoder("GBK").encode(s); }

// Splits a body (without its CR LF) at "&" and decodes each value back.
QList<QPair<QString, QString>> decodeBody(QByteArray body) {
    EXPECT_TRUE(body.endsWith("&\r\n"));
    // Removes the closing "&" together with the CR LF, so the split below does not yield an empty
    // last field.
    body.chop(3);
    QList<QPair<QString, QString>> fields;
    for (const QByteArray& part : body.split('&')) {
        // The name ends at the first "=". The check below then requires that no bare "=" is left
        // in the value, which shows that the sign was escaped.
        const qsizetype eq = part.indexOf('=');
        const QByteArray raw = part.mid(eq + 1);
        EXPECT_FALSE(raw.contains('=')) << raw.constData();
        // Percent signs are decoded to bytes first and the bytes read as GBK afterwards, because
        // one Chinese character takes two bytes. The second byte of a GBK pair is 0x40 or higher,
        // so it cannot be mistaken for "&", "=" or "%".
        fields.append({QString::fromLatin1(part.left(eq)),
                       QStringDecoder("GBK").decode(QByteArray::fromPercentEncoding(raw))});
    }
    return fields;
}

TEST(SmsGatewayBody, ChineseMessageWithFormSignsKeepsItsFields) {
    // Holds the signs that have a meaning in a form (=, %, +, &) and a line break, each of which
    // would damage the fields if sent as it stands.
    const QString content = QStringLiteral("水费=50%+电费&停水\n【青禾软件】");
    const auto body = sendRequestBody(QStringLiteral("qh&a=1"), QStringLiteral("p%w+d"),
                                      QStringLiteral("13800138000\n13900139000"), content);
    ASSERT_TRUE(body);
    // Signs are percent-encoded, a single line feed becomes %0D%0A, and Chinese characters stay
    // raw GBK bytes: "=50%+" turns into "%3D50%25%2B". The two quotes after userid are sent
    // literally.
    const QByteArray expected = "action=send&userid=\"\"&account=qh%26a%3D1&password=p%25w%2Bd&"
                                "mobile=13800138000%0D%0A13900139000&content=" +
                                gbk(QStringLiteral("水费")) + "%3D50%25%2B" + gbk(QStringLiteral("电费")) + "%26" +
                                gbk(QStringLiteral("停水")) + "%0D%0A" + gbk(QStringLiteral("【青禾软件】")) +
                                "&\r\n";
    EXPECT_EQ(*body, expected);

    // Decoding the body again shows that the receiver gets the original values, with line feeds
    // arriving as CR LF.
    const auto fields = decodeBody(*body);
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[0], (QPair<QString, QString>{"action", "send"}));
    EXPECT_EQ(fields[1], (QPair<QString, QString>{"userid", "\"\""}));
    EXPECT_EQ(fields[2].second, QStringLiteral("qh&a=1"));
    EXPECT_EQ(fields[3].second, QStringLiteral("p%w+d"));
    EXPECT_EQ(fields[4].second, QStringLiteral("13800138000\r\n13900139000"));
    EXPECT_EQ(fields[5].first, QStringLiteral("content"));
    EXPECT_EQ(fields[5].second, QStringLiteral("水费=50%+电费&停水\r\n【青禾软件】"));
}

TEST(SmsGatewayBody, BalanceBodyAndUnencodableText) {
    EXPECT_EQ(*balanceRequestBody(QStringLiteral("qh01"), QStringLiteral("secret")),
              QByteArray("action=overage&userid=\"\"&account=qh01&password=secret&\r\n"));
    // An emoji has no GBK form: no body rather than a mangled one.
    EXPECT_FALSE(sendRequestBody("a", "b", "13800138000", QString::fromUtf8("通知\xF0\x9F\x98\x80")));
}

TEST(SmsGatewayReply, Cases) {
    // For an unreadable reply the message and the overage are expected to be empty. The overage is
    // kept as text, so a missing one ("") differs from "0".
    struct Case {
        const char* xml;
        bool readable;
        const char* message;
        const char* overage;
        bool succeeded;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><returnsms><returnstatus>Success</returnstatus>"
         "<message>操作成功</message><overage>1234</overage></returnsms>",
         true, "操作成功", "1234", true},
        {"<returnsms><message>用户名或密码错误</message><overage>0</overage></returnsms>", true, "用户名或密码错误", "0",
         false},
        {"<returnsms><message>余额不足</message></returnsms>", true, "余额不足", "", false},
        {"<returnsms><message>含有非法关键字</message></returnsms>", true, "含有非法关键字", "", false},
        {"<returnsms><overage>5</overage></returnsms>", true, "", "5", false},
        // Only children of the document element count.
        {"<r><x><message>操作成功</message></x></r>", true, "", "", false},
        {"error", false, "", "", false},
        {"", false, "", "", false},
        {"<returnsms><message>操作成功</message>", false, "", "", false},
        {"<!DOCTYPE r [<!ENTITY e \"操作成功\">]><r><message>&e;</message></r>", false, "", "", false},
        {"<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r><message>&e;</message></r>", false, "", "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // Success hangs on the message: a reply with only an overage has not succeeded. Documents
        // with a DOCTYPE are unreadable as a whole, even where the entity would have expanded to
        // the success text.
        const GatewayReply r = parseGatewayReply(QByteArray(c.xml));
        EXPECT_EQ(r.readable, c.readable);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.overage, QString::fromUtf8(c.overage));
        EXPECT_EQ(r.succeeded(), c.succeeded);
        // A problem text is present exactly when the reply could not be read, so callers can tell
        // a refusal by the gateway from a reply that makes no sense.
        EXPECT_EQ(r.problem.isEmpty(), c.readable);
    }
}

TEST(SmsGatewayReply, GbkDeclaredDocument) {
    // The bytes are GBK while the declaration says gb2312, which GBK extends. The parser has to
    // follow the declaration, since these bytes read as UTF-8 would not give the success text.
    // There is no returnstatus here, and the reply still succeeds.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"gb2312\"?><r><message>" + gbk(QStringLiteral("操作成功")) +
                           "</message><overage>9</overage></r>";
    const GatewayReply r = parseGatewayReply(xml);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.overage, QStringLiteral("9"));
}

// A server certificate made for 127.0.0.1 by openssl at test time, and its key.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
    // Both parts are null until they have been read and parsed, so a half-made pair also counts as
    // not made.
    bool made() const { return !certificate.isNull() && !key.isNull(); }
};
// On failure returns the pair still empty, and the caller skips its test instead of failing on a
// machine without a usable openssl.
TestCertificate makeTestCertificate(const QTemporaryDir& dir) {
    const QString cert = dir.filePath(QStringLiteral("gateway.pem")), key = dir.filePath(QStringLiteral("gateway.key"));
    QProcess p;
    p.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days",
                                        "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    TestCertificate made;
    // waitForFinished also returns false when the program could not be started at all, so a
    // missing openssl ends here too.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return made;
    QFile c(cert), k(key);
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) return made;
    made.certificate = QSslCertificate(c.readAll());
    made.key = QSslKey(k.readAll(), QSsl::Rsa);
    return made;
}

// Hands over the connections' descriptors, so the server thread can make them TLS sockets.
class DescriptorServer : public QTcpServer {
public:
    // -1 means that no connection has come yet. Only the latest descriptor is kept, which is
    // enough for a server that takes one connection.
    qintptr descriptor = -1;

protected:
    // Replaces QTcpServer's own handling, which would wrap the handle in a plain QTcpSocket. The
    // handle now belongs to whoever passes it to a socket.
    void incomingConnection(qintptr handle) override { descriptor = handle; }
};

// A one-shot HTTP server (HTTPS with `tls`) on its own thread: reads one request, answers with
// `reply` (or keeps silent), and hands the request back.
class OneShotServer {
public:
    // Starts the thread and returns only once it is listening, so url() is usable straight away.
    // `silent` makes the server read the request and never answer; `tls` switches it to HTTPS.
    explicit OneShotServer(QByteArray reply, bool silent = false, const TestCertificate* tls = nullptr)
        : tls_(tls != nullptr) {
        // Carries the port chosen by the system from the server thread back to the constructor.
        std::promise<quint16> port;
        auto portReady = port.get_future();
        TestCertificate cert;
        // The certificate is copied, so the thread does not depend on the caller's object staying
        // alive.
        if (tls) cert = *tls;
        // The lambda is mutable because it owns the promise and sets its value. `this` is captured
        // for tls_ and request_; the destructor joins the thread, so the object outlives it.
        thread_ = std::thread([this, reply, silent, cert, p = std::move(port)]() mutable {
            // The server and the socket are created inside the thread, as Qt socket objects have
            // to be used in the thread they belong to.
            DescriptorServer server;
            // Port 0 lets the system choose a free port, so tests running side by side do not
            // collide.
            server.listen(QHostAddress::LocalHost, 0);
            p.set_value(server.serverPort());
            // Gives up after ten seconds without a connection, so a client that never connects
            // cannot hang the join for good.
            if (!server.waitForNewConnection(10000) || server.descriptor < 0) return;
            QSslSocket socket;
            if (!socket.setSocketDescriptor(server.descriptor)) return;
            if (tls_) {
                // The certificate and key must be set before the handshake starts, because the
                // server presents them during it.
                socket.setLocalCertificate(cert.certificate);
                socket.setPrivateKey(cert.key);
                socket.startServerEncryption();
                if (!socket.waitForEncrypted(10000)) return;  // the client refused the certificate
            }
            QTcpSocket* s = &socket;
            // Reading stops at the "&\r\n" that closes the form, not at a counted Content-Length.
            // A body posted to this server must therefore end that way, or the loop runs until
            // five seconds pass without data.
            QByteArray in;
            while (!in.endsWith("&\r\n") && s->waitForReadyRead(5000)) in += s->readAll();
            request_ = in;
            if (silent) {
                // Holds the connection open without a word, so the client runs into its own time
                // limit instead of seeing a closed line.
                s->waitForDisconnected(5000);  // the client gives up first
                return;
            }
            // Large replies go out in pieces of 64 KiB, and the loop ends when the client hangs
            // up, as it may once a reply exceeds its limit.
            for (qsizetype at = 0; at < reply.size() && s->state() == QAbstractSocket::ConnectedState; at += 65536) {
                s->write(reply.mid(at, 65536));
                s->waitForBytesWritten(5000);
            }
            s->disconnectFromHost();
            // Waits only while the socket is still closing; Qt does not allow waitForDisconnected
            // on a socket that is already unconnected.
            if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(5000);
        });
        // Blocks until the thread has published its port.
        port_ = portReady.get();
    }
    // A std::thread destroyed while still joinable ends the program, so the join is needed even
    // when a test never asks for the request.
    ~OneShotServer() { thread_.join(); }
    QString url() const { return QStringLiteral("%1://127.0.0.1:%2/smsgbk.aspx").arg(tls_ ? "https" : "http").arg(port_); }
    // Joins first, so request_ is complete and no longer being written when it is read. An empty
    // result means that no request got through.
    QByteArray request() {
        thread_.join();
        // Puts a thread that ends at once in place of the joined one, so the destructor, or
        // another call, again has something to join.
        thread_ = std::thread([] {});
        return request_;
    }

private:
    bool tls_;
    std::thread thread_;
    quint16 port_ = 0;
    QByteArray request_;
};

TEST(HttpSmsTransport, PostsTheGatewaysFormAndReadsBody) {
    const QByteArray xml = "<r><message>" + QStringLiteral("操作成功").toUtf8() + "</message><overage>88</overage></r>";
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                         QByteArray::number(xml.size()) + "\r\nConnection: close\r\n\r\n" + xml);
    const QByteArray body = *balanceRequestBody("qh01", "pw");
    HttpSmsTransport transport(5000);
    const TransportResult r = transport.post(server.url(), body);
    ASSERT_TRUE(r.ok) << r.problem.toStdString();
    EXPECT_EQ(r.body, xml);
    const QByteArray req = server.request();
    EXPECT_TRUE(req.startsWith("POST /smsgbk.aspx HTTP/1.1\r\n")) << req.constData();
    // Each header is looked for with a CR LF on both sides, so it must stand as a whole line and
    // not as part of a longer one.
    for (const char* header : {"Content-Type: application/x-www-form-urlencoded",
                               "User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; zh-CN; rv:1.9.0.1) Gecko/2008070208 Firefox/3.0.1",
                               "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
                               "Accept-Charset: gb2312,utf-8;q=0.7,*;q=0.7", "Connection: close"})
        EXPECT_TRUE(req.contains(QByteArray("\r\n") + header + "\r\n")) << header << "\n" << req.constData();
    EXPECT_TRUE(req.contains("\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n"));
    // The request must not offer gzip in any spelling, so the gateway has no reason to compress
    // its reply.
    EXPECT_FALSE(req.toLower().contains("gzip"));
    EXPECT_TRUE(req.endsWith("\r\n\r\n" + body));  // the body byte for byte
}

// An https gateway: its certificate is checked (here one the test made and trusts); an unknown
// one is refused before the account's password is sent.
TEST(HttpSmsTransport, HttpsGatewayWithACertificateTheProgramTrusts) {
    QTemporaryDir dir;
    const TestCertificate cert = makeTestCertificate(dir);
    if (!cert.made()) GTEST_SKIP() << "openssl could not make a certificate";
    const QByteArray xml = "<r><message>" + QStringLiteral("操作成功").toUtf8() + "</message></r>";
    const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(xml.size()) + "\r\n\r\n" + xml;
    const QByteArray body = *balanceRequestBody("qh01", "pw");
    {
        OneShotServer server(reply, false, &cert);
        HttpSmsTransport transport(5000);
        // The certificate is self-signed, so without this line the handshake fails as it does in
        // the second half of the test.
        transport.addTrustedCertificates({cert.certificate});
        const TransportResult r = transport.post(server.url(), body);
        ASSERT_TRUE(r.ok) << r.problem.toStdString();
        EXPECT_EQ(r.body, xml);
        EXPECT_TRUE(server.request().endsWith("\r\n\r\n" + body));
    }
    {
        // A second server is needed because each one answers a single connection. The transport
        // below is new as well, so it does not know the certificate.
        OneShotServer server(reply, false, &cert);
        const TransportResult r = HttpSmsTransport(5000).post(server.url(), body);
        // The client breaks off during the handshake, and the server thread returns before it
        // reads anything.
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.problem.startsWith("无法连接短信平台")) << r.problem.toStdString();
        EXPECT_TRUE(server.request().isEmpty());  // nothing reached the server
    }
}

// Replies no gateway sends: each is refused with a reason, the program's memory bounded.
TEST(HttpSmsTransport, OddRepliesAreRefused) {
    // `problem` is the expected beginning of the reason. An empty one matches any reason, which
    // suits the endless header, where only the refusal matters.
    struct Case {
        const char* what;
        QByteArray reply;
        const char* problem;
    };
    // The two 3 MiB replies send no Content-Length, so the limit has to be applied while the data
    // arrives. The redirect must be reported as status 302 and not followed.
    const std::vector<Case> cases{
        {"a reply beyond the cap, without Content-Length", "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(3 * 1024 * 1024, 'x'),
         "短信平台的回复过大"},
        {"a header that never ends", "HTTP/1.0 200 OK\r\nX-Pad: " + QByteArray(3 * 1024 * 1024, 'a'), ""},
        {"a redirect", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n",
         "短信平台回复了错误状态：302"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneShotServer server(c.reply);
        // "x&\r\n" is a minimal body that still ends the way the server's reading loop waits for.
        const TransportResult r = HttpSmsTransport(10000).post(server.url(), "x&\r\n");
        EXPECT_FALSE(r.ok);
        // What had arrived before the refusal is not handed on, so a caller cannot parse half a
        // reply.
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_TRUE(r.problem.startsWith(QString::fromUtf8(c.problem))) << r.problem.toStdString();
        server.request();
    }
}

TEST(SmsGatewayReply, DeepOrWideDocumentsAreRefusedWithoutBeingWalked) {
    // A parser or tree walk that recurses once per level could run out of stack at this depth, so
    // the document has to be refused before that.
    const int deep = 100'000;
    QByteArray nested;
    for (int i = 0; i < deep; ++i) nested += "<a>";
    for (int i = 0; i < deep; ++i) nested += "</a>";
    // Shallow but with 20,000 elements side by side: the depth alone would not give this one away.
    QByteArray wide = "<r>";
    for (int i = 0; i < 20'000; ++i) wide += "<message>x</message>";
    wide += "</r>";
    // The text alone is as long as the limit allows, so the tags around it push the document over.
    QByteArray large = "<r><message>" + QByteArray(kMaxGatewayReplyBytes, 'x') + "</message></r>";
    for (const QByteArray& body : {nested, wide, large}) {
        const GatewayReply r = parseGatewayReply(body);
        EXPECT_FALSE(r.readable);
        EXPECT_FALSE(r.problem.isEmpty());
        EXPECT_TRUE(r.message.isEmpty());
    }
    // Nested texts below a field still count as its text.
    EXPECT_EQ(parseGatewayReply("<r><message>操作<b>成功</b></message></r>").message, "操作成功");
}

TEST(HttpSmsTransport, FailuresAreReportedNotTakenAsReplies) {
    {
        // The body claims success, but the status is 500. The status must win, or a failed send
        // would be taken as done.
        OneShotServer server("HTTP/1.0 500 Internal Server Error\r\n\r\n<r><message>操作成功</message></r>");
        const TransportResult r = HttpSmsTransport(5000).post(server.url(), "x&\r\n");
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.problem.isEmpty());
    }
    {
        // The client's limit is 300 ms, well below the server's five seconds of silence, so it is
        // the client that gives up.
        OneShotServer server({}, /*silent=*/true);
        const TransportResult r = HttpSmsTransport(300).post(server.url(), "x&\r\n");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.problem, QStringLiteral("短信平台在规定时间内没有回复！"));
    }
    {
        // An address that is neither http nor https is a reported failure. No server is started
        // for it.
        const TransportResult r = HttpSmsTransport(1000).post(QStringLiteral("ftp://127.0.0.1/x"), "x&\r\n");
        EXPECT_FALSE(r.ok);
    }
}

// Records every post; answers from a queue (an empty queue answers like a dead line).
struct FakeTransport : SmsTransport {
    // The bodies in the order of posting; tests read it to see what was sent and, by its length,
    // that nothing more was.
    QList<QByteArray> posted;
    QList<TransportResult> answers;
    // The body is recorded before the answer is chosen, so an attempt on a dead line counts as
    // posted too.
    TransportResult post(const QString&, const QByteArray& body) override {
        posted << body;
        if (answers.isEmpty()) return {false, {}, QStringLiteral("无法连接短信平台：测试")};
        return answers.takeFirst();
    }
};

// Without an overage the element is still there, but empty.
TransportResult xmlAnswer(const QString& message, const QString& overage = {}) {
    return {true, ("<r><message>" + message + "</message><overage>" + overage + "</overage></r>").toUtf8(), {}};
}

class SmsMessagingTest : public ::testing::Test {
protected:
    // Four houses cover the cases of the recipient list: two owners sharing one number, a vacant
    // house, and a sold house without a number. One owner's name contains "%" to test the search.
    void SetUp() override {
        auto t = std::make_unique<FakeTransport>();
        // The pointer is taken before ownership moves to `sms`. It stays usable as long as `sms`
        // keeps this transport.
        fake = t.get();
        sms.setTransport(std::move(t));
        Connection& c = db.conn();
        TestData data(c);
        data.estate("01", "春园");
        data.building("0101", "一号楼", "01");
        const char* rows[][4] = {{"01-101", "已售", "张三", "13800138000"},
                                 {"01-102", "已售", "李%四", "13800138000"},
                                 {"01-103", "空闲", "", ""},
                                 {"01-104", "已售", "王五", ""}};
        for (auto& r : rows) data.house(r[0]).in("01", "0101").state(r[1]).owner(r[2]).mobile(r[3]);
        data.build();
    }
    // The order of these members matters: `ini` is a path inside `dir`, and `sms` is built from
    // both `db` and `ini`. The settings file itself does not exist until something writes it.
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("qinghe.INI"));
    TestDatabase db;
    SmsMessaging sms{*db.dm, ini, QStringLiteral("http://gw.test/smsgbk.aspx"), QStringLiteral("青禾软件")};
    FakeTransport* fake = nullptr;
};

TEST_F(SmsMessagingTest, FiltersAndOwnerNumbers) {
    sms.openWindow();
    EXPECT_EQ(sms.list()->recordCount(), 4);
    sms.filterByState(QStringLiteral("空闲"));
    EXPECT_EQ(sms.list()->recordCount(), 1);
    // The blanks around the house are trimmed. All four houses match 01-1 and three are sold, so a
    // "%" taken as a wildcard would give 3 rows; as a plain character it matches only 李%四.
    sms.search(QStringLiteral("已售"), QStringLiteral(" 01-1 "), QStringLiteral("%"));
    EXPECT_EQ(sms.list()->recordCount(), 1);  // "%" is a literal character
    // "所有" lifts the state filter, and the empty texts lift the other two.
    sms.search(QStringLiteral("所有"), {}, {});
    ASSERT_EQ(sms.list()->recordCount(), 4);
    EXPECT_EQ(sms.list()->value(0, QStringLiteral("手机")).toString(), QStringLiteral("13800138000"));
    // Duplicates stay; empty numbers are skipped; the lines typed before stay.
    EXPECT_EQ(sms.appendOwnerMobiles(QStringLiteral("13900139000")),
              QStringLiteral("13900139000\n13800138000\n13800138000"));
    sms.filterByTreeNode(QStringLiteral("一号楼"), false);
    EXPECT_EQ(sms.list()->recordCount(), 4);
    // No house belongs to this building, so the list is empty and there is nothing to append to an
    // empty box.
    sms.filterByTreeNode(QStringLiteral("二号楼"), false);
    EXPECT_EQ(sms.appendOwnerMobiles({}), QString());
}

TEST_F(SmsMessagingTest, NumberCheckSelectsTheInvalidLine) {
    // `start` and `length` are the selection in the whole text, line breaks included; -1 and 0
    // mean no selection. In the first row the bad line starts at 11 + 1 = 12, and the 11
    // characters are its ten digits plus the line break after them. In the fourth row CR LF counts
    // as two, which gives 13, and the text ends after the ten digits.
    struct Case {
        QString text;
        QString bad;  // empty: all valid
        int start;
        int length;
    } cases[] = {
        {"13800138000\n1380013800\n", "1380013800", 12, 11},
        {"13800138000\n138001380001", "138001380001", 12, 12},
        {"1380013800a", "1380013800a", 0, 11},
        // The invalid line occurs inside the line before it: the invalid line itself is selected.
        {"13800138000\r\n3800138000", "3800138000", 13, 10},
        {"13800138000\n13900139000\n", {}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto check = sms.checkNumbers(c.text);
        // In the fourth row the bad digits also occur at position 1, inside the valid number, so
        // searching for the text alone would select the wrong place.
        if (c.bad.isEmpty()) {
            EXPECT_EQ(check.outcome.message, QStringLiteral("检查完成，手机号码全部正确！"));
        } else {
            EXPECT_EQ(check.outcome.message, QStringLiteral("有不正确的手机号[") + c.bad + QStringLiteral("]，请修改后再发送短信！"));
            EXPECT_EQ(check.outcome.focus, SmsField::Numbers);
        }
        EXPECT_EQ(check.selectionStart, c.start);
        EXPECT_EQ(check.selectionLength, c.length);
    }
    // Blanks and line breaks alone count as no number at all, which has its own message.
    EXPECT_EQ(sms.checkNumbers(QStringLiteral("  \n")).outcome.message, QStringLiteral("手机号码不能为空！"));
}

TEST_F(SmsMessagingTest, LoginSendAndLogout) {
    // Logged out: nothing is sent.
    auto sent = sms.send(QStringLiteral("13800138000"), QStringLiteral("通知"));
    // The window is told to turn to the account page, and the empty list of posts shows that the
    // login is checked before the transport is touched.
    EXPECT_TRUE(sent.showAccountPage);
    EXPECT_EQ(sent.outcome.message, QStringLiteral("请先登录，然后再发送短信！"));
    EXPECT_TRUE(fake->posted.isEmpty());

    // Blank fields are rejected before the gateway is asked. The account is tested first, then the
    // password, and the focus goes to the field at fault.
    EXPECT_EQ(sms.login(QStringLiteral(" "), QStringLiteral("x")).outcome.message, QStringLiteral("用户账号不能为空！"));
    EXPECT_EQ(sms.login(QStringLiteral("qh"), QStringLiteral(" ")).outcome.focus, SmsField::Password);

    // Logging in is a balance query: the gateway's success message confirms the account, and the
    // overage it returns becomes the remaining count.
    fake->answers << xmlAnswer(QStringLiteral("操作成功"), QStringLiteral("100"));
    auto in = sms.login(QStringLiteral(" qh01 "), QStringLiteral(" pw "));
    EXPECT_EQ(in.resultLabel, QStringLiteral("用户登录成功"));
    EXPECT_EQ(fake->posted.last(), QByteArray("action=overage&userid=\"\"&account=qh01&password=pw&\r\n"));
    EXPECT_EQ(sms.statusTexts(), (QStringList{QStringLiteral("  登录状态：已登录"), QStringLiteral("  用户帐号：qh01"),
                                              QStringLiteral("  剩余条数：100条"), QString()}));

    // A failed second login keeps the first one.
    fake->answers << xmlAnswer(QStringLiteral("密码错误"));
    // The gateway's own text is shown with "！" added. The account and password of a refused
    // attempt are not taken over.
    EXPECT_EQ(sms.login(QStringLiteral("other"), QStringLiteral("bad")).resultLabel, QStringLiteral("密码错误！"));
    EXPECT_TRUE(sms.loggedIn());
    EXPECT_EQ(sms.account(), QStringLiteral("qh01"));
    // An unreachable gateway and a reply that is not XML are errors; the state stays.
    const auto dead = sms.login(QStringLiteral("other"), QStringLiteral("bad"));
    // The answer queue is empty here, so the fake behaves like a dead line.
    EXPECT_EQ(dead.outcome.icon, MessageIcon::Error);
    // The transport succeeds, but the body is not XML: a failure of reading rather than of the
    // line.
    fake->answers << TransportResult{true, "error", {}};
    EXPECT_EQ(sms.login(QStringLiteral("other"), QStringLiteral("bad")).outcome.icon, MessageIcon::Error);
    EXPECT_EQ(sms.account(), QStringLiteral("qh01"));

    EXPECT_EQ(sms.send(QStringLiteral("13800138000"), QStringLiteral("  ")).outcome.message,
              QStringLiteral("短信内容不能为空！"));
    // Emptied so that the counts of posts below start from this send.
    fake->posted.clear();
    // Two answers, because a successful send is followed by a balance query. The second one brings
    // the remaining count down to 98.
    fake->answers << xmlAnswer(QStringLiteral("操作成功")) << xmlAnswer(QStringLiteral("操作成功"), QStringLiteral("98"));
    sent = sms.send(QStringLiteral("13800138000\n13900139000"), QStringLiteral("a&b=c【青禾软件】"));
    EXPECT_EQ(sent.outcome.message, QStringLiteral("操作成功！"));
    EXPECT_EQ(sent.outcome.icon, MessageIcon::Warning);
    ASSERT_EQ(fake->posted.size(), 2);
    EXPECT_TRUE(fake->posted[0].startsWith("action=send&userid=\"\"&account=qh01&password=pw&mobile=13800138000%0D%0A"
                                           "13900139000&content=a%26b%3Dc"));
    EXPECT_EQ(sms.remaining(), QStringLiteral("98"));

    // A single answer is queued: the refused send must not ask for the balance, so the total rises
    // from 2 to 3 and the count stays at 98.
    fake->answers << xmlAnswer(QStringLiteral("余额不足"));
    sent = sms.send(QStringLiteral("13800138000"), QStringLiteral("x"));
    EXPECT_EQ(sent.outcome.message, QStringLiteral("余额不足！"));
    EXPECT_EQ(fake->posted.size(), 3);  // no balance query after a refused send
    EXPECT_EQ(sms.remaining(), QStringLiteral("98"));

    EXPECT_EQ(sms.logout(), QStringLiteral("用户已注销"));
    EXPECT_EQ(sms.statusTexts().mid(0, 3), (QStringList{QStringLiteral("  登录状态：未登录"), QStringLiteral("  用户帐号："),
                                                       QStringLiteral("  剩余条数：0条")}));
    EXPECT_EQ(sms.account(), QStringLiteral("qh01"));  // kept to refill the boxes
    EXPECT_TRUE(sms.send(QStringLiteral("13800138000"), QStringLiteral("x")).showAccountPage);
}

TEST_F(SmsMessagingTest, SignatureAndInputMethodKeepOtherKeys) {
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file starts with keys that neither window edits, a section of its own for one of
        // them, a value containing ";", and an Input key that is present but empty.
        f.write("[zavuri]\r\nurl=http://gw.test/smsgbk.aspx\r\nsign=旧签名\r\nInput=\r\n[other]\r\nk=v;1\r\n");
    }
    sms.openWindow();
    // Closing saves the signature, trimmed, and closes the list. The next message then starts with
    // the new signature in brackets.
    sms.closeWindow(QStringLiteral("  物业中心 "));
    EXPECT_FALSE(sms.list()->isOpen());
    EXPECT_EQ(sms.messageStart(), QStringLiteral("【物业中心】"));

    // The backend is shared by the whole program. With no methods to offer, the dialog lists
    // nothing and has no selection.
    ui::setInputMethods(ui::makeNoInputMethods());
    TsrfForm srf(ini);
    EXPECT_EQ(srf.methodList()->count(), 0);
    EXPECT_EQ(srf.methodList()->currentIndex(), -1);
    srf.confirm();

    const IniFile file(ini);
    EXPECT_EQ(file.value("zavuri", "sign"), QStringLiteral("物业中心"));
    EXPECT_EQ(file.value("zavuri", "url"), QStringLiteral("http://gw.test/smsgbk.aspx"));
    // The default "none" tells an empty key from a missing one: confirming without a choice leaves
    // Input present and empty.
    EXPECT_EQ(file.value("zavuri", "Input", "none"), QString());
    // The ";" inside the value must survive the rewriting and not be read as the start of a
    // comment.
    EXPECT_EQ(file.value("other", "k"), QStringLiteral("v;1"));
    EXPECT_EQ(loadAppSettings(ini).sign, QStringLiteral("物业中心"));
}

// An input-method backend with two methods, to see the choice written.
struct TwoMethods : ui::InputMethods {
    QString backendName() const override { return QStringLiteral("test"); }
    QStringList installed() override { return {QStringLiteral("pinyin"), QStringLiteral("wubi")}; }
    void activate(const QString&) override {}
};

TEST(InputMethodWindow, WritesTheChoiceAndCancelWritesNothing) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("q.INI"));
    // Creates the settings file with another key in it, so the end of the test can see that
    // writing the input method leaves the signature alone.
    saveSign(ini, QStringLiteral("青禾软件"));
    ui::setInputMethods(std::make_unique<TwoMethods>());
    ui::setPreferredInputMethod({});
    {
        TsrfForm form(ini);
        ASSERT_EQ(form.methodList()->count(), 2);
        form.methodList()->setCurrentIndex(1);
        // Cancelled with a method selected: the key must not even be created.
        form.findChild<QPushButton*>(QStringLiteral("Button_qx"))->click();
        EXPECT_FALSE(IniFile(ini).contains("zavuri", "Input"));
        form.methodList()->setCurrentIndex(1);
        form.findChild<QPushButton*>(QStringLiteral("Button_qd"))->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // Reopening lists the methods again with nothing chosen.
        form.prepare();
        // Two methods again, not four: the list is cleared before it is filled.
        EXPECT_EQ(form.methodList()->count(), 2);
        EXPECT_EQ(form.methodList()->currentIndex(), -1);
    }
    EXPECT_EQ(loadAppSettings(ini).input, QStringLiteral("wubi"));
    EXPECT_EQ(loadAppSettings(ini).sign, QStringLiteral("青禾软件"));
    EXPECT_EQ(ui::preferredInputMethod(), QString());  // the running program keeps its preference
    // Puts the empty backend back, as the setting would otherwise stay in force for later tests.
    ui::setInputMethods(ui::makeNoInputMethods());
}

// An http gateway address is still used, and the account page says the password goes unencrypted.
TEST_F(SmsMessagingTest, AnHttpGatewayIsNamedAsUnencrypted) {
    // The upper-case address shows that the scheme is compared without regard to case.
    for (const auto& [url, warned] : {std::pair{"http://gw.test/smsgbk.aspx", true}, std::pair{"HTTP://gw.test/x", true},
                                      std::pair{"https://gw.test/smsgbk.aspx", false}}) {
        SCOPED_TRACE(url);
        TfsdxForm form(*db.dm, ini, QString::fromUtf8(url), QStringLiteral("青禾软件"));
        auto* label = form.findChild<QLabel*>(QStringLiteral("Label_http"));
        // The label exists only for an unencrypted address, so its absence is the check for https.
        EXPECT_EQ(label != nullptr, warned);
        if (label) {
            EXPECT_EQ(label->text(), QStringLiteral("注意：短信平台地址以http开头，帐号和密码将不加密传送。请向短信平台索取https地址，写入设置文件的“url”。"));
        }
    }
}

TEST_F(SmsMessagingTest, WindowBindsTheLogic) {
    QStringList shown;
    // Records each message and answers yes, so no dialog waits for a user. The handler refers to
    // the local list and is removed at the end of the test.
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) {
        shown << text;
        return true;
    });
    TfsdxForm form(*db.dm, ini, QStringLiteral("http://gw.test/smsgbk.aspx"), QStringLiteral("青禾软件"));
    auto t = std::make_unique<FakeTransport>();
    FakeTransport* ft = t.get();
    // The fake goes in before the first button is pressed, so the form does not reach for a real
    // gateway.
    form.logic().setTransport(std::move(t));
    form.prepare();
    QAbstractItemModelTester tester(form.grid()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(form.messageBox()->toPlainText(), QStringLiteral("【青禾软件】"));
    EXPECT_EQ(form.pages()->currentIndex(), 2);
    // The house table's bank account column is not shown to someone picking recipients.
    EXPECT_TRUE(form.grid()->isColumnHiddenByName(QStringLiteral("银行帐号")));
    // The recipient list is not striped; vacant houses are written in blue.
    ASSERT_NE(form.grid()->stripedDelegate(), nullptr);
    EXPECT_FALSE(form.grid()->stripedDelegate()->isStriped());
    EXPECT_TRUE(ui::usesPreferredInputMethod(form.numbersBox()));
    // The password box stays out of the preferred input method, while the box for numbers uses it.
    EXPECT_FALSE(ui::usesPreferredInputMethod(form.passwordBox()));
    EXPECT_EQ(form.passwordBox()->echoMode(), QLineEdit::Password);

    // Collects the owners' numbers from the list, then turns to the page for writing the message.
    form.button(QStringLiteral("Button_yzfs"))->click();
    EXPECT_EQ(form.numbersBox()->toPlainText(), QStringLiteral("13800138000\n13800138000"));
    EXPECT_EQ(form.pages()->currentIndex(), 1);

    // Sending while logged out shows the message and goes back to the account page, index 2.
    form.button(QStringLiteral("Button_fs"))->click();
    EXPECT_EQ(shown.last(), QStringLiteral("请先登录，然后再发送短信！"));
    EXPECT_EQ(form.pages()->currentIndex(), 2);

    ft->answers << xmlAnswer(QStringLiteral("操作成功"), QStringLiteral("7"));
    form.accountBox()->setText(QStringLiteral("qh01"));
    form.passwordBox()->setText(QStringLiteral("pw"));
    form.button(QStringLiteral("Button_dl"))->click();
    EXPECT_EQ(form.resultLabel()->text(), QStringLiteral("用户登录成功"));
    EXPECT_EQ(form.statusPanel(2)->text(), QStringLiteral("  剩余条数：7条"));
    // The password must not show up in any of the four status panels, although the account does
    // appear there.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(form.statusPanel(i)->text().contains(QStringLiteral("pw")));

    form.signatureBox()->setText(QStringLiteral("新签名"));
    // Closing the form through done() is what saves the signature, and prepare() below then opens
    // a fresh message with it.
    form.done(QDialog::Accepted);
    EXPECT_EQ(loadAppSettings(ini).sign, QStringLiteral("新签名"));
    form.prepare();
    EXPECT_EQ(form.messageBox()->toPlainText(), QStringLiteral("【新签名】"));
    EXPECT_EQ(form.passwordBox()->text(), QStringLiteral("pw"));  // the login survives reopening
    // Logging out empties the password box too, so the password is no longer on the form
    // afterwards.
    form.button(QStringLiteral("Button_zx"))->click();
    EXPECT_TRUE(form.passwordBox()->text().isEmpty());
    EXPECT_EQ(form.statusPanel(0)->text(), QStringLiteral("  登录状态：未登录"));
    // Closes the form while the message handler is still in place, so a message shown on closing
    // would not block the test.
    form.done(QDialog::Rejected);
    ui::setMessageHandler({});
}

TEST(InformationPages, Texts) {
    // Both windows are built without a database or settings, as they only show fixed text that the
    // user cannot edit.
    TxtjsForm intro;
    EXPECT_EQ(intro.windowTitle(), QStringLiteral("软件简介"));
    EXPECT_TRUE(TxtjsForm::introductionText().startsWith(QStringLiteral("青禾物业管理系统是一款专业的物业管理软件")));
    EXPECT_TRUE(intro.findChild<QPlainTextEdit*>()->isReadOnly());
    TbqxxForm about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("版权信息"));
    EXPECT_TRUE(about.findChild<QPlainTextEdit*>()->isReadOnly());
}

}  // namespace
