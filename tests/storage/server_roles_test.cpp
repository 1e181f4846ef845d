// The roles of a server office on a cluster where every login needs its password: the owner
// makes the database and the workstations' role, which can read and write rows but cannot
// change or drop a table; only the owner is warned of as such.
#include "storage/connection.h"
#include "storage/database_file.h"
#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/schema.h"
#include "storage/server_roles.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include "support/own_cluster.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerRoles, TheWorkstationsRoleWritesRowsAndCannotTouchTheStructure) {
    SKIP_ON_SERVER("starts a cluster of its own: once is enough");
    OwnTestCluster cluster(false, true);
    const QString ownerPw = QStringLiteral("owner-pw-for-this-test"), stationPw = QStringLiteral("station-pw-for-this-test");
    {
        Connection super;
        super.openServer(cluster.conninfo(QStringLiteral("postgres")));
        // The administrator's part (README): an owner role, not a superuser, and its database.
        super.exec(QStringLiteral("create role qh_owner login createrole password '%1'").arg(ownerPw));
        super.exec(QStringLiteral("create database qh_office owner qh_owner encoding 'UTF8' template template0"));
    }
    const QString asOwner = cluster.conninfoAs(QStringLiteral("qh_office"), QStringLiteral("qh_owner"), ownerPw);
    {
        Connection owner;
        owner.openServer(asOwner);
        createDeliveredServerDatabase(owner);
        EXPECT_TRUE(grantWorkstationRights(owner, QStringLiteral("qh_station")));
        EXPECT_FALSE(grantWorkstationRights(owner, QStringLiteral("qh_station"))) << "named a second time, not made again";
        owner.exec(QStringLiteral("alter role qh_station password '%1'").arg(stationPw));
        EXPECT_TRUE(serverLoginOwnsDatabase(owner));
        for (const char* name : {"Robert\"; drop table x; --", "", "1abc", "UPPER"}) {
            SCOPED_TRACE(name);
            EXPECT_THROW(grantWorkstationRights(owner, QString::fromUtf8(name)), AppError);
        }
    }

    // Without its password, or with a wrong one, the workstation is refused as a login.
    for (const QString& password : {QString(), QStringLiteral("wrong")}) {
        SCOPED_TRACE(password.toStdString());
        Connection refused;
        try {
            refused.openServer(cluster.conninfoAs(QStringLiteral("qh_office"), QStringLiteral("qh_station"), password));
            ADD_FAILURE() << "logged in without the right password";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), kServerLoginRefused) << e.message().toStdString();
        }
    }

    TzavuriDMForm station;
    station.openServer(cluster.conninfoAs(QStringLiteral("qh_office"), QStringLiteral("qh_station"), stationPw));
    Connection& conn = station.mainADOC;
    EXPECT_FALSE(serverLoginOwnsDatabase(conn));
    {
        Transaction tx(conn);
        conn.exec(QStringLiteral("insert into [收款单] ([单据编号],[门牌号],[实收金额]) values('SF2612210001','A-101',12.5)"));
        conn.exec(QStringLiteral("update [收款单] set [实收金额]=13 where [单据编号]='SF2612210001'"));
        tx.commit();
    }
    EXPECT_EQ(Statement(conn, QStringLiteral("select count(*) from [收款单]")).scalar().toLongLong(), 1);
    for (const char* ddl : {"drop table [收款单]", "alter table [收款单] add column [x] TEXT", "create table [y] ([a] TEXT)",
                            "truncate [收款单]", "create index [i] on [收款单] ([门牌号])"}) {
        SCOPED_TRACE(ddl);
        try {
            conn.exec(QString::fromUtf8(ddl));
            ADD_FAILURE() << "the workstations' role changed the structure";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), kServerPermissionDenied) << e.message().toStdString();
        }
    }
    EXPECT_EQ(Statement(conn, QStringLiteral("select count(*) from [收款单]")).scalar().toLongLong(), 1);
    station.closeDatabase();

    // A database that needs an upgrade: the workstations' role is told that only the owner can.
    {
        Connection owner;
        owner.openServer(asOwner);
        schema::setVersion(owner, schema::kVersion - 1);
    }
    TzavuriDMForm again;
    try {
        again.openServer(cluster.conninfoAs(QStringLiteral("qh_office"), QStringLiteral("qh_station"), stationPw));
        ADD_FAILURE() << "the workstations' role upgraded the database";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("所有者角色"))) << e.message().toStdString();
    }
    Connection owner;
    owner.openServer(asOwner);
    EXPECT_EQ(schema::version(owner), schema::kVersion - 1);
}

}  // namespace
