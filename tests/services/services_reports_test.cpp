// The services' printed lists are the folder's own layouts: a form registers them as it is made,
// and every one is then found by its class name, once.
#include "reports/report_templates.h"
#include "services/services_reports.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(ServicesReports, AFormRegistersItsFoldersLayoutsAsItIsMade) {
    const TcwglreportForm parking;
    EXPECT_EQ(parking.className(), QStringLiteral("TcwglreportForm"));
    EXPECT_EQ(parking.windowCaption(), QStringLiteral("车位信息"));
    EXPECT_EQ(parking.datasetName(), QStringLiteral("ADODS_cwgl"));
    EXPECT_FALSE(parking.reportTemplate().detail.elements.empty());
    // The folder's other layouts came with it, found by name as report::makeReportForm finds them.
    for (const char* name : {"TsjtxreportForm", "TbxglreportForm", "TjyyjreportForm", "TbaxlreportForm",
                             "TbjlhreportForm", "TxsxxreportForm"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(report::hasReportTemplate(QString::fromLatin1(name)));
        EXPECT_NE(report::makeReportForm(QString::fromLatin1(name)), nullptr);
    }
    registerServicesReports();
    EXPECT_EQ(report::reportClassNames().count(QStringLiteral("TcwglreportForm")), 1);
}
