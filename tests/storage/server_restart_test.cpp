// The office's database server restarted, or away for a while, while a workstation works: the
// operation it cut is refused with nothing of it saved, and the workstation goes on by itself
// with the next one; it is never reopened.
#include "storage/connection.h"
#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include "support/own_cluster.h"
#include "support/test_server.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString receiptNumber(int n) { return QStringLiteral("SF261221%1").arg(n, 4, 10, QLatin1Char('0')); }

void insertReceipt(Connection& conn, int n) {
    Statement ins(conn, QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values(:d,'A-101',1)"));
    ins.bind(QStringLiteral("d"), receiptNumber(n));
    ins.exec();
}

void pay(Connection& conn, int n) {
    Transaction tx(conn);
    insertReceipt(conn, n);
    tx.commit();
}

QStringList receipts(Connection& conn) {
    Statement st(conn, QStringLiteral("select [单据编号] from [收款单] order by [单据编号]"));
    QStringList out;
    while (st.step()) out << st.value(0).toString();
    return out;
}

TEST(ServerRestart, TheOperationAfterARestartWorksWithoutReopeningTheProgram) {
    SKIP_ON_SERVER("starts a cluster of its own: once is enough");
    OwnTestCluster cluster;
    cluster.createDelivered(QStringLiteral("qh_office"));
    TzavuriDMForm dm;
    dm.openServer(cluster.conninfo(QStringLiteral("qh_office")));
    Connection& conn = dm.mainADOC;
    QStringList notes;
    conn.setReconnectNote([&notes](const QString& text) { notes << text; });

    QStringList saved;
    for (int n = 1; n <= 5; ++n) {
        pay(conn, n);
        saved << receiptNumber(n);
    }
    // The restart comes in the middle of a payment.
    try {
        Transaction tx(conn);
        insertReceipt(conn, 6);
        cluster.restart();
        insertReceipt(conn, 7);
        tx.commit();
        FAIL() << "the payment went on across the restart";
    } catch (const DbError& e) {
        EXPECT_EQ(e.summary(),
                  QStringLiteral("与数据库服务器的连接中断，正在重新连接…本次操作已撤销，没有保存，请在连接恢复后重做。")) << e.message().toStdString();
    }
    // Every operation after it works, the first one on a new session.
    for (int n = 8; n <= 12; ++n) {
        ASSERT_NO_THROW(pay(conn, n)) << n;
        saved << receiptNumber(n);
    }
    EXPECT_EQ(receipts(conn), saved);
    EXPECT_EQ(conn.reconnections(), 1);
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_TRUE(notes.front().startsWith(QStringLiteral("与数据库服务器的连接中断，正在重新连接…")));
    EXPECT_TRUE(notes.back().isEmpty());

    // Away for longer than the workstation waits: refused after the wait, then works once it is back.
    conn.setReconnectWait(1500);
    cluster.down();
    notes.clear();
    try {
        pay(conn, 13);
        FAIL() << "paid with the server stopped";
    } catch (const DbError& e) {
        // The loss is found by this operation or by the reconnection it starts.
        EXPECT_TRUE(e.summary() == QStringLiteral("与数据库服务器的连接中断，正在重新连接…本次操作已撤销，没有保存，请在连接恢复后重做。") || e.summary() == QStringLiteral("无法重新连接数据库服务器，本次操作未完成。请检查网络和数据库服务器，稍后再试（不必重新启动本系统）。"))
            << e.message().toStdString();
    }
    try {
        pay(conn, 14);
        FAIL() << "paid with the server stopped";
    } catch (const DbError& e) {
        EXPECT_EQ(e.summary(),
                  QStringLiteral("无法重新连接数据库服务器，本次操作未完成。请检查网络和数据库服务器，稍后再试（不必重新启动本系统）。")) << e.message().toStdString();
        EXPECT_EQ(e.code(), kServerConnectionLost);
    }
    EXPECT_GE(notes.size(), 3) << "each try is told";
    cluster.up();
    ASSERT_NO_THROW(pay(conn, 15));
    saved << receiptNumber(15);
    EXPECT_EQ(receipts(conn), saved);
    EXPECT_EQ(conn.reconnections(), 2);
}

}  // namespace

namespace {

// Over the network: a connection without encryption is said in the status bar's words; one that
// demands encryption of a server without it is refused with its own sentence, not as a server
// that is down.
TEST(ServerTransport, AnUnencryptedNetworkConnectionIsToldAndADemandedOneRefused) {
    SKIP_ON_SERVER("starts a cluster of its own: once is enough");
    OwnTestCluster cluster(true);
    {
        Connection socket;
        socket.openServer(cluster.conninfo(QStringLiteral("postgres")));
        EXPECT_EQ(socket.transportWarning(), QString()) << "a socket never leaves the machine";
    }
    for (const char* mode : {"disable", "prefer"}) {
        SCOPED_TRACE(mode);
        Connection plain;
        plain.openServer(cluster.tcpConninfo(QStringLiteral("postgres")) + QStringLiteral(" sslmode=") + QLatin1String(mode));
        EXPECT_EQ(plain.transportWarning(), QStringLiteral("连接未加密"));
    }
    for (const char* mode : {"require", "verify-full"}) {
        SCOPED_TRACE(mode);
        Connection demanded;
        try {
            demanded.openServer(cluster.tcpConninfo(QStringLiteral("postgres")) + QStringLiteral(" sslmode=") + QLatin1String(mode));
            ADD_FAILURE() << "connected without the encryption it demanded";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), kServerSslRefused) << e.message().toStdString();
            EXPECT_TRUE(e.summary().startsWith(QStringLiteral("无法与数据库服务器建立加密（SSL）连接"))) << e.message().toStdString();
        }
    }
}

}  // namespace
