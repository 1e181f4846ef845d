// Reading an owner list of 2,000 and 20,000 rows from .xlsx: in this process, and through the
// child process the imports use (what the isolation costs).
#include "sheets/workbook_reader.h"
#include "sheets/xlsx_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <map>

namespace {

// The static is made on first use and lives until the program exits, when its destructor removes
// the folder with the workbooks in it.
QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// An owner list of rows data rows, written once per size.
QString ownerList(int rows) {
    // Keyed by row count, so both benchmarks, and repeated calls while the library settles its
    // iteration count, read the same file.
    static std::map<int, QString> made;
    if (auto it = made.find(rows); it != made.end()) return it->second;
    const QString path = folder().filePath(QStringLiteral("owners%1.xlsx").arg(rows));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "sheet1");
    lxw_format* dates = workbook_add_format(book);
    format_set_num_format(dates, "yyyy-mm-dd");
    const char* header[] = {"门牌号", "业主名称", "电话", "手机", "身份证号", "进户日期",
                            "合同编号", "合同金额", "合同日期", "付款方式", "银行帐号", "帐号姓名"};
    for (int c = 0; c < 12; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
    for (int r = 1; r <= rows; ++r) {
        auto text = [&](int c, const QString& t) { worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), t.toUtf8().constData(), nullptr); };
        // Row 250 gives 02-150; the remainder keeps numbers distinct within a block of 100 rows,
        // and from row 10000 the first part grows to three digits.
        text(0, QStringLiteral("%1-%2").arg(r / 100, 2, 10, QLatin1Char('0')).arg(r % 100 + 100));
        text(1, QStringLiteral("业主%1").arg(r));
        text(2, QStringLiteral("0571-8%1").arg(r, 7, 10, QLatin1Char('0')));
        worksheet_write_number(sheet, lxw_row_t(r), 3, 13900000000.0 + r, nullptr);
        // Text, unlike the mobile number above: these 18 digits are more than a double holds
        // exactly.
        text(4, QStringLiteral("330106199001%1").arg(r, 6, 10, QLatin1Char('0')));
        // The day stays within 1 to 28, valid in any month: row 27 gives 28, row 28 gives 1.
        lxw_datetime when{2024, 3, r % 28 + 1, 0, 0, 0};
        worksheet_write_datetime(sheet, lxw_row_t(r), 5, &when, dates);
        text(6, QStringLiteral("HT-%1").arg(r));
        worksheet_write_number(sheet, lxw_row_t(r), 7, 300000.5 + r, nullptr);
        worksheet_write_datetime(sheet, lxw_row_t(r), 8, &when, dates);
        text(9, QStringLiteral("按揭"));
        text(10, QStringLiteral("6222020200001%1").arg(r, 6, 10, QLatin1Char('0')));
        text(11, QStringLiteral("业主%1").arg(r));
    }
    // Closing is what writes the file and frees the sheet and format, so the path is recorded only
    // afterwards.
    workbook_close(book);
    made[rows] = path;
    return path;
}

// isolated: through the child process, as the imports read.
void readList(benchmark::State& state, bool isolated) {
    // Fetched before the loop, so making the workbook is not timed.
    const QString path = ownerList(int(state.range(0)));
    for (auto _ : state) {
        const XlsReadResult r = isolated ? readWorkbook(path, 12) : readXlsxSheet(path, 12);
        // This does not leave the body; the loop stops at its next check.
        if (!r.ok) state.SkipWithError("not read");
        benchmark::DoNotOptimize(r.sheet.rowCount());
    }
    state.counters["rows"] = double(state.range(0));
}

}  // namespace

BENCHMARK_CAPTURE(readList, inProcess, false)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
// Same sizes as the in-process run, so times compare row count for row count.
BENCHMARK_CAPTURE(readList, inChildProcess, true)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
