#include "collection/receipt_query_window.h"

#include "collection/collection_reports.h"
#include "collection/void_reason_dialog.h"
#include "collection/receipts.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/date_edit.h"
#include "ui/query_bar.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"
#include "ui/tinted_delegate.h"
#include "ui/input_methods.h"
#include "ui/modal.h"

#include <QHeaderView>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString kLinesCaption = QStringLiteral("单据明细");


}  // namespace

TyskcxForm::TyskcxForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TyskcxForm"));
    setWindowTitle(QStringLiteral("已收款汇总查询"));
    const ui::QueryBar bar = ui::makeQueryBar(this, QStringLiteral("收款人："), QStringLiteral("收款方式："));
    from_ = bar.from;
    to_ = bar.to;
    operators_ = bar.people;
    methods_ = bar.choice;
    house_ = bar.house;
    QHBoxLayout* top = bar.layout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [this, buttons](const QString& caption, void (TyskcxForm::*slot)()) {
        auto* b = new QPushButton(caption, this);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(QStringLiteral("查询"), &TyskcxForm::query);
    button(QStringLiteral("反结账"), &TyskcxForm::reverse);
    button(QStringLiteral("导出"), &TyskcxForm::exportList);
    button(QStringLiteral("打印"), &TyskcxForm::printReport);
    button(QStringLiteral("补打帐单"), &TyskcxForm::reprint);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* receiptGroup = new QGroupBox(QStringLiteral("收款单据"), splitter);
    receipts_ = ui::makeReadOnlyGrid(receiptGroup, QStringLiteral("DBGrid1"));
    receipts_->setDataset(logic_.receipts());
    receipts_->setColumnLayout({QStringLiteral("编号")}, {67, 80, 70, 70, 70, 70, 70, 70, 70, 156});
    receipts_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* popup = new QAction(QStringLiteral("反结账"), receipts_);
    receipts_->addAction(popup);
    connect(popup, &QAction::triggered, this, &TyskcxForm::reverse);
    (new QVBoxLayout(receiptGroup))->addWidget(receipts_);
    auto* voidedGroup = new QGroupBox(QStringLiteral("作废单据（不计入合计）"), splitter);
    voided_ = ui::makeReadOnlyGrid(voidedGroup, QStringLiteral("DBGrid3"), logic_.voided());
    QFont struck = voided_->font();
    struck.setStrikeOut(true);
    voided_->setFont(struck);
    voided_->horizontalHeader()->setFont(font());
    // The figures of a voided receipt are struck through; why it was voided stays plain to read.
    auto* voidedCells = new TintedStripedDelegate(voided_);
    voidedCells->setCellStyle([this](QStyleOptionViewItem& option, const QModelIndex& index) {
        const Dataset* ds = logic_.voided();
        if (ds && index.column() == ds->fieldIndex(QStringLiteral("作废原因"))) option.font.setStrikeOut(false);
    });
    voided_->setItemDelegate(voidedCells);
    (new QVBoxLayout(voidedGroup))->addWidget(voided_);
    reasonDialog_ = new TfjzyyForm(this);
    lineGroup_ = new QGroupBox(kLinesCaption, splitter);
    lines_ = ui::makeReadOnlyGrid(lineGroup_, QStringLiteral("DBGrid2"));
    (new QVBoxLayout(lineGroup_))->addWidget(lines_);
    splitter->addWidget(receiptGroup);
    splitter->addWidget(voidedGroup);
    splitter->addWidget(lineGroup_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    setFixedSize(852, 566);
    connect(receipts_, &QAbstractItemView::clicked, this, &TyskcxForm::receiptClicked);
    connect(voided_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { voidedClicked(i.row()); });
    ui::usePreferredInputMethodInTextBoxes(this);
}

void TyskcxForm::showLines() {
    lines_->setDataset(logic_.lines());
    voided_->setDataset(logic_.voided());
    voided_->setColumnLayout({}, {122, 96, 60, 60, 60, 60, 60, 60, 60, 122, 60, 160});
    if (logic_.linesKind() == ReceiptLines::OtherCharge)
        lines_->setColumnLayout({QStringLiteral("编号"), QStringLiteral("门牌号"), QStringLiteral("姓名"),
                                 QStringLiteral("收款日期"), QStringLiteral("凭证号")},
                                {120, 120, 150, 100, 100, 207});
    else
        lines_->setColumnLayout({}, {100, 100, 125, 90, 90, 90, 100, 100});
}

bool TyskcxForm::prepare() {
    return runGuarded(this, [this] {
        {
            const QSignalBlocker a(operators_), b(methods_);
            operators_->clear();
            operators_->addItems(logic_.operatorChoices());
            operators_->setCurrentIndex(0);
            methods_->clear();
            methods_->addItems(logic_.methodChoices());
            methods_->setCurrentIndex(0);
        }
        house_->clear();
        from_->setDate(firstOfMonth(today()));
        to_->setDate(today());
        logic_.openWindow(from_->date(), to_->date());
        lineGroup_->setTitle(kLinesCaption);
        showLines();
    });
}

void TyskcxForm::query() {
    runGuarded(this, [this] {
        logic_.query(from_->date(), to_->date(), operators_->currentText(), methods_->currentText(), house_->text());
        showLines();
    });
}

void TyskcxForm::receiptClicked() {
    runGuarded(this, [this] {
        const QString caption = logic_.showCurrentLines();
        if (caption.isEmpty()) return;
        lineGroup_->setTitle(caption);
        showLines();
    });
}

void TyskcxForm::voidedClicked(int row) {
    runGuarded(this, [this, row] {
        const QString caption = logic_.showVoidedLines(row);
        if (caption.isEmpty()) return;
        lineGroup_->setTitle(caption);
        showLines();
    });
}

void TyskcxForm::reverse() {
    const Outcome question = logic_.reversalQuestion();
    if (!question.ok) return;
    if (!ui::askOkCancel(this, question.message)) return;
    reasonDialog_->prepare(logic_.currentNumber());
    if (ui::execModal(*reasonDialog_) != QDialog::Accepted) return;
    ReceiptQuery::Reversed reversed;
    if (!runGuarded(this, [&] {
            reversed = logic_.reverseCurrent(reasonDialog_->reason());
            showLines();
        }))
        return;
    if (reversed.number.isEmpty()) return;
    QString done = ReceiptBook::reversalDone(reversed.number, reversed.houseNumber, reversed.amounts);
    if (!reversed.note.isEmpty()) done += QStringLiteral("\n") + reversed.note;
    ui::showInformation(this, done);
}

void TyskcxForm::reprint() {
    runGuarded(this, [this] {
        auto bill = logic_.reprintCurrent(company_ ? company_() : QString());
        if (bill) bill->preview(this);
    });
}

void TyskcxForm::exportList() { exportGridRows(this, *receipts_, QStringLiteral("已收款汇总查询")); }

void TyskcxForm::printReport() {
    runGuarded(this, [this] {
        TsfrbbreportForm report;
        logic_.fillReport(report, from_->dateText(), to_->dateText(), currentOperator(), today());
        TzfsjreportForm voided;
        if (logic_.fillVoidedReport(voided, from_->dateText(), to_->dateText())) report.setFollowedBy(&voided);
        report.preview(this);
    });
}

void TyskcxForm::done(int result) {
    runGuarded(this, [this] { logic_.closeWindow(); });
    QDialog::done(result);
}
