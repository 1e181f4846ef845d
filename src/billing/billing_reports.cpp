/*
 * Describes the fee generation's printed lists as data: each entry ties a form's class name to its
 * titles, header captions, columns and totals. The forms call registerBillingReports() as they are
 * made, so a layout is present before its form needs it.
 */
#include "billing/billing_reports.h"

#include "reports/list_layout.h"
#include "reports/report_templates.h"

#include <mutex>

void registerBillingReports() {
    // The flag is shared by all callers, so the start-up call and every later form lead to a
    // single registration. If registering throws, call_once leaves the flag unset and the next
    // call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        // Column names must equal the field names of the dataset printed: the payment notice uses
        // 计费单价 because ADODS_jftz gives 单位价格 that alias. A totals entry pairs its caption with the
        // column to add up, and the abnormal readings have none. Header captions are filled by
        // their exact text, as TycdsForm::print() does.
        report::registerListReports({
            {"TjftzdreportForm", "缴费通知单", "缴费通知单", 16, "ADODS_jftz", 14.5,
             {{{"楼宇名称：", "打印时间："}}},
             {{"门牌号", nullptr, 7}, {"业主姓名", nullptr, 6}, {"费项名称", nullptr, 8},
              {"计费单价", nullptr, 6}, {"费项周期", nullptr, 6}, {"本次用量", nullptr, 6},
              {"费用金额", nullptr, 7}, {"起收日期", nullptr, 9}, {"到期日期", nullptr, 9},
              {"记录人", nullptr, 5}},
             {{"金额合计：", "费用金额"}}},
            {"TwyfwbreportForm", "基本物业费单据", "基本物业费单据", 15, "ADODS_tmpwyfwb", 8.5,
             {{{"打印日期：", "操作员："}}},
             {{"所属小区", nullptr, 8}, {"所属楼宇", nullptr, 8}, {"门牌号", nullptr, 7},
              {"业主姓名", nullptr, 6}, {"起收日期", nullptr, 9}, {"到期日期", nullptr, 9},
              {"交费限期", nullptr, 9}, {"计费单位", nullptr, 5}, {"费项周期", nullptr, 5},
              {"单价", nullptr, 5}, {"应交费用", nullptr, 7}},
             {{"费用合计：", "应交费用"}}, false, 8},
            {"TwyfybreportForm", "仪表物业费单据", "仪表物业费单据", 15, "ADODS_tmpwyfyb", 10,
             {{{"打印日期：", "操作员："}}},
             {{"所属小区", nullptr, 8}, {"所属楼宇", nullptr, 8}, {"门牌号", nullptr, 7},
              {"业主姓名", nullptr, 6}, {"表编号", nullptr, 6}, {"本次日期", nullptr, 9},
              {"上次读数", nullptr, 6}, {"本次读数", nullptr, 6}, {"交费限期", nullptr, 9},
              {"本次用量", nullptr, 6}, {"应交费用", nullptr, 7}},
             {{"费用合计：", "应交费用"}}, false, 8},
            {"TycdsreportForm", "异常读数", "异常读数", 15, "", 10,
             {{{"打印日期：", "操作员："}}},
             {{"门牌号", nullptr, 8}, {"业主姓名", nullptr, 7}, {"表编号", nullptr, 9}, {"上次读数", nullptr, 7},
              {"本次读数", nullptr, 7}, {"本次用量", nullptr, 7}, {"异常原因", nullptr, 22, true}},
             {}},
            {"TwyfgtfreportForm", "公表抄表单据", "公表抄表单据", 15, "ADODS_tmpgtf", 10,
             {{{"打印日期：", "操作员："}}},
             {{"公表名称", nullptr, 10}, {"分摊户数", nullptr, 6}, {"上次日期", nullptr, 9},
              {"本次日期", nullptr, 9}, {"上次读数", nullptr, 7}, {"本次读数", nullptr, 7},
              {"交费限期", nullptr, 9}, {"本次用量", nullptr, 7}, {"应交费用", nullptr, 8}},
             {{"费用合计：", "应交费用"}}},
        });
    });
}
