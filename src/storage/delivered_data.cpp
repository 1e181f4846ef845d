/*
 * Holds the starting contents of a new database as fixed lists and writes them through
 * parameterised inserts. The lookup and permission lists are built once, on first call, and serve
 * both the query functions and insertRows, so what callers are told and what is written come from
 * one source. insertRows fills the lookup tables, then the permissions, the company record and the
 * operator, on the caller's connection. It does not look for rows already present.
 */
#include "storage/delivered_data.h"

#include "storage/connection.h"
#include "storage/statement.h"

namespace delivered {

namespace {

struct LookupList {
    // Held as UTF-8 bytes, so it goes through QString::fromUtf8 before it is compared or put into
    // a statement.
    const char* table;
    QStringList values;
};

const std::vector<LookupList>& lookupLists() {
    static const std::vector<LookupList> lists = {
        {"房屋结构", {"砖混", "框架", "钢混", "砖木", "框剪", "其它"}},
        {"房屋户型", {"一室一厅", "两室一厅", "两室两厅", "三室一厅", "三室两厅", "四室两厅", "复式", "别墅"}},
        {"房屋朝向", {"东", "南", "西", "北", "南北", "东西", "东南", "西南", "东北", "西北"}},
        {"收费方式", {"现金", "支票", "银行卡", "转帐", "预收款"}},
    };
    return lists;
}

}  // namespace

// Rows are inserted in this order, and those of one category need not be adjacent: 减免滞纳金 comes
// last although it belongs to 收费管理.
const std::vector<Permission>& permissionCatalogue() {
    static const std::vector<Permission> rows = {
        {"房产管理", "房产设置"},       {"房产管理", "费项设置"},       {"房产管理", "初始化表读数"},
        {"房产管理", "业主入住"},       {"房产管理", "销售管理"},       {"房产管理", "房产信息"},
        {"房产管理", "业主信息"},       {"收费管理", "生成物业费"},     {"收费管理", "收取物业费"},
        {"收费管理", "其它收费"},       {"收费管理", "预收款管理"},     {"收费管理", "缴费通知"},
        {"查询统计", "个人费用明细"},   {"查询统计", "已收款汇总查询"}, {"查询统计", "已收款明细查询"},
        {"查询统计", "费用汇总表"},     {"查询统计", "收费率统计"},     {"社区服务", "提醒服务"},       {"社区服务", "报修管理"},
        {"社区服务", "建议意见"},       {"社区服务", "保安巡查"},       {"社区服务", "保洁绿化"},
        {"社区服务", "车位管理"},       {"系统维护", "系统信息"},       {"系统维护", "操作权限"},
        {"系统维护", "数据备份"},       {"系统维护", "数据恢复"},       {"系统维护", "数据压缩"},
        {"系统维护", "数据清理"},       {"系统维护", "操作日志"},       {"系统维护", "账目核对"},       {"系统维护", "催缴短信记录"},   {"收费管理", "减免滞纳金"},
    };
    return rows;
}

QStringList lookupValues(const QString& table) {
    for (const LookupList& list : lookupLists())
        if (table == QString::fromUtf8(list.table)) return list.values;
    return {};
}

QString superUserName() { return QStringLiteral("超级用户"); }

void insertRows(Connection& conn) {
    // Lookup lists: the statement text is chosen from our own fixed table names.
    for (const LookupList& list : lookupLists()) {
        const QString table = QString::fromUtf8(list.table);
        // The column filled has the same name as its table, so arg() replaces both %1 places: 房屋朝向
        // gives "insert into [房屋朝向] ([房屋朝向]) values(:v)". SQL cannot bind a table name, only the
        // value.
        Statement st(conn, QStringLiteral("insert into [%1] ([%1]) values(:v)").arg(table));
        for (const QString& value : list.values) {
            st.reset();
            st.bind(QStringLiteral("v"), value);
            st.exec();
        }
    }

    Statement perm(conn, QStringLiteral(
                             "insert into [操作权限集合表] ([系统功能类别],[系统功能名称]) values(:gnlb,:gnmc)"));
    for (const Permission& p : permissionCatalogue()) {
        perm.reset();
        perm.bind(QStringLiteral("gnlb"), p.category);
        perm.bind(QStringLiteral("gnmc"), p.function);
        perm.exec();
    }

    Statement company(conn, QStringLiteral("insert into [用户信息] ([用户名称],[联系电话],[电子邮箱],[公司网址],[联系地址]) "
                                           "values(:yhmc,:lxdh,:dzyx,:gswz,:lxdz)"));
    company.bind(QStringLiteral("yhmc"), QStringLiteral("青禾物业服务有限公司"));
    company.bind(QStringLiteral("lxdh"), QStringLiteral("000-00000000"));
    company.bind(QStringLiteral("dzyx"), QStringLiteral("service@example.com"));
    company.bind(QStringLiteral("gswz"), QStringLiteral("www.example.com"));
    company.bind(QStringLiteral("lxdz"), QStringLiteral("青禾路1号青禾大厦"));
    company.exec();

    // The built-in operator's initial password, stored in clear text as delivered; the first
    // successful login replaces it with its hash.
    Statement op(conn, QStringLiteral("insert into [操作人员] ([操作人员],[操作密码]) values(:czry,:czmm)"));
    // Taken from superUserName() so that the stored name and comparisons made through that
    // function agree.
    op.bind(QStringLiteral("czry"), superUserName());
    op.bind(QStringLiteral("czmm"), QStringLiteral("7342"));
    op.exec();
}

}  // namespace delivered
