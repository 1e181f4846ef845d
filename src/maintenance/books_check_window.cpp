/*
 * Builds a fixed-size dialog that runs the books check and shows its findings above a summary
 * line. Both check buttons take the same path: checkBooks reads through the shared main
 * connection, then showReport keeps the returned report and fills both result widgets from it. The
 * constructor sets no dates, so prepare has to run before the window is shown for the period to
 * have its usual start and end.
 */
#include "maintenance/books_check_window.h"

#include "common/dates.h"
#include "storage/zavuriDM.h"
#include "ui/date_edit.h"
#include "ui/form_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TzmhdForm::TzmhdForm(TzavuriDMForm& dm, BooksFigures figures, QWidget* parent)
    : QDialog(parent), dm_(dm), figures_(std::move(figures)) {
    setObjectName(QStringLiteral("TzmhdForm"));
    setWindowTitle(QStringLiteral("账目核对"));
    from_ = new ui::DateEdit(this);
    from_->setObjectName(QStringLiteral("DateEdit1"));
    to_ = new ui::DateEdit(this);
    to_->setObjectName(QStringLiteral("DateEdit2"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    top->addWidget(from_);
    top->addWidget(new QLabel(QStringLiteral("终止日期："), this));
    top->addWidget(to_);
    top->addStretch();
    // The slot is a template parameter because the buttons pass members of two classes, TzmhdForm
    // and QDialog; both are called on this window.
    auto button = [this, top](const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, this);
        top->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(QStringLiteral("核对"), &TzmhdForm::checkPeriod);
    button(QStringLiteral("全部核对"), &TzmhdForm::checkAll);
    button(QStringLiteral("退出"), &QDialog::reject);
    auto* notice = new QLabel(QStringLiteral("核对操作日志、收费日报、收款单及明细、作废单据、已缴费用和帐户余额是否相符；"
                                             "只读取，不修改任何数据。"),
                              this);
    notice->setWordWrap(true);
    result_ = new QPlainTextEdit(this);
    result_->setObjectName(QStringLiteral("resultText"));
    result_->setReadOnly(true);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summaryLabel"));
    summary_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(notice);
    layout->addWidget(result_, 1);
    layout->addWidget(summary_);
    setFixedSize(760, 520);
}

void TzmhdForm::prepare() {
    // Opened on 17 May, the period runs from 1 May to 17 May.
    from_->setDate(firstOfMonth(today()));
    to_->setDate(today());
    result_->clear();
    summary_->clear();
    last_ = {};
}

void TzmhdForm::showReport(const BooksReport& report) {
    last_ = report;
    QStringList lines = report.lines();
    // lines() ends with the summary even when nothing was found, so there is always a last entry
    // to remove. Two findings give three lines, of which two stay; no findings leave the box
    // empty.
    lines.removeLast();  // the summary has its own line below
    result_->setPlainText(lines.join(QLatin1Char('\n')));
    summary_->setText(report.summary());
}

void TzmhdForm::checkPeriod() {
    // showReport runs only once checkBooks has returned. A start date after the end date throws
    // before that, and the previous report then stays on screen and in last_.
    runGuarded(this, [this] { showReport(checkBooks(dm_.mainADOC, from_->date(), to_->date(), figures_)); });
}

void TzmhdForm::checkAll() {
    // Two invalid dates select everything; the date boxes are neither read nor changed.
    runGuarded(this, [this] { showReport(checkBooks(dm_.mainADOC, {}, {}, figures_)); });
}
