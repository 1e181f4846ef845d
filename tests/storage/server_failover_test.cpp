// The office's server fails over to its streaming standby in the middle of four workstations'
// work: each workstation's connection setting names both hosts, the one cut operation of each is
// refused, and every operation after it goes to the new primary by itself. Nothing that was
// reported saved is lost, nothing reported refused is there.
#include "storage/connection.h"
#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include "support/own_cluster.h"
#include "support/test_server.h"

#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QString receiptNumber(int workstation, int n) {
    return QStringLiteral("SF2612%1%2").arg(workstation).arg(n, 5, 10, QLatin1Char('0'));
}

TEST(ServerFailover, AfterThePrimaryGoesTheWorkstationsGoOnOnThePromotedStandby) {
    SKIP_ON_SERVER("starts clusters of its own: once is enough");
    OwnTestCluster primary;
    primary.createDelivered(QStringLiteral("qh_office"));
    OwnTestCluster standby(OwnTestCluster::StandbyOf{primary});
    {
        // A commit waits for the standby to have it: what a workstation was told is saved
        // survives the primary's loss.
        Connection admin;
        admin.openServer(primary.conninfo(QStringLiteral("postgres")));
        admin.exec(QStringLiteral("alter system set synchronous_standby_names = '*'"));
        admin.exec(QStringLiteral("alter system set synchronous_commit = on"));
        admin.exec(QStringLiteral("select pg_reload_conf()"));
    }
    const QString both = QStringLiteral("host=%1,%2 user=qinghe dbname=qh_office target_session_attrs=read-write")
                             .arg(primary.socketFolder(), standby.socketFolder());
    constexpr int kWorkstations = 4, kRounds = 30, kFailAt = 12;
    std::vector<std::unique_ptr<TzavuriDMForm>> stations;
    for (int w = 0; w < kWorkstations; ++w) {
        stations.push_back(std::make_unique<TzavuriDMForm>());
        stations.back()->openServer(both);
        stations.back()->mainADOC.setReconnectWait(20000);
    }
    QSet<QString> saved, refused;
    for (int round = 0; round < kRounds; ++round) {
        if (round == kFailAt) {
            primary.down();
            standby.promote();
        }
        for (int w = 0; w < kWorkstations; ++w) {
            Connection& conn = stations[size_t(w)]->mainADOC;
            const QString number = receiptNumber(w, round);
            try {
                Transaction tx(conn);
                Statement ins(conn, QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values(:d,'A-101',1)"));
                ins.bind(QStringLiteral("d"), number);
                ins.exec();
                tx.commit();
                saved.insert(number);
            } catch (const DbError& e) {
                EXPECT_EQ(e.code(), kServerConnectionLost) << e.message().toStdString();
                refused.insert(number);
            }
        }
    }
    // Each workstation lost at most the one operation the fail-over cut.
    EXPECT_LE(refused.size(), kWorkstations);
    EXPECT_GE(saved.size(), kWorkstations * kRounds - kWorkstations);
    for (int w = 0; w < kWorkstations; ++w) EXPECT_EQ(stations[size_t(w)]->mainADOC.reconnections(), 1) << w;

    Connection check;
    check.openServer(standby.conninfo(QStringLiteral("qh_office")));
    QSet<QString> stored;
    Statement st(check, QStringLiteral("select [单据编号] from [收款单]"));
    while (st.step()) stored.insert(st.value(0).toString());
    EXPECT_EQ(stored, saved);
}

}  // namespace
