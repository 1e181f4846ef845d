/*
 * Runs the collection-rate window: the date and place boxes become a Scope, logic_ computes on it
 * and refills the four lists, and each tab's grid shows one of those lists. prepare() fills the
 * boxes and does the first computation; after that only the 统计 button computes again. Export,
 * print and the reminders work from the last computation, so a changed date or building has no
 * effect on them until then. done() drops the selections and closes the lists.
 */
#include "collection/collection_rate_window.h"

#include "collection/collection_reports.h"
#include "collection/late_fee_totals.h"
#include "storage/zavuriDM.h"

#include "common/dates.h"
#include "ui/form_support.h"
#include "ui/list_export.h"
#include "reports/report_form.h"
#include "storage/dataset.h"
#include "ui/date_edit.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace collection_rate;

TsfltjForm::TsfltjForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TsfltjForm"));
    setWindowTitle(QStringLiteral("收费率统计"));

    from_ = new ui::DateEdit(this);
    from_->setObjectName(QStringLiteral("DateEdit1"));
    to_ = new ui::DateEdit(this);
    to_->setObjectName(QStringLiteral("DateEdit2"));
    estates_ = new QComboBox(this);
    estates_->setObjectName(QStringLiteral("ComboBox1"));
    estates_->setMinimumWidth(100);
    buildings_ = new QComboBox(this);
    buildings_->setObjectName(QStringLiteral("ComboBox2"));
    buildings_->setMinimumWidth(100);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    top->addWidget(from_);
    top->addWidget(new QLabel(QStringLiteral("终止日期："), this));
    top->addWidget(to_);
    top->addWidget(new QLabel(QStringLiteral("小区："), this));
    top->addWidget(estates_);
    top->addWidget(new QLabel(QStringLiteral("楼宇："), this));
    top->addWidget(buildings_);
    // The caption is also the key by which button() finds a button again, so a text changed here
    // must change in the connect calls below too.
    for (const QString& caption :
         {QStringLiteral("统计"), QStringLiteral("导出"), QStringLiteral("打印"), QStringLiteral("短信催缴")}) {
        auto* b = new QPushButton(caption, this);
        buttons_ << b;
        top->addWidget(b);
    }
    top->addStretch();

    pages_ = new QTabWidget(this);
    // Captions, lists and grids_ share one index, which is the Page enum's order: 0 is ItemPage
    // and 3 is AgeingHousePage. A tab moved in one place must move in all of them, since print()
    // and selectedHouses() go by these numbers.
    const QString captions[4] = {QStringLiteral("按费项"), QStringLiteral("按楼宇"), QStringLiteral("欠费账龄（按楼宇）"),
                                 QStringLiteral("欠费账龄（按户）")};
    Dataset* lists[4] = {logic_.itemList(), logic_.buildingList(), logic_.ageingBuildingList(), logic_.ageingHouseList()};
    for (int i = 0; i < 4; ++i) {
        grids_[i] = ui::makeReadOnlyGrid(pages_, QStringLiteral("DBGrid%1").arg(i + 1), lists[i]);
        pages_->addTab(grids_[i], captions[i]);
    }
    // Several houses can be picked for one round of reminders.
    grids_[AgeingHousePage]->setSelectionMode(QAbstractItemView::ExtendedSelection);
    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("Label_hj"));
    auto* hint = new QLabel(QStringLiteral("提示：统计起止日期内的费用（与费用汇总表的未收费用相同）；账龄按终止日期计算，"
                                           "收费率 =（应收金额 - 欠费金额）÷ 应收金额。"),
                            this);
    hint->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(pages_, 1);
    layout->addWidget(totals_);
    layout->addWidget(hint);
    resize(1000, 600);

    connect(estates_, &QComboBox::currentIndexChanged, this, &TsfltjForm::estateChanged);
    connect(button(QStringLiteral("统计")), &QPushButton::clicked, this, &TsfltjForm::compute);
    connect(button(QStringLiteral("导出")), &QPushButton::clicked, this, &TsfltjForm::exportRows);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &TsfltjForm::print);
    connect(button(QStringLiteral("短信催缴")), &QPushButton::clicked, this, &TsfltjForm::sendNotices);
}

// Finds a button by its exact caption; an unknown caption gives nullptr, so callers must pass one
// of the texts from the constructor.
QPushButton* TsfltjForm::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

bool TsfltjForm::prepare() {
    return runGuarded(this, [this] {
        {
            // Without the blocker, clearing and refilling would fire estateChanged() on a
            // half-filled list. It ends with this block, before the one explicit call below.
            const QSignalBlocker block(estates_);
            estates_->clear();
            estates_->addItems(logic_.estateChoices());
            estates_->setCurrentIndex(0);
        }
        estateChanged();
        // The last whole month: fees are billed for whole months and end on its last day, so a
        // period from the first of this month to today would hold almost none of them.
        const QDate thisMonth = firstOfMonth(today());
        // On 15 March of a leap year this gives 1 February to 29 February.
        from_->setDate(thisMonth.addMonths(-1));
        to_->setDate(thisMonth.addDays(-1));
        pages_->setCurrentIndex(ItemPage);
        // Comes last, because compute() reads the dates and both choices from the boxes.
        compute();
    });
}

