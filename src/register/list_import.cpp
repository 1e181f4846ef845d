/*
 * Turns a workbook sheet into new houses or into owner data on existing houses. The path overloads
 * check the inputs, read the file and hand the sheet on; the sheet overloads find the header, then
 * check row after row, gathering accepted rows in memory and refused ones in problems_. Writing
 * starts in a transaction after the last row is checked, and finish() words the result from
 * imported_ and problems_. A column's place in the template list is its number in the code below;
 * header.columns translates that number into the column of the actual sheet.
 */
#include "register/list_import.h"

#include "common/app_paths.h"
#include "estate/estate_lookups.h"
#include "register/register_datasets.h"
#include "sheets/half_width.h"
#include "sheets/import_cells.h"
#include "sheets/list_header.h"
#include "register/import_template.h"
#include "estate/house_rows.h"
#include "estate/vacant_house.h"
#include "storage/sql_helpers.h"
#include "sheets/workbook_reader.h"
#include "storage/dataset.h"
#include "storage/transaction.h"
#include "storage/zavuriDM.h"

#include <QDate>
#include <QDir>
#include <QSet>

#include <optional>

namespace m = import_messages;

namespace {

// Has to stay above the two column lists: objects in one source file are initialised from top to
// bottom, and both lists copy this column while they are built.
const ListColumn& kHouseNumberColumn = houseNumberColumn();

// The house list's columns, in the order of the delivered template.
const QList<ListColumn> kHouseColumns{
    kHouseNumberColumn,
    {QStringLiteral("房屋户型"), {QStringLiteral("户型")}},
    {QStringLiteral("房屋朝向"), {QStringLiteral("朝向")}},
    {QStringLiteral("所属单元"), {QStringLiteral("单元"), QStringLiteral("单元号")}},
    {QStringLiteral("所属楼层"), {QStringLiteral("楼层"), QStringLiteral("层")}},
    {QStringLiteral("房屋面积"), {QStringLiteral("建筑面积"), QStringLiteral("面积")}},
    {QStringLiteral("使用面积"), {QStringLiteral("套内面积"), QStringLiteral("实用面积"), QStringLiteral("套内建筑面积")}}};

// The owner list's columns, in the order of the delivered template.
const QList<ListColumn> kOwnerColumns{
    kHouseNumberColumn,
    {QStringLiteral("业主名称"), {QStringLiteral("业主"), QStringLiteral("业主姓名"), QStringLiteral("业主名"), QStringLiteral("姓名")}},
    {QStringLiteral("电话"), {QStringLiteral("电话号码"), QStringLiteral("固定电话"), QStringLiteral("固话"), QStringLiteral("联系电话")}},
    {QStringLiteral("手机"), {QStringLiteral("手机号"), QStringLiteral("手机号码"), QStringLiteral("移动电话")}},
    {QStringLiteral("身份证号"),
     {QStringLiteral("身份证"), QStringLiteral("身份证号码"), QStringLiteral("证件号码"), QStringLiteral("身份证件号码")}},
    {QStringLiteral("进户日期"), {QStringLiteral("入住日期"), QStringLiteral("进户时间"), QStringLiteral("入住时间")}},
    {QStringLiteral("合同编号"), {QStringLiteral("合同号")}},
    {QStringLiteral("合同金额"), {QStringLiteral("合同价款"), QStringLiteral("合同价"), QStringLiteral("房款")}},
    {QStringLiteral("合同日期"), {QStringLiteral("签约日期"), QStringLiteral("签订日期"), QStringLiteral("合同签订日期")}},
    {QStringLiteral("付款方式"), {QStringLiteral("付款类型")}},
    {QStringLiteral("银行帐号"), {QStringLiteral("银行卡号"), QStringLiteral("帐号"), QStringLiteral("银行帐户")}},
    {QStringLiteral("帐号姓名"), {QStringLiteral("户名"), QStringLiteral("开户名"), QStringLiteral("帐户名"), QStringLiteral("帐户姓名")}}};

// The row as its list columns show, in the template's order.
QStringList rowTexts(const XlsSheet& sheet, int row, const ListHeader& header) {
    // header.columns is in template order, so a sheet with shuffled columns still gives texts that
    // isImportTemplateExample() can compare place by place.
    QStringList texts;
    for (int col : header.columns) texts << sheet.cell(row, col).text();
    return texts;
}

// A row whose list columns are all empty (whatever the other columns hold) is no record.
bool blankRow(const XlsSheet& sheet, int row, const ListHeader& header) {
    for (int col : header.columns)
        if (!sheet.cell(row, col).isEmpty()) return false;
    return true;
}

// Names the file field, so that the import window puts the focus there.
Outcome readFailure(const XlsReadResult& read) { return Outcome::error(read.error, ImportField::File); }

}  // namespace

