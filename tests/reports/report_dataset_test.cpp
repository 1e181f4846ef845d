// Reports over the data module's datasets of a fresh database, and "qinghe-admin report".
#include "report_test_util.h"

#include "collection/collection_datasets.h"
#include "collection/collection_reports.h"
#include "reports/admin_report.h"
#include "reports/report_form.h"
#include "storage/statement.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using reporttest::pageTexts;

namespace {

// The parameters are set while the dataset is closed, so that open() runs with them. The same
// eight go to whichever dataset is passed, with no check of which ones its query uses. The range
// from 2000 to 2099 is wide enough not to be what empties a list.
void openEmptyOrRange(Dataset& ds) {
    ds.close();
    for (const char* p : {"mph", "yzmp", "syr", "txdx", "djbh", "pzh"}) ds.setParam(QString::fromLatin1(p), kEmptyKey);
    ds.setParam(QStringLiteral("time1"), QStringLiteral("2000-01-01 00:00:00"));
    ds.setParam(QStringLiteral("time2"), QStringLiteral("2099-12-31 23:59:59"));
    ds.open();
}

// Joins the texts of the pages in page order. Where a text stood is lost, so a check on the result
// says that it was printed, not on which page.
QStringList allTexts(const RenderedReport& r) {
    QStringList texts;
    for (int p = 0; p < r.pageCount(); ++p) texts << pageTexts(r, p);
    return texts;
}

}  // namespace

// Every field a template prints exists in the datasets it is printed from, so no column of a
// real report comes out blank by a misspelt name.
TEST(ReportDatasets, EveryTemplateFindsItsFieldsInItsDatasets) {
    TestDatabase db;
    std::vector<std::pair<QString, QString>> pairs;
    for (const QString& name : reportClassNames()) {
        const ReportTemplate& t = reportTemplate(name);
        // A template without a dataset name is left out here and has to be paired by hand below if
        // it is to be checked.
        if (!t.datasetName.isEmpty()) pairs.emplace_back(name, t.datasetName);
    }
    // Lists set by their callers, and the other lists a report is pointed at.
    for (const auto& [form, dataset] : std::vector<std::pair<const char*, const char*>>{
             {"TyskmxreportForm", "ADOQ_yskmx"}, {"TyskmxreportForm", "ADOQ_yskhz"},
             {"TjfdmxreportForm", "ADOQ_yskmx1"}, {"TbxglreportForm", "ADOQ_bxglyzmp"},
             {"TjyyjreportForm", "ADOQ_jyyjyzmp"}, {"TsjtxreportForm", "ADOQ_sjtxtxdx"},
             {"TyzxxreportForm", "ADODS_yzxx"}})
        pairs.emplace_back(QString::fromLatin1(form), QString::fromLatin1(dataset));
    ASSERT_EQ(pairs.size(), 22u + 7u);  // 22 forms name their list; 2 take the caller's, 2 have none
    for (const auto& [form, dataset] : pairs) {
        SCOPED_TRACE((form + QLatin1Char(' ') + dataset).toStdString());
        Dataset* ds = db.dm->dataset(dataset);
        ASSERT_NE(ds, nullptr);
        openEmptyOrRange(*ds);
        const ReportTemplate& t = reportTemplate(form);
        for (const Band* band : {&t.detail, &t.summary})
            for (const Element& e : band->elements) {
                if (e.fields.isEmpty()) continue;
                bool found = false;
                // An element may carry alternative names for its field, and one of them in this
                // dataset is enough. The failure message lists them joined by a slash.
                for (const QString& f : e.fields) found |= ds->fieldIndex(f) >= 0;
                EXPECT_TRUE(found) << e.fields.join(QLatin1Char('/')).toStdString();
            }
        ReportForm report(form);
        report.setDataset(ds);
        // The database is fresh, so the lists are empty, and an empty report still takes one page.
        EXPECT_EQ(report.render().pageCount(), 1);
    }
}

