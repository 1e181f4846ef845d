#include "storage/schema.h"


#include "storage/audit_chain.h"
#include "storage/connection.h"
#include "storage/engine_errors.h"
#include "storage/errors.h"
#include "storage/planner_statistics.h"
#include "storage/statement.h"
#include "storage/transaction.h"

#include <algorithm>

namespace schema {

namespace {

// In SQLite this column is the rowid itself, and AUTOINCREMENT keeps the number of a deleted row
// from being given out again.
Field counter(const char* name) { return {name, "INTEGER", "PRIMARY KEY AUTOINCREMENT"}; }
Field text(const char* name) { return {name, "TEXT", {}}; }
// SQLite derives a column's affinity from the words inside its type name: TEXT_DATE counts as
// TEXT, INTEGER_BOOL as INTEGER, REAL_MONEY and REAL_PRICE as REAL. The part after the underscore
// changes nothing in how SQLite stores the value, but remains readable in the declared type.
Field date(const char* name) { return {name, "TEXT_DATE", {}}; }
Field dateTime(const char* name) { return {name, "TEXT_DATETIME", {}}; }
Field integer(const char* name) { return {name, "INTEGER", {}}; }
// An insert that leaves the column out stores 0, not null, so a test for 0 finds such rows too.
Field yesNo(const char* name) { return {name, "INTEGER_BOOL", "DEFAULT 0"}; }
Field number(const char* name) { return {name, "REAL", {}}; }
Field money(const char* name) { return {name, "REAL_MONEY", {}}; }
Field price(const char* name) { return {name, "REAL_PRICE", {}}; }

// The one text column bears the table's own name: table 房屋结构 has the columns 编号 and 房屋结构.
Table lookupTable(const char* name) { return {name, {counter("编号"), text(name)}}; }

std::vector<Table> buildTables() {
    return {
        // Register
        {"小区信息",
         {text("小区编号"), text("小区名称"), integer("楼宇数量"), integer("房屋数量"), text("地址"),
          text("备注信息")}},
        {"楼宇信息",
         {text("楼宇编号"), text("楼宇名称"), text("小区编号"), text("房屋结构"), text("单元数"),
          integer("楼层数"), integer("房屋数"), text("备注信息")}},
        {"房屋信息",
         {text("门牌号"), text("小区编号"), text("楼宇编号"), text("房屋户型"), text("房屋朝向"),
          text("当前状态"), text("所属单元"), text("所属楼层"), number("房屋面积"), number("使用面积"),
          text("使用状态"), text("业主名称"), text("产权状况"), text("电话"), text("手机"),
          text("身份证号"), date("进户日期"), money("帐户余额"), text("合同编号"), money("合同金额"),
          date("合同日期"), text("付款方式"), text("银行帐号"), text("帐号姓名"), text("备注信息"),
          text("销售备注"), text("业主备注")}},
        lookupTable("房屋结构"),
        lookupTable("房屋户型"),
        lookupTable("房屋朝向"),
        lookupTable("收费方式"),

        // Fee setup
        {"费项信息",
         {counter("编号"), text("费项编号"), text("费项名称"), text("收费方式"), price("单位价格"),
          {"收费周期(月)", "INTEGER", "DEFAULT 1"}}},
        {"楼宇物业费", {text("小区编号"), text("楼宇编号"), text("费项编号")}},
        {"房屋物业费", {text("门牌号"), text("楼宇编号"), text("小区编号"), text("费项编号")}},
        {"费项当前读数", {text("门牌号"), text("费项编号"), number("当前表读数")}},
        {"公表信息", {text("公表编号"), text("费用名称"), number("公表读数"), text("分摊方法")}},
        {"公表用户", {text("表号"), text("门牌号"), text("业主姓名")}},
        {"其它费项名称", {counter("编号"), text("费项名称"), money("费用金额")}},

        // Fee records
        {"物业费档案",
         {counter("编号"), text("档案名称"), date("建档日期"), text("建档人"), text("费项名称"),
          text("费项类别"), text("备注")}},
        {"物业费明细",
         {counter("编号"), text("所属小区"), text("所属楼宇"), text("门牌号"), text("业主姓名"),
          text("费项名称"), text("表编号"), number("计费单位"), integer("费项周期"), price("单位价格"),
          number("上次读数"), number("本次读数"), number("本次用量"), money("应交费用"), date("上次日期"),
          date("本次日期"), date("交费限期"), text("档案名称"), text("记录人"), yesNo("是否已缴"),
          dateTime("交费日期"), text("单据编号")}},
        // A meter replaced or wrapped round: the old meter's final reading and the new one's
        // first, for the house meter (house number and item) or common meter it names; the
        // batch that bills it names its ledger.
        {"换表记录",
         {counter("编号"), text("表编号"), text("门牌号"), text("费项编号"), number("旧表止码"), number("新表起码"),
          date("换表日期"), text("换表方式"), text("经手人"), text("计费档案")}},
        {"物业公摊费",
         {counter("编号"), text("档案名称"), text("公表名称"), integer("分摊户数"), number("上次读数"),
          number("本次读数"), number("本次用量"), money("应交费用"), date("上次日期"), date("本次日期"),
          date("交费限期")}},
        {"收款单",
         {counter("编号"), dateTime("收费日期"), text("单据编号"), text("门牌号"), text("业主姓名"),
          money("费用金额"), money("实收金额"), money("优惠金额"), text("收款方式"), text("收款人"),
          text("备注")}},
        {"收款单号", {date("收费日期"), text("单据编号")}},
        {"收款其它单号", {date("收费日期"), text("单据编号")}},
        {"其它收费单",
         {counter("编号"), date("费用起收日"), date("缴费限期"), text("门牌号"), text("姓名"),
          text("费项名称"), dateTime("收款日期"), text("凭证号"), money("金额"), text("经手人"),
          text("备注")}},
        {"预收款",
         {counter("编号"), date("收款日期"), text("凭证号"), text("门牌号"), text("姓名"), text("摘要"),
          money("金额"), text("经手人"), text("录入员")}},

        // The money record: every change of money or of its record leaves one row here, written in
        // the transaction of the change. The program only ever inserts into it.
        {"操作日志",
         {counter("编号"), dateTime("操作时间"), text("操作人员"), text("工作站"), text("操作类型"),
          text("门牌号"), text("单据编号"), money("变更前金额"), money("变更后金额"), text("说明"),
          // Each row's link in the chain of the record (storage/audit_chain.h).
          text("校验码")}},
        // Reversed receipts, kept with their lines: the receipt as it was, and who voided it, when and
        // why. `收款单` holds only the receipts that stand.
        {"作废收款单",
         {counter("编号"), dateTime("收费日期"), text("单据编号"), text("门牌号"), text("业主姓名"),
          money("费用金额"), money("实收金额"), money("优惠金额"), text("收款方式"), text("收款人"),
          text("备注"), dateTime("作废时间"), text("作废人"), text("作废原因")}},
        {"作废收款单明细",
         {counter("编号"), text("单据编号"), date("费用起收日"), date("缴费限期"), text("费项名称"),
          integer("费项周期"), price("单位价格"), number("本次用量"), money("费用金额"), text("记录人")}},
        // Deleted prepayment vouchers, kept as they were with who deleted them, when and why: their
        // numbers stay taken, and `预收款` (whose amounts make up the balances) holds only the
        // vouchers that stand.
        {"作废预收款",
         {counter("编号"), date("收款日期"), text("凭证号"), text("门牌号"), text("姓名"), text("摘要"),
          money("金额"), text("经手人"), text("录入员"), dateTime("作废时间"), text("作废人"), text("作废原因")}},

        // Late-fee rules by fee item (滞纳金): none, the delivered state, means no late fees.
        {"滞纳金设置", {counter("编号"), text("费项名称"), number("日率"), integer("宽限天数"), number("封顶比例")}},

        // Community services
        {"报修管理",
         {counter("编号"), text("状态"), text("报修单号"), text("业主门牌"), text("业主姓名"),
          text("联系方式"), date("报修日期"), money("物资费用"), money("服务费用"), money("费用总和"),
          text("维修员工"), text("报修内容")}},
        {"建议意见",
         {counter("编号"), text("单据编号"), text("业主门牌"), text("内容类型"), text("受理状态"),
          date("建议日期"), text("接待员工"), date("受理时间"), text("受理员工"), text("建议、意见内容"),
          text("业主反馈")}},
        {"保安巡查",
         {counter("编号"), text("档案编号"), text("事件类型"), dateTime("发生时间"), text("处理人"),
          text("当事人"), text("处理结果"), text("事件简要")}},
        {"保洁绿化",
         {counter("编号"), text("档案号"), date("日期"), text("类型"), text("区域"), text("负责人"),
          text("验收"), text("描述")}},
        {"事件提醒",
         {counter("编号"), text("提醒对象"), text("联系方式"), text("提醒类型"), text("提醒时间"),
          text("提醒内容")}},
        {"每日提醒",
         {text("提醒对象"), text("联系方式"), text("提醒类型"), text("提醒时间"), text("提醒内容")}},
        {"车位管理",
         {counter("编号"), text("车位编号"), text("当前状态"), money("预售价格"), money("预租价格"),
          text("使用人"), text("车牌号"), text("用户电话"), text("手机号码"), money("售价/租价"),
          date("起始使用日"), date("使用到期日"), text("用户地址"), text("备注")}},

        // System
        {"操作人员", {text("操作人员"), text("操作密码")}},
        {"操作权限集合表", {text("系统功能类别"), text("系统功能名称")}},
        {"工作人员操作权限",
         {text("操作人员"), text("系统功能类别"), text("系统功能名称"), yesNo("操作权限")}},
        // One row per arrears reminder sent by text message; never changed afterwards.
        {"催缴短信记录",
         {counter("编号"), dateTime("发送时间"), text("操作人员"), text("门牌号"), text("业主姓名"),
          text("手机"), money("欠费金额"), text("短信内容"), text("发送结果")}},
        {"用户信息",
         {text("用户名称"), text("联系电话"), text("电子邮箱"), text("公司网址"), text("联系地址")}},

        // Work tables
        {"临时房屋物业费",
         {yesNo("选择"), text("费项编号"), text("费项名称"), text("收费方式"), price("单位价格"),
          integer("收费周期(月)"), yesNo("公用")}},
        {"临时费项读数",
         {text("费项编号"), text("费项名称"), number("当前表读数"), text("收费方式"), price("单位价格"),
          integer("收费周期(月)")}},
        {"临时住户表读数", {text("费项编号"), text("费项名称"), number("当前表读数")}},
        {"临时物业费无表",
         {text("所属小区"), text("所属楼宇"), text("门牌号"), text("业主姓名"), number("计费单位"),
          integer("费项周期"), price("单价"), money("应交费用"), date("起收日期"), date("到期日期"),
          date("交费限期"), integer("编号")}},
        {"临时物业费有表",
         {text("所属小区"), text("所属楼宇"), text("门牌号"), text("业主姓名"), text("表编号"),
          number("上次读数"), number("本次读数"), number("本次用量"), price("单价"), money("应交费用"),
          date("上次日期"), date("本次日期"), date("交费限期"), integer("编号")}},
        {"临时公摊费",
         {text("公表名称"), integer("分摊户数"), number("上次读数"), number("本次读数"), number("本次用量"),
          money("应交费用"), date("上次日期"), date("本次日期"), date("交费限期")}},
        {"临时公摊费明细",
         {text("所属小区"), text("所属楼宇"), text("门牌号"), text("业主姓名"), text("表编号"),
          money("分摊金额"), number("本次分摊量"), date("本次日期"), date("交费限期")}},
        {"临时交费单",
         {yesNo("交费"), text("费项名称"), price("计费单价"), integer("费项周期"), number("本次用量"),
          money("费用金额"), date("起收日期"), date("到期日期"), date("交费限期"), text("记录人"),
          text("抄表档案"), integer("编号")}},
        // The collection-rate window: totals per fee item or per building ([统计方式] "费项" or
        // "楼宇"), and the arrears by age per building or per house ([统计方式] "楼宇" or "房屋").
        {"临时收费率",
         {counter("编号"), text("统计方式"), text("小区名称"), text("楼宇名称"), text("费项名称"),
          money("应收金额"), money("实收金额"), money("优惠金额"), money("欠费金额"), text("收费率")}},
        {"临时欠费账龄",
         {counter("编号"), text("统计方式"), text("小区名称"), text("楼宇名称"), text("门牌号"),
          text("业主姓名"), text("手机"), integer("户数"), money("未到期"), money("逾期1至30天"), money("逾期31至90天"),
          money("逾期91至180天"), money("逾期181至365天"), money("逾期365天以上"), money("欠费合计")}},
        {"临时交费单明细",
         {text("费项名称"), price("计费单价"), integer("费项周期"), number("本次用量"), money("费用金额")}},
    };
}

Index index(const char* table, QStringList columns, bool unique = false) {
    return {QStringLiteral("ix_%1_%2").arg(QString::fromUtf8(table), columns.join('_')), table,
            std::move(columns), unique, {}};
}

// An index under a name of its own (its columns are too many to name it by).
Index namedIndex(const char* table, const char* name, QStringList columns) {
    return {QStringLiteral("ix_%1_%2").arg(QString::fromUtf8(table), QString::fromUtf8(name)), table,
            std::move(columns), false, {}};
}

// An index of the rows that meet `where` only, under a name of its own.
Index partialIndex(const char* table, const char* name, QStringList columns, const char* where) {
    return {QStringLiteral("ix_%1_%2").arg(QString::fromUtf8(table), QString::fromUtf8(name)), table,
            std::move(columns), false, QString::fromUtf8(where)};
}

std::vector<Index> buildIndexes() {
    return {
        index("房屋信息", {"门牌号"}, true),
        index("房屋信息", {"楼宇编号"}),
        index("楼宇信息", {"楼宇编号"}),
        index("楼宇信息", {"小区编号"}),
        index("楼宇信息", {"楼宇名称"}),
        index("房屋物业费", {"门牌号"}),
        index("楼宇物业费", {"楼宇编号"}),
        index("费项当前读数", {"门牌号", "费项编号"}),
        index("公表用户", {"表号", "门牌号"}),
        index("公表用户", {"门牌号"}),
        index("物业费档案", {"档案名称"}),
        index("物业费档案", {"建档日期"}),
        // A house's unpaid or paid rows are found without reading the rest of its history.
        index("物业费明细", {"门牌号", "是否已缴"}),
        index("物业费明细", {"单据编号"}),
        index("物业费明细", {"档案名称"}),
        index("物业费明细", {"费项名称", "本次日期"}),
        index("物业费明细", {"交费日期"}),
        // Unpaid rows by due date (the due-fee check, the payment notices) and by period start
        // (the unpaid summaries).
        index("物业费明细", {"是否已缴", "交费限期"}),
        index("物业费明细", {"是否已缴", "上次日期"}),
        // Rows by the day their period ends, with everything the collection rate reads of a row:
        // the charts' months, the report's amounts of any range (the whole history too) and the
        // receipts that paid a short range's rows are read from this index alone, never the table.
        namedIndex("物业费明细", "期末收费率",
                   {"本次日期", "所属小区", "所属楼宇", "费项名称", "上次日期", "是否已缴", "应交费用", "单据编号"}),
        // The unpaid rows alone (a few in a hundred of a long history), with all the ageing reads:
        // the arrears by house and age never touch the table.
        partialIndex("物业费明细", "欠费账龄",
                     {"是否已缴", "上次日期", "所属小区", "所属楼宇", "门牌号", "交费限期", "本次日期", "应交费用", "业主姓名"},
                     "[是否已缴]=0"),
        // The rows whose period starts after it ends (a slip of the pen, a handful): a short
        // collection-rate range finds its rows by their period end and these few apart.
        partialIndex("物业费明细", "倒置期间", {"上次日期"}, "[上次日期]>[本次日期]"),
        index("物业公摊费", {"档案名称"}),
        index("收款单", {"单据编号"}, true),
        index("收款单", {"收费日期"}),
        // The discounted receipts alone (the collection rate shares their discounts out).
        partialIndex("收款单", "优惠", {"单据编号", "优惠金额"}, "[优惠金额]<>0"),
        index("收款单号", {"收费日期", "单据编号"}),
        index("收款单号", {"单据编号"}, true),
        index("收款其它单号", {"收费日期", "单据编号"}),
        index("收款其它单号", {"单据编号"}, true),
        index("其它收费单", {"收款日期"}),
        index("其它收费单", {"凭证号"}, true),
        index("预收款", {"门牌号"}),
        index("预收款", {"凭证号"}, true),
        index("预收款", {"收款日期"}),
        index("操作日志", {"操作时间"}),
        index("作废收款单", {"收费日期"}),
        index("作废收款单", {"单据编号"}),
        index("作废收款单明细", {"单据编号"}),
        index("作废预收款", {"收款日期", "凭证号"}),
        index("作废预收款", {"门牌号"}),
        index("滞纳金设置", {"费项名称"}),
        index("报修管理", {"报修日期"}),
        index("报修管理", {"报修单号"}, true),
        index("报修管理", {"业主门牌"}),
        index("建议意见", {"建议日期"}),
        index("建议意见", {"单据编号"}, true),
        index("建议意见", {"业主门牌"}),
        index("保安巡查", {"发生时间"}),
        index("保安巡查", {"档案编号"}, true),
        index("保洁绿化", {"日期"}),
        index("保洁绿化", {"档案号"}, true),
        index("事件提醒", {"提醒对象"}),
        index("车位管理", {"使用人"}),
        index("工作人员操作权限", {"操作人员", "系统功能名称"}),
    };
}

// Brackets let names such as 收费周期(月) or 售价/租价 stand as identifiers. Nothing is escaped, so a name
// must not contain a closing bracket.
QString quoted(const QString& identifier) { return '[' + identifier + ']'; }

}  // namespace

// The names come in declaration order, which is also the column order of a table made by
// createTableSql().
QStringList Table::fieldNames() const {
    QStringList names;
    for (const Field& f : fields) names << f.name;
    return names;
}

// Matches the exact name and returns null when there is none. The pointer leads into this table's
// own list and is good only as long as that list is unchanged.
const Field* Table::field(const QString& fieldName) const {
    for (const Field& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// Built on the first call and constant from then on, so references and pointers into the list,
// such as those findTable() returns, hold for the rest of the program.
const std::vector<Table>& tables() {
    static const std::vector<Table> all = buildTables();
    return all;
}

// Returns null for a name that is not declared. The upgrade steps dereference the result directly,
// so the names they pass must stay in buildTables().
const Table* findTable(const QString& name) {
    const auto& all = tables();
    auto it = std::find_if(all.begin(), all.end(), [&](const Table& t) { return t.name == name; });
    return it == all.end() ? nullptr : &*it;
}

const std::vector<Index>& indexes() {
    static const std::vector<Index> all = buildIndexes();
    return all;
}

// `create` is the opening of the statement, which lets permanent and temporary tables share one
// column list. For 房屋结构 the result is CREATE TABLE [房屋结构] ([编号] INTEGER PRIMARY KEY AUTOINCREMENT,
// [房屋结构] TEXT).
static QString tableSql(const Table& table, const QString& create) {
    QStringList columns;
    for (const Field& f : table.fields) {
        QString column = quoted(f.name) + ' ' + f.type;
        if (!f.constraint.isEmpty()) column += ' ' + f.constraint;
        columns << column;
    }
    // One arg() call with three strings fills the places in a single pass, so a percent sign
    // inside a name would not be taken for a place marker.
    return QStringLiteral("%1 %2 (%3)").arg(create, quoted(table.name), columns.join(QStringLiteral(", ")));
}

QString createTableSql(const Table& table) { return tableSql(table, QStringLiteral("CREATE TABLE")); }

// A temporary table belongs to the connection that made it and hides a permanent table of the same
// name from unqualified queries. IF NOT EXISTS lets the statement run again on the same connection
// without an error.
QString createTemporaryTableSql(const Table& table) {
    return tableSql(table, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS"));
}

// Gives this connection its own copy of each work table, so its rows do not mix with those of
// other connections. Queries need no change, as they reach the private copy under the usual name.
void createPrivateWorkTables(Connection& conn) {
    for (const Table& t : tables())
        if (t.isWorkTable()) conn.exec(createTemporaryTableSql(t));
}

QString createIndexSql(const Index& index) {
    QStringList columns;
    for (const QString& c : index.columns) columns << quoted(c);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(index.name), quoted(index.table),
             columns.join(','), index.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + index.where);
}

// Expects a database without these tables, since neither the tables nor the indexes are created
// with IF NOT EXISTS. Tables come before the indexes that refer to them, and the version is
// written last, once there is a schema for it to describe. No transaction is opened here.
void createSchema(Connection& conn) {
    if (conn.isServer()) conn.ensureServerSupport();
    for (const Table& t : tables()) conn.exec(createTableSql(t));
    for (const Index& i : indexes()) conn.exec(createIndexSql(i));
    setVersion(conn, kVersion);
}

// Returns 0 when no version was ever stored: SQLite starts user_version at 0, and on the server a
// missing or empty version table leads to the same number. upgrade() reads that 0 as a database
// that is not ours.
int version(Connection& conn) {
    if (conn.isServer()) {
        // The server has no version word of its own: a small table of ours holds it.
        Statement has(conn, QStringLiteral("select to_regclass('public.qh_schema_version') is not null"));
        // to_regclass() yields null for an unknown table where a select from it would be an error,
        // so the existence question has to come first.
        if (has.scalar().toLongLong() == 0) return 0;
        Statement st(conn, QStringLiteral("select max([version]) from [qh_schema_version]"));
        return st.scalar().toInt();
    }
    Statement st(conn, QStringLiteral("PRAGMA user_version"));
    return st.scalar().toInt();
}

// Takes part in the caller's transaction on both kinds of database, as SQLite also rolls
// user_version back. upgrade() depends on this to keep the number and the schema in step.
void setVersion(Connection& conn, int version) {
    if (conn.isServer()) {
        conn.exec(QStringLiteral("create table if not exists [qh_schema_version] ([version] INTEGER)"));
        // Deleting before inserting leaves exactly one row, so an older, higher number cannot win
        // in the max() that version() reads.
        conn.exec(QStringLiteral("delete from [qh_schema_version]"));
        Statement st(conn, QStringLiteral("insert into [qh_schema_version] ([version]) values (:v)"));
        st.bind(QStringLiteral("v"), version);
        st.exec();
        return;
    }
    // A pragma takes no bound parameter; the value is a number of our own.
    conn.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

namespace {

// The index's statement for a file that may have it already.
QString createMissingIndexSql(const Index& i) {
    QString sql = createIndexSql(i);
    sql.replace(QStringLiteral("INDEX ["), QStringLiteral("INDEX IF NOT EXISTS ["));
    return sql;
}

// Version 2: each daily number series is unique in the table that holds it, so two counters
// can never store the same number.
void makeNumbersUnique(Connection& conn) {
    // A register row repeated exactly says nothing more than its first copy.
    for (const char* reg : {"收款单号", "收款其它单号"})
        conn.exec(QStringLiteral("delete from [%1] where rowid not in"
                                 " (select min(rowid) from [%1] group by [收费日期],[单据编号])")
                      .arg(QString::fromUtf8(reg)));
    // The deletion above removed only rows equal in both date and number; one number under two
    // dates is still there and is dealt with here. The loop follows the current index list, so a
    // unique index declared for a table that a later step creates would be looked up here before
    // that table exists.
    for (const Index& ix : indexes()) {
        // The house number is not one of the number series, so its index is left as it stands.
        if (!ix.unique || ix.table == QLatin1String("房屋信息")) continue;
        const QString table = quoted(ix.table);
        const QString column = quoted(ix.columns.first());
        // An index of the same name, unique or not, would make the CREATE below fail.
        conn.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(ix.name)));
        // Counts the numbers that occur more than once, not the rows: a number held by rows 5 and
        // 9 and another held by three rows give 2.
        Statement dups(conn, QStringLiteral("select count(*) from (select %1 from %2 group by %1 having count(*)>1)")
                                 .arg(column, table));
        if (dups.scalar().toLongLong() == 0) {
            conn.exec(createIndexSql(ix));
            continue;
        }
        // Numbers an older program stored twice stay as they are (printed receipts carry them);
        // every row written from now on is held to the rule.
        Statement last(conn, QStringLiteral("select max(rowid) from %1").arg(table));
        // If the highest rowid is 120, the index covers rows from 121 on and uniqueness is checked
        // among those. The older duplicates stay outside it, so creating it succeeds. The table
        // cannot be empty here, since duplicates were just found in it.
        conn.exec(createIndexSql(ix) + QStringLiteral(" WHERE rowid > %1").arg(last.scalar().toLongLong()));
    }
}

// Version 3: the fee rows' lookups by paid state. The house-number index gives way to one on
// house number and paid state, which serves every lookup the old one did.
void addPaidStateIndexes(Connection& conn) {
    conn.exec(QStringLiteral("DROP INDEX IF EXISTS [ix_物业费明细_门牌号]"));
    for (const Index& i : indexes()) {
        if (i.table != QStringLiteral("物业费明细")) continue;
        conn.exec(createMissingIndexSql(i));
    }
}

// Creates a table of the current schema when the file does not have it yet, with its indexes.
void addTable(Connection& conn, const QString& name) {
    Statement has(conn, QStringLiteral("select 1 from sqlite_master where type='table' and name=:n"));
    has.bind(QStringLiteral("n"), name);
    if (!has.step()) conn.exec(createTableSql(*findTable(name)));
    has.reset();
    for (const Index& i : indexes())
        if (i.table == name) conn.exec(createMissingIndexSql(i));
}

// Version 5: the money record 操作日志, the voided receipts, and the right to read the record:
// a catalogue row, and for every operator already there a row that does not grant it (as a new
// operator gets).
// A new right: its catalogue row, and for every operator already there a row that does not
// grant it (as a new operator gets). Nothing when the catalogue has it already.
void addRight(Connection& conn, const QString& category, const QString& function) {
    Statement has(conn, QStringLiteral("select 1 from [操作权限集合表] where [系统功能名称]=:gnmc"));
    has.bind(QStringLiteral("gnmc"), function);
    if (has.step()) return;
    has.reset();
    Statement add(conn, QStringLiteral("insert into [操作权限集合表] ([系统功能类别],[系统功能名称]) values(:gnlb,:gnmc)"));
    add.bind(QStringLiteral("gnlb"), category);
    add.bind(QStringLiteral("gnmc"), function);
    add.exec();
    Statement grant(conn, QStringLiteral("insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限]) "
                                         "select distinct [操作人员],:gnlb,:gnmc,0 from [工作人员操作权限]"));
    grant.bind(QStringLiteral("gnlb"), category);
    grant.bind(QStringLiteral("gnmc"), function);
    grant.exec();
}

void addAuditLog(Connection& conn) {
    for (const char* t : {"操作日志", "作废收款单", "作废收款单明细"}) addTable(conn, QString::fromUtf8(t));
    addRight(conn, QStringLiteral("系统维护"), QStringLiteral("操作日志"));
}

// Version 8: the record of meters replaced or wrapped round.
void addMeterChanges(Connection& conn) { addTable(conn, QStringLiteral("换表记录")); }

}  // namespace

// count(*) gives one row even when nothing matches, so the answer is 0 and never an empty result.
// Temporary tables are not listed in sqlite_master and do not count.
static bool hasTable(Connection& conn, const QString& name) {
    Statement st(conn, QStringLiteral("select count(*) from sqlite_master where type='table' and name=:n"));
    st.bind(QStringLiteral("n"), name);
    return st.scalar().toInt() > 0;
}

// Version 4: the arrears-reminder log and the collection-rate work tables; the right
// 收费率统计 in the catalogue, and a row (not granted, as for a new operator) for every operator
// already there, so the permission window can grant it.
static void addCollectionRate(Connection& conn) {
    // None of these three tables has an entry in buildIndexes(), so creating the table is enough.
    // If one gains an index, addTable() is the helper that creates both.
    for (const char* name : {"催缴短信记录", "临时收费率", "临时欠费账龄"}) {
        const QString table = QString::fromUtf8(name);
        if (!hasTable(conn, table)) conn.exec(createTableSql(*findTable(table)));
    }
    const QString category = QStringLiteral("查询统计");
    const QString function = QStringLiteral("收费率统计");
    Statement known(conn, QStringLiteral("select count(*) from [操作权限集合表] where [系统功能名称]=:gnmc"));
    known.bind(QStringLiteral("gnmc"), function);
    // Only the catalogue insert depends on this check; the operators' rows below have a condition
    // of their own and are filled in either way.
    if (known.scalar().toInt() == 0) {
        Statement add(conn, QStringLiteral("insert into [操作权限集合表] ([系统功能类别],[系统功能名称]) values(:gnlb,:gnmc)"));
        add.bind(QStringLiteral("gnlb"), category);
        add.bind(QStringLiteral("gnmc"), function);
        add.exec();
    }
    // Operators come from their own table, so one without any rights rows is included. not exists
    // skips those who already have a row for this function, which makes a second run add nothing.
    // 超级用户 is left out by name and gets no row.
    Statement rows(conn, QStringLiteral(
        "insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限]) "
        "select o.[操作人员],:gnlb,:gnmc,0 from [操作人员] o where o.[操作人员]<>:cjyh and not exists "
        "(select 1 from [工作人员操作权限] q where q.[操作人员]=o.[操作人员] and q.[系统功能名称]=:gnmc)"));
    rows.bind(QStringLiteral("gnlb"), category);
    rows.bind(QStringLiteral("gnmc"), function);
    rows.bind(QStringLiteral("cjyh"), QStringLiteral("超级用户"));
    rows.exec();
}

// Version 6: deleted prepayment vouchers are kept (作废预收款), so their numbers are never issued
// again; the money record's hash chain; the late-fee rules (none: no late fees); the rights to
// check the books (账目核对), to read the arrears reminders sent (催缴短信记录) and to waive late
// fees (减免滞纳金).
static void keepVoidedDocuments(Connection& conn) {
    addTable(conn, QStringLiteral("作废预收款"));
    addTable(conn, QStringLiteral("滞纳金设置"));
    addRight(conn, QStringLiteral("收费管理"), QStringLiteral("减免滞纳金"));
    // The money record's chain: a column for each row's 校验码, and the rows already there chained
    // once, in their order.
    bool chained = false;
    {
        Statement columns(conn, QStringLiteral("select * from [操作日志] where 1=0"));
        for (int c = 0; c < columns.columnCount(); ++c) chained = chained || columns.columnName(c) == QStringLiteral("校验码");
    }
    if (!chained) conn.exec(QStringLiteral("alter table [操作日志] add column [校验码] TEXT"));
    chainUnhashedAuditRows(conn);
    addRight(conn, QStringLiteral("系统维护"), QStringLiteral("账目核对"));
    addRight(conn, QStringLiteral("系统维护"), QStringLiteral("催缴短信记录"));
}

// Version 7: the fee rows by the day their period ends, the unpaid ones for their ageing, the
// discounted receipts. (The period-end index of this version, on 本次日期, 是否已缴 and 应交费用, is
// widened by version 10; a file upgraded from before 7 gets the wide one there.)
static void addHistoryIndexes(Connection& conn) {
    for (const char* name : {"ix_物业费明细_欠费账龄", "ix_收款单_优惠"})
        for (const Index& i : indexes())
            if (i.name == QString::fromUtf8(name)) conn.exec(createMissingIndexSql(i));
}

// Version 9: the fee rows whose period starts after it ends.
static void addReversedPeriodIndex(Connection& conn) {
    for (const Index& i : indexes())
        if (i.name == QStringLiteral("ix_物业费明细_倒置期间")) conn.exec(createMissingIndexSql(i));
}

// Version 10: the period-end index holds every column the collection rate reads of a row.
static void widenPeriodEndIndex(Connection& conn) {
    conn.exec(QStringLiteral("DROP INDEX IF EXISTS [ix_物业费明细_本次日期_是否已缴_应交费用]"));
    for (const Index& i : indexes())
        if (i.name == QStringLiteral("ix_物业费明细_期末收费率")) conn.exec(createMissingIndexSql(i));
}

// Steps from older versions, by the version they start from. Version 1 is the first one.
static const std::vector<UpgradeStep>& upgradeSteps() {
    static const std::vector<UpgradeStep> steps{
        {1, makeNumbersUnique}, {2, addPaidStateIndexes}, {3, addCollectionRate},
        {4, addAuditLog},       {5, keepVoidedDocuments}, {6, addHistoryIndexes},
        {7, addMeterChanges},   {8, addReversedPeriodIndex}, {9, widenPeriodEndIndex}};
    return steps;
}

void upgrade(Connection& conn) {
    const bool older = !conn.isServer() && version(conn) < kVersion;
    upgrade(conn, upgradeSteps(), kVersion);
    if (!older) return;
    // New indexes have no statistics yet, and the planner would weigh them against old ones that
    // have. The upgrade stands even if they cannot be taken now: the next large batch takes them.
    try {
        planner_statistics::take(conn);
    } catch (const DbError& e) {
        qWarning("升级后未能更新查询统计：%s", e.what());
    }
}

// What the operator is told was refused or could not be upgraded.
static QString databaseWord(const Connection& conn) {
    return conn.isServer() ? QStringLiteral("服务器上的数据库") : QStringLiteral("数据库文件");
}

void upgrade(Connection& conn, const std::vector<UpgradeStep>& steps, int target) {
    const int current = version(conn);
    if (current == target) return;
    if (current > target)
        throw AppError(QStringLiteral("%1的版本（%2）比本程序支持的版本（%3）新，请使用新版本的程序打开：%4")
                           .arg(databaseWord(conn))
                           .arg(current)
                           .arg(target)
                           .arg(conn.path()));
    if (current <= 0 && conn.isServer())
        throw AppError(QStringLiteral("服务器上的这个数据库没有本系统的版本信息，不是本系统的数据库：%1\n"
                                      "请在设置中检查数据库名称；新的数据库请用 qinghe-admin init --server 建立。")
                           .arg(conn.path()));
    if (current <= 0)
        throw AppError(QStringLiteral("数据库文件没有版本信息，不是本系统的数据库：%1\n"
                                      "如果它是重建的本系统数据库，可用 qinghe-admin repair 把其中的数据复制到新文件。")
                           .arg(conn.path()));

    try {
        Transaction tx(conn);
        for (int v = current; v < target; ++v) {
            auto step = std::find_if(steps.begin(), steps.end(), [v](const UpgradeStep& s) { return s.from == v; });
            if (step == steps.end())
                throw AppError(QStringLiteral("无法把%1从版本%2升级到版本%3：%4")
                                   .arg(databaseWord(conn))
                                   .arg(v)
                                   .arg(v + 1)
                                   .arg(conn.path()));
            step->apply(conn);
        }
        setVersion(conn, target);
        tx.commit();
    } catch (const DbError& e) {
        // The workstations' role may not change the structure: only the owner upgrades.
        if (e.code() != kServerPermissionDenied) throw;
        throw AppError(QStringLiteral("服务器上的数据库需要从版本 %1 升级到版本 %2，而本工作站登录所用的角色不能修改表结构。"
                                      "请管理员用数据库的所有者角色启动一次本系统完成升级，之后各工作站即可照常使用。\n详细信息：%3")
                           .arg(current)
                           .arg(target)
                           .arg(e.detail()));
    }
}

}  // namespace schema
