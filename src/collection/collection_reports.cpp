/*
 * Supplies the report templates with the layouts of the collection's printouts, each stored under
 * the class name of the form that prints it. Bills and tickets with boxes of their own get layouts
 * from receipt_layouts.h, while plain lists are described as rows of one table: title, caption
 * lines, columns and totals. The report forms declared in the header name
 * registerCollectionReports as their registration function, so it can be reached from many places
 * and has to put up with repeated calls.
 */
#include "collection/collection_reports.h"

#include "collection/receipt_layouts.h"
#include "reports/list_layout.h"
#include "reports/report_templates.h"

#include <mutex>

// Cheap to call again: after the first successful run it returns without touching the templates.
// Code that asks for a layout by name must have called it before, or the name isn't registered
// yet.
void registerCollectionReports() {
    // One flag for the whole program, because it is a static local; a flag made anew on each call
    // would register everything again.
    static std::once_flag once;
    // If two threads arrive together, the second waits until the first has registered everything,
    // so neither goes on with half the layouts. Should the registration throw, the flag stays
    // unset and the next call tries again from the start.
    std::call_once(once, [] {
        // The names must match the class names given to QH_REPORT_FORM_OF letter for letter. They
        // are plain strings, so the compiler can't notice a misspelt one.
        report::registerReportTemplate(QStringLiteral("TjfdmxreportForm"), feeBillLayout);
        report::registerReportTemplate(QStringLiteral("TskdreportForm"), chargeBillLayout);
        report::registerReportTemplate(QStringLiteral("TyskreportForm"), voucherTicketLayout);
        // A column gives its heading and then a second name, or nullptr where it has none. A total
        // refers to the second name if there is one, otherwise to the heading: the ageing column
        // headed 1-30天 is totalled as 逾期1至30天, while 欠费合计 is totalled under its own heading. So
        // renaming a column means changing its total as well. A new list report needs an entry
        // here and its QH_REPORT_FORM_OF line in the header, both with the same class name.
        report::registerListReports({
            {"TyskmxreportForm", "预收款报表", "住户预收款", 15, "", 10,
             {{{"打印时间：", "操作员："}}},
             {{"收款日期", nullptr, 10}, {"凭证号", nullptr, 12}, {"门牌号", nullptr, 8},
              {"业主姓名", "姓名", 7}, {"摘要", nullptr, 14, true}, {"金额", nullptr, 9},
              {"经手人", nullptr, 6}, {"录入员", nullptr, 6}},
             {{"金额合计：", "金额"}}},
            {"TsfrbbreportForm", "收费日报表", "已收款汇总报表", 16, "ADOQ_sfrbb", 9,
             {{{"起始日期：", "终止日期：", "打印日期："}}, {{"填报人：", "滞纳金："}}, {{"校验码："}}},
             {{"收费日期", nullptr, 17}, {"单据编号", nullptr, 12}, {"门牌号", nullptr, 8},
              {"业主姓名", nullptr, 7}, {"费用金额", nullptr, 9}, {"实收金额", nullptr, 9},
              {"优惠金额", nullptr, 9}, {"收款方式", nullptr, 7}, {"收款人", nullptr, 6}},
             {{"", "费用金额"}, {"", "实收金额"}, {"", "优惠金额"}}, false, 9, false, "收款方式小计"},
            // Printed after the collection report: the voided receipts of the same list, struck out and
            // without totals, so they never add to the money taken; the reason stays plain to be read.
            {"TzfsjreportForm", "作废单据", "作废单据（不计入合计）", 12, "", 9,
             {{{"起始日期：", "终止日期："}}},
             {{"收费日期", nullptr, 15}, {"单据编号", nullptr, 12}, {"门牌号", nullptr, 8},
              {"业主姓名", nullptr, 7}, {"费用金额", nullptr, 8}, {"实收金额", nullptr, 8},
              {"优惠金额", nullptr, 8}, {"收款人", nullptr, 6}, {"作废人", nullptr, 6},
              {"作废原因", nullptr, 12, true, nullptr, true}},
             {}, false, 9, true},
            {"TyskmxcxreportForm", "已收款费用明细查询", "已收款费用明细报表", 15, "ADOQ_yskmxcx", 10,
             {{{"查询日期：", "打印日期："}}},
             {{"所属小区", nullptr, 8}, {"所属楼宇", nullptr, 8}, {"门牌号", nullptr, 7},
              {"业主姓名", nullptr, 6}, {"单位", "计费单位", 5}, {"周期", "费项周期", 4},
              {"单价", "单位价格", 6}, {"用量", "本次用量", 6}, {"应交费用", nullptr, 8},
              {"费项名称", nullptr, 8}},
             {{"金额合计：", "应交费用"}}},
            {"TqtsfcxreportForm", "其它收费查询", "其它收费报表", 14, "ADOQ_qtsfcx", 19,
             {{{"查询日期：", "填报人："}}},
             {{"门牌号", nullptr, 8}, {"姓名", nullptr, 7}, {"费项名称", nullptr, 9},
              {"收款日期", nullptr, 10}, {"凭证号", nullptr, 12}, {"金额", nullptr, 8},
              {"经手人", nullptr, 6}},
             {{"金额合计：", "金额"}}},
            {"TgrfymxreportForm", "个人缴费明细", "个人缴费明细", 16, "ADOQ_grfymx", 13,
             {{{"门牌号：", "业主姓名：", "费用名称：", "收取状态："}},
              {{"起始日期：", "终止日期：", "填报人：", "打印日期："}}},
             {{"费用起收日", nullptr, 10}, {"费项名称", nullptr, 9}, {"计费单价", nullptr, 7},
              {"费项周期", nullptr, 5}, {"上次读数", nullptr, 7}, {"本次读数", nullptr, 7},
              {"本次用量", nullptr, 7}, {"费用金额", nullptr, 8}, {"记录人", nullptr, 6}},
             {{"费用合计：", "费用金额"}}},
            {"TlsjfxxreportForm", "历史交费信息", "历史交费信息", 16, "ADOQ_lsjfxx", 15.6,
             {{{"业主姓名："}}, {{"起始日期：", "终止日期：", "填报人：", "打印日期："}}},
             {{"交费日期", nullptr, 17}, {"本次日期", nullptr, 10}, {"缴费限期", nullptr, 10},
              {"费项名称", nullptr, 9}, {"计费单价", nullptr, 7}, {"实际用量", nullptr, 7},
              {"费用金额", nullptr, 8}, {"记录人", nullptr, 6}},
             {{"金额合计：", "费用金额"}}},
            {"TfyhztjreportForm", "费用汇总表", "费用汇总报表", 16, "", 12,
             {{{"统计日期：", "打印日期："}}},
             {{"门牌号", nullptr, 9}, {"业主姓名", nullptr, 9}, {"费用名称", nullptr, 10},
              {"周期", nullptr, 5}, {"单价", nullptr, 7}, {"用量", nullptr, 7},
              {"费用金额", nullptr, 9}},
             {{"费用合计：", "费用金额"}}},
            {"TfyhzmxreportForm", "费用汇总明细表", "费用汇总明细表", 16, "ADOQ_fyhzmx", 10,
             {{{"统计日期：", "打印日期："}}},
             {{"小区名称", nullptr, 8}, {"楼宇名称", nullptr, 8}, {"门牌号", nullptr, 7},
              {"业主姓名", nullptr, 6}, {"费用名称", nullptr, 8}, {"周期", nullptr, 4},
              {"单价", nullptr, 6}, {"用量", nullptr, 6}, {"费用金额", nullptr, 8}},
             {{"费用合计：", "费用金额"}}},
            {"TwjfymxreportForm", "未交费用明细", "待缴费用明细", 16, "ADOQ_wjfymx", 17,
             {{{"业主姓名：", "打印日期："}}},
             {{"起收日期", nullptr, 10}, {"缴费限期", nullptr, 10}, {"费项名称", nullptr, 9},
              {"计费单位", nullptr, 6}, {"费项周期", nullptr, 5}, {"单位价格", nullptr, 7},
              {"费用金额", nullptr, 8}, {"记录人", nullptr, 6}},
             {{"金额合计：", "费用金额"}}},
            {"TsfltjreportForm", "收费率统计", "收费率统计报表", 16, "", 12,
             {{{"统计日期：", "统计范围：", "打印日期："}}, {{"合计收费率：", "滞纳金："}}},
             {{"费项名称", nullptr, 12}, {"收费率", nullptr, 7}, {"应收金额", nullptr, 9}, {"实收金额", nullptr, 9},
              {"优惠金额", nullptr, 9}, {"欠费金额", nullptr, 9}},
             {{"", "应收金额"}, {"", "实收金额"}, {"", "优惠金额"}, {"", "欠费金额"}}, true},
            {"TqfzlreportForm", "欠费账龄分析", "欠费账龄分析表", 16, "", 8,
             {{{"截至日期：", "统计范围：", "打印日期："}}},
             {{"楼宇名称", nullptr, 8}, {"门牌号", nullptr, 7}, {"业主姓名", nullptr, 6},
              {"未到期", nullptr, 7}, {"1-30天", "逾期1至30天", 7}, {"31-90天", "逾期31至90天", 7},
              {"91-180天", "逾期91至180天", 7}, {"181-365天", "逾期181至365天", 7},
              {"365天以上", "逾期365天以上", 7}, {"欠费合计", nullptr, 8}},
             {{"", "未到期"}, {"", "逾期1至30天"}, {"", "逾期31至90天"}, {"", "逾期91至180天"},
              {"", "逾期181至365天"}, {"", "逾期365天以上"}, {"", "欠费合计"}}, true},
        });
    });
}
