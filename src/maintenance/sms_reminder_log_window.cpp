#include "maintenance/sms_reminder_log_window.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "maintenance/maintenance_reports.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "ui/date_edit.h"
#include "ui/form_support.h"
#include "ui/input_methods.h"
#include "ui/list_export.h"
#include "ui/striped_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TcjdxjlForm::TcjdxjlForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TcjdxjlForm"));
    setWindowTitle(QStringLiteral("催缴短信记录"));
    from_ = new ui::DateEdit(this);
    from_->setObjectName(QStringLiteral("DateEdit1"));
    to_ = new ui::DateEdit(this);
    to_->setObjectName(QStringLiteral("DateEdit2"));
    house_ = new QLineEdit(this);
    house_->setObjectName(QStringLiteral("Edit1"));
    house_->setFixedWidth(90);
    result_ = new QLineEdit(this);
    result_->setObjectName(QStringLiteral("Edit2"));
    result_->setFixedWidth(90);
    auto* top = new QHBoxLayout;
    for (const auto& [caption, w] : std::initializer_list<std::pair<QString, QWidget*>>{
             {QStringLiteral("起始日期："), from_},
             {QStringLiteral("终止日期："), to_},
             {QStringLiteral("门牌号："), house_},
             {QStringLiteral("发送结果："), result_}}) {
        top->addWidget(new QLabel(caption, this));
        top->addWidget(w);
    }
    top->addStretch();
    auto button = [this, top](const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        top->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(QStringLiteral("查询"), &TcjdxjlForm::query);
    button(QStringLiteral("导出"), &TcjdxjlForm::exportList);
    button(QStringLiteral("打印"), &TcjdxjlForm::printReport);
    button(QStringLiteral("退出"), &QDialog::reject);
    grid_ = ui::makeReadOnlyGrid(this, QStringLiteral("DBGrid1"), logic_.list());
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("countLabel"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addWidget(count_);
    setFixedSize(900, 520);
    connect(house_, &QLineEdit::returnPressed, this, &TcjdxjlForm::query);
    connect(result_, &QLineEdit::returnPressed, this, &TcjdxjlForm::query);
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TcjdxjlForm::showRows() {
    grid_->setDataset(logic_.list());
    grid_->setColumnLayout({}, {130, 70, 70, 70, 100, 80, 160, 240});
    count_->setText(QStringLiteral("记录数：%1").arg(logic_.list()->recordCount()));
}

bool TcjdxjlForm::prepare() {
    return runGuarded(this, [this] {
        house_->clear();
        result_->clear();
        from_->setDate(firstOfMonth(today()));
        to_->setDate(today());
        logic_.query(from_->date(), to_->date(), {}, {});
        showRows();
    });
}

void TcjdxjlForm::query() {
    runGuarded(this, [this] {
        logic_.query(from_->date(), to_->date(), house_->text(), result_->text());
        showRows();
    });
}

void TcjdxjlForm::exportList() { exportGridRows(this, *grid_, QStringLiteral("催缴短信记录")); }

void TcjdxjlForm::printReport() {
    runGuarded(this, [this] {
        TcjdxjlreportForm report;
        logic_.fillReport(report, from_->dateText(), to_->dateText(), currentOperator());
        report.preview(this);
    });
}

void TcjdxjlForm::done(int result) {
    runGuarded(this, [this] { logic_.close(); });
    QDialog::done(result);
}