ListImport::ListImport(TzavuriDMForm& dm) : dm_(dm) {}

QString ListImport::importFolder() { return officeFolder(QStringLiteral("导入文件")); }

QStringList ListImport::estateNames() const {
    return estate_lookups::estateNames(dm_.mainADOC);
}

// Translates the name into the estate's code first. An unknown name is looked up under the fixed
// code "abc", so getting no buildings for it relies on no estate having that code.
QStringList ListImport::buildingNamesOf(const QString& estateName) const {
    bool found = false;
    QString code = firstField(ADOQ_xqmcxx(dm_), {{"xqmc", estateName}}, QStringLiteral("小区编号"), &found).toString();
    if (!found) code = QStringLiteral("abc");
    return estate_lookups::buildingNamesOf(dm_.mainADOC, code);
}

// Reports the first missing input only, in the order estate, building, file.
Outcome ListImport::checkHouseInputs(const QString& estateName, const QString& buildingName, const QString& path) {
    if (estateName.isEmpty()) return Outcome::warning(m::kChooseEstate, ImportField::Estate);
    if (buildingName.isEmpty()) return Outcome::warning(m::kChooseBuilding, ImportField::Building);
    return checkOwnerInputs(path);
}

Outcome ListImport::checkOwnerInputs(const QString& path) {
    // A path of blanks counts as no file, in line with read(), which trims the path before opening
    // it.
    if (path.trimmed().isEmpty()) return Outcome::warning(m::kChooseFile, ImportField::File);
    return Outcome::success();
}

// Runs at the start of each import, so that a run that ends early does not show the counts of the
// one before. The progress callback also gets the size of problems_ while the file is still being
// read.
void ListImport::reset() {
    imported_ = 0;
    unknownHouses_ = 0;
    problems_.clear();
}

Outcome ListImport::finish() const {
    if (problems_.isEmpty()) return Outcome::success(m::kDone);
    QStringList lines;
    // The last arg() applies to whichever text was chosen and fills its remaining place: %3 in the
    // first, %1 in the second. With 3 rows imported and 2 refused the text says 3 and then 2.
    lines << (imported_ > 0 ? QStringLiteral("%1\n共导入%2行，以下%3行未导入：").arg(m::kDone).arg(imported_)
                            : QStringLiteral("没有导入任何数据，以下%1行未导入："))
                   .arg(problems_.size());
    // The house number is left out when it was empty or could not be read; the row number still
    // leads to the place in the workbook.
    for (const ImportProblem& p : problems_)
        lines << (p.houseNumber.isEmpty() ? QStringLiteral("第%1行：%2").arg(p.row).arg(p.reason)
                                          : QStringLiteral("第%1行（%2）：%3").arg(p.row).arg(p.houseNumber, p.reason));
    // A partly successful import counts as ok, although it shows the warning icon; with no row
    // imported the outcome is a failure.
    return {imported_ > 0, MessageIcon::Warning, lines.join(QLatin1Char('\n')), {}};
}

// Without a callback the import always continues. The refused count is taken from problems_, so
// callers pass only their position and the total.
bool ListImport::report(int checked, int total) const {
    return !progress_ || progress_(checked, int(problems_.size()), total);
}

