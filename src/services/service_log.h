#pragma once
// The four service logs of the estate office: repairs (报修管理), suggestions and complaints
// (建议意见), security patrol (保安巡查) and cleaning and greening (保洁绿化).
//
// The four are built the same way, so one description per log (ServiceLogDef) drives one list
// logic (ServiceLogList: period, choice and house filter, delete, print captions) and one record
// logic (ServiceRecordEditor: add and modify of one record with its daily number, the mandatory
// fields and the statement that writes it). The windows bind controls to these.
#include "common/outcome.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Dataset;
class QWidget;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

enum class ServiceLogKind { Repairs, Suggestions, Patrol, Cleaning };

// How the dialog takes one column.
enum class FieldInput {
    Text,      // one-line text
    Number,    // the record number: shown, never typed
    Memo,      // multi-line text
    Date,      // date box, "yyyy-MM-dd"
    DateTime,  // date box and time box, "yyyy-MM-dd HH:mm:ss"
    Choice,    // fixed list, the first entry by default
    Money,     // amount, 0.00 by default
};

struct RecordField {
    RecordField(QString column_, QString param_, QString caption_, FieldInput input_ = FieldInput::Text,
                int group_ = 0, QStringList choices_ = {})
        : column(std::move(column_)), param(std::move(param_)), caption(std::move(caption_)), input(input_),
          group(group_), choices(std::move(choices_)) {}

    QString column;   // column of the table; also its field (Field::column) and the object name of its control
    QString param;    // parameter of the insert and update statements
    QString caption;  // caption in the dialog
    FieldInput input = FieldInput::Text;
    int group = 0;         // index into ServiceLogDef::groups
    QStringList choices;   // FieldInput::Choice
};

struct MandatoryField {
    QString column;
    QString message;
};

struct ServiceLogDef {
    ServiceLogKind kind = ServiceLogKind::Repairs;
    QString table;
    QString function;        // menu item, permission and window caption
    QString windowClass;     // TbxglForm ...
    QString dialogCaption;   // "业主报修" ...
    QString numberColumn;
    QString prefix;          // "BX" ...
    QString dateColumn;
    bool dateTime = false;   // the date column holds date and time
    QString choiceCaption;   // "状态：" ...
    QString choiceColumn;
    QStringList choices;     // the first entry means every row
    QString reportChoiceCaption;  // "维修状态：" ...
    bool houseFilter = false;     // the box "门牌号：" on 业主门牌
    QString fromCaption;
    QString toCaption;
    QList<int> widths;       // of the list's columns after the hidden key
    QString reportClass;
    QStringList groups;      // group boxes of the dialog
    QList<RecordField> fields;        // in the dialog's order
    QList<MandatoryField> mandatory;  // checked in this order
    QString maxNumberSql;    // the day's highest number
    QString insertSql;
    QString updateSql;       // ... where [编号]=:bh
    QString selectSql;       // one record by [编号]=:bh
    QString deleteSql;       // one record by [编号]=:bh
};

const ServiceLogDef& serviceLog(ServiceLogKind kind);
inline constexpr ServiceLogKind kServiceLogs[] = {ServiceLogKind::Repairs, ServiceLogKind::Suggestions,
                                                  ServiceLogKind::Patrol, ServiceLogKind::Cleaning};

// The list of the log's window in the data module (ADOQ_bxgl, ADOQ_jyyj, ADOQ_baxc, ADOQ_bjlh).
Dataset* serviceLogList(TzavuriDMForm& dm, ServiceLogKind kind);

inline const QString kDeleteQuestion = QStringLiteral("删除后将不能恢复！真的要删除？");
inline const QString kMaterialCost = QStringLiteral("物资费用");
inline const QString kServiceCost = QStringLiteral("服务费用");
inline const QString kTotalCost = QStringLiteral("费用总和");

// The next record number of the log for today ("BX" + yymmdd + four digits). The day's highest
// number is the highest among the records dated today and the numbers of today's series, so a
// record saved today with another date never gets its number given again.
QString nextServiceNumber(TzavuriDMForm& dm, ServiceLogKind kind);

