/*
 * Runs four service logs from one description each: column names, captions, choices, field lists
 * and SQL are data, and the shared list, editor and report code reads them by log kind.
 * ServiceLogList fetches the rows of a period with query parameters and narrows them by choice and
 * house with a filter on the open dataset. ServiceRecordEditor passes a record around as texts
 * keyed by column name: startAdd or startModify fills it and fixes the mode, and save checks it
 * and writes it. So one of those two has to run before save. The list's state lives partly in the
 * dataset obtained from the data module, so whatever else uses that dataset sees the same rows,
 * filter and current row.
 */
#include "services/service_log.h"

#include "common/dates.h"
#include "common/doc_number.h"
#include "common/money.h"
#include "common/text_match.h"
#include "estate/estate_datasets.h"
#include "reports/report_form.h"
#include "services/services_datasets.h"
#include "services/services_reports.h"
#include "storage/dataset.h"
#include "storage/errors.h"
#include "storage/statement.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QTime>

#include <memory>

namespace {

using F = FieldInput;

// Repairs log. Its insert and update contain the placeholder :fyzh, which belongs to no entry in
// the fields: the total has no input of its own, and ServiceRecordEditor::save binds it to the sum
// of the two Money fields.
ServiceLogDef repairs() {
    ServiceLogDef d;
    d.kind = ServiceLogKind::Repairs;
    d.table = QStringLiteral("报修管理");
    d.function = QStringLiteral("报修管理");
    d.windowClass = QStringLiteral("TbxglForm");
    d.dialogCaption = QStringLiteral("业主报修");
    d.numberColumn = QStringLiteral("报修单号");
    d.prefix = QStringLiteral("BX");
    d.dateColumn = QStringLiteral("报修日期");
    d.choiceCaption = QStringLiteral("状态：");
    d.choiceColumn = QStringLiteral("状态");
    // The first entry stands for no restriction: applyFilter compares the chosen text with it. The
    // other entries have to equal the stored column texts exactly, because rows are matched by
    // equality.
    d.choices = {QStringLiteral("所有"), QStringLiteral("待修"), QStringLiteral("已修")};
    d.reportChoiceCaption = QStringLiteral("维修状态：");
    d.houseFilter = true;
    d.fromCaption = QStringLiteral("报修日期：");
    d.toCaption = QStringLiteral("终止日期：");
    d.widths = {50, 80, 70, 70, 90, 70, 70, 70, 70, 70, 150};
    d.reportClass = QStringLiteral("TbxglreportForm");
    d.groups = {QStringLiteral("业主信息"), QStringLiteral("维修信息")};
    // The first text of an entry must equal the column name returned by the select, since
    // startModify matches on it. The second must be a placeholder in both the insert and the
    // update, since save binds the same list to either statement. Adding a field therefore means
    // changing both statements too.
    d.fields = {
        {QStringLiteral("业主门牌"), QStringLiteral("yzmp"), QStringLiteral("门牌编号："), F::Text, 0},
        {QStringLiteral("业主姓名"), QStringLiteral("yzxm"), QStringLiteral("业主姓名："), F::Text, 0},
        {QStringLiteral("联系方式"), QStringLiteral("lxfs"), QStringLiteral("联系方式："), F::Text, 0},
        {QStringLiteral("报修单号"), QStringLiteral("bxdh"), QStringLiteral("报修编号："), F::Number, 1},
        {QStringLiteral("报修日期"), QStringLiteral("bxrq"), QStringLiteral("报修日期："), F::Date, 1},
        {QStringLiteral("状态"), QStringLiteral("zt"), QStringLiteral("维修状态："), F::Choice, 1,
         {QStringLiteral("待修"), QStringLiteral("已修")}},
        {QStringLiteral("维修员工"), QStringLiteral("wxyg"), QStringLiteral("维修员工："), F::Text, 1},
        {kMaterialCost, QStringLiteral("wzfy"), QStringLiteral("维修费用："), F::Money, 1},
        {kServiceCost, QStringLiteral("fwfy"), QStringLiteral("服务费用："), F::Money, 1},
        {QStringLiteral("报修内容"), QStringLiteral("bxnr"), QStringLiteral("报修内容："), F::Memo, 1},
    };
    // Checked in this order, so when several are empty the user is told about the first one only.
    d.mandatory = {{QStringLiteral("业主门牌"), QStringLiteral("请填写业主门牌！")},
                   {QStringLiteral("业主姓名"), QStringLiteral("请填写业主姓名！")},
                   {QStringLiteral("维修员工"), QStringLiteral("请填写维修员工！")}};
    // Eight characters are compared because the key is the two-letter prefix plus a six-digit day,
    // for example BX240305. The second condition also finds a record whose date was edited to
    // another day but whose number still belongs to this day's series; by date alone its number
    // could be handed out again.
    d.maxNumberSql = QStringLiteral(
        "select max([报修单号]) from [报修管理] where [报修日期]=:rq or substr([报修单号],1,8)=:qz");
    d.insertSql = QStringLiteral(
        "insert into [报修管理] ([状态],[报修单号],[业主门牌],[业主姓名],[联系方式],[报修日期],[物资费用],"
        "[服务费用],[费用总和],[维修员工],[报修内容]) "
        "values(:zt,:bxdh,:yzmp,:yzxm,:lxfs,:bxrq,:wzfy,:fwfy,:fyzh,:wxyg,:bxnr)");
    // The number is written back on a modify as well, with the value taken from the record passed
    // to save, so that record must still hold the number that was loaded.
    d.updateSql = QStringLiteral(
        "update [报修管理] set [状态]=:zt,[报修单号]=:bxdh,[业主门牌]=:yzmp,[业主姓名]=:yzxm,[联系方式]=:lxfs,"
        "[报修日期]=:bxrq,[物资费用]=:wzfy,[服务费用]=:fwfy,[费用总和]=:fyzh,[维修员工]=:wxyg,"
        "[报修内容]=:bxnr where [编号]=:bh");
    d.selectSql = QStringLiteral("select * from [报修管理] where [编号]=:bh");
    d.deleteSql = QStringLiteral("delete from [报修管理] where [编号]=:bh");
    return d;
}

// Suggestions log. It has two Date fields, but only 建议日期 is the date column and takes part in the
// number query. 受理时间 is a plain date despite its name, so it is loaded and checked without a time
// of day.
ServiceLogDef suggestions() {
    ServiceLogDef d;
    d.kind = ServiceLogKind::Suggestions;
    d.table = QStringLiteral("建议意见");
    d.function = QStringLiteral("建议意见");
    d.windowClass = QStringLiteral("TjyyjForm");
    d.dialogCaption = QStringLiteral("建议意见");
    d.numberColumn = QStringLiteral("单据编号");
    d.prefix = QStringLiteral("JY");
    d.dateColumn = QStringLiteral("建议日期");
    d.choiceCaption = QStringLiteral("状态：");
    d.choiceColumn = QStringLiteral("受理状态");
    d.choices = {QStringLiteral("所有"), QStringLiteral("待受理"), QStringLiteral("已受理")};
    d.reportChoiceCaption = QStringLiteral("受理状态：");
    d.houseFilter = true;
    d.fromCaption = QStringLiteral("受理日期：");
    d.toCaption = QStringLiteral("终止日期：");
    d.widths = {80, 70, 70, 70, 70, 70, 70, 70, 150, 200};
    d.reportClass = QStringLiteral("TjyyjreportForm");
    d.groups = {QStringLiteral("业主信息"), QStringLiteral("受理信息")};
    d.fields = {
        {QStringLiteral("单据编号"), QStringLiteral("djbh"), QStringLiteral("单据编号："), F::Number, 0},
        {QStringLiteral("业主门牌"), QStringLiteral("yzmp"), QStringLiteral("业主门牌："), F::Text, 0},
        {QStringLiteral("建议日期"), QStringLiteral("jyrq"), QStringLiteral("建议时间："), F::Date, 0},
        {QStringLiteral("接待员工"), QStringLiteral("jdyg"), QStringLiteral("接待员工："), F::Text, 0},
        {QStringLiteral("建议、意见内容"), QStringLiteral("jynr"), QStringLiteral("建议内容："), F::Memo, 0},
        {QStringLiteral("内容类型"), QStringLiteral("nrlx"), QStringLiteral("内容类型："), F::Choice, 1,
         {QStringLiteral("建议"), QStringLiteral("意见")}},
        {QStringLiteral("受理时间"), QStringLiteral("slsj"), QStringLiteral("受理时间："), F::Date, 1},
        {QStringLiteral("受理状态"), QStringLiteral("slzt"), QStringLiteral("受理状态："), F::Choice, 1,
         {QStringLiteral("待受理"), QStringLiteral("已受理")}},
        {QStringLiteral("受理员工"), QStringLiteral("slyg"), QStringLiteral("受理员工："), F::Text, 1},
        {QStringLiteral("业主反馈"), QStringLiteral("yzfk"), QStringLiteral("业主反馈："), F::Memo, 1},
    };
    d.mandatory = {{QStringLiteral("业主门牌"), QStringLiteral("请填写建议人！")},
                   {QStringLiteral("接待员工"), QStringLiteral("请填写接待员工！")},
                   {QStringLiteral("建议、意见内容"), QStringLiteral("请填写建议内容！")}};
    d.maxNumberSql = QStringLiteral(
        "select max([单据编号]) from [建议意见] where [建议日期]=:rq or substr([单据编号],1,8)=:qz");
    d.insertSql = QStringLiteral(
        "insert into [建议意见] ([单据编号],[业主门牌],[内容类型],[受理状态],[建议日期],[接待员工],[受理时间],"
        "[受理员工],[建议、意见内容],[业主反馈]) values(:djbh,:yzmp,:nrlx,:slzt,:jyrq,:jdyg,:slsj,:slyg,:jynr,:yzfk)");
    d.updateSql = QStringLiteral(
        "update [建议意见] set [单据编号]=:djbh,[业主门牌]=:yzmp,[内容类型]=:nrlx,[受理状态]=:slzt,[建议日期]=:jyrq,"
        "[接待员工]=:jdyg,[受理时间]=:slsj,[受理员工]=:slyg,[建议、意见内容]=:jynr,[业主反馈]=:yzfk "
        "where [编号]=:bh");
    d.selectSql = QStringLiteral("select * from [建议意见] where [编号]=:bh");
    d.deleteSql = QStringLiteral("delete from [建议意见] where [编号]=:bh");
    return d;
}

// Patrol log, the one log whose date column carries a time of day. The dateTime flag makes both
// the list period and the number query use the start and end of a day instead of a single date
// text. With no houseFilter set here, any house text given to the list is ignored.
ServiceLogDef patrol() {
    ServiceLogDef d;
    d.kind = ServiceLogKind::Patrol;
    d.table = QStringLiteral("保安巡查");
    d.function = QStringLiteral("保安巡查");
    d.windowClass = QStringLiteral("TbaxlForm");
    d.dialogCaption = QStringLiteral("保安巡查");
    d.numberColumn = QStringLiteral("档案编号");
    d.prefix = QStringLiteral("XC");
    d.dateColumn = QStringLiteral("发生时间");
    d.dateTime = true;
    d.choiceCaption = QStringLiteral("事件类型：");
    d.choiceColumn = QStringLiteral("事件类型");
    d.choices = {QStringLiteral("所有类型"), QStringLiteral("物品丢失"), QStringLiteral("打架斗殴"),
                 QStringLiteral("其它事件")};
    d.reportChoiceCaption = QStringLiteral("事件类型：");
    d.fromCaption = QStringLiteral("起始日期：");
    d.toCaption = QStringLiteral("终止日期：");
    d.widths = {80, 80, 120, 80, 80, 200, 200};
    d.reportClass = QStringLiteral("TbaxlreportForm");
    d.groups = {QStringLiteral("案件信息")};
    d.fields = {
        {QStringLiteral("档案编号"), QStringLiteral("dabh"), QStringLiteral("档案编号："), F::Number, 0},
        {QStringLiteral("事件类型"), QStringLiteral("sjlx"), QStringLiteral("事件类型："), F::Choice, 0,
         {QStringLiteral("物品丢失"), QStringLiteral("打架斗殴"), QStringLiteral("其它事件")}},
        {QStringLiteral("发生时间"), QStringLiteral("fssj"), QStringLiteral("发生时间："), F::DateTime, 0},
        {QStringLiteral("当事人"), QStringLiteral("dsr"), QStringLiteral("当 事 人："), F::Text, 0},
        {QStringLiteral("处理人"), QStringLiteral("clr"), QStringLiteral("处 理 人："), F::Text, 0},
        {QStringLiteral("处理结果"), QStringLiteral("cljg"), QStringLiteral("处理结果："), F::Text, 0},
        {QStringLiteral("事件简要"), QStringLiteral("sjjy"), QStringLiteral("事件简要："), F::Memo, 0},
    };
    d.mandatory = {{QStringLiteral("当事人"), QStringLiteral("请填写当事人！")},
                   {QStringLiteral("处理人"), QStringLiteral("请填写处理人！")},
                   {QStringLiteral("事件简要"), QStringLiteral("请填写事件简要！")}};
    // Takes :time1 and :time2 where the other logs take :rq, because an equality test against a
    // bare date would not match a text with a time in it. nextServiceNumber chooses the parameters
    // by dateTime, so the flag and this statement must change together.
    d.maxNumberSql = QStringLiteral(
        "select max([档案编号]) from [保安巡查] where ([发生时间]>=:time1 and [发生时间]<=:time2)"
        " or substr([档案编号],1,8)=:qz");
    d.insertSql = QStringLiteral(
        "insert into [保安巡查] ([档案编号],[事件类型],[发生时间],[处理人],[当事人],[处理结果],[事件简要]) "
        "values(:dabh,:sjlx,:fssj,:clr,:dsr,:cljg,:sjjy)");
    d.updateSql = QStringLiteral(
        "update [保安巡查] set [档案编号]=:dabh,[事件类型]=:sjlx,[发生时间]=:fssj,[处理人]=:clr,[当事人]=:dsr,"
        "[处理结果]=:cljg,[事件简要]=:sjjy where [编号]=:bh");
    d.selectSql = QStringLiteral("select * from [保安巡查] where [编号]=:bh");
    d.deleteSql = QStringLiteral("delete from [保安巡查] where [编号]=:bh");
    return d;
}

// Cleaning log. It has neither a house filter nor amounts, so the total that save adds up stays
// zero and is not stored.
ServiceLogDef cleaning() {
    ServiceLogDef d;
    d.kind = ServiceLogKind::Cleaning;
    d.table = QStringLiteral("保洁绿化");
    d.function = QStringLiteral("保洁绿化");
    d.windowClass = QStringLiteral("TbjlhForm");
    d.dialogCaption = QStringLiteral("保洁绿化");
    d.numberColumn = QStringLiteral("档案号");
    d.prefix = QStringLiteral("BJ");
    d.dateColumn = QStringLiteral("日期");
    d.choiceCaption = QStringLiteral("保洁类型：");
    d.choiceColumn = QStringLiteral("类型");
    // Shared by the list's choice and the record's 类型 field, so a type added here can at once be
    // both entered and filtered on. The list alone gets the extra leading entry that means no
    // restriction.
    const QStringList types = {QStringLiteral("普通清扫"), QStringLiteral("社区杀菌"), QStringLiteral("植树"),
                               QStringLiteral("种花"), QStringLiteral("植草坪"), QStringLiteral("其它")};
    d.choices = QStringList{QStringLiteral("所有类型")} + types;
    d.reportChoiceCaption = QStringLiteral("保洁类型：");
    d.fromCaption = QStringLiteral("起始日期：");
    d.toCaption = QStringLiteral("终止日期：");
    d.widths = {90, 90, 90, 90, 90, 90, 258};
    d.reportClass = QStringLiteral("TbjlhreportForm");
    d.groups = {QStringLiteral("保洁绿化信息")};
    d.fields = {
        {QStringLiteral("档案号"), QStringLiteral("dah"), QStringLiteral("编号："), F::Number, 0},
        {QStringLiteral("类型"), QStringLiteral("lx"), QStringLiteral("类型："), F::Choice, 0, types},
        {QStringLiteral("区域"), QStringLiteral("qy"), QStringLiteral("区域："), F::Text, 0},
        {QStringLiteral("负责人"), QStringLiteral("fzr"), QStringLiteral("负责人："), F::Text, 0},
        {QStringLiteral("日期"), QStringLiteral("rq"), QStringLiteral("日期："), F::Date, 0},
        {QStringLiteral("验收"), QStringLiteral("ys"), QStringLiteral("验收："), F::Choice, 0,
         {QStringLiteral("合格"), QStringLiteral("不合格")}},
        {QStringLiteral("描述"), QStringLiteral("ms"), QStringLiteral("描述："), F::Memo, 0},
    };
    d.mandatory = {{QStringLiteral("区域"), QStringLiteral("请填写区域！")},
                   {QStringLiteral("负责人"), QStringLiteral("请填写负责人！")}};
    d.maxNumberSql = QStringLiteral(
        "select max([档案号]) from [保洁绿化] where [日期]=:rq or substr([档案号],1,8)=:qz");
    d.insertSql = QStringLiteral(
        "insert into [保洁绿化] ([档案号],[日期],[类型],[区域],[负责人],[验收],[描述]) "
        "values(:dah,:rq,:lx,:qy,:fzr,:ys,:ms)");
    d.updateSql = QStringLiteral(
        "update [保洁绿化] set [档案号]=:dah,[日期]=:rq,[类型]=:lx,[区域]=:qy,[负责人]=:fzr,[验收]=:ys,"
        "[描述]=:ms where [编号]=:bh");
    d.selectSql = QStringLiteral("select * from [保洁绿化] where [编号]=:bh");
    d.deleteSql = QStringLiteral("delete from [保洁绿化] where [编号]=:bh");
    return d;
}

// The row key used by the select, update and delete statements. It is separate from the document
// number the user sees, such as 报修单号.
const QString kId = QStringLiteral("编号");

// Turns a stored value into the text an input shows. A null amount becomes a formatted zero
// instead of an empty text; other nulls become empty.
QString storedText(const QVariant& v, FieldInput input) {
    if (v.isNull() || !v.isValid()) return input == FieldInput::Money ? formatMoney(0) : QString();
    if (input == FieldInput::Money) return formatMoney(v.toDouble());
    return v.toString();
}

// Accepts exactly ten characters of date, a space and eight of time, such as "2024-03-05 14:30:00"
// (10 + 1 + 8 = 19). The length is tested first, so at(10) is not reached for a shorter text.
bool isDateTimeText(const QString& text) {
    if (text.size() != 19 || text.at(10) != QLatin1Char(' ')) return false;
    return parseDateText(text.left(10)).has_value() &&
           QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")).isValid();
}

}  // namespace

