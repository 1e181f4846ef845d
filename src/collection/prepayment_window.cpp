#include "collection/prepayment_window.h"

#include "collection/voucher_dialog.h"
#include "collection/collection_datasets.h"
#include "collection/collection_reports.h"
#include "collection/void_reason_dialog.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/date_edit.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/striped_grid.h"
#include "ui/input_methods.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {


}  // namespace

TyskglForm::TyskglForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TyskglForm"));
    setWindowTitle(QStringLiteral("预收款管理"));

    pages_ = new QTabWidget(this);
    auto addButtons = [this](int page, QWidget* owner, QBoxLayout* row, const QStringList& captions) {
        for (const QString& caption : captions) {
            auto* b = new QPushButton(caption, owner);
            buttons_[page] << b;
            row->addWidget(b);
        }
    };

    // Page "预收款管理": the house picker at the left, the house's vouchers at the right.
    auto* manage = new QWidget(pages_);
    auto* picker = new QGroupBox(QStringLiteral("住户信息"), manage);
    estates_ = new QComboBox(picker);
    estates_->setObjectName(QStringLiteral("ComboBox3"));
    buildings_ = new QComboBox(picker);
    buildings_->setObjectName(QStringLiteral("ComboBox1"));
    search_ = new QLineEdit(picker);
    search_->setObjectName(QStringLiteral("Edit_search"));
    search_->setPlaceholderText(QStringLiteral("输入即查找"));
    search_->setToolTip(QStringLiteral("输入门牌号或业主姓名的一部分，列表随输入缩小"));
    search_->setClearButtonEnabled(true);
    // The estate and building are chosen above: the list gives its width to the house number
    // and the owner.
    houseGrid_ = ui::makeReadOnlyGrid(picker, QStringLiteral("DBGrid_fwzh"));
    houseGrid_->setDataset(ADODS_fwzh(dm));
    houseGrid_->setColumnLayout({QStringLiteral("所属小区"), QStringLiteral("所属楼宇")}, {96, 84});
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("门牌/姓名："), picker));
    searchRow->addWidget(search_, 1);
    auto* pickerLayout = new QVBoxLayout(picker);
    pickerLayout->addWidget(estates_);
    pickerLayout->addWidget(buildings_);
    pickerLayout->addLayout(searchRow);
    pickerLayout->addWidget(houseGrid_);
    picker->setFixedWidth(260);

    auto* account = new QGroupBox(QStringLiteral("预收款帐户明细"), manage);
    voucherGrid_ = ui::makeReadOnlyGrid(account, QStringLiteral("DBGrid_yskmx"));
    voucherGrid_->setDataset(ADOQ_yskmx(dm));
    voucherGrid_->setColumnLayout({QStringLiteral("编号")}, {70, 80, 70, 60, 102, 70, 70, 70});
    auto* accountButtons = new QHBoxLayout;
    accountButtons->addStretch();
    addButtons(0, account, accountButtons,
               {QStringLiteral("收款"), QStringLiteral("支取"), QStringLiteral("删除"), QStringLiteral("导出"),
                QStringLiteral("打印")});
    voidedGrid_ = ui::makeReadOnlyGrid(account, QStringLiteral("DBGrid_zfysk"), logic_.voided());
    QFont struck = voidedGrid_->font();
    struck.setStrikeOut(true);
    voidedGrid_->setFont(struck);
    voidedGrid_->horizontalHeader()->setFont(font());
    auto* accountLayout = new QVBoxLayout(account);
    accountLayout->addWidget(voucherGrid_, 3);
    accountLayout->addLayout(accountButtons);
    accountLayout->addWidget(new QLabel(QStringLiteral("作废凭证（不计入余额）："), account));
    accountLayout->addWidget(voidedGrid_, 1);

    auto* manageLayout = new QHBoxLayout(manage);
    manageLayout->addWidget(picker);
    manageLayout->addWidget(account, 1);
    pages_->addTab(manage, QStringLiteral("预收款管理"));

    // Page "预收款查询": the vouchers of a period.
    auto* queryPage = new QWidget(pages_);
    from_ = new ui::DateEdit(queryPage);
    from_->setObjectName(QStringLiteral("DateEdit1"));
    to_ = new ui::DateEdit(queryPage);
    to_->setObjectName(QStringLiteral("DateEdit2"));
    operators_ = new QComboBox(queryPage);
    operators_->setObjectName(QStringLiteral("ComboBox2"));
    operators_->setMinimumWidth(100);
    name_ = new QLineEdit(queryPage);
    name_->setObjectName(QStringLiteral("Edit_xm"));
    name_->setFixedWidth(100);
    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(new QLabel(QStringLiteral("起始时间："), queryPage));
    queryRow->addWidget(from_);
    queryRow->addWidget(new QLabel(QStringLiteral("结束时间："), queryPage));
    queryRow->addWidget(to_);
    queryRow->addWidget(new QLabel(QStringLiteral("收款人："), queryPage));
    queryRow->addWidget(operators_);
    queryRow->addWidget(new QLabel(QStringLiteral("业主姓名："), queryPage));
    queryRow->addWidget(name_);
    addButtons(1, queryPage, queryRow, {QStringLiteral("查询"), QStringLiteral("导出"), QStringLiteral("打印")});
    queryRow->addStretch();
    periodGrid_ = ui::makeReadOnlyGrid(queryPage, QStringLiteral("DBGrid_yskhz"));
    periodGrid_->setDataset(ADOQ_yskhz(dm));
    periodGrid_->setColumnLayout({QStringLiteral("编号")}, {90, 110, 90, 90, 196, 90, 90, 90});
    auto* queryLayout = new QVBoxLayout(queryPage);
    queryLayout->addLayout(queryRow);
    queryLayout->addWidget(periodGrid_);
    pages_->addTab(queryPage, QStringLiteral("预收款查询"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pages_);
    setFixedSize(912, 566);

    addysk_ = new TaddyskForm(dm, this);
    reasonDialog_ = new TfjzyyForm(this);
    connect(addysk_, &TaddyskForm::saved, this, [this](const SavedVoucher&) {
        runGuarded(this, [this] { logic_.refreshAfterSave(from_->dateText(), to_->dateText()); });
    });

    connect(estates_, &QComboBox::currentIndexChanged, this, &TyskglForm::estateChanged);
    connect(buildings_, &QComboBox::currentIndexChanged, this, &TyskglForm::buildingChanged);
    connect(search_, &QLineEdit::textChanged, this, &TyskglForm::searchHouses);
    connect(houseGrid_, &QAbstractItemView::clicked, this, &TyskglForm::houseClicked);
    connect(button(0, QStringLiteral("收款")), &QPushButton::clicked, this, &TyskglForm::deposit);
    connect(button(0, QStringLiteral("支取")), &QPushButton::clicked, this, &TyskglForm::withdraw);
    connect(button(0, QStringLiteral("删除")), &QPushButton::clicked, this, &TyskglForm::deleteVoucher);
    connect(button(0, QStringLiteral("导出")), &QPushButton::clicked, this, &TyskglForm::exportVouchers);
    connect(button(0, QStringLiteral("打印")), &QPushButton::clicked, this, &TyskglForm::printVouchers);
    connect(button(1, QStringLiteral("查询")), &QPushButton::clicked, this, &TyskglForm::query);
    connect(button(1, QStringLiteral("导出")), &QPushButton::clicked, this, &TyskglForm::exportPeriod);
    connect(button(1, QStringLiteral("打印")), &QPushButton::clicked, this, &TyskglForm::printPeriod);
    ui::usePreferredInputMethodInTextBoxes(this);
}

