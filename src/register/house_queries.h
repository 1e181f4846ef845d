#pragma once
// The read-only house lists "房产信息表" (ADODS_fcxx) and "业主信息查询" (ADODS_yzxx1): their
// filters over the loaded rows and the reports printed from them. Logic only; TfcxxForm and
// TyzxxForm bind controls to it. The list helpers below also serve the sales window.
#include "estate/house_list_filters.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class Dataset;
class TzavuriDMForm;

namespace report {
class ReportForm;
}

// "房产信息表".
class PropertyQuery {
public:
    explicit PropertyQuery(TzavuriDMForm& dm);

    TzavuriDMForm& dm() const { return dm_; }
    Dataset* list() const;

    static QStringList houseStateChoices();  // "所有", "空闲", "已售"
    QStringList layoutChoices() const;       // "所有户型", then every entry of 房屋户型

    void openWindow();   // the list reopened and unfiltered
    void closeWindow();  // filter off, list closed

    void filterByTreeNode(const QString& nodeText, bool isRoot);
    // A drop-down changed: the rows matching each drop-down that is not on its first entry.
    void filterByChoices(const QString& houseState, const QString& layout);
    // "查询": the drop-downs, and the house number containing the trimmed text when given.
    void search(const QString& houseState, const QString& layout, const QString& houseNumber);

    // TfcxxreportForm over the rows listed now: "报表日期：" today, "操作员：" the current
    // operator, "记录数：" the number of rows.
    void fillReport(report::ReportForm& form) const;

private:
    TzavuriDMForm& dm_;
};

// "业主信息查询": only houses with an owner.
class OwnerQuery {
public:
    explicit OwnerQuery(TzavuriDMForm& dm);

    TzavuriDMForm& dm() const { return dm_; }
    Dataset* list() const;

    void openWindow();
    void closeWindow();

    void filterByTreeNode(const QString& nodeText, bool isRoot);
    // "查询": the rows whose 门牌号, 业主名称, 电话 or 手机 contains the trimmed text.
    void search(const QString& text);

    // TyzxxreportForm over the rows listed now.
    void fillReport(report::ReportForm& form) const;

private:
    TzavuriDMForm& dm_;
};