const ServiceLogDef& serviceLog(ServiceLogKind kind) {
    // Built once, on the first call, and kept until the program ends, so returned references stay
    // valid. The kind's integer value is the index: the order here must follow the enum's order,
    // or a log would get another log's tables and SQL.
    static const ServiceLogDef defs[] = {repairs(), suggestions(), patrol(), cleaning()};
    return defs[int(kind)];
}

// Gives the data module's own dataset for the log, not a fresh one. ServiceLogList depends on
// this: it calls here again in each operation and expects to find the rows, filter and current row
// it left behind.
Dataset* serviceLogList(TzavuriDMForm& dm, ServiceLogKind kind) {
    switch (kind) {
    case ServiceLogKind::Repairs: return ADOQ_bxgl(dm);
    case ServiceLogKind::Suggestions: return ADOQ_jyyj(dm);
    case ServiceLogKind::Patrol: return ADOQ_baxc(dm);
    case ServiceLogKind::Cleaning: return ADOQ_bjlh(dm);
    }
    return nullptr;
}

// Numbers follow today's date, not the date entered in the record, so a repair back-dated to last
// week still gets a number from today's series.
QString nextServiceNumber(TzavuriDMForm& dm, ServiceLogKind kind) {
    const ServiceLogDef& d = serviceLog(kind);
    const QDate day = today();
    // For the repairs log on 5 March 2024 this is "BX" + "240305", the eight characters that the
    // statement's substr is compared with.
    QVariantMap params{{QStringLiteral("qz"), d.prefix + yymmdd(day)}};
    // The parameter names must be those in the log's maxNumberSql: a range over the whole day for
    // a date-and-time column, one date text otherwise.
    if (d.dateTime) {
        params.insert(QStringLiteral("time1"), dayStart(day));
        params.insert(QStringLiteral("time2"), dayEnd(day));
    } else {
        params.insert(QStringLiteral("rq"), dateText(day));
    }
    return nextDocumentNumber(dm.mainADOC, d.prefix, d.maxNumberSql, params, day);
}

