/*
 * Builds a group of caption and value labels and fills the values from a house summary. The labels
 * are kept in caption order, and filling goes by that position, while lookup goes by caption text.
 */
#include "estate/house_summary_box.h"

#include <QGridLayout>
#include <QLabel>

HouseSummaryBox::HouseSummaryBox(QWidget* parent) : QGroupBox(QStringLiteral("基本信息"), parent) {
    const QStringList captions = {QStringLiteral("房屋信息："), QStringLiteral("当前状态："),
                                  QStringLiteral("房屋户型："), QStringLiteral("房屋朝向："),
                                  QStringLiteral("房屋面积：")};
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < captions.size(); ++i) {
        auto* value = new QLabel(this);
        value->setMinimumWidth(i == 0 ? 360 : 120);
        // The order of the captions must match the indexes used in setSummary.
        lines_ << qMakePair(captions[i], value);
        // The address line across the group, the other four in two columns below it.
        const int row = i == 0 ? 0 : 1 + (i - 1) / 2;
        // For i = 1 to 4 the rows are 1, 1, 2, 2 and the columns 0, 2, 0, 2; each value sits one
        // column to the right of its caption.
        const int col = i == 0 ? 0 : ((i - 1) % 2) * 2;
        grid->addWidget(new QLabel(captions[i], this), row, col);
        if (i == 0)
            grid->addWidget(value, row, 1, 1, 3);
        else
            grid->addWidget(value, row, col + 1);
    }
}

void HouseSummaryBox::setSummary(const HouseSummary& house) {
    lines_[0].second->setText(house.address);
    lines_[1].second->setText(house.state);
    lines_[2].second->setText(house.layout);
    lines_[3].second->setText(house.orientation);
    lines_[4].second->setText(house.area);
}

QLabel* HouseSummaryBox::line(const QString& caption) const {
    // The caption must match exactly, including its full-width colon.
    for (const auto& [c, label] : lines_)
        if (c == caption) return label;
    return nullptr;
}