// Prints a log's list: the rows the dataset shows, with the captions of the report.
struct ServiceReportCaptions {
    QString from;    // date texts; empty from the owner dashboard
    QString to;
    QString choice;  // the chosen entry of the choice list
};
void fillServiceReport(report::ReportForm& form, ServiceLogKind kind, const Dataset& rows,
                       const ServiceReportCaptions& captions);
// The owner dashboard prints its tab without dates and with every state: "维修状态：所有".
ServiceReportCaptions dashboardServiceCaptions(ServiceLogKind kind);
// The log's report form (TbxglreportForm ...), filled and previewed.
void printServiceList(QWidget* parent, ServiceLogKind kind, const Dataset& rows,
                      const ServiceReportCaptions& captions);

// ------------------------------------------------------------------------ the list window

class ServiceLogList {
public:
    ServiceLogList(TzavuriDMForm& dm, ServiceLogKind kind);

    const ServiceLogDef& def() const { return def_; }
    Dataset* list() const;

    // Opening the window: the period from the first of this month to today, the choice on its
    // first entry ("所有"...), the house text empty, the list opened for the period.
    void prepare();

    QDate from() const { return from_; }
    QDate to() const { return to_; }
    QString choice() const { return choice_; }
    QString houseText() const { return houseText_; }
    // The parameters the list is opened with: date texts, or day start and day end.
    QString fromParam() const;
    QString toParam() const;

    // "查询": reopens the list for the period, then filters on the choice and the house text.
    void query(const QDate& from, const QDate& to, const QString& choice, const QString& houseText = {});
    // The choice list changed: the same filter again, without reopening.
    void setChoice(const QString& choice);
    void setHouseText(const QString& text) { houseText_ = text; }
    void applyFilter();
    // After a save: reopen for the same period, keeping the filter.
    void refresh();

    // The 编号 of the current row; nullopt when the list is closed or empty.
    std::optional<qlonglong> currentId() const;
    // "删除": stop (no message) on a closed or empty list, else the question to ask.
    Outcome prepareDelete() const;
    // Deletes the current row and reopens the list.
    void deleteCurrent();

    ServiceReportCaptions reportCaptions() const;

private:
    TzavuriDMForm& dm_;
    const ServiceLogDef& def_;
    QDate from_;
    QDate to_;
    QString choice_;
    QString houseText_;
};

// ------------------------------------------------------------------------ one record

// A record as the dialog shows it: column -> text (dates "yyyy-MM-dd", date and time
// "yyyy-MM-dd HH:mm:ss", amounts "0.00").
using ServiceRecord = QMap<QString, QString>;

enum class RecordMode { Add, Modify };

class ServiceRecordEditor {
public:
    ServiceRecordEditor(TzavuriDMForm& dm, ServiceLogKind kind);

    const ServiceLogDef& def() const { return def_; }
    RecordMode mode() const { return mode_; }
    std::optional<qlonglong> id() const { return id_; }

    // Add: a new number for today, texts empty, lists on their first entry, dates today (the
    // time now), amounts 0.00.
    ServiceRecord startAdd();
    // Modify the record of that 编号, read from its table; nullopt when it is gone.
    std::optional<ServiceRecord> startModify(qlonglong id);

    // Leaving the house box (repairs): the owner's name and "电话 手机" of an existing house.
    struct HouseContact {
        QString name;
        QString contact;
    };
    std::optional<HouseContact> lookupHouse(const QString& houseNumber) const;

    // "确定": the mandatory fields in their order (warning, focus on the field), then the insert
    // or update with every text trimmed and, for repairs, 费用总和 = 物资费用 + 服务费用 in fen.
    // An add writes the number made again at this moment; values receives what was written.
    Outcome save(ServiceRecord& values);

private:
    TzavuriDMForm& dm_;
    const ServiceLogDef& def_;
    RecordMode mode_ = RecordMode::Add;
    std::optional<qlonglong> id_;
};