std::optional<XlsSheet> ListImport::read(const QString& path, Outcome* out) {
    // Every column is read: the header says which of them the list needs.
    const auto keepGoing = [this] { return report(0, 0); };
    // The reader polls keepGoing, which reports a total of 0 because the number of rows is not
    // known yet.
    XlsReadResult read = readWorkbook(path.trimmed(), 0, keepGoing);
    if (read.ok && chooseSheet_ && read.visibleSheets.size() > 1) {
        // A workbook of several sheets (notes, other lists): the operator says which one.
        const std::optional<QString> chosen = chooseSheet_(read.visibleSheets, read.sheet.name);
        if (!chosen) {
            *out = Outcome::warning(m::kCancelled);
            return std::nullopt;
        }
        // The first read already holds the sheet the workbook opens on, so the file is read again
        // only for a different choice. The second result replaces the first and goes through the
        // same checks below.
        if (*chosen != read.sheet.name) read = readWorkbook(path.trimmed(), 0, keepGoing, {}, *chosen);
    }
    // Tested before read.ok, so that a cancelled read gives the cancel message and not a read
    // error.
    if (read.cancelled) {
        *out = Outcome::warning(m::kCancelled);
        return std::nullopt;
    }
    if (!read.ok) {
        *out = readFailure(read);
        return std::nullopt;
    }
    // The sheet is a member of a local object and would be copied without the explicit move.
    return std::move(read.sheet);
}

Outcome ListImport::importHouses(const QString& estateName, const QString& buildingName, const QString& path) {
    reset();
    const Outcome inputs = checkHouseInputs(estateName, buildingName, path);
    if (!inputs.ok) return inputs;
    Outcome failed;
    const std::optional<XlsSheet> sheet = read(path, &failed);
    if (!sheet) return failed;
    return importHouses(estateName, buildingName, *sheet);
}

