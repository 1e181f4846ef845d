#include "register/list_import.h"

#include "common/app_paths.h"
#include "estate/estate_lookups.h"
#include "sheets/import_cells.h"
#include "register/vacant_house.h"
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
namespace c = import_controls;

namespace {

const QString kOwnerUpdate = QStringLiteral(
    "update [房屋信息] set [当前状态]=:dqzt,[使用状态]=:syzt,[业主名称]=:yzmc,[产权状况]=:cqzk,[电话]=:dh,[手机]=:sj,"
    "[身份证号]=:sfzh,[进户日期]=:jhrq,[合同编号]=:htbh,[合同金额]=:htje,[合同日期]=:htrq,[付款方式]=:fkfs,"
    "[银行帐号]=:yhzh,[帐号姓名]=:zhxm where [门牌号]=:mph");

constexpr int kHouseColumns = 7;
constexpr int kOwnerColumns = 12;

const QString kHouseExists = QStringLiteral("select [门牌号] from [房屋信息] where [门牌号]=:mph");

const QStringList kHouseTitles{QStringLiteral("门牌号"), QStringLiteral("房屋户型"), QStringLiteral("房屋朝向"),
                               QStringLiteral("所属单元"), QStringLiteral("所属楼层"), QStringLiteral("房屋面积"),
                               QStringLiteral("使用面积")};
const QStringList kOwnerTitles{QStringLiteral("门牌号"),   QStringLiteral("业主名称"), QStringLiteral("电话"),
                               QStringLiteral("手机"),     QStringLiteral("身份证号"), QStringLiteral("进户日期"),
                               QStringLiteral("合同编号"), QStringLiteral("合同金额"), QStringLiteral("合同日期"),
                               QStringLiteral("付款方式"), QStringLiteral("银行帐号"), QStringLiteral("帐号姓名")};

bool blankRow(const XlsSheet& sheet, int row, int columns) {
    for (int col = 1; col <= columns; ++col)
        if (!sheet.cell(row, col).isEmpty()) return false;
    return true;
}

Outcome readFailure(const XlsReadResult& read) { return Outcome::error(read.error, c::kFile); }

}  // namespace

ListImport::ListImport(TzavuriDMForm& dm) : dm_(dm) {}

QString ListImport::importFolder() { return officeFolder(QStringLiteral("导入文件")); }

QStringList ListImport::estateNames() const {
    return estate_lookups::estateNames(dm_.mainADOC);
}

QStringList ListImport::buildingNamesOf(const QString& estateName) const {
    bool found = false;
    QString code = firstField(dm_.ADOQ_xqmcxx, {{"xqmc", estateName}}, QStringLiteral("小区编号"), &found).toString();
    if (!found) code = QStringLiteral("abc");
    return estate_lookups::buildingNamesOf(dm_.mainADOC, code);
}

Outcome ListImport::checkHouseInputs(const QString& estateName, const QString& buildingName, const QString& path) {
    if (estateName.isEmpty()) return Outcome::warning(m::kChooseEstate, c::kEstate);
    if (buildingName.isEmpty()) return Outcome::warning(m::kChooseBuilding, c::kBuilding);
    return checkOwnerInputs(path);
}

Outcome ListImport::checkOwnerInputs(const QString& path) {
    if (path.trimmed().isEmpty()) return Outcome::warning(m::kChooseFile, c::kFile);
    return Outcome::success();
}

void ListImport::reset() {
    imported_ = 0;
    unknownHouses_ = 0;
    problems_.clear();
}

Outcome ListImport::finish() const {
    if (problems_.isEmpty()) return Outcome::success(m::kDone);
    QStringList lines;
    lines << (imported_ > 0 ? QStringLiteral("%1\n共导入%2行，以下%3行未导入：").arg(m::kDone).arg(imported_)
                            : QStringLiteral("没有导入任何数据，以下%1行未导入："))
                   .arg(problems_.size());
    for (const ImportProblem& p : problems_)
        lines << (p.houseNumber.isEmpty() ? QStringLiteral("第%1行：%2").arg(p.row).arg(p.reason)
                                          : QStringLiteral("第%1行（%2）：%3").arg(p.row).arg(p.houseNumber, p.reason));
    return {imported_ > 0, MessageIcon::Warning, lines.join(QLatin1Char('\n')), {}};
}

