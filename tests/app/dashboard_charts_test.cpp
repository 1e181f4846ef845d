// The charts page of the front desk: twelve months of collection rate, the arrears of each
// building by age, redrawn after fee rows change, kept from operators without the right, and
// written out as a PNG picture and as a printed page.
#include "app/dashboard_charts.h"
#include "app_fixture.h"
#include "collection/fee_collection.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "maintenance/database_files.h"
#include "reports/report_test_util.h"

#include <QBarSet>
#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QPdfWriter>
#include <QStackedBarSeries>
#include <QLabel>
#include <QSemaphore>
#include <QTemporaryDir>

#include <atomic>

namespace {

class DashboardChartsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        setTodayForTesting(QDate(2024, 3, 20));
        setCurrentOperator(QStringLiteral("超级用户"));
        TestData data(db.conn());
        data.building("0102", "二号楼", "01");
        data.build();
        // January: 100.00 billed, 75.00 paid; March: 40.00 billed, none paid; February nothing.
        fee("1-101", "一号楼", 75.00, "2024-01-01", "2024-01-31", true);
        fee("1-102", "一号楼", 25.00, "2024-01-01", "2024-01-31", false);  // 31+ days late by 3-20
        fee("2-101", "二号楼", 40.00, "2024-03-01", "2024-03-31", false);  // not due until 3-31
        fee("1-101", "一号楼", 9.00, "2023-03-01", "2023-03-31", false);   // a year old: outside the line
    }
    void TearDown() override {
        setTodayForTesting(QDate());
        setCurrentOperator(QString());
        AppTest::TearDown();
    }
    void fee(const char* house, const char* building, double amount, const char* from, const char* to, bool paid) {
        TestData data(db.conn());
        data.fee(house, "物业费").in("青禾花园", building).amount(Money::fromDouble(amount)).period(from, to).deadline(to)
            .paid(paid);
        data.build();
    }
    QList<qreal> barValues(int age) {
        auto* bars = qobject_cast<QStackedBarSeries*>(charts.arrearsChart()->series().value(0));
        QList<qreal> v;
        if (!bars) return v;
        QBarSet* set = bars->barSets().value(age);
        for (int i = 0; set && i < set->count(); ++i) v << set->at(i);
        return v;
    }

    // A page reading on a connection of its own, each reading held until `gate` lets it go.
    DashboardCharts::ConnectionOpener heldOpener() {
        return [this]() -> DashboardCharts::Opener {
            ++asked;
            return [this](Connection& conn) {
                gate.acquire();
                ++opened;
                db.openAnother(conn);
            };
        };
    }

    DashboardCharts charts{*db.dm};
    QSemaphore gate;
    int asked = 0;
    std::atomic<int> opened{0};
};

}  // namespace

TEST_F(DashboardChartsTest, TwelveMonthsOfRateAndTheArrearsOfEachBuildingByAge) {
    charts.refresh();
    ASSERT_TRUE(charts.allowed());
    ASSERT_EQ(charts.months().size(), 12u);
    EXPECT_EQ(charts.months().front().month, QStringLiteral("2023-04"));
    EXPECT_EQ(charts.months().back().month, QStringLiteral("2024-03"));
    // The x of a point is the month's index from 2023-04, so January 2024 is 9 and March is 11.
    auto* line = qobject_cast<QLineSeries*>(charts.rateChart()->series().value(0));
    ASSERT_NE(line, nullptr);
    // January 75 %, March nothing paid yet; February, with nothing billed, has no point.
    EXPECT_EQ(line->points(), (QList<QPointF>{{9, 75.0}, {11, 0.0}}));

    ASSERT_EQ(charts.buildings().size(), 2u);
    EXPECT_EQ(charts.buildings()[0].building, QStringLiteral("一号楼"));
    EXPECT_EQ(barValues(int(collection_rate::Age::NotDue)), (QList<qreal>{0, 40}));
    // From 2024-01-31 to 2024-03-20 is 49 days, 29 in February and 20 in March.
    EXPECT_EQ(barValues(int(collection_rate::Age::Days31To90)), (QList<qreal>{25, 0}));
    // From 2023-03-31 it is 355 days, so the fee counts as arrears although its month lies before
    // the first one on the line.
    EXPECT_EQ(barValues(int(collection_rate::Age::Days181To365)), (QList<qreal>{9, 0}));

    // Money changed while the page was hidden: redrawn when it is shown next.
    exec("update [物业费明细] set [是否已缴]=1 where [门牌号]='2-101'");
    charts.moneyChanged();
    // The page has not been shown yet, so the old series still stands with its old March value.
    EXPECT_DOUBLE_EQ(line->at(1).y(), 0.0);
    charts.show();
    // Showing the page may replace the series, so the pointer is fetched again and the old one is
    // not used.
    line = qobject_cast<QLineSeries*>(charts.rateChart()->series().value(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->points(), (QList<QPointF>{{9, 75.0}, {11, 100.0}}));
    // The fee just paid was the one debt of 二号楼, so that building drops out.
    ASSERT_EQ(charts.buildings().size(), 1u);
}

// The shown page follows what is announced on its data module's connection, nothing wired by
// hand: a payment made through the collection's logic, then a clearing of the data.
TEST_F(DashboardChartsTest, TheShownPageIsRedrawnAfterAPaymentAndAClearingMadeElsewhere) {
    charts.show();
    ASSERT_EQ(charts.buildings().size(), 2u);
    FeeCollection collection(*db.dm);
    collection.prepare();
    collection.loadHouse(QStringLiteral("2-101"));
    collection.pay(QStringLiteral("青禾物业"));
    auto* line = qobject_cast<QLineSeries*>(charts.rateChart()->series().value(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->points(), (QList<QPointF>{{9, 75.0}, {11, 100.0}}));
    ASSERT_EQ(charts.buildings().size(), 1u);

    DatabaseMaintenance files(*db.dm, db.path, db.key);
    ASSERT_TRUE(files.clear().ok);
    EXPECT_TRUE(charts.buildings().empty());
}

TEST_F(DashboardChartsTest, WrittenAsAPictureAndAPrintedPage) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("charts.png"));
    ASSERT_EQ(charts.exportPng(png), QString());
    EXPECT_EQ(QFile::permissions(png) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);  // 0600
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1600, 600));
    int dark = 0;  // the lines, bars and texts drawn on the white ground
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);

    const QString pdf = dir.filePath(QStringLiteral("charts.pdf"));
    {
        QPdfWriter writer(pdf);
        charts.paintPage(writer);
    }
    EXPECT_EQ(reporttest::pdfPages(pdf), 1);
    EXPECT_TRUE(reporttest::pdfText(pdf).contains(QStringLiteral("收费图表（打印日期：2024-03-20）")));
    if (qEnvironmentVariableIsSet("QINGHE_KEEP_CHARTS")) {
        QFile::copy(png, qEnvironmentVariable("QINGHE_KEEP_CHARTS") + QStringLiteral(".png"));
        QFile::copy(pdf, qEnvironmentVariable("QINGHE_KEEP_CHARTS") + QStringLiteral(".pdf"));
    }
}

