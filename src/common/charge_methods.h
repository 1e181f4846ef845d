#pragma once
// The words of the charge methods a fee item is billed by.
#include <QString>
#include <QStringList>

namespace fee_items {
inline const QString kPerHousehold = QStringLiteral("按住户");
inline const QString kByFloorArea = QStringLiteral("按房屋面积");
inline const QString kByUsage = QStringLiteral("按使用量");
inline const QString kByUsableArea = QStringLiteral("按使用面积");
inline const QString kCustom = QStringLiteral("自定义");
// The five charge methods in the order the dialog offers them.
QStringList chargeMethods();
}  // namespace fee_items
