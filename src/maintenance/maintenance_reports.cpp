/*
 * Supplies the layouts of two printed lists to the report templates, each keyed by the class name
 * of its form.
 */
#include "maintenance/maintenance_reports.h"

#include "reports/list_layout.h"
#include "reports/report_templates.h"

#include <mutex>

void registerMaintenanceReports() {
    static std::once_flag once;
    // Every form made calls this again, so the flag lets the layouts be added once per process,
    // and concurrent callers wait for that to finish. If registering throws, the flag stays unset
    // and the next call tries again.
    std::call_once(once, [] {
        report::registerListReports({
            {"TczrzreportForm", "操作日志", "操作日志", 15, "", 8,
             {{{"查询日期：", "填报人："}}},
             {{"操作时间", nullptr, 15}, {"操作人员", nullptr, 7}, {"工作站", nullptr, 8},
              {"操作类型", nullptr, 9}, {"门牌号", nullptr, 7}, {"单据编号", nullptr, 12},
              {"变更前金额", nullptr, 9}, {"变更后金额", nullptr, 9}, {"说明", nullptr, 16, true}},
             {{"", "变更前金额"}, {"", "变更后金额"}}, false, 8},
            {"TcjdxjlreportForm", "催缴短信记录", "催缴短信记录", 15, "", 8,
             {{{"查询日期：", "填报人："}}},
             {{"发送时间", nullptr, 15}, {"操作人员", nullptr, 7}, {"门牌号", nullptr, 7}, {"业主姓名", nullptr, 7},
              {"手机", nullptr, 10}, {"欠费金额", nullptr, 9}, {"发送结果", nullptr, 14, true}, {"短信内容", nullptr, 24, true}},
             {{"", "欠费金额"}}, false, 8},
        });
    });
}
