/*
 * Hands the report templates the layouts of two printed lists, one of houses and one of owners.
 * Each entry ties a form's class name to the dataset it prints and to the columns it shows.
 */
#include "register/register_reports.h"

#include "reports/list_layout.h"
#include "reports/report_templates.h"

#include <mutex>

void registerRegisterReports() {
    // Start-up code and every form may call this freely: call_once lets one caller register, makes
    // callers that arrive meanwhile wait for it, and tries again only if the registration threw.
    static std::once_flag once;
    std::call_once(once, [] {
        report::registerListReports({
            {"TfcxxreportForm", "房产信息", "房产信息", 16, "ADODS_fcxx", 13,
             {{{"报表日期：", "操作员："}}},
             {{"门牌号", nullptr, 8}, {"房屋状态", nullptr, 6}, {"小区名称", nullptr, 9},
              {"楼宇名称", nullptr, 9}, {"单元号", nullptr, 5}, {"楼层", nullptr, 4},
              {"户型", nullptr, 7}, {"房屋朝向", nullptr, 6}, {"房屋面积", nullptr, 7}},
             {}},
            {"TyzxxreportForm", "业主信息", "业主信息", 16, "ADODS_yzxx1", 10,
             {{{"打印时间："}, Qt::AlignRight}},
             {{"小区名称", nullptr, 8}, {"楼宇名称", nullptr, 8}, {"门牌号", nullptr, 7},
              {"进户日期", nullptr, 9}, {"业主姓名", "业主名称", 6}, {"电话", nullptr, 9},
              {"手机", nullptr, 10}, {"身份证号", nullptr, 16}, {"房屋面积", nullptr, 7}},
             {}},
        });
    });
}
