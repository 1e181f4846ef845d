/*
 * Shows the reminder messages in a six-column grid and sends them on request. The window keeps no
 * message data of its own: ArrearsNotices holds the lines, prepare() and send() make it change
 * them, and showLines() then redraws the grid, the summary and the state of the send button from
 * it.
 */
#include "maintenance/arrears_notices_window.h"

#include "ui/message_box.h"
#include "ui/striped_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// logic_ holds dm and sms by reference, so both must outlive the window.
TdxcjForm::TdxcjForm(TzavuriDMForm& dm, SmsMessaging& sms, QWidget* parent) : QDialog(parent), logic_(dm, sms) {
    setObjectName(QStringLiteral("TdxcjForm"));
    setWindowTitle(QStringLiteral("短信催缴"));
    table_ = new QTableWidget(0, 6, this);
    table_->setObjectName(QStringLiteral("Grid_dx"));
    table_->setHorizontalHeaderLabels({QStringLiteral("门牌号"), QStringLiteral("业主姓名"), QStringLiteral("手机"),
                                       QStringLiteral("欠费金额"), QStringLiteral("短信内容"), QStringLiteral("发送结果")});
    table_->setItemDelegate(new ui::StripedDelegate(table_));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < 4; ++c) table_->setColumnWidth(c, 80);
    table_->setColumnWidth(4, 460);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Label_tj"));
    send_ = new QPushButton(QStringLiteral("发送短信"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary_, 1);
    buttons->addWidget(send_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("以下短信将逐户发送，请核对后按“发送短信”："), this));
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(900, 420);
    connect(send_, &QPushButton::clicked, this, &TdxcjForm::send);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TdxcjForm::prepare(const std::vector<NoticeHouse>& houses, const QString& asOf) {
    logic_.prepare(houses, asOf);
    showLines();
}

void TdxcjForm::showLines() {
    const auto& lines = logic_.lines();
    table_->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        const NoticeLine& l = lines[r];
        // A line with a problem hides its message and shows the problem with “，不发送” in the last
        // column; the other lines show the message there is to send and, once sent, its result.
        const QString cells[6] = {l.house.house, l.house.owner, l.house.mobile, l.house.amount.toString(),
                                  l.problem.isEmpty() ? l.text : QString(),
                                  l.problem.isEmpty() ? l.result : l.problem + QStringLiteral("，不发送")};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns the item and deletes the one it replaces, so repeated redraws do not
            // pile up.
            table_->setItem(r, c, item);
        }
    }
    summary_->setText(QStringLiteral("共%1户，可发送%2条").arg(lines.size()).arg(logic_.sendableCount()));
    send_->setEnabled(logic_.sendableCount() > 0);
}

void TdxcjForm::send() {
    const int n = logic_.sendableCount();
    // With nothing to send the question is skipped, but sendAll() still runs, because its outcome
    // carries the message for the user.
    if (n > 0 && !ui::askOkCancel(this, QStringLiteral("确定向%1位业主发送催缴短信？").arg(n))) return;
    const ArrearsNotices::SendSummary s = logic_.sendAll();
    // Redrawn before the message box opens, so the result of each house can already be read behind
    // it.
    showLines();
    ui::showOutcome(this, s.outcome);
}