// Sets the rows and the heading values of a report. The dataset is handed over by address, so it
// has to outlive the form's use of it. The choice goes under reportChoiceCaption because the
// report's label can differ from the window's: repairs use 维修状态： here but 状态： in the list.
void fillServiceReport(report::ReportForm& form, ServiceLogKind kind, const Dataset& rows,
                       const ServiceReportCaptions& captions) {
    const ServiceLogDef& d = serviceLog(kind);
    form.setDataset(&rows);
    form.setCaptionValue(QStringLiteral("起始日期："), captions.from);
    form.setCaptionValue(QStringLiteral("终止日期："), captions.to);
    form.setCaptionValue(d.reportChoiceCaption, captions.choice);
    form.setCaptionValue(QStringLiteral("打印日期："), todayText());
    form.setRecordCount(rows.recordCount());
}

// Headings for a printout without a queried period: both dates stay blank. The choice reads 所有 for
// every kind, even for logs whose own first entry is 所有类型.
ServiceReportCaptions dashboardServiceCaptions(ServiceLogKind) {
    return {QString(), QString(), QStringLiteral("所有")};
}

void printServiceList(QWidget* parent, ServiceLogKind kind, const Dataset& rows,
                      const ServiceReportCaptions& captions) {
    // Has to come before makeReportForm, which finds the report by its class name.
    registerServicesReports();
    const std::unique_ptr<report::ReportForm> form = report::makeReportForm(serviceLog(kind).reportClass);
    fillServiceReport(*form, kind, rows, captions);
    form->preview(parent);
}