// Offers the buildings of the chosen estate and goes back to the first entry, since a building of
// the former estate may not exist in the new one. The figures on screen stay as they were until 统计
// is pressed.
void TsfltjForm::estateChanged() {
    runGuarded(this, [this] {
        const QSignalBlocker block(buildings_);
        buildings_->clear();
        buildings_->addItems(logic_.buildingChoices(estates_->currentText()));
        buildings_->setCurrentIndex(0);
    });
}

void TsfltjForm::compute() {
    runGuarded(this, [this] {
        Scope scope{from_->dateText(), to_->dateText(), estates_->currentText(), buildings_->currentText()};
        // The "all" entries are captions rather than names, so they are cleared before the scope
        // is used; a real estate or building passes unchanged.
        if (scope.estate == kAllEstates) scope.estate.clear();
        if (scope.building == kAllBuildings) scope.building.clear();
        // The end of the range is also the day the arrears are aged at, as the hint under the tabs
        // tells the operator.
        logic_.compute(scope, scope.toDay);
        logic_.fillLists();
        const Amounts& t = logic_.total();
        // By the hint's formula, 1000 billed with 250 outstanding is a rate of 75%. The text can
        // be empty, and a dash is shown then.
        const QString rate = t.rateText();
        QString text = QStringLiteral("合计　应收金额：%1　实收金额：%2　优惠金额：%3　欠费金额：%4　收费率：%5")
                           .arg(t.billed.toString(), t.collected().toString(), t.discount.toString(),
                                t.outstanding().toString(), rate.isEmpty() ? QStringLiteral("—") : rate);
        // Late fees are read separately for the same scope and shown as their own figures after
        // the rate, and only when some were collected or waived.
        const LateFeeTotals late = lateFeesInScope(logic_.dm().mainADOC, scope);
        if (!late.collected.isZero() || !late.waived.isZero())
            text += QStringLiteral("　滞纳金：收取 %1　减免 %2").arg(late.collected.toString(), late.waived.toString());
        totals_->setText(text);
    });
}

void TsfltjForm::exportRows() {
    const int page = pages_->currentIndex();
    exportGridRows(this, *grids_[page], QStringLiteral("收费率统计") + pages_->tabText(page));
}

// The first two tabs share one report form and the two ageing tabs the other; the flag tells the
// fill which tab of the pair is wanted. A fill that returns false opens no preview.
void TsfltjForm::print() {
    runGuarded(this, [this] {
        const int page = pages_->currentIndex();
        if (page == ItemPage || page == BuildingPage) {
            TsfltjreportForm report;
            if (logic_.fillRateReport(report, page == BuildingPage)) report.preview(this);
        } else {
            TqfzlreportForm report;
            if (logic_.fillAgeingReport(report, page == AgeingHousePage)) report.preview(this);
        }
    });
}

// Goes from selected grid rows to house numbers in the list, then to the AgeingRow entries with
// that number, so it doesn't rely on ageingHouses() having the list's order. A closed list gives
// an empty result.
std::vector<AgeingRow> TsfltjForm::selectedHouses() const {
    std::vector<AgeingRow> chosen;
    const Dataset* ds = logic_.ageingHouseList();
    const ui::StripedGrid* g = grids_[AgeingHousePage];
    if (!ds->isOpen() || !g->selectionModel()) return chosen;
    QList<int> rows;
    for (const QModelIndex& i : g->selectionModel()->selectedRows()) rows << i.row();
    // selectedRows() promises no order, so the rows are sorted to hand the houses over in list
    // order.
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        const QString house = ds->value(row, QStringLiteral("门牌号")).toString();
        for (const AgeingRow& r : logic_.ageingHouses())
            if (r.house == house) chosen.push_back(r);
    }
    return chosen;
}

// A click on another tab only moves to the per-house list and asks for a choice, even if houses
// are still selected there; the next click sends.
void TsfltjForm::sendNotices() {
    if (pages_->currentIndex() != AgeingHousePage) {
        pages_->setCurrentIndex(AgeingHousePage);
        ui::showWarning(this, QStringLiteral("请在“欠费账龄（按户）”中选择要催缴的房屋！"));
        return;
    }
    const auto houses = selectedHouses();
    if (houses.empty()) {
        ui::showWarning(this, QStringLiteral("请在“欠费账龄（按户）”中选择要催缴的房屋！"));
        return;
    }
    // The day comes from logic_ and not from the date box, which may have been edited since the
    // amounts were computed. With no handler set, nothing happens.
    if (notices_) notices_(houses, logic_.asOf());
}

// QDialog leads accept, reject and the window's close button through here, so the lists are closed
// whichever way the window is left.
void TsfltjForm::done(int result) {
    runGuarded(this, [this] {
        for (ui::StripedGrid* g : grids_) g->clearSelection();
        logic_.closeLists();
    });
    QDialog::done(result);
}
