#include "register/list_import.h"

#include "common/app_paths.h"
#include "common/dates.h"
#include "common/money.h"
#include "register/decimal_text.h"
#include "register/register_sql.h"
#include "register/xls_reader.h"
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

const QString kHouseInsert = QStringLiteral(
    "insert into [房屋信息] ([门牌号],[小区编号],[楼宇编号],[房屋户型],[房屋朝向],[当前状态],[所属单元],[所属楼层],"
    "[房屋面积],[使用面积],[使用状态],[业主名称],[产权状况],[电话],[手机],[身份证号],[进户日期],[帐户余额],[合同编号],"
    "[合同金额],[合同日期],[付款方式],[银行帐号],[帐号姓名],[备注信息],[销售备注],[业主备注]) values(:mph,:xqbh,"
    ":lybh,:fwhx,:fwcx,:dqzt,:ssdy,:sslc,:fwmj,:symj,:syzt,:yzmc,:cqzk,:dh,:sj,:sfzh,:jhrq,:zhye,:htbh,:htje,:htrq,"
    ":fkfs,:yhzh,:zhxm,:bzxx,:xsbz,:yzbz)");

const QString kOwnerUpdate = QStringLiteral(
    "update [房屋信息] set [当前状态]=:dqzt,[使用状态]=:syzt,[业主名称]=:yzmc,[产权状况]=:cqzk,[电话]=:dh,[手机]=:sj,"
    "[身份证号]=:sfzh,[进户日期]=:jhrq,[合同编号]=:htbh,[合同金额]=:htje,[合同日期]=:htrq,[付款方式]=:fkfs,"
    "[银行帐号]=:yhzh,[帐号姓名]=:zhxm where [门牌号]=:mph");

constexpr int kHouseColumns = 7;
constexpr int kOwnerColumns = 12;

const QString kHouseExists = QStringLiteral("select [门牌号] from [房屋信息] where [门牌号]=:mph");

bool blankRow(const XlsSheet& sheet, int row, int columns) {
    for (int col = 1; col <= columns; ++col)
        if (!sheet.cell(row, col).isEmpty()) return false;
    return true;
}

// An area cell: a number as it is, a text that is a number, an empty cell 0.
std::optional<double> areaOf(const XlsCell& cell) {
    if (cell.isEmpty()) return 0.0;
    if (cell.isNumber()) return cell.value.toDouble();
    if (cell.kind != XlsCell::Kind::Text) return std::nullopt;
    return parseDecimalText(cell.text());
}

// A contract amount: to the fen; an empty cell 0.
std::optional<double> amountOf(const XlsCell& cell) {
    if (cell.isEmpty()) return 0.0;
    if (cell.isNumber()) {
        const double v = cell.value.toDouble();
        if (!std::isfinite(v)) return std::nullopt;
        return roundMoney(v);
    }
    if (cell.kind != XlsCell::Kind::Text) return std::nullopt;
    const auto money = Money::parse(cell.text());
    if (!money) return std::nullopt;
    return money->toDouble();
}

// A date cell or a date written as text, as "yyyy-MM-dd"; an empty cell today.
std::optional<QString> dateOf(const XlsCell& cell) {
    if (cell.isEmpty()) return todayText();
    const QString text = cell.text();
    QString datePart;
    if (cell.kind == XlsCell::Kind::Date || cell.kind == XlsCell::Kind::DateTime) datePart = text.left(10);
    else if (cell.kind == XlsCell::Kind::Text) datePart = text;
    else return std::nullopt;
    for (const QString& format : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
                                  QStringLiteral("yyyy.M.d"), QStringLiteral("yyyyMMdd")}) {
        const QDate date = QDate::fromString(datePart, format);
        if (date.isValid()) return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return std::nullopt;
}

Outcome readFailure(const XlsReadResult& read) { return Outcome::error(read.error, c::kFile); }

}  // namespace

ListImport::ListImport(TzavuriDMForm& dm) : dm_(dm) {}

QString ListImport::importFolder() { return officeFolder(QStringLiteral("导入文件")); }

QStringList ListImport::estateNames() const {
    return readTexts(dm_.mainADOC, QStringLiteral("select [小区名称] from [小区信息]"));
}

