#pragma once
// The group "基本信息" of the move-in and contract dialogs: the address line, state, layout,
// orientation and area of the house, as read-only lines.
#include "estate/house_contract.h"

#include <QGroupBox>

class QLabel;

class HouseSummaryBox : public QGroupBox {
    Q_OBJECT
public:
    explicit HouseSummaryBox(QWidget* parent = nullptr);

    void setSummary(const HouseSummary& house);
    // The line of a caption ("房屋信息：", "当前状态：", "房屋户型：", "房屋朝向：", "房屋面积："); null
    // for another caption.
    QLabel* line(const QString& caption) const;

private:
    QList<QPair<QString, QLabel*>> lines_;
};