// ---------------------------------------------------------------------------------- list

ServiceLogList::ServiceLogList(TzavuriDMForm& dm, ServiceLogKind kind) : dm_(dm), def_(serviceLog(kind)) {}

Dataset* ServiceLogList::list() const { return serviceLogList(dm_, def_.kind); }

// The period bounds as texts in the form the date column uses. For a date-and-time column the
// upper bound must be the end of the day: "2024-03-05 14:30:00" sorts after the bare "2024-03-05",
// so a plain date would lose the last day's events.
QString ServiceLogList::fromParam() const { return def_.dateTime ? dayStart(from_) : dateText(from_); }
QString ServiceLogList::toParam() const { return def_.dateTime ? dayEnd(to_) : dateText(to_); }

// Starts from the first of the month up to today, with the choice on its no-restriction entry and
// no house text, so the filter is cleared and the whole period shows.
void ServiceLogList::prepare() {
    const QDate day = today();
    choice_ = def_.choices.value(0);
    houseText_.clear();
    query(firstOfMonth(day), day, choice_, {});
}

void ServiceLogList::query(const QDate& from, const QDate& to, const QString& choice, const QString& houseText) {
    from_ = from;
    to_ = to;
    choice_ = choice;
    houseText_ = houseText;
    Dataset& ds = *list();
    // The old filter goes first, because it holds the previous choice and house text and would
    // otherwise meet the new rows. The new period is set while the dataset is closed and used by
    // the open; applyFilter needs the open dataset, so it comes last.
    ds.clearFilter();
    ds.close();
    ds.setParam(QStringLiteral("time1"), fromParam());
    ds.setParam(QStringLiteral("time2"), toParam());
    ds.open();
    applyFilter();
}