Outcome ListImport::importHouses(const QString& estateName, const QString& buildingName, const XlsSheet& sheet) {
    reset();
    // The sheet is already at hand, so a dummy path satisfies the file check and only the estate
    // and building names are really tested.
    const Outcome inputs = checkHouseInputs(estateName, buildingName, QStringLiteral("-"));
    if (!inputs.ok) return inputs;

    bool found = false;
    const QString estateCode =
        firstField(ADOQ_xqmcxx(dm_), {{"xqmc", estateName}}, QStringLiteral("小区编号"), &found).toString();
    if (!found) return Outcome::warning(QStringLiteral("所选小区不存在，请重新选择！"), ImportField::Estate);
    // The building must be one of the chosen estate's.
    const QVariant buildingCode = firstField(ADOQ_lyxxmc(dm_), {{"lymc", buildingName}}, QStringLiteral("楼宇编号"), &found);
    const QString buildingEstate =
        found ? firstField(ADOQ_lyxxmc(dm_), {{"lymc", buildingName}}, QStringLiteral("小区编号")).toString() : QString();
    if (!found || buildingEstate != estateCode)
        return Outcome::warning(QStringLiteral("所选楼宇不存在，请重新选择！"), ImportField::Building);

    const ListHeader header = findListHeader(sheet, kHouseColumns);
    if (!header.ok) return Outcome::warning(header.error, ImportField::File);
    // Takes the column's place in the template, not in the sheet: cellOf(row, 5) is the 房屋面积 cell
    // wherever that column stands.
    auto cellOf = [&](int row, int i) { return sheet.cell(row, header.columns.at(i)); };
    auto titleOf = [](int i) { return kHouseColumns.at(i).caption; };

    struct HouseRow {
        QString texts[5];  // 门牌号, 房屋户型, 房屋朝向, 所属单元, 所属楼层
        double area = 0, usableArea = 0;
    };
    QList<HouseRow> accepted;
    QSet<QString> seen;
    const int total = std::max(0, sheet.rowCount() - header.row);
    for (int row = header.row + 1; row <= sheet.rowCount(); ++row) {
        // Reports the rows finished before this one. With the header in row 3 and 10 rows in the
        // sheet the total is 7; row 4 reports 0, row 10 reports 6, and the call after the loop
        // reports 7.
        if (!report(row - header.row - 1, total)) return Outcome::warning(m::kCancelled);
        if (blankRow(sheet, row, header)) continue;
        HouseRow h;
        QString why;
        // Captures h by reference, so the problem carries whatever house number has been read when
        // refuse() is called, or none if that cell was the unreadable one.
        auto refuse = [&](const QString& reason) { problems_ << ImportProblem{row, h.texts[0], reason}; };
        if (isImportTemplateExample(ImportList::Houses, rowTexts(sheet, row, header))) {
            // The texts have not been parsed yet, so the number is taken straight from the cell to
            // name the row in the problem list.
            h.texts[0] = cellOf(row, 0).text();
            refuse(m::kExampleRow);
            continue;
        }
        bool readable = true;
        // Stops at the first unreadable cell, so that why keeps the reason for that cell.
        for (int i = 0; i < 5 && readable; ++i) {
            const auto text = importText(cellOf(row, i), titleOf(i), &why);
            if (text) h.texts[i] = *text;
            else readable = false;
        }
        if (!readable) {
            refuse(why);
            continue;
        }
        // Must come before the duplicate check: a full-width "１０１" and a plain "101" are the same
        // house.
        h.texts[0] = toHalfWidth(h.texts[0]);
        const QString& mph = h.texts[0];
        if (mph.isEmpty()) {
            refuse(m::kNoHouseNumber);
            continue;
        }
        // Both tests are needed. Accepted rows are not in the database until the loop is over, so
        // only seen can catch a number repeated within the sheet.
        if (seen.contains(mph) || house_rows::exists(dm_.mainADOC, mph)) {
            refuse(m::kDuplicate);
            continue;
        }
        const auto area = importArea(cellOf(row, 5), titleOf(5), &why);
        // The usable area is read only after a readable area, which keeps the first reason in why.
        const auto usable = area ? importArea(cellOf(row, 6), titleOf(6), &why) : std::nullopt;
        if (!area || !usable) {
            refuse(why);
            continue;
        }
        h.area = *area;
        h.usableArea = *usable;
        // Numbers are remembered only for accepted rows. If row 2 names 101 with an unreadable
        // area and row 5 names 101 correctly, row 5 is still imported.
        seen.insert(mph);
        accepted << h;
    }
    // The last chance to cancel; from here on the callback is not asked again.
    if (!report(total, total)) return Outcome::warning(m::kCancelled);

    ADODS_fwxx(dm_)->close();
    // Reopens the house grid on every way out, including an exception while writing. It is
    // declared before tx and therefore destroyed after it, so the grid loads once the transaction
    // has ended. The catch is required because an exception leaving a destructor would terminate
    // the program.
    struct Reopen {
        Dataset* ds;
        ~Reopen() {
            try {
                ds->open();
            } catch (...) {
                // The grid stays closed; the import's own outcome or error is what matters.
            }
        }
    } reopen{ADODS_fwxx(dm_)};

    Transaction tx(dm_.mainADOC);
    // Estate and building codes come from the operator's choice and not from the sheet, so all the
    // rows land in one building.
    for (const HouseRow& h : accepted)
        insertVacantHouse(dm_.mainADOC, {h.texts[0], estateCode, buildingCode.toString(), h.texts[1], h.texts[2], h.texts[3],
                                         h.texts[4], h.area, h.usableArea, QString()});
    tx.commit();
    // Set after the commit, so a write that throws leaves the count at 0.
    imported_ = static_cast<int>(accepted.size());
    return finish();
}

Outcome ListImport::importOwners(const QString& path) {
    reset();
    const Outcome inputs = checkOwnerInputs(path);
    if (!inputs.ok) return inputs;
    Outcome failed;
    const std::optional<XlsSheet> sheet = read(path, &failed);
    if (!sheet) return failed;
    return importOwners(*sheet);
}

