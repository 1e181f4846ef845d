/*
 * Parses the words after "report" and then either lists the known reports or renders one to a PDF
 * file. A table ties each report's two accepted names to a function that fills the captions a
 * window would otherwise supply. Wrong usage is answered before any dataset is touched; after that
 * the form names its dataset, which is opened or reopened, counted and exported. Failures raised
 * as AppError meet in one catch, so each ends as a message on err and the failed code.
 */
#include "reports/admin_report.h"

#include "common/dates.h"
#include "reports/report_form.h"
#include "storage/errors.h"
#include "storage/zavuriDM.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <functional>
#include <vector>

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// A report the tool can render: its name, its form, and the captions a window would fill.
struct AdminReport {
    QString name;
    QString className;
    std::function<void(report::ReportForm&)> fill;  // besides "记录数："
};

// The table is built on the first call and does not change afterwards, so the pointers
// findReport() hands out stay valid. Its order is also the order of the names in the usage text
// and in --list.
const std::vector<AdminReport>& adminReports() {
    static const std::vector<AdminReport> reports = {
        {QStringLiteral("房产信息"), QStringLiteral("TfcxxreportForm"),
         [](report::ReportForm& r) { r.setCaptionValue(QStringLiteral("报表日期："), todayText()); }},
        {QStringLiteral("业主信息"), QStringLiteral("TyzxxreportForm"),
         [](report::ReportForm& r) {
             r.setCaptionValue(QStringLiteral("打印时间："), nowText() + QStringLiteral("    "));
         }},
        {QStringLiteral("车位信息"), QStringLiteral("TcwglreportForm"),
         [](report::ReportForm& r) {
             r.setCaptionValue(QStringLiteral("车位状态："), QStringLiteral("所有"));
             r.setCaptionValue(QStringLiteral("打印日期："), todayText());
         }},
        {QStringLiteral("销售信息"), QStringLiteral("TxsxxreportForm"),
         [](report::ReportForm& r) {
             r.setCaptionValue(QStringLiteral("打印时间："), nowText() + QStringLiteral("  "));
         }},
        {QStringLiteral("事件提醒"), QStringLiteral("TsjtxreportForm"),
         [](report::ReportForm& r) {
             r.setCaptionValue(QStringLiteral("提醒类型："), QStringLiteral("所有提醒"));
             r.setCaptionValue(QStringLiteral("打印日期："), todayText());
         }},
        {QStringLiteral("缴费通知单"), QStringLiteral("TjftzdreportForm"),
         [](report::ReportForm& r) {
             r.setCaptionValue(QStringLiteral("楼宇名称："), QStringLiteral("所有小区"));
             r.setCaptionValue(QStringLiteral("打印时间："), nowText());
         }},
    };
    return reports;
}

// Either name must match exactly, upper and lower case included; nullptr means that there is no
// such report.
const AdminReport* findReport(const QString& name) {
    for (const AdminReport& r : adminReports())
        if (r.name == name || r.className == name) return &r;
    return nullptr;
}

QString reportNames() {
    QStringList names;
    for (const AdminReport& r : adminReports()) names << r.name;
    return names.join(QStringLiteral("、"));
}

// Returns the usage code so that a caller can print the problem and leave in one statement. An
// empty problem prints the usage text alone.
int usage(QTextStream& err, const QString& problem) {
    if (!problem.isEmpty()) err << problem << '\n';
    err << QStringLiteral("用法: qinghe-admin report 名称 --pdf 文件\n"
                          "      qinghe-admin report --list\n"
                          "可输出的报表：%1\n")
               .arg(reportNames());
    err.flush();
    return kUsage;
}

}  // namespace

namespace report {

int runAdminReport(TzavuriDMForm& dm, const QStringList& args, QTextStream& out, QTextStream& err) {
    QString name;
    QString pdf;
    bool list = false;
    // Options and name may come in either order. With "--pdf a.pdf 业主信息", i is 0 at the option,
    // moves to 1 to take the file, and the loop goes on at 2 with the name.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QStringLiteral("--pdf")) {
            // Refusing an empty file name lets an empty pdf mean "not given yet" in the checks
            // below.
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return usage(err, QStringLiteral("--pdf 后面缺少文件名。"));
            if (!pdf.isEmpty()) return usage(err, QStringLiteral("--pdf 只能给一次。"));
            pdf = args[++i];
        } else if (a == QStringLiteral("--list")) {
            list = true;
        } else if (a.startsWith(QStringLiteral("--"))) {
            return usage(err, QStringLiteral("不认识的选项：%1").arg(a));
        } else if (name.isEmpty()) {
            name = a;
        } else {
            return usage(err, QStringLiteral("多余的参数：%1").arg(a));
        }
    }
    // Handled before the name is required, since --list stands alone; together with a name or a
    // file it is refused.
    if (list) {
        if (!name.isEmpty() || !pdf.isEmpty()) return usage(err, QStringLiteral("--list 不带其它参数。"));
        for (const AdminReport& r : adminReports()) out << r.name << "  (" << r.className << ")\n";
        out.flush();
        return kOk;
    }
    if (name.isEmpty()) return usage(err, QStringLiteral("缺少报表名称。"));
    const AdminReport* def = findReport(name);
    if (!def) return usage(err, QStringLiteral("没有可输出的报表“%1”。").arg(name));
    if (pdf.isEmpty()) return usage(err, QStringLiteral("缺少 --pdf 文件。"));

    // The cast gives null both when there is no application object and when it is a console one.
    // This is tested before the form is built, because rendering needs the graphical kind.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        err << QStringLiteral("输出报表需要图形程序环境（QGuiApplication）。\n");
        err.flush();
        return kFailed;
    }
    try {
        report::ReportForm form(def->className);
        Dataset* ds = dm.dataset(form.datasetName());
        if (!ds) throw AppError(QStringLiteral("数据模块中没有数据集“%1”！").arg(form.datasetName()));
        // A dataset that is already open is reopened, so the report does not rest on rows read
        // earlier.
        if (ds->isOpen()) ds->reopen();
        else ds->open();
        form.setDataset(ds);
        def->fill(form);
        // The count is taken after the opening above, as it must be that of the rows just read.
        form.setRecordCount(ds->recordCount());
        // Made absolute so that the closing message says where the file went even when a bare name
        // such as "a.pdf" was given.
        const QString path = QFileInfo(pdf).absoluteFilePath();
        report::ReportCounts counts;
        const QString error = form.exportPdf(path, &counts);
        // exportPdf() reports failure by its text; throwing it sends it through the same catch as
        // the storage errors.
        if (!error.isEmpty()) throw AppError(error);
        // The path is put in last, so a "%1" inside a file name is not taken for a placeholder by
        // a later arg().
        out << QStringLiteral("已输出报表“%1”：%2 条记录，%3 页 → %4\n")
                   .arg(def->name)
                   .arg(counts.rows)
                   .arg(counts.pages)
                   .arg(path);
        out.flush();
        return kOk;
    } catch (const AppError& e) {
        err << e.message() << '\n';
        err.flush();
        return kFailed;
    }
}

}  // namespace report