// Filters the rows already fetched, without running the query again; the period and house text of
// the last query stay in force.
void ServiceLogList::setChoice(const QString& choice) {
    choice_ = choice;
    applyFilter();
}

// Rebuilds the row filter from choice_ and houseText_. With 待修 chosen and no house text only the
// status is tested; with 所有 and blank house text the filter is removed altogether.
void ServiceLogList::applyFilter() {
    Dataset& ds = *list();
    const bool byChoice = !choice_.isEmpty() && choice_ != def_.choices.value(0);
    const QString house = def_.houseFilter ? houseText_.trimmed() : QString();
    if (!byChoice && house.isEmpty()) {
        ds.clearFilter();
        return;
    }
    // Column positions are looked up on the open dataset. When it is closed nothing is lost: the
    // choice is already stored, and query applies it after opening.
    if (!ds.isOpen()) return;
    const int choiceCol = ds.fieldIndex(def_.choiceColumn);
    const int houseCol = ds.fieldIndex(QStringLiteral("业主门牌"));
    // A local copy, so the lambda captures the text itself. Naming choice_ inside it would capture
    // this instead, and the filter left in the shared dataset would then depend on this object
    // still existing.
    const QString choice = choice_;
    ds.setFilter([=](const Dataset&, const Dataset::Row& row) {
        // The choice must match exactly, while the house text is only searched for within the
        // house number, so part of a number is enough.
        if (byChoice && row.value(choiceCol).toString() != choice) return false;
        if (!house.isEmpty() && !containsTypedText(row.value(houseCol).toString(), house))
            return false;
        return true;
    });
}

