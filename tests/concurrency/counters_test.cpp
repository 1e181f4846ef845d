// Several counters of one office on one database (the file, or the database server in the
// server run of these tests), each a program of its own
// (qinghe-counter-driver): whatever the interleaving, every number is unique, every paid fee row
// belongs to a receipt of its own house, receipts add up, balances follow the vouchers and the
// prepaid payments, and exactly what a counter reported as done is in the file.
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include "collection/fee_collection.h"
#include "common/money.h"
#include "register/demo_register.h"
#include "storage/engine_errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <signal.h>

namespace {

struct Receipt {
    QString house;
    qint64 total = 0;  // fen
    QString collector;
    bool operator==(const Receipt& o) const { return house == o.house && total == o.total && collector == o.collector; }
};

struct Voucher {
    QString house;
    qint64 amount = 0;  // fen, withdrawals negative
    bool operator==(const Voucher& o) const { return house == o.house && amount == o.amount; }
};

void PrintTo(const Receipt& r, std::ostream* os) {
    *os << r.house.toStdString() << ' ' << r.total << ' ' << r.collector.toStdString();
}
void PrintTo(const Voucher& v, std::ostream* os) { *os << v.house.toStdString() << ' ' << v.amount; }

// What one counter reported.
struct CounterLog {
    std::map<QString, Receipt> live;  // receipts it issued and did not reverse
    std::map<QString, Voucher> vouchers;
    QStringList refusals;
    int done = 0;  // operations that wrote something
    bool finished = false;
};

qint64 fenOf(const QVariant& v) { return Money::fromDouble(v.toDouble()).fen(); }

// The refusals an operator may meet when counters get in each other's way.
const QSet<QString>& expectedRefusals() {
    static const QSet<QString> all{QStringLiteral("数据库正被其他操作员使用，请稍后再试。"), QStringLiteral("所选费用已缴或已删除，请重新选择业主！"),
                                   QStringLiteral("帐户余额不足！"), QStringLiteral("请选择要交的费项！")};
    return all;
}

class CountersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Connection conn;
        if (testsOnServer()) {
            server = std::make_unique<ServerTestDatabase>(true);
            conn.openServer(server->conninfo());
        } else {
            path = freshDatabaseCopy(dir);
            conn.open(path, kTestDbKey);
        }
        fillDemoRegister(conn, 6);
        Statement h(conn, QStringLiteral("select [门牌号] from [房屋信息] where [业主名称]<>'' order by [门牌号]"));
        while (h.step()) houses << h.value(0).toString();
        ASSERT_GE(houses.size(), 4);
        // Twelve unpaid monthly rows per house, of differing amounts.
        TestData data(conn);
        for (int i = 0; i < houses.size(); ++i)
            for (int m = 1; m <= 12; ++m) {
                const QString to = QStringLiteral("2026-%1-28").arg(m, 2, 10, QLatin1Char('0'));
                data.fee(houses[i], "物业管理费")
                    .owner("业主")
                    .price(1.5)
                    .cycle(1)
                    .usage(1)
                    .amount(Money::fromFen(1000 + 137 * i + 50 * m))
                    .period(QStringLiteral("2026-%1-01").arg(m, 2, 10, QLatin1Char('0')), to)
                    .deadline(to)
                    .recordedBy("测试")
                    .paid(false);
            }
        data.build();
    }

    std::unique_ptr<QProcess> start(int counter, int ops, QStringList extra = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QINGHE_DB_KEY"), QString::fromUtf8(kTestDbKey));
        p->setProcessEnvironment(env);
        QString bin = qEnvironmentVariable("QINGHE_TEST_BINARIES");
        if (bin.isEmpty()) bin = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
        p->start(bin + QStringLiteral("/qinghe-counter-driver"),
                 QStringList{server ? QStringLiteral("--server") : QStringLiteral("--db"),
                             server ? server->conninfo() : path, QStringLiteral("--counter"), QString::number(counter),
                             QStringLiteral("--ops"), QString::number(ops), QStringLiteral("--houses"),
                             houses.join(QLatin1Char(','))} +
                     extra);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    static CounterLog finish(QProcess& p) {
        EXPECT_TRUE(p.waitForFinished(50000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return parse(QString::fromUtf8(p.readAllStandardOutput()));
    }

    static CounterLog parse(const QString& text) {
        CounterLog log;
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList w = line.split(QLatin1Char(' '));
            const QString& kind = w.at(0);
            if (kind == QLatin1String("PAY") || kind == QLatin1String("CHARGE")) {
                EXPECT_EQ(log.live.count(w.at(1)), 0u) << "number issued twice to one counter: " << line.toStdString();
                log.live[w.at(1)] = Receipt{w.at(2), w.at(3).toLongLong(), {}};
                ++log.done;
            } else if (kind == QLatin1String("REVERSE")) {
                EXPECT_EQ(log.live.erase(w.at(1)), 1u) << line.toStdString();
                ++log.done;
            } else if (kind == QLatin1String("VOUCHER")) {
                log.vouchers[w.at(1)] = Voucher{w.at(2), w.at(3).toLongLong()};
                ++log.done;
            } else if (kind == QLatin1String("REFUSED")) {
                log.refusals << w.mid(2).join(QLatin1Char(' '));
            } else if (kind == QLatin1String("DONE")) {
                log.finished = true;
            } else {
                EXPECT_TRUE(kind == QLatin1String("NONE") || kind == QLatin1String("STALLED")) << line.toStdString();
            }
        }
        return log;
    }

    // Checks the file against what the counters reported (collector names: 柜台<n>).
    void verify(const std::map<int, CounterLog>& logs) {
        Connection conn;
        if (server) conn.openServer(server->conninfo());
        else conn.open(path, kTestDbKey);

        // No number twice in any series.
        const char* const series[][2] = {{"收款单号", "单据编号"}, {"收款其它单号", "单据编号"}, {"收款单", "单据编号"},
                                         {"其它收费单", "凭证号"}, {"预收款", "凭证号"}};
        for (const auto& s : series) {
            Statement dup(conn, QStringLiteral("select count(*) from (select [%2] from [%1] group by [%2] having count(*)>1)")
                                    .arg(QString::fromUtf8(s[0]), QString::fromUtf8(s[1])));
            EXPECT_EQ(dup.scalar().toLongLong(), 0) << s[0];
        }

        // Every paid fee row points to an existing receipt of its own house.
        Statement orphan(conn, QStringLiteral("select count(*) from [物业费明细] f where [是否已缴]<>0 and not exists "
                                              "(select 1 from [收款单] r where r.[单据编号]=f.[单据编号] and r.[门牌号]=f.[门牌号])"));
        EXPECT_EQ(orphan.scalar().toLongLong(), 0);

        // Each receipt: its fee rows add up to its 费用金额; it is exactly one a counter reported.
        std::map<QString, Receipt> reported;
        for (const auto& [counter, log] : logs)
            for (const auto& [number, r] : log.live) {
                Receipt withCollector = r;
                withCollector.collector = QStringLiteral("柜台%1").arg(counter);
                EXPECT_TRUE(reported.emplace(number, withCollector).second) << "two counters hold " << number.toStdString();
            }
        std::map<QString, Receipt> stored;
        Statement receipts(conn, QStringLiteral("select [单据编号],[门牌号],[费用金额],[收款人] from [收款单]"));
        while (receipts.step()) {
            const QString number = receipts.value(0).toString();
            stored[number] = Receipt{receipts.value(1).toString(), fenOf(receipts.value(2)), receipts.value(3).toString()};
            Statement rows(conn, QStringLiteral("select [应交费用] from [物业费明细] where [单据编号]=:djbh"));
            rows.bind(QStringLiteral("djbh"), number);
            qint64 sum = 0;
            int count = 0;
            while (rows.step()) {
                sum += fenOf(rows.value(0));
                ++count;
            }
            EXPECT_GT(count, 0) << number.toStdString();
            EXPECT_EQ(sum, stored[number].total) << number.toStdString();
        }
        EXPECT_EQ(stored, reported);

        // Vouchers: exactly those reported.
        std::map<QString, Voucher> vouchersReported, vouchersStored;
        for (const auto& [counter, log] : logs) vouchersReported.insert(log.vouchers.begin(), log.vouchers.end());
        Statement vouchers(conn, QStringLiteral("select [凭证号],[门牌号],[金额] from [预收款]"));
        while (vouchers.step())
            vouchersStored[vouchers.value(0).toString()] = Voucher{vouchers.value(1).toString(), fenOf(vouchers.value(2))};
        EXPECT_EQ(vouchersStored, vouchersReported);

        // Balance = deposits − withdrawals − prepaid payments still standing (reversed ones are gone).
        Statement balances(conn, QStringLiteral(
            "select h.[门牌号],h.[帐户余额],"
            " (select total([金额]) from [预收款] v where v.[门牌号]=h.[门牌号]),"
            " (select total([实收金额]) from [收款单] r where r.[门牌号]=h.[门牌号] and r.[收款方式]='预收款')"
            " from [房屋信息] h"));
        while (balances.step())
            EXPECT_EQ(fenOf(balances.value(1)), fenOf(balances.value(2)) - fenOf(balances.value(3)))
                << balances.value(0).toString().toStdString();

        // Every refusal is one of the program's own sentences.
        for (const auto& [counter, log] : logs)
            for (const QString& message : log.refusals)
                EXPECT_TRUE(expectedRefusals().contains(message)) << counter << ": " << message.toStdString();
    }

    QTemporaryDir dir;
    std::unique_ptr<ServerTestDatabase> server;  // with the tests on the server
    QString path;
    QStringList houses;
};

}  // namespace

