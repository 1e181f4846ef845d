#include "billing/ledger_archive_window.h"

#include "billing/fee_batch.h"
#include "common/dates.h"
#include "ui/form_support.h"
#include "ui/query_window.h"
#include "storage/dataset.h"
#include "storage/zavuriDM.h"
#include "ui/date_edit.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QPushButton* flatButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setFlat(true);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ------------------------------------------------------------------ 查询历史明细帐

LedgerHistoryPage::LedgerHistoryPage(FeeBatch& batch, QWidget* parent) : QWidget(parent), logic_(batch) {
    setObjectName(QStringLiteral("LedgerHistoryPage"));
    from_ = new ui::DateEdit(this);
    from_->setObjectName(QStringLiteral("DateTimePicker1"));
    to_ = new ui::DateEdit(this);
    to_->setObjectName(QStringLiteral("DateTimePicker2"));
    query_ = new QPushButton(QStringLiteral("查询"), this);
    query_->setAutoDefault(false);
    delete_ = new QPushButton(QStringLiteral("删除"), this);
    delete_->setAutoDefault(false);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    bar->addWidget(from_);
    bar->addWidget(new QLabel(QStringLiteral("终止日期："), this));
    bar->addWidget(to_);
    bar->addWidget(query_);
    bar->addWidget(delete_);
    bar->addStretch();

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* upper = new QGroupBox(wyfdacx_text::kLedgerGroup, splitter);
    ledgers_ = ui::makeReadOnlyGrid(upper, QStringLiteral("DBGrid2"), logic_.ledgers());
    ledgers_->setHiddenColumns({QStringLiteral("编号"), QStringLiteral("费项类别")});
    (new QVBoxLayout(upper))->addWidget(ledgers_);
    auto* lower = new QGroupBox(wyfdacx_text::kDetailGroup, splitter);
    detail_ = ui::makeReadOnlyGrid(lower, QStringLiteral("DBGrid3"), logic_.detail());
    (new QVBoxLayout(lower))->addWidget(detail_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    connect(query_, &QPushButton::clicked, this, &LedgerHistoryPage::query);
    connect(delete_, &QPushButton::clicked, this, &LedgerHistoryPage::remove);
    connect(ledgers_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { ledgerClicked(index.row()); });
}

void LedgerHistoryPage::reset() {
    from_->setDate(today());
    to_->setDate(today());
}

void LedgerHistoryPage::bindDetail() {
    detail_->setDataset(logic_.detail());
    detail_->setHiddenColumns({QStringLiteral("编号"), QStringLiteral("档案名称")});
}

void LedgerHistoryPage::treeClicked(bool root) {
    runGuarded(this, [&] {
        if (root || logic_.batch().item().isEmpty())
            logic_.clearList();
        else
            logic_.query(from_->date(), to_->date());
        bindDetail();
    });
}

void LedgerHistoryPage::query() {
    runGuarded(this, [this] {
        const Outcome listed = logic_.query(from_->date(), to_->date());
        if (!listed.ok) ui::showOutcome(this, listed);
        bindDetail();
    });
}

void LedgerHistoryPage::ledgerClicked(int row) {
    runGuarded(this, [&] { logic_.selectLedger(row); });
}

void LedgerHistoryPage::remove() {
    if (!logic_.canDelete()) return;
    if (!ui::askOkCancel(this, wyfdacx_text::kConfirmDelete)) return;
    runGuarded(this, [this] {
        ui::showOutcome(this, logic_.deleteCurrent());
        bindDetail();
    });
}

// ------------------------------------------------------------------ TwyfdacxForm

TwyfdacxForm::TwyfdacxForm(LedgerArchive& archive, QWidget* parent) : QDialog(parent), archive_(archive) {
    setObjectName(QStringLiteral("TwyfdacxForm"));
    resize(560, 420);
    from_ = new ui::DateEdit(this);
    from_->setObjectName(QStringLiteral("DateTimePicker1"));
    to_ = new ui::DateEdit(this);
    to_->setObjectName(QStringLiteral("DateTimePicker2"));
    auto* conditions = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* bar = new QHBoxLayout(conditions);
    bar->addWidget(new QLabel(QStringLiteral("建档日期："), conditions));
    bar->addWidget(from_);
    bar->addWidget(new QLabel(QStringLiteral("至"), conditions));
    bar->addWidget(to_);
    QPushButton* query = flatButton(QStringLiteral("查询"), conditions);
    QPushButton* open = flatButton(QStringLiteral("打开"), conditions);
    bar->addWidget(query);
    bar->addWidget(open);
    bar->addStretch();

    group_ = new QGroupBox(wyfdacx_text::kFeeLedgers, this);
    grid_ = ui::makeReadOnlyGrid(group_, QStringLiteral("DBGrid1"), archive_.pickerList());
    grid_->setHiddenColumns({QStringLiteral("费项类别")});
    (new QVBoxLayout(group_))->addWidget(grid_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(conditions);
    layout->addWidget(group_, 1);

    connect(query, &QPushButton::clicked, this, &TwyfdacxForm::query);
    connect(open, &QPushButton::clicked, this, &TwyfdacxForm::openLedger);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { openLedger(); });
    connect(grid_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (archive_.pickerList()->isOpen()) archive_.pickerList()->moveTo(index.row());
    });
}

Outcome TwyfdacxForm::setup() {
    opened_ = false;
    Outcome prepared = Outcome::stop();
    if (!runGuarded(this, [&] { prepared = archive_.preparePicker(); })) return Outcome::stop();
    if (!prepared.ok) return prepared;
    from_->setDate(today());
    to_->setDate(today());
    group_->setTitle(archive_.pickerGroupCaption());
    setWindowTitle(archive_.pickerCaption());
    grid_->setDataset(archive_.pickerList());
    grid_->setHiddenColumns({QStringLiteral("费项类别")});
    return Outcome::success();
}

void TwyfdacxForm::query() {
    runGuarded(this, [this] { archive_.pickerQuery(from_->date(), to_->date()); });
}

void TwyfdacxForm::openLedger() {
    bool done = false;
    runGuarded(this, [&] { done = archive_.openPicked(); });
    if (!done) return;
    opened_ = true;
    accept();
}