bool ListImport::report(int checked, int total) const {
    return !progress_ || progress_(checked, int(problems_.size()), total);
}

std::optional<XlsSheet> ListImport::read(const QString& path, int columns, Outcome* out) {
    XlsReadResult read = readWorkbook(path.trimmed(), columns, [this] { return report(0, 0); });
    if (read.cancelled) {
        *out = Outcome::warning(m::kCancelled);
        return std::nullopt;
    }
    if (!read.ok) {
        *out = readFailure(read);
        return std::nullopt;
    }
    return std::move(read.sheet);
}

Outcome ListImport::importHouses(const QString& estateName, const QString& buildingName, const QString& path) {
    reset();
    const Outcome inputs = checkHouseInputs(estateName, buildingName, path);
    if (!inputs.ok) return inputs;
    Outcome failed;
    const std::optional<XlsSheet> sheet = read(path, kHouseColumns, &failed);
    if (!sheet) return failed;
    return importHouses(estateName, buildingName, *sheet);
}

Outcome ListImport::importHouses(const QString& estateName, const QString& buildingName, const XlsSheet& sheet) {
    reset();
    const Outcome inputs = checkHouseInputs(estateName, buildingName, QStringLiteral("-"));
    if (!inputs.ok) return inputs;

    bool found = false;
    const QString estateCode =
        firstField(dm_.ADOQ_xqmcxx, {{"xqmc", estateName}}, QStringLiteral("小区编号"), &found).toString();
    if (!found) return Outcome::warning(QStringLiteral("所选小区不存在，请重新选择！"), c::kEstate);
    // The building must be one of the chosen estate's.
    const QVariant buildingCode = firstField(dm_.ADOQ_lyxxmc, {{"lymc", buildingName}}, QStringLiteral("楼宇编号"), &found);
    const QString buildingEstate =
        found ? firstField(dm_.ADOQ_lyxxmc, {{"lymc", buildingName}}, QStringLiteral("小区编号")).toString() : QString();
    if (!found || buildingEstate != estateCode)
        return Outcome::warning(QStringLiteral("所选楼宇不存在，请重新选择！"), c::kBuilding);

    struct HouseRow {
        QString texts[5];  // 门牌号, 房屋户型, 房屋朝向, 所属单元, 所属楼层
        double area = 0, usableArea = 0;
    };
    QList<HouseRow> accepted;
    QSet<QString> seen;
    const int total = std::max(0, sheet.rowCount() - 1);
    for (int row = 2; row <= sheet.rowCount(); ++row) {
        if (!report(row - 2, total)) return Outcome::warning(m::kCancelled);
        if (blankRow(sheet, row, kHouseColumns)) continue;
        HouseRow h;
        QString why;
        auto refuse = [&](const QString& reason) { problems_ << ImportProblem{row, h.texts[0], reason}; };
        bool readable = true;
        for (int col = 1; col <= 5 && readable; ++col) {
            const auto text = importText(sheet.cell(row, col), kHouseTitles.at(col - 1), &why);
            if (text) h.texts[col - 1] = *text;
            else readable = false;
        }
        if (!readable) {
            refuse(why);
            continue;
        }
        const QString& mph = h.texts[0];
        if (mph.isEmpty()) {
            refuse(m::kNoHouseNumber);
            continue;
        }
        if (seen.contains(mph) || hasRow(dm_.mainADOC, kHouseExists, {{"mph", mph}})) {
            refuse(m::kDuplicate);
            continue;
        }
        const auto area = importArea(sheet.cell(row, 6), kHouseTitles.at(5), &why);
        const auto usable = area ? importArea(sheet.cell(row, 7), kHouseTitles.at(6), &why) : std::nullopt;
        if (!area || !usable) {
            refuse(why);
            continue;
        }
        h.area = *area;
        h.usableArea = *usable;
        seen.insert(mph);
        accepted << h;
    }
    if (!report(total, total)) return Outcome::warning(m::kCancelled);

    dm_.ADODS_fwxx->close();
    struct Reopen {
        Dataset* ds;
        ~Reopen() {
            try {
                ds->open();
            } catch (...) {
                // The grid stays closed; the import's own outcome or error is what matters.
            }
        }
    } reopen{dm_.ADODS_fwxx};

    Transaction tx(dm_.mainADOC);
    for (const HouseRow& h : accepted)
        insertVacantHouse(dm_.mainADOC, {h.texts[0], estateCode, buildingCode.toString(), h.texts[1], h.texts[2], h.texts[3],
                                         h.texts[4], h.area, h.usableArea, QString()});
    tx.commit();
    imported_ = static_cast<int>(accepted.size());
    return finish();
}