Outcome ListImport::importOwners(const XlsSheet& sheet) {
    reset();
    const ListHeader header = findListHeader(sheet, kOwnerColumns);
    if (!header.ok) return Outcome::warning(header.error, ImportField::File);
    // Columns by their place in the template (0-based); the others are texts.
    constexpr int kMoveIn = 5, kAmount = 7, kContractDate = 8;
    // Codes typed with a Chinese input method are kept in their ASCII form.
    constexpr int kPhone = 2, kMobile = 3, kIdNumber = 4, kAccount = 10;
    // Indexed by template column like the loop below, so the places of the two dates and the
    // amount stay empty and their values go into the separate fields.
    struct OwnerRow {
        QString texts[12];  // by column; the date and amount columns unused
        QString moveIn, contractDate;
        double amount = 0;
    };
    QList<OwnerRow> accepted;
    const int total = std::max(0, sheet.rowCount() - header.row);
    for (int row = header.row + 1; row <= sheet.rowCount(); ++row) {
        if (!report(row - header.row - 1, total)) return Outcome::warning(m::kCancelled);
        if (blankRow(sheet, row, header)) continue;
        OwnerRow o;
        QString why;
        auto refuse = [&](const QString& reason) { problems_ << ImportProblem{row, o.texts[0], reason}; };
        if (isImportTemplateExample(ImportList::Owners, rowTexts(sheet, row, header))) {
            o.texts[0] = sheet.cell(row, header.columns.at(0)).text();
            refuse(m::kExampleRow);
            continue;
        }
        const auto mph = importText(sheet.cell(row, header.columns.at(0)), kOwnerColumns.at(0).caption, &why);
        if (!mph) {
            refuse(why);
            continue;
        }
        // Converted before the lookup, so that a number typed in full-width digits finds its
        // house.
        o.texts[0] = toHalfWidth(*mph);
        // A row that names no house, or an unknown one, changes nothing.
        if (o.texts[0].isEmpty() || !house_rows::exists(dm_.mainADOC, o.texts[0])) {
            // Counts rows with an empty number as well as unknown ones, but not rows whose number
            // cell could not be read.
            ++unknownHouses_;
            refuse(o.texts[0].isEmpty() ? m::kNoHouseNumber : m::kUnknownHouse);
            continue;
        }
        bool readable = true;
        // Starts at 1 because the house number was handled above, and ends at the first unreadable
        // cell.
        for (int i = 1; i < kOwnerColumns.size() && readable; ++i) {
            const XlsCell cell = sheet.cell(row, header.columns.at(i));
            const QString& title = kOwnerColumns.at(i).caption;
            if (i == kMoveIn || i == kContractDate) {
                const auto date = importDate(cell, title, &why);
                // The conditional picks the field to assign to, so both date columns share one
                // branch.
                if (date) (i == kMoveIn ? o.moveIn : o.contractDate) = *date;
                else readable = false;
            } else if (i == kAmount) {
                const auto amount = importAmount(cell, title, &why);
                if (amount) o.amount = *amount;
                else readable = false;
            } else {
                const auto text = importText(cell, title, &why);
                if (!text) {
                    readable = false;
                } else if (i == kPhone || i == kMobile || i == kAccount) {
                    o.texts[i] = toHalfWidth(*text);
                } else if (i == kIdNumber) {
                    // An ID number may end in the check character X; a lower-case x is stored as
                    // X.
                    o.texts[i] = toHalfWidth(*text).toUpper();
                } else {
                    o.texts[i] = *text;
                }
            }
        }
        if (!readable) {
            refuse(why);
            continue;
        }
        accepted << o;
    }
    if (!report(total, total)) return Outcome::warning(m::kCancelled);

    Transaction tx(dm_.mainADOC);
    // Rows are written in sheet order, so for a house listed twice the call for the lower row
    // comes last.
    for (const OwnerRow& o : accepted) {
        // The arguments are positional. The three fixed words mean sold, own use and purchase, and
        // are the same for every imported row.
        house_rows::importOwner(dm_.mainADOC, {o.texts[0], QStringLiteral("已售"), QStringLiteral("自用"), o.texts[1],
                                               QStringLiteral("购买"), o.texts[2], o.texts[3], o.texts[4], o.moveIn,
                                               o.texts[6], o.amount, o.contractDate, o.texts[9], o.texts[10],
                                               o.texts[11]});
    }
    tx.commit();
    imported_ = static_cast<int>(accepted.size());
    // This import leaves the grid open while writing, so an open grid is reloaded after the commit
    // to show the new owners; a closed one stays closed.
    if (ADODS_fwxx(dm_)->isOpen()) ADODS_fwxx(dm_)->reopen();
    return finish();
}