TEST(ReportDatasets, FilteredReceiptsPrintOnlyTheirRowsAndSums) {
    TestDatabase db;
    struct Receipt {
        const char* number;
        const char *fee, *paid, *discount;
        const char* method;
    };
    // In these rows the fee is the paid amount plus the discount, for example 430.00 + 7.63 =
    // 437.63. Three of the five are paid by 现金, and these should survive the filter.
    const std::vector<Receipt> receipts = {{"SF2403050001", "437.63", "430.00", "7.63", "现金"},
                                           {"SF2403050002", "57.60", "57.60", "0", "预收款"},
                                           {"SF2403050003", "102.11", "100.00", "2.11", "现金"},
                                           {"LS2403050001", "0.10", "0.10", "0", "现金"},
                                           {"SF2403050004", "1000.00", "1000.00", "0", "转账"}};
    TestData data(db.conn());
    for (const Receipt& r : receipts)
        data.receipt(r.number, "0101-0101", "2024-03-05 09:00:00")
            .owner("王建国")
            .fees(r.fee, r.paid)
            .discount(TestData::yuan(r.discount))
            .method(r.method)
            .cashier("李收费");
    data.build();
    Dataset& ds = *ADOQ_sfrbb(*db.dm);
    ds.close();
    ds.setParam(QStringLiteral("time1"), QStringLiteral("2024-03-05 00:00:00"));
    ds.setParam(QStringLiteral("time2"), QStringLiteral("2024-03-05 23:59:59"));
    ds.open();
    // Five are counted first, so that the three below are the work of the filter and not of the
    // date range.
    ASSERT_EQ(ds.recordCount(), 5);
    ds.setFilter(QStringLiteral("现金"), {QStringLiteral("收款方式")});
    ASSERT_EQ(ds.recordCount(), 3);

    TsfrbbreportForm form;
    form.setDataset(&ds);
    // The count is handed over by the caller and taken after the filter. The form puts it behind
    // the caption's own label, which gives 记录数：3.
    form.setCaptionValue(kRecordCountKey, QString::number(ds.recordCount()));
    const RenderedReport r = form.render();
    const QStringList texts = allTexts(r);
    EXPECT_EQ(r.rowCount, 3);
    // Fees 437.63 + 102.11 + 0.10 = 539.84, paid 430.00 + 100.00 + 0.10 = 530.10, discounts 7.63 +
    // 2.11 = 9.74. With the two hidden receipts counted, the fees would come to 1597.44.
    for (const char* shown : {"SF2403050001", "SF2403050003", "LS2403050001", "记录数：3",
                              "539.84", "530.10", "9.74",  // the three totals under their columns
                              "2024-03-05 09:00:00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
    for (const char* hidden : {"SF2403050002", "SF2403050004", "1000.00"})
        EXPECT_FALSE(texts.contains(QString::fromUtf8(hidden))) << hidden;
}

TEST(ReportDatasets, PrepaymentListAddsWithdrawalsAsNegative) {
    TestDatabase db;
    const std::vector<std::pair<const char*, const char*>> vouchers = {
        {"PZ2403050001", "1000.00"}, {"PZ2403050002", "-437.63"}, {"PZ2403050003", "0.01"}, {"PZ2403060001", "-0.38"}};
    TestData data(db.conn());
    for (const auto& [number, amount] : vouchers)
        data.voucher(number, "0101-0101", "2024-03-05")
            .name("王建国")
            .summary(amount[0] != '-' ? QStringLiteral("预存物业费") : QStringLiteral("支取"))
            .amount(amount)
            .handler("王建国")
            .enteredBy("李收费");
    data.build();
    Dataset& ds = *ADOQ_yskmx(*db.dm);
    ds.close();
    ds.setParam(QStringLiteral("mph"), QStringLiteral("0101-0101"));
    ds.open();
    TyskmxreportForm form;
    form.setDataset(&ds);
    const QStringList texts = allTexts(form.render());
    // 1000.00 - 437.63 + 0.01 - 0.38 = 562.00, so a withdrawal reduces the total by its amount.
    EXPECT_TRUE(texts.contains(QStringLiteral("金额合计：562.00"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("-437.63")));
    EXPECT_TRUE(texts.contains(QStringLiteral("王建国")));  // 业主姓名 over the field 姓名
}

class ReportCommand : public ::testing::Test {
protected:
    // Runs the command inside the test process and returns its exit code. Both strings are cleared
    // first, so after a call they hold the output of that call alone, and a test that needs
    // earlier output must copy it.
    int run(const QStringList& args) {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        const int rc = runAdminReport(*db.dm, args, o, e);
        o.flush();
        e.flush();
        return rc;
    }
    TestDatabase db;
    QTemporaryDir dir;
    QString out, err;
};

TEST_F(ReportCommand, EveryOfferedReportRendersWithItsCaptionsFilled) {
    ASSERT_EQ(run({QStringLiteral("--list")}), 0);
    // The listing is copied into lines because each run() in the loop clears out. The first word
    // of a line is the name that the command accepts.
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 5);
    for (const QString& line : lines) {
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        const QString file = dir.filePath(name + QStringLiteral(".pdf"));
        EXPECT_EQ(run({name, QStringLiteral("--pdf"), file}), 0) << name.toStdString() << err.toStdString();
        const QString text = reporttest::pdfText(file);
        EXPECT_TRUE(text.contains(name)) << name.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("记录数：0"))) << name.toStdString();  // the delivered file
        EXPECT_TRUE(text.contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))) << name.toStdString();
    }
    // The form's class name names the report as well, before or after --pdf.
    const QString owners = dir.filePath(QStringLiteral("yzxx.pdf"));
    ASSERT_EQ(run({QStringLiteral("--pdf"), owners, QStringLiteral("TyzxxreportForm")}), 0) << err.toStdString();
    EXPECT_TRUE(reporttest::pdfText(owners).contains(QStringLiteral("业主信息")));
}