// Fetches the rows again after a change. A list that is not open stays closed, as no period may
// have been set for it yet.
void ServiceLogList::refresh() {
    Dataset& ds = *list();
    if (!ds.isOpen()) return;
    ds.reopen();
}

// The key of the current row, or nothing when the list is closed or has no rows. Deletion relies
// on this test before it reads the row.
std::optional<qlonglong> ServiceLogList::currentId() const {
    const Dataset& ds = *list();
    if (!ds.isOpen() || ds.recordCount() == 0) return std::nullopt;
    return ds.field(kId).toLongLong();
}

// Only supplies the question; nothing is deleted here. deleteCurrent reads the current row afresh,
// so the current row must not move between the question and the answer.
Outcome ServiceLogList::prepareDelete() const {
    if (!currentId()) return Outcome::stop();
    return {true, MessageIcon::Question, kDeleteQuestion, {}};
}

void ServiceLogList::deleteCurrent() {
    const std::optional<qlonglong> id = currentId();
    if (!id) return;
    Dataset& ds = *list();
    // Remembered before the reopen, which loads the rows anew. With the order unchanged, deleting
    // the row at index 2 leaves the cursor at index 2, now the row that followed it.
    const int row = ds.currentIndex();
    Statement del(dm_.mainADOC, def_.deleteSql);
    del.bind(QStringLiteral("bh"), *id);
    del.exec();
    ds.reopen();
    ds.moveTo(row);
}

