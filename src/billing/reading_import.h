#pragma once
// "导入读数" of a metered batch: this month's readings from a spreadsheet, matched to the working
// rows by house number (and meter number where a house has several). The columns are found by
// their header captions as in every imported list (sheets/list_header.h: a title row above the
// header, other columns and the usual variants of a caption, such as 房号 or 本月读数, are
// taken): "门牌号" and "本次读数" are needed, "表编号" is used when present. "下载模板" writes the working rows in batch order with
// these captions and the last readings, so the sheet comes back as it went out.
//
// Nothing reaches the working table until the operator has seen what was found: rows that match
// no house, readings that are not numbers, and readings the checks of abnormal_readings.h find
// (a reading lower than the last is not taken: it must be corrected).
#include "billing/reading_finding.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Dataset;

namespace reading_import {

// The texts of a sheet's cells, the header row first.
using SheetRows = std::vector<QStringList>;
// Reads the sheet a workbook (.xls or .xlsx) opens on; false with the message for the operator.
using SheetReader = std::function<bool(const QString& path, SheetRows* rows, QString* error)>;

inline const QStringList kTemplateColumns = {QStringLiteral("门牌号"), QStringLiteral("表编号"), QStringLiteral("业主姓名"),
                                             QStringLiteral("上次读数"), QStringLiteral("本次读数")};

struct Reading {
    int sheetRow = 0;
    int workingRow = -1;
    QString house, meter;
    QString text;  // the reading as it will be typed into 本次读数
};

struct Problem {
    int sheetRow = 0;  // 1-based, as the spreadsheet numbers it
    QString house;
    QString reason;
};

struct Found {
    std::vector<Reading> readings;  // taken on confirmation
    std::vector<Problem> problems;  // listed; the rows of lower readings are not taken
};

// Matches the sheet to the working rows. An empty result with one problem (the header's
// message) when the header lacks a needed caption.
Found match(const SheetRows& rows, const Dataset& work);

// The operator's question: how many readings will be taken and what was found.
QString question(const Found& found);

}  // namespace reading_import