Outcome ListImport::importOwners(const QString& path) {
    reset();
    const Outcome inputs = checkOwnerInputs(path);
    if (!inputs.ok) return inputs;
    Outcome failed;
    const std::optional<XlsSheet> sheet = read(path, kOwnerColumns, &failed);
    if (!sheet) return failed;
    return importOwners(*sheet);
}

Outcome ListImport::importOwners(const XlsSheet& sheet) {
    reset();
    // Columns by their place in the list (1-based); the others are texts.
    constexpr int kMoveIn = 6, kAmount = 8, kContractDate = 9;
    struct OwnerRow {
        QString texts[kOwnerColumns + 1];  // by column; the date and amount columns unused
        QString moveIn, contractDate;
        double amount = 0;
    };
    QList<OwnerRow> accepted;
    const int total = std::max(0, sheet.rowCount() - 1);
    for (int row = 2; row <= sheet.rowCount(); ++row) {
        if (!report(row - 2, total)) return Outcome::warning(m::kCancelled);
        if (blankRow(sheet, row, kOwnerColumns)) continue;
        OwnerRow o;
        QString why;
        auto refuse = [&](const QString& reason) { problems_ << ImportProblem{row, o.texts[1], reason}; };
        const auto mph = importText(sheet.cell(row, 1), kOwnerTitles.at(0), &why);
        if (!mph) {
            refuse(why);
            continue;
        }
        o.texts[1] = *mph;
        // A row that names no house, or an unknown one, changes nothing.
        if (mph->isEmpty() || !hasRow(dm_.mainADOC, kHouseExists, {{"mph", *mph}})) {
            ++unknownHouses_;
            refuse(mph->isEmpty() ? m::kNoHouseNumber : m::kUnknownHouse);
            continue;
        }
        bool readable = true;
        for (int col = 2; col <= kOwnerColumns && readable; ++col) {
            const XlsCell cell = sheet.cell(row, col);
            const QString& title = kOwnerTitles.at(col - 1);
            if (col == kMoveIn || col == kContractDate) {
                const auto date = importDate(cell, title, &why);
                if (date) (col == kMoveIn ? o.moveIn : o.contractDate) = *date;
                else readable = false;
            } else if (col == kAmount) {
                const auto amount = importAmount(cell, title, &why);
                if (amount) o.amount = *amount;
                else readable = false;
            } else {
                const auto text = importText(cell, title, &why);
                if (text) o.texts[col] = *text;
                else readable = false;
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
    for (const OwnerRow& o : accepted) {
        runSql(dm_.mainADOC, kOwnerUpdate,
               {{"dqzt", QStringLiteral("已售")}, {"syzt", QStringLiteral("自用")}, {"yzmc", o.texts[2]},
                {"cqzk", QStringLiteral("购买")}, {"dh", o.texts[3]}, {"sj", o.texts[4]}, {"sfzh", o.texts[5]},
                {"jhrq", o.moveIn}, {"htbh", o.texts[7]}, {"htje", o.amount}, {"htrq", o.contractDate},
                {"fkfs", o.texts[10]}, {"yhzh", o.texts[11]}, {"zhxm", o.texts[12]}, {"mph", o.texts[1]}});
    }
    tx.commit();
    imported_ = static_cast<int>(accepted.size());
    if (dm_.ADODS_fwxx->isOpen()) dm_.ADODS_fwxx->reopen();
    return finish();
}