QStringList ListImport::buildingNamesOf(const QString& estateName) const {
    bool found = false;
    QString code = firstField(dm_.ADOQ_xqmcxx, {{"xqmc", estateName}}, QStringLiteral("小区编号"), &found).toString();
    if (!found) code = QStringLiteral("abc");
    return readTexts(dm_.mainADOC, QStringLiteral("select [楼宇名称] from [楼宇信息] where [小区编号]=:xqbh"),
                     {{"xqbh", code}});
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

Outcome ListImport::importHouses(const QString& estateName, const QString& buildingName, const QString& path) {
    reset();
    const Outcome inputs = checkHouseInputs(estateName, buildingName, path);
    if (!inputs.ok) return inputs;
    const XlsReadResult read = readFirstXlsSheet(path.trimmed(), kHouseColumns);
    if (!read.ok) return readFailure(read);
    return importHouses(estateName, buildingName, read.sheet);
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
        QString mph, layout, orientation, unit, floor;
        double area = 0, usableArea = 0;
    };
    QList<HouseRow> accepted;
    QSet<QString> seen;
    for (int row = 2; row <= sheet.rowCount(); ++row) {
        if (blankRow(sheet, row, kHouseColumns)) continue;
        HouseRow h{sheet.cell(row, 1).text(), sheet.cell(row, 2).text(), sheet.cell(row, 3).text(),
                   sheet.cell(row, 4).text(), sheet.cell(row, 5).text()};
        auto refuse = [&](const QString& reason) { problems_ << ImportProblem{row, h.mph, reason}; };
        if (h.mph.isEmpty()) {
            refuse(m::kNoHouseNumber);
            continue;
        }
        if (seen.contains(h.mph) || hasRow(dm_.mainADOC, kHouseExists, {{"mph", h.mph}})) {
            refuse(m::kDuplicate);
            continue;
        }
        const auto area = areaOf(sheet.cell(row, 6));
        if (!area) {
            refuse(QStringLiteral("房屋面积不是有效的数字！"));
            continue;
        }
        const auto usable = areaOf(sheet.cell(row, 7));
        if (!usable) {
            refuse(QStringLiteral("使用面积不是有效的数字！"));
            continue;
        }
        h.area = *area;
        h.usableArea = *usable;
        seen.insert(h.mph);
        accepted << h;
    }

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
    const QString empty;
    for (const HouseRow& h : accepted) {
        runSql(dm_.mainADOC, kHouseInsert,
               {{"mph", h.mph}, {"xqbh", estateCode}, {"lybh", buildingCode}, {"fwhx", h.layout},
                {"fwcx", h.orientation}, {"dqzt", QStringLiteral("空闲")}, {"ssdy", h.unit}, {"sslc", h.floor},
                {"fwmj", h.area}, {"symj", h.usableArea}, {"syzt", empty}, {"yzmc", empty}, {"cqzk", empty},
                {"dh", empty}, {"sj", empty}, {"sfzh", empty}, {"jhrq", QVariant()}, {"zhye", 0}, {"htbh", empty},
                {"htje", 0}, {"htrq", QVariant()}, {"fkfs", empty}, {"yhzh", empty}, {"zhxm", empty},
                {"bzxx", empty}, {"xsbz", empty}, {"yzbz", empty}});
    }
    tx.commit();
    imported_ = static_cast<int>(accepted.size());
    return finish();
}

Outcome ListImport::importOwners(const QString& path) {
    reset();
    const Outcome inputs = checkOwnerInputs(path);
    if (!inputs.ok) return inputs;
    const XlsReadResult read = readFirstXlsSheet(path.trimmed(), kOwnerColumns);
    if (!read.ok) return readFailure(read);
    return importOwners(read.sheet);
}

Outcome ListImport::importOwners(const XlsSheet& sheet) {
    reset();
    struct OwnerRow {
        QString mph, name, phone, mobile, idNumber, moveIn, contract, contractDate, payment, account, accountName;
        double amount = 0;
    };
    QList<OwnerRow> accepted;
    for (int row = 2; row <= sheet.rowCount(); ++row) {
        if (blankRow(sheet, row, kOwnerColumns)) continue;
        OwnerRow o;
        o.mph = sheet.cell(row, 1).text();
        auto refuse = [&](const QString& reason) { problems_ << ImportProblem{row, o.mph, reason}; };
        // A row without a house number names no house; it changes nothing, like an unknown one.
        if (o.mph.isEmpty() || !hasRow(dm_.mainADOC, kHouseExists, {{"mph", o.mph}})) {
            ++unknownHouses_;
            continue;
        }
        const auto moveIn = dateOf(sheet.cell(row, 6));
        if (!moveIn) {
            refuse(QStringLiteral("进户日期不是有效的日期！"));
            continue;
        }
        const auto amount = amountOf(sheet.cell(row, 8));
        if (!amount) {
            refuse(QStringLiteral("合同金额不是有效的数字！"));
            continue;
        }
        const auto contractDate = dateOf(sheet.cell(row, 9));
        if (!contractDate) {
            refuse(QStringLiteral("合同日期不是有效的日期！"));
            continue;
        }
        o.name = sheet.cell(row, 2).text();
        o.phone = sheet.cell(row, 3).text();
        o.mobile = sheet.cell(row, 4).text();
        o.idNumber = sheet.cell(row, 5).text();
        o.moveIn = *moveIn;
        o.contract = sheet.cell(row, 7).text();
        o.amount = *amount;
        o.contractDate = *contractDate;
        o.payment = sheet.cell(row, 10).text();
        o.account = sheet.cell(row, 11).text();
        o.accountName = sheet.cell(row, 12).text();
        accepted << o;
    }

    Transaction tx(dm_.mainADOC);
    for (const OwnerRow& o : accepted) {
        runSql(dm_.mainADOC, kOwnerUpdate,
               {{"dqzt", QStringLiteral("已售")}, {"syzt", QStringLiteral("自用")}, {"yzmc", o.name},
                {"cqzk", QStringLiteral("购买")}, {"dh", o.phone}, {"sj", o.mobile}, {"sfzh", o.idNumber},
                {"jhrq", o.moveIn}, {"htbh", o.contract}, {"htje", o.amount}, {"htrq", o.contractDate},
                {"fkfs", o.payment}, {"yhzh", o.account}, {"zhxm", o.accountName}, {"mph", o.mph}});
    }
    tx.commit();
    imported_ = static_cast<int>(accepted.size());
    if (dm_.ADODS_fwxx->isOpen()) dm_.ADODS_fwxx->reopen();
    return finish();
}
