#pragma once
// The sale contract of a house: what the dialog ThtyzForm edits and how it is saved. Shared by
// the owner move-in window and the sales window.
#include "common/outcome.h"

#include <QString>
#include <QStringList>

class TzavuriDMForm;

// The contract dialog's fields that an outcome may focus.
enum class ContractField {
    ContractOwner,  // ThtyzForm "业主姓名："
    ContractAmount,  // ThtyzForm "合同金额："
    ContractDate,  // ThtyzForm "合同日期："
};

// The read-only lines of "基本信息" in both dialogs.
struct HouseSummary {
    QString address;  // estate building unit单元 floor楼 number号
    QString state, layout, orientation;
    QString area;     // "85.5平方米" in the move-in dialog, "85.5" in the contract dialog
};

// What ThtyzForm edits.
struct ContractValues {
    QString houseNumber;
    QString contractNo, amount, contractDate, useState, paymentTerms, idNumber, name, phone, mobile,
        remarks;
};

// The address line of a house from its estate, building, unit, floor and number.
QString houseAddressLine(const QString& estate, const QString& building, const QString& unit,
                         const QString& floor, const QString& houseNumber);

// Use states and payment terms offered by the dialogs.
QStringList useStates();     // "自用", "转租", "空闲"
QStringList paymentTerms();  // "一次付清", "按揭贷款", "分期付款", "其它"

// Saving ThtyzForm: the name must be given; the house becomes "已售", "购买" with the
// contract. The common-meter names are left to move-in.
Outcome saveContract(TzavuriDMForm& dm, const ContractValues& values);
