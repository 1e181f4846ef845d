// Arrears reminders by text message, through a gateway on 127.0.0.1 that this test runs: the
// template filled per house, houses that cannot be reached kept out, each attempt logged with
// the gateway's answer, and nothing sent before the gateway login.
#include "common/current_operator.h"
#include "maintenance/arrears_notices.h"
#include "maintenance/arrears_notices_window.h"
#include "maintenance/sms_messaging.h"
#include "storage/statement.h"
#include "support/test_db.h"
#include "ui/message_box.h"

#include <QLabel>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QPushButton>

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

namespace {

// The value of one field of a form body, decoded from GBK.
QString fieldOf(const QByteArray& body, const QByteArray& name) {
    // The body is split at '&' while still percent-encoded, so an encoded '&' inside a value, as
    // in the owner name 李&四, does not cut the field short. Percent-decoding comes before GBK
    // decoding because one Chinese character is two GBK bytes. Matching on name plus '=' keeps a
    // longer field name from matching, and a missing field gives an empty string.
    for (const QByteArray& part : body.trimmed().split('&'))
        if (part.startsWith(name + '=')) return QStringDecoder("GBK").decode(QByteArray::fromPercentEncoding(part.mid(name.size() + 1)));
    return {};
}

// A gateway on its own thread answering `count` requests: balance requests with 88 messages
// left, sends with "操作成功", except to the number it is told is out of service.
class FakeGateway {
public:
    // Blocks until the thread is listening, so url() has a real port as soon as the object exists.
    // Port 0 lets the system pick a free one, and the promise carries it back. `count` has to
    // equal the number of requests the test makes.
    FakeGateway(int count, QByteArray deadNumber) {
        std::promise<quint16> port;
        auto ready = port.get_future();
        // The server and its sockets are created inside the thread that uses them, as Qt requires,
        // and the blocking waitFor calls do the work of an event loop.
        thread_ = std::thread([this, count, deadNumber, p = std::move(port)]() mutable {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            p.set_value(server.serverPort());
            for (int i = 0; i < count; ++i) {
                // A request that fails to come within ten seconds ends the thread, so the join in
                // the destructor is not held for ever.
                if (!server.waitForNewConnection(10000)) return;
                QTcpSocket* s = server.nextPendingConnection();
                // A request may arrive in pieces, so reading goes on until the closing "&" and
                // line end of the form body, or until five seconds pass without data.
                QByteArray in;
                while (!in.endsWith("&\r\n") && s->waitForReadyRead(5000)) in += s->readAll();
                const QByteArray body = in.mid(in.indexOf("\r\n\r\n") + 4);
                {
                    // The body is stored before the answer is written, so a client that has its
                    // answer can already find the request in bodies().
                    std::lock_guard<std::mutex> lock(mutex_);
                    bodies_ << body;
                }
                QString message = QStringLiteral("操作成功");
                // The '&' after the number makes the whole number match, not just its beginning. A
                // balance request gets the normal answer whatever it holds.
                if (body.startsWith("action=send") && body.contains("mobile=" + deadNumber + "&"))
                    message = QStringLiteral("号码已停机");
                const QByteArray xml = "<r><message>" + message.toUtf8() + "</message><overage>88</overage></r>";
                // The length is counted on the UTF-8 bytes, not on characters.
                s->write("HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(xml.size()) +
                         "\r\n\r\n" + xml);
                s->waitForBytesWritten(5000);
                s->disconnectFromHost();
                // Waiting is skipped when the socket has already closed, since there is then no
                // disconnection left to wait for.
                if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(5000);
                delete s;
            }
        });
        port_ = ready.get();
    }
    // Joins before the members are destroyed, because the thread still uses the mutex and the list
    // until its last request is done.
    ~FakeGateway() { thread_.join(); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/smsgbk.aspx").arg(port_); }
    QList<QByteArray> bodies() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bodies_;
    }

private:
    std::thread thread_;
    quint16 port_ = 0;
    std::mutex mutex_;
    QList<QByteArray> bodies_;
};

// The text must be a valid amount: the parse result is dereferenced unchecked.
Money yuan(const char* t) { return *Money::parse(QString::fromUtf8(t)); }

}  // namespace

TEST(ArrearsNotices, TemplateFilledPerHouse) {
    EXPECT_EQ(fillArrearsTemplate(QStringLiteral("张三"), QStringLiteral("01-101"), QStringLiteral("2024-03-31"),
                                  yuan("1234.5")),
              QStringLiteral("尊敬的张三，您的01-101截至2024-03-31尚欠物业费1234.50元，请及时缴纳。"));
}