// Describes the last query rather than whatever the window's boxes now show. The dates are printed
// without a time even for the patrol log.
ServiceReportCaptions ServiceLogList::reportCaptions() const {
    return {dateText(from_), dateText(to_), choice_};
}

// ---------------------------------------------------------------------------------- record

ServiceRecordEditor::ServiceRecordEditor(TzavuriDMForm& dm, ServiceLogKind kind)
    : dm_(dm), def_(serviceLog(kind)) {}

// Switches to Add mode, forgets any earlier key and returns a default for each field of the log.
ServiceRecord ServiceRecordEditor::startAdd() {
    mode_ = RecordMode::Add;
    id_.reset();
    ServiceRecord r;
    for (const RecordField& f : def_.fields) {
        switch (f.input) {
        // A preview for the dialog. No number is reserved by it, and save makes a new one, so the
        // stored number can differ from the one shown here.
        case FieldInput::Number: r[f.column] = nextServiceNumber(dm_, def_.kind); break;
        case FieldInput::Date: r[f.column] = todayText(); break;
        case FieldInput::DateTime: r[f.column] = nowText(); break;
        // The field's own first choice, such as 待修, not the list's no-restriction entry.
        case FieldInput::Choice: r[f.column] = f.choices.value(0); break;
        case FieldInput::Money: r[f.column] = formatMoney(0); break;
        case FieldInput::Text:
        case FieldInput::Memo: r[f.column] = QString(); break;
        }
    }
    return r;
}

// Loads a record by key. The mode and key are set only after the row has been found, so a failed
// call leaves the editor as it was.
std::optional<ServiceRecord> ServiceRecordEditor::startModify(qlonglong id) {
    Statement q(dm_.mainADOC, def_.selectSql);
    q.bind(QStringLiteral("bh"), id);
    if (!q.step()) return std::nullopt;
    ServiceRecord r;
    for (const RecordField& f : def_.fields) {
        for (int c = 0; c < q.columnCount(); ++c) {
            // Matched by name because the statement is a select *, whose column order is the
            // table's and not that of the fields.
            if (q.columnName(c) == f.column) {
                r[f.column] = storedText(q.value(c), f.input);
                break;
            }
        }
        // Keeps the yyyy-MM-dd part, so a stored "2024-03-05 00:00:00" reaches the date input as
        // "2024-03-05".
        if (f.input == FieldInput::Date) r[f.column] = r.value(f.column).left(10);
    }
    mode_ = RecordMode::Modify;
    id_ = id;
    return r;
}