QPushButton* TyskglForm::button(int page, const QString& caption) const {
    if (page < 0 || page > 1) return nullptr;
    for (QPushButton* b : buttons_[page])
        if (b->text() == caption) return b;
    return nullptr;
}

bool TyskglForm::prepare() {
    return runGuarded(this, [this] {
        {
            const QSignalBlocker a(estates_), b(buildings_), c(operators_);
            estates_->clear();
            estates_->addItems(logic_.picker().estateChoices());
            buildings_->clear();
            buildings_->addItems(logic_.picker().allBuildingChoices());
            operators_->clear();
            operators_->addItems(logic_.operatorChoices());
            estates_->setCurrentIndex(0);
            buildings_->setCurrentIndex(0);
            operators_->setCurrentIndex(0);
        }
        {
            const QSignalBlocker quiet(search_);
            search_->clear();
        }
        name_->clear();
        const QDate day = today();
        from_->setDate(firstOfMonth(day));
        to_->setDate(day);
        logic_.openWindow(from_->date(), to_->date());
        voidedGrid_->setDataset(logic_.voided());
        pages_->setCurrentIndex(0);
    });
}

void TyskglForm::done(int result) {
    runGuarded(this, [this] { logic_.closeWindow(); });
    QDialog::done(result);
}

void TyskglForm::estateChanged() {
    runGuarded(this, [this] {
        const QStringList choices = logic_.picker().estateChanged(estates_->currentText());
        const QSignalBlocker block(buildings_);
        buildings_->clear();
        buildings_->addItems(choices);
        buildings_->setCurrentIndex(0);
    });
}