TEST_F(DashboardChartsTest, AnOperatorWithoutTheRightSeesNoFigures) {
    addOperator(QStringLiteral("张会计"), QStringLiteral("1"));
    exec("insert into [工作人员操作权限] ([操作人员],[系统功能类别],[系统功能名称],[操作权限]) "
         "values('张会计','查询统计','收费率统计',0)");
    setCurrentOperator(QStringLiteral("张会计"));
    charts.refresh();
    EXPECT_FALSE(charts.allowed());
    EXPECT_TRUE(charts.months().empty());
    EXPECT_TRUE(charts.buildings().empty());
    QTemporaryDir dir;
    EXPECT_EQ(charts.exportPng(dir.filePath(QStringLiteral("x.png"))), QStringLiteral("对不起，您无权查看收费率统计！"));
    // The refusal has to come before the file is created, or an empty picture would be left
    // behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.png"))));
}

TEST_F(DashboardChartsTest, ReadOnAConnectionOfItsOwnWhileThePageKeepsItsLastFigures) {
    DashboardCharts page(*db.dm, heldOpener());
    page.refresh();  // returns while the reading waits at the gate
    EXPECT_TRUE(page.computing());
    EXPECT_TRUE(page.note()->isVisibleTo(&page));
    EXPECT_TRUE(page.note()->text().contains(QStringLiteral("正在计算")));
    EXPECT_TRUE(page.months().empty());
    gate.release();
    page.waitUntilComputed();
    EXPECT_FALSE(page.computing());
    EXPECT_FALSE(page.note()->isVisibleTo(&page));
    ASSERT_EQ(page.months().size(), 12u);
    EXPECT_EQ(page.months()[9].billed, Money::fromFen(10000));
    ASSERT_EQ(page.buildings().size(), 2u);

    // Asked again while a reading is under way: the figures shown meanwhile stay, and one more
    // reading follows the one under way.
    page.refresh();
    page.refresh();
    EXPECT_EQ(page.buildings().size(), 2u);
    exec("update [物业费明细] set [是否已缴]=1 where [门牌号]='2-101'");
    gate.release(2);
    page.waitUntilComputed();
    EXPECT_EQ(opened.load(), 3);
    EXPECT_EQ(page.buildings().size(), 1u);
    EXPECT_EQ(page.months().back().settled, Money::fromFen(4000));
}

TEST_F(DashboardChartsTest, AfterAMoneyWindowAHiddenPageWaitsUntilItIsShown) {
    DashboardCharts page(*db.dm, heldOpener());
    gate.release(10);
    page.moneyChanged();
    page.moneyChanged();
    EXPECT_EQ(asked, 0);
    page.show();
    page.waitUntilComputed();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(page.buildings().size(), 2u);
    // Shown: a money window's close reads again at once, away from the window.
    exec("update [物业费明细] set [是否已缴]=1 where [门牌号]='2-101'");
    page.moneyChanged();
    EXPECT_EQ(asked, 2);
    page.waitUntilComputed();
    EXPECT_EQ(page.buildings().size(), 1u);
}