TEST_F(CountersTest, FourCountersOnOneFileKeepEveryRecordConsistent) {
    std::map<int, std::unique_ptr<QProcess>> running;
    for (int c = 1; c <= 4; ++c) running[c] = start(c, 80);
    std::map<int, CounterLog> logs;
    int done = 0;
    for (auto& [c, p] : running) {
        logs[c] = finish(*p);
        EXPECT_TRUE(logs[c].finished) << c;
        done += logs[c].done;
    }
    EXPECT_GT(done, 4 * 80 / 2);  // most operations went through
    verify(logs);
}

TEST_F(CountersTest, CounterKilledInItsPaymentLeavesNothingAndTheOthersGoOn) {
    auto stalled = start(9, 1, {QStringLiteral("--stall-in-commit")});
    ASSERT_TRUE(stalled->waitForReadyRead(20000));
    ASSERT_TRUE(QString::fromUtf8(stalled->readLine()).startsWith(QStringLiteral("STALLED")));

    // It holds the file locked for its commit and the lock never clears while it hangs: another
    // counter waits its bounded time and is told, without writing anything.
    auto waiting = start(1, 4, {QStringLiteral("--busy-ms"), QStringLiteral("300")});
    std::map<int, CounterLog> logs;
    logs[1] = finish(*waiting);
    EXPECT_EQ(logs[1].done, 0);
    ASSERT_FALSE(logs[1].refusals.isEmpty());
    for (const QString& m : logs[1].refusals) EXPECT_EQ(m, QStringLiteral("数据库正被其他操作员使用，请稍后再试。"));

    ::kill(pid_t(stalled->processId()), SIGKILL);
    ASSERT_TRUE(stalled->waitForFinished(10000));

    // The others go on at once on what the killed payment left: nothing of it.
    auto after = start(2, 30);
    logs[2] = finish(*after);
    EXPECT_GT(logs[2].done, 0);
    verify(logs);
}