TEST(ArrearsNotices, SentThroughTheGatewayOneHouseAtATimeAndLogged) {
    setCurrentOperator(QStringLiteral("王会计"));
    TestDatabase db;
    QTemporaryDir dir;
    // Login; then 01-101: send and balance; 01-102: a refused send.
    FakeGateway gateway(4, "13800138002");
    SmsMessaging sms(*db.dm, dir.filePath(QStringLiteral("q.INI")), gateway.url(), QStringLiteral("青禾软件"));
    ArrearsNotices notices(*db.dm, sms);
    // One house for each outcome: a good number, a number with spaces round it and an owner name
    // holding '&', no number, and a number one digit short.
    const std::vector<NoticeHouse> houses = {
        {QStringLiteral("01-101"), QStringLiteral("张三"), QStringLiteral("13800138001"), yuan("120.35")},
        {QStringLiteral("01-102"), QStringLiteral("李&四"), QStringLiteral(" 13800138002 "), yuan("0.10")},
        {QStringLiteral("02-101"), QStringLiteral("王五"), QString(), yuan("88.88")},
        {QStringLiteral("02-102"), QStringLiteral("赵六"), QStringLiteral("1380013800"), yuan("5.00")},
    };
    notices.prepare(houses, QStringLiteral("2024-03-31"));
    // Houses that cannot be reached keep their line and carry a problem text, so lines and houses
    // share the same index.
    ASSERT_EQ(notices.lines().size(), 4u);
    EXPECT_EQ(notices.lines()[0].text,
              QStringLiteral("尊敬的张三，您的01-101截至2024-03-31尚欠物业费120.35元，请及时缴纳。【青禾软件】"));
    EXPECT_EQ(notices.lines()[2].problem, QStringLiteral("没有手机号码"));
    EXPECT_EQ(notices.lines()[3].problem, QStringLiteral("手机号码不正确"));
    EXPECT_EQ(notices.sendableCount(), 2);

    // Before the gateway login nothing goes out.
    const auto refused = notices.sendAll();
    // The refused attempt must not reach the network at all; the gateway's four requests are
    // counted without it.
    EXPECT_TRUE(refused.showLogin);
    EXPECT_FALSE(refused.outcome.ok);
    EXPECT_TRUE(gateway.bodies().isEmpty());

    ASSERT_TRUE(sms.login(QStringLiteral("qh01"), QStringLiteral("pw")).outcome.ok);
    const auto sent = notices.sendAll();
    EXPECT_EQ(sent.sent, 1);
    EXPECT_EQ(sent.failed, 1);
    EXPECT_EQ(sent.outcome.message, QStringLiteral("催缴短信发送成功1条，失败1条！"));

    const QList<QByteArray> bodies = gateway.bodies();
    // Login, send, balance, send: the balance is asked for after the accepted message and not
    // after the refused one.
    ASSERT_EQ(bodies.size(), 4);
    EXPECT_TRUE(bodies[1].startsWith("action=send&"));
    EXPECT_EQ(fieldOf(bodies[1], "mobile"), QStringLiteral("13800138001"));
    EXPECT_EQ(fieldOf(bodies[1], "content"), notices.lines()[0].text);
    EXPECT_TRUE(bodies[2].startsWith("action=overage&"));
    EXPECT_EQ(fieldOf(bodies[3], "content"),
              QStringLiteral("尊敬的李&四，您的01-102截至2024-03-31尚欠物业费0.10元，请及时缴纳。【青禾软件】"));

    // Both attempts are logged, the refused one too, but the two houses without a usable number
    // leave no row.
    Statement log(db.conn(), QStringLiteral("select [操作人员],[门牌号],[手机],[欠费金额],[发送结果],[短信内容] "
                                            "from [催缴短信记录] order by [编号]"));
    ASSERT_TRUE(log.step());
    EXPECT_EQ(log.value(0).toString(), QStringLiteral("王会计"));
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("01-101"));
    EXPECT_EQ(log.value(3).toDouble(), 120.35);
    EXPECT_EQ(log.value(4).toString(), QStringLiteral("操作成功！"));
    EXPECT_EQ(log.value(5).toString(), notices.lines()[0].text);
    ASSERT_TRUE(log.step());
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("01-102"));
    // The number is logged without the spaces it was given with.
    EXPECT_EQ(log.value(2).toString(), QStringLiteral("13800138002"));
    EXPECT_EQ(log.value(4).toString(), QStringLiteral("号码已停机！"));
    EXPECT_FALSE(log.step());
    EXPECT_EQ(sms.remaining(), QStringLiteral("88"));
    setCurrentOperator(QString());
}

TEST(ArrearsNotices, WindowPreviewsAndAsksBeforeSending) {
    TestDatabase db;
    QTemporaryDir dir;
    // No gateway runs here; the question is declined before anything would be sent.
    SmsMessaging sms(*db.dm, dir.filePath(QStringLiteral("q.INI")), QStringLiteral("http://127.0.0.1:9/smsgbk.aspx"),
                     QStringLiteral("青禾软件"));
    TdxcjForm form(*db.dm, sms);
    form.prepare({{QStringLiteral("01-101"), QStringLiteral("张三"), QStringLiteral("13800138001"), yuan("9.90")},
                  {QStringLiteral("02-101"), QStringLiteral("王五"), QString(), yuan("1.00")}},
                 QStringLiteral("2024-03-31"));
    ASSERT_EQ(form.table()->rowCount(), 2);
    EXPECT_EQ(form.table()->item(0, 4)->text(),
              QStringLiteral("尊敬的张三，您的01-101截至2024-03-31尚欠物业费9.90元，请及时缴纳。【青禾软件】"));
    EXPECT_EQ(form.table()->item(1, 5)->text(), QStringLiteral("没有手机号码，不发送"));
    EXPECT_EQ(form.summaryLabel()->text(), QStringLiteral("共2户，可发送1条"));

    QStringList asked;
    // Answers false to a question and true to a plain message, and keeps each text for the check
    // below.
    ui::setMessageHandler([&asked](MessageIcon, const QString& text, bool question) {
        asked << text;
        return !question;  // Cancel the question
    });
    form.send();
    // The handler refers to the local `asked`, so it is taken out before that list goes away.
    ui::setMessageHandler({});
    EXPECT_EQ(asked, QStringList{QStringLiteral("确定向1位业主发送催缴短信？")});
    // An empty result cell shows that no attempt was made for the sendable house.
    EXPECT_EQ(form.table()->item(0, 5)->text(), QString());
}