// The administrators' tool end to end: a demo register, then its property list as a PDF.
TEST(ReportCommandTool, PrintsTheDemoRegister) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("home.qhd"));
    const QString pdf = dir.filePath(QStringLiteral("房产信息.pdf"));
    QString bin = qEnvironmentVariable("QINGHE_TEST_BINARIES");
    // Without the variable, the tool is looked for in the folder above the one holding the test
    // program.
    if (bin.isEmpty()) bin = QCoreApplication::applicationDirPath() + QStringLiteral("/..");
    // Starts the tool as a process of its own and waits up to two minutes for it. The result is
    // the exit code with standard output and standard error joined, so the checks need not know
    // which stream a message went to.
    auto admin = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A key inherited from the tester's shell would reach the tool and make the outcome depend
        // on it.
        env.remove(QStringLiteral("QINGHE_DB_KEY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(bin + QStringLiteral("/qinghe-admin"), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()));
    };
    // The steps build on each other: init makes the register, demo fills it with 60 houses, report
    // reads it. ASSERT ends the test at the first one that fails.
    auto r = admin({QStringLiteral("init"), db});
    ASSERT_EQ(r.first, 0) << r.second.toStdString();
    r = admin({QStringLiteral("--db"), db, QStringLiteral("demo"), QStringLiteral("--houses"), QStringLiteral("60")});
    ASSERT_EQ(r.first, 0) << r.second.toStdString();
    r = admin({QStringLiteral("--db"), db, QStringLiteral("report"), QStringLiteral("房产信息"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.first, 0) << r.second.toStdString();
    EXPECT_TRUE(r.second.contains(QStringLiteral("60 条记录"))) << r.second.toStdString();
    const QString text = reporttest::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("房产信息")));
    EXPECT_TRUE(text.contains(QStringLiteral("记录数：60"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("报表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_EQ(reporttest::pdfPages(pdf), 2);  // 42 houses on page 1, 18 and the count on page 2
    // The same command without --pdf is a usage error with exit code 2, even on a register that
    // has data.
    r = admin({QStringLiteral("--db"), db, QStringLiteral("report"), QStringLiteral("房产信息")});
    EXPECT_EQ(r.first, 2) << r.second.toStdString();
}

TEST_F(ReportCommand, WrongUsageIsExitCodeTwo) {
    const QString pdf = dir.filePath(QStringLiteral("x.pdf"));
    // The cases are no arguments, a missing --pdf, a missing path after it, a path without a
    // report, an unknown report, an extra word, --pdf given twice, an unknown option, and --list
    // with a name. An unknown report counts as wrong usage, not as a failed run.
    const std::vector<QStringList> cases = {
        {},
        {QStringLiteral("房产信息")},
        {QStringLiteral("房产信息"), QStringLiteral("--pdf")},
        {QStringLiteral("--pdf"), pdf},
        {QStringLiteral("没有的报表"), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("房产信息"), QStringLiteral("--pdf"), pdf, QStringLiteral("多余")},
        {QStringLiteral("房产信息"), QStringLiteral("--pdf"), pdf, QStringLiteral("--pdf"), pdf},
        {QStringLiteral("房产信息"), QStringLiteral("--png"), pdf},
        {QStringLiteral("--list"), QStringLiteral("房产信息")},
    };
    for (const QStringList& args : cases) {
        EXPECT_EQ(run(args), 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("用法"))) << err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

TEST_F(ReportCommand, AFileThatCannotBeWrittenIsExitCodeOne) {
    const QString pdf = QStringLiteral("/nonexistent-folder/fcxx.pdf");
    // The arguments are right here, so the code is 1, which sets a failed write apart from wrong
    // usage, and the message names the path.
    EXPECT_EQ(run({QStringLiteral("房产信息"), QStringLiteral("--pdf"), pdf}), 1);
    EXPECT_TRUE(err.contains(pdf)) << err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
}
