/*
 * Describes the printed lists of the services as data: the form class, its titles, the dataset it
 * prints, the caption lines above the table, the columns and any totals. The table is handed to
 * the report templates once per run of the program, however many forms ask for it. A form class
 * then finds its layout by class name, so the first string of an entry must equal the name
 * declared in the header.
 */
#include "services/services_reports.h"

#include "reports/list_layout.h"
#include "reports/report_templates.h"

#include <mutex>

// Cheap to call again: after the first successful run it returns without touching the templates.
void registerServicesReports() {
    static std::once_flag once;
    // call_once also makes callers on other threads wait until the table is in place. If the
    // registration throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        // A column's second string is given where the heading differs from the column name: 售价、租价
        // prints the column 售价/租价. The alternative names 业主姓名 and 住户反馈 in the suggestions match
        // the aliases of ADOQ_jyyjyzmp, so renaming an alias there means changing it here.
        report::registerListReports({
            {"TsjtxreportForm", "事件提醒", "事件提醒", 16, "ADODS_sjtx", 10,
             {{{"提醒类型：", "打印日期："}}},
             {{"提醒对象", nullptr, 8}, {"联系方式", nullptr, 9}, {"提醒类型", nullptr, 7},
              {"提醒时间", nullptr, 10}, {"提醒内容", nullptr, 24, true}},
             {}},
            {"TbxglreportForm", "报修管理", "报修管理", 16, "ADOQ_bxgl", 10,
             {{{"起始日期：", "终止日期：", "维修状态：", "打印日期："}}},
             {{"状态", nullptr, 4}, {"报修单号", nullptr, 12}, {"业主门牌", nullptr, 7},
              {"报修日期", nullptr, 10}, {"物资费用", nullptr, 7}, {"服务费用", nullptr, 7},
              {"费用总和", nullptr, 7}, {"维修员工", nullptr, 6}, {"报修内容", nullptr, 14, true}},
             {{"", "物资费用"}, {"", "服务费用"}, {"", "费用总和"}}},
            {"TjyyjreportForm", "建议意见", "建议意见", 16, "ADOQ_jyyj", 10,
             {{{"起始日期：", "终止日期：", "受理状态：", "打印日期："}}},
             {{"单据编号", nullptr, 12}, {"业主门牌", nullptr, 7, false, "业主姓名"},
              {"受理状态", nullptr, 6}, {"建议日期", nullptr, 10}, {"接待员工", nullptr, 6},
              {"受理时间", nullptr, 10}, {"受理员工", nullptr, 6},
              {"建议、意见内容", nullptr, 14, true}, {"业主反馈", nullptr, 12, true, "住户反馈"}},
             {}, false, 8},
            {"TbaxlreportForm", "保安巡查", "保安巡查", 16, "ADOQ_baxc", 10,
             {{{"起始日期：", "终止日期：", "事件类型：", "打印日期："}}},
             {{"档案编号", nullptr, 12}, {"事件类型", nullptr, 7}, {"发生时间", nullptr, 17},
              {"当事人", nullptr, 6}, {"处理人", nullptr, 6}, {"事件简要", nullptr, 14, true},
              {"处理结果", nullptr, 14, true}},
             {}},
            {"TbjlhreportForm", "保洁绿化", "保洁绿化", 16, "ADOQ_bjlh", 10,
             {{{"起始日期：", "终止日期：", "保洁类型：", "打印日期："}}},
             {{"档案号", nullptr, 12}, {"日期", nullptr, 10}, {"类型", nullptr, 7},
              {"区域", nullptr, 8}, {"负责人", nullptr, 6}, {"验收", nullptr, 5},
              {"描    述", "描述", 22, true}},
             {}},
            {"TcwglreportForm", "车位信息", "车位信息", 16, "ADODS_cwgl", 9,
             {{{"车位状态：", "打印日期："}}},
             {{"车位编号", nullptr, 7}, {"当前状态", nullptr, 6}, {"预售价格", nullptr, 8},
              {"预租价格", nullptr, 8}, {"使用人", nullptr, 6}, {"车牌号", nullptr, 8},
              {"用户电话", nullptr, 10}, {"售价、租价", "售价/租价", 8}, {"起始使用日", nullptr, 10},
              {"使用到期日", nullptr, 10}},
             {}, false, 8},
            {"TxsxxreportForm", "销售信息", "销售信息", 16, "ADODS_xsxx", 10,
             {{{"打印时间："}, Qt::AlignRight}},
             {{"小区名称", nullptr, 8}, {"楼宇名称", nullptr, 8}, {"门牌号", nullptr, 7},
              {"合同编号", nullptr, 9}, {"业主姓名", "业主名称", 6}, {"电话", nullptr, 9},
              {"手机", nullptr, 10}, {"身份证号", nullptr, 16}, {"房屋面积", nullptr, 7}},
             {}},
            {"TdqyzreportForm", "到期业主", "需要交费的业主", 16, "ADOQ_dqyz", 12,
             {{{"交费限期已过或近"}, Qt::AlignHCenter}},
             {{"所属小区", nullptr, 8}, {"所属楼宇", nullptr, 8}, {"门牌号", nullptr, 7},
              {"业主姓名", nullptr, 6}, {"联系电话", nullptr, 9}, {"费项名称", nullptr, 8},
              {"应交费用", nullptr, 7}, {"交费限期", nullptr, 9}},
             {{"费用合计：", "应交费用"}}, true},
        });
    });
}