void TyskglForm::buildingChanged() {
    runGuarded(this, [this] { logic_.picker().buildingChanged(estates_->currentText(), buildings_->currentText()); });
}

void TyskglForm::searchHouses() {
    runGuarded(this, [this] { logic_.picker().search(search_->text()); });
}

void TyskglForm::houseClicked() {
    runGuarded(this, [this] {
        logic_.showCurrentHouse();
        voidedGrid_->setDataset(logic_.voided());
    });
}

void TyskglForm::openVoucherDialog(VoucherKind kind) {
    VoucherDialogData data;
    Outcome outcome;
    if (!runGuarded(this, [&] { outcome = logic_.startVoucher(kind, &data); }) || !outcome.ok) return;
    addysk_->setup(data);
    ui::execModal(*addysk_);
}

void TyskglForm::deposit() { openVoucherDialog(VoucherKind::Deposit); }
void TyskglForm::withdraw() { openVoucherDialog(VoucherKind::Withdrawal); }

void TyskglForm::deleteVoucher() {
    const Outcome question = logic_.prepareDelete();
    if (!question.ok) return;
    if (!ui::askOkCancel(this, question.message)) return;
    const Dataset* vouchers = logic_.vouchers();
    reasonDialog_->prepareDelete(vouchers->field(QStringLiteral("凭证号")).toString());
    if (ui::execModal(*reasonDialog_) != QDialog::Accepted) return;
    runGuarded(this, [this] {
        logic_.deleteSelected(reasonDialog_->reason());
        voidedGrid_->setDataset(logic_.voided());
    });
}

void TyskglForm::exportVouchers() { exportGridRows(this, *voucherGrid_, QStringLiteral("住户预收款")); }
void TyskglForm::exportPeriod() { exportGridRows(this, *periodGrid_, QStringLiteral("预收款查询")); }

void TyskglForm::printList(const Dataset* rows) {
    runGuarded(this, [&] {
        TyskmxreportForm report;
        fillVoucherList(report, *rows, currentOperator(), QDateTime::currentDateTime());
        report.preview(this);
    });
}

void TyskglForm::printVouchers() { printList(logic_.vouchers()); }
void TyskglForm::printPeriod() { printList(logic_.period()); }

void TyskglForm::query() {
    runGuarded(this, [this] {
        logic_.query(from_->dateText(), to_->dateText(), operators_->currentText(), name_->text());
    });
}
