#pragma once
// The imports of house and owner lists from .xls and .xlsx workbooks: the house import creates
// houses of one chosen building, the owner import writes owner and contract data onto existing
// houses. The columns are found by the list's header row (list_header.h), whatever their order;
// every row below the header is one record.
//
// Each import checks every row first and writes the accepted rows in one transaction: an error
// while writing leaves the register as it was. Rows it refuses are listed in the outcome. Until
// the writing starts the operator can cancel, and then nothing is written.
#include "common/outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "sheets/xls_reader.h"

class TzavuriDMForm;

// The import windows' fields that a refusal focuses.
enum class ImportField {
    Estate,
    Building,
    File,
};

namespace import_messages {
inline const QString kChooseEstate = QStringLiteral("请选择小区名称！");
inline const QString kChooseBuilding = QStringLiteral("请选择楼宇名称！");
inline const QString kChooseFile = QStringLiteral("请选择需要导入数据的Execl文件！");
inline const QString kDone = QStringLiteral("数据导入成功！");
inline const QString kOwnerQuestion = QStringLiteral("是否导入业主信息，不需要销售入住流程了？");
inline const QString kDuplicate = QStringLiteral("此门牌号已存在，请重新编号！");
inline const QString kNoHouseNumber = QStringLiteral("门牌号不能为空！");
inline const QString kUnknownHouse = QStringLiteral("此门牌号不存在！");
inline const QString kCancelled = QStringLiteral("导入已取消，没有写入任何数据。");
inline const QString kExampleRow = QStringLiteral("这是模板中的示例行，未导入！");
}  // namespace import_messages

// A data row that was not imported: its row number in the workbook and why.
struct ImportProblem {
    int row = 0;
    QString houseNumber;
    QString reason;
};

// How far an import is: rows checked so far and how many of them were refused, of total data
// rows (0 while the file is still being read). Returning false cancels the import; it is asked
// only before anything is written.
using ImportProgressFn = std::function<bool(int checked, int refused, int total)>;

// Which sheet to import when the workbook shows several: asked with the visible sheets and the
// one the workbook opens on (read first); nullopt cancels the import.
using SheetChoiceFn = std::function<std::optional<QString>(const QStringList& sheets, const QString& shown)>;

class ListImport {
public:
    explicit ListImport(TzavuriDMForm& dm);

    void setProgress(ImportProgressFn progress) { progress_ = std::move(progress); }
    // Without a chooser the sheet the workbook opens on is imported.
    void setSheetChoice(SheetChoiceFn choose) { chooseSheet_ = std::move(choose); }

    // The folder the file dialog starts in: "导入文件" beside the executable.
    static QString importFolder();

    QStringList estateNames() const;
    // The buildings of the estate of that name (by its code; none when the name is unknown).
    QStringList buildingNamesOf(const QString& estateName) const;

    // The checks before anything is read: an empty estate or building name means the
    // drop-down is on its first entry.
    static Outcome checkHouseInputs(const QString& estateName, const QString& buildingName, const QString& path);
    static Outcome checkOwnerInputs(const QString& path);

    // Reads the workbook and imports its house rows into the chosen building. Closes the house
    // grid while writing and reopens it afterwards.
    Outcome importHouses(const QString& estateName, const QString& buildingName, const QString& path);
    Outcome importHouses(const QString& estateName, const QString& buildingName, const XlsSheet& sheet);
    // Reads the workbook and writes its owner rows onto the houses they name; a row whose house
    // does not exist, or that names none, changes nothing and is listed.
    Outcome importOwners(const QString& path);
    Outcome importOwners(const XlsSheet& sheet);

    // What the last import did.
    int importedCount() const { return imported_; }
    int unknownHouseCount() const { return unknownHouses_; }  // owner rows naming no house
    const QList<ImportProblem>& problems() const { return problems_; }

private:
    Outcome finish() const;
    void reset();
    // Reads the file; nullopt with *out set when it cannot be read or the operator cancelled.
    std::optional<XlsSheet> read(const QString& path, Outcome* out);
    // Tells the progress callback; false when the operator cancelled.
    bool report(int checked, int total) const;

    TzavuriDMForm& dm_;
    ImportProgressFn progress_;
    SheetChoiceFn chooseSheet_;
    int imported_ = 0;
    int unknownHouses_ = 0;
    QList<ImportProblem> problems_;
};