// Finds the owner's name and contact for a house; a blank or unknown number gives nothing. If
// several rows match, the first is used.
std::optional<ServiceRecordEditor::HouseContact> ServiceRecordEditor::lookupHouse(const QString& houseNumber) const {
    const QString mph = houseNumber.trimmed();
    if (mph.isEmpty()) return std::nullopt;
    // Borrows only the SQL text of that dataset and runs it in a statement of its own, so the
    // dataset's open state and current row are left alone.
    Statement q(dm_.mainADOC, ADOQ_fwxxmph(dm_)->sql());
    q.bind(QStringLiteral("mph"), mph);
    if (!q.step()) return std::nullopt;
    QString name, phone, mobile;
    for (int c = 0; c < q.columnCount(); ++c) {
        const QString col = q.columnName(c);
        if (col == QStringLiteral("业主名称")) name = q.value(c).toString();
        else if (col == QStringLiteral("电话")) phone = q.value(c).toString();
        else if (col == QStringLiteral("手机")) mobile = q.value(c).toString();
    }
    // The space is added even when one number is missing, so phone "123" without a mobile gives
    // "123 ". save trims the values, which removes it before storing.
    return HouseContact{name, phone + QLatin1Char(' ') + mobile};
}

// Validates first and opens the transaction only afterwards, so a refused record writes nothing.
// The caller's values are changed on the way: texts are trimmed, amounts normalized, and the
// number and total filled in. The mode is not reset, so saving again in Add mode inserts another
// record.
Outcome ServiceRecordEditor::save(ServiceRecord& values) {
    for (auto it = values.begin(); it != values.end(); ++it) *it = it.value().trimmed();
    for (const MandatoryField& m : def_.mandatory)
        if (values.value(m.column).isEmpty()) return Outcome::warning(m.message, Field::column(m.column));

    // The dialog's boxes only take valid dates and amounts; anything else is refused here.
    Money total;
    for (const RecordField& f : def_.fields) {
        const QString v = values.value(f.column);
        if (f.input == FieldInput::Date && !parseDateText(v))
            return Outcome::warning(QStringLiteral("请输入正确的日期！"), Field::column(f.column));
        if (f.input == FieldInput::DateTime && !isDateTimeText(v))
            return Outcome::warning(QStringLiteral("请输入正确的时间！"), Field::column(f.column));
        if (f.input == FieldInput::Money) {
            // An empty amount counts as zero; other text that cannot be parsed is refused. The
            // normalized text is put back, and the binding loop below parses it again without a
            // check, so this step must stay ahead of it.
            const std::optional<Money> m = v.isEmpty() ? Money() : Money::parse(v);
            if (!m) return Outcome::warning(QStringLiteral("请输入正确的金额！"), Field::column(f.column));
            values[f.column] = m->toString();
            // With 12.50 for material and 30 for service the total becomes 42.50. It is summed as
            // Money and turned into a double only when bound.
            total += *m;
        }
    }

    // Without a key there is no row to update. Testing it here keeps the later *id_ valid and
    // avoids opening a transaction for nothing.
    if (mode_ == RecordMode::Modify && !id_) return Outcome::stop();
    // The number is made while this transaction holds the day's series, so two counters never take
    // the same; the record is its only other row. Counters doing other work go on beside it.
    Transaction tx(dm_.mainADOC, Transaction::Lock::Rows);
    // Replaces the previewed number, which another counter may have used in the meantime. A
    // modified record keeps the number it came with.
    if (mode_ == RecordMode::Add) {
        for (const RecordField& f : def_.fields)
            if (f.input == FieldInput::Number) values[f.column] = nextServiceNumber(dm_, def_.kind);
    }

    Statement st(dm_.mainADOC, mode_ == RecordMode::Add ? def_.insertSql : def_.updateSql);
    // One loop serves both statements because each names a placeholder for every field. The total
    // and the row key are not fields, so they are bound separately below.
    for (const RecordField& f : def_.fields) {
        const QString v = values.value(f.column);
        if (f.input == FieldInput::Money) st.bind(f.param, Money::parse(v)->toDouble());
        else st.bind(f.param, v);
    }
    // Only the repairs statements have this placeholder. The total is worked out at each save, so
    // changing either cost on a modify also updates the stored sum.
    if (def_.kind == ServiceLogKind::Repairs) {
        values[kTotalCost] = total.toString();
        st.bind(QStringLiteral("fyzh"), total.toDouble());
    }
    if (mode_ == RecordMode::Modify) st.bind(QStringLiteral("bh"), *id_);
    st.exec();
    tx.commit();
    return Outcome::success();
}
