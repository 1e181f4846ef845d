/*
 * Draws two charts from fee figures and puts them on screen, into a PNG file or on a printed page.
 * A change of fee rows marks the page stale; refresh then checks the operator's right and gets the
 * figures, either directly or through startReading, whose thread posts its result to figuresRead.
 * Both ways store the figures in months_ and buildings_ and end in draw, which rebuilds the charts
 * from those two lists. The reading thread uses its own connection and local figures, so the
 * widgets and members stay with the window's thread. Export and printing first call
 * waitUntilComputed, so that a pending reading is drawn before the picture is made.
 */
#include "app/dashboard_charts.h"

#include "common/current_operator.h"
#include "common/dates.h"
#include "common/private_files.h"
#include "estate/estate_changes.h"
#include "ui/chinese_file_list.h"
#include "ui/form_support.h"
#include "storage/connection.h"
#include "storage/errors.h"
#include "storage/zavuriDM.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/permission.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

using namespace collection_rate;

namespace {

const QString kRight = QStringLiteral("收费率统计");

QFont chartFont(int pt, bool bold = false) {
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPointSize(pt);
    f.setBold(bold);
    return f;
}

}  // namespace

// Nothing is read here: stale_ starts out true, so the first showEvent does the first reading.
DashboardCharts::DashboardCharts(TzavuriDMForm& dm, ConnectionOpener openAnother, QWidget* parent)
    : QWidget(parent), dm_(dm), openAnother_(std::move(openAnother)) {
    setObjectName(QStringLiteral("DashboardCharts"));
    rateChart_ = new QChart;
    rateChart_->setTitle(QStringLiteral("近12个月收费率"));
    rateChart_->setTitleFont(chartFont(11, true));
    rateChart_->legend()->hide();
    arrearsChart_ = new QChart;
    arrearsChart_->setTitle(QStringLiteral("各楼宇欠费账龄"));
    arrearsChart_->setTitleFont(chartFont(11, true));
    arrearsChart_->legend()->setAlignment(Qt::AlignBottom);
    arrearsChart_->legend()->setFont(chartFont(8));
    // Each view takes ownership of its chart, so the chart pointers stay valid as long as the
    // views do.
    rateView_ = new QChartView(rateChart_);
    arrearsView_ = new QChartView(arrearsChart_);
    for (QChartView* v : {rateView_, arrearsView_}) v->setRenderHint(QPainter::Antialiasing);

    auto* page = new QWidget;
    auto* charts = new QHBoxLayout(page);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->addWidget(rateView_, 1);
    charts->addWidget(arrearsView_, 1);
    refusal_ = new QLabel(QStringLiteral("对不起，您无权查看收费率统计！"));
    refusal_->setAlignment(Qt::AlignCenter);
    stack_ = new QStackedWidget(this);
    // The order of the two addWidget calls matters: refresh selects the charts as index 0 and the
    // refusal as index 1.
    stack_->addWidget(page);
    stack_->addWidget(refusal_);

    auto* top = new QHBoxLayout;
    note_ = new QLabel(QStringLiteral("正在计算……（图表为上次的结果）"), this);
    note_->hide();
    top->addWidget(note_);
    top->addStretch();
    // These captions also serve as keys: button() finds a button by its text, and the connections
    // below use it. A caption changed here must be changed there too.
    for (const QString& caption : {QStringLiteral("刷新"), QStringLiteral("导出图片"), QStringLiteral("打印")}) {
        auto* b = new QPushButton(caption, this);
        buttons_ << b;
        top->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(stack_, 1);

    connect(button(QStringLiteral("刷新")), &QPushButton::clicked, this, &DashboardCharts::refresh);
    connect(button(QStringLiteral("导出图片")), &QPushButton::clicked, this, &DashboardCharts::savePicture);
    connect(button(QStringLiteral("打印")), &QPushButton::clicked, this, &DashboardCharts::print);
    // The figures come from the fee rows: any change of them, announced on the data module's
    // connection, makes the charts stale.
    EstateChanges& changes = EstateChanges::of(dm_.mainADOC);
    connect(&changes, &EstateChanges::feeRowsChanged, this, &DashboardCharts::moneyChanged);
    connect(&changes, &EstateChanges::manyHousesChanged, this, &DashboardCharts::moneyChanged);
    connect(&changes, &EstateChanges::wholeDatabaseChanged, this, &DashboardCharts::moneyChanged);
}

// Destroying a std::thread that is still joinable ends the program, so the reader is joined first,
// which can block until its reading finishes. A result it has posted by then is dropped by Qt
// together with this object.
DashboardCharts::~DashboardCharts() {
    // The figures still being read are let go with the page.
    if (reader_.joinable()) reader_.join();
}

// Compares the full caption and gives null when no button carries it.
QPushButton* DashboardCharts::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

// A hidden page only remembers that it is stale, so many changes in a row cost one reading when it
// is next shown.
void DashboardCharts::moneyChanged() {
    stale_ = true;
    if (isVisible()) refresh();
}

void DashboardCharts::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) refresh();
}

void DashboardCharts::refresh() {
    runGuarded(this, [this] {
        // Cleared before the reading, not after it: a change that arrives while the thread reads
        // for a hidden page sets it again, and the next showEvent reads once more.
        stale_ = false;
        // The right is checked at every refresh, so the page follows the current operator and not
        // the one it was built for.
        allowed_ = ui::checkPermission(dm_, currentOperator(), kRight).ok;
        stack_->setCurrentIndex(allowed_ ? 0 : 1);
        for (QPushButton* b : buttons_) b->setEnabled(allowed_);
        if (!allowed_) {
            months_.clear();
            buildings_.clear();
            draw();
            return;
        }
        if (openAnother_) {
            startReading();
            return;
        }
        Figures figures = readFigures(dm_.mainADOC, today());
        months_ = std::move(figures.months);
        buildings_ = std::move(figures.buildings);
        draw();
    });
}

// Static and free of members, so it can run on either thread with whichever connection that thread
// owns. Both reports get the same day.
DashboardCharts::Figures DashboardCharts::readFigures(Connection& conn, const QDate& day) {
    return {CollectionRateReport::monthlyRates(conn, day, 12), CollectionRateReport::buildingAgeing(conn, dateText(day))};
}

// At most one reading runs at a time. Requests made meanwhile collapse into one flag: three
// refreshes during a reading lead to one further reading, not three.
void DashboardCharts::startReading() {
    if (computing_) {
        again_ = true;
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so a finished reader
    // must be joined before reader_ is set below.
    if (reader_.joinable()) reader_.join();
    Opener open = openAnother_();  // may refuse (no key): nothing has started then
    computing_ = true;
    note_->setText(QStringLiteral("正在计算……（图表为上次的结果）"));
    note_->show();
    // The day and the opener are fixed on the window's thread and moved into the closure, so the
    // reading depends on no member that may change meanwhile.
    reader_ = std::thread([this, day = today(), open = std::move(open)] {
        Figures figures;
        QString error;
        // An exception that leaves a thread's function ends the program, so failures travel to
        // figuresRead as text. The connection lives inside the try block and is gone before the
        // result is posted.
        try {
            Connection conn;
            open(conn);
            figures = readFigures(conn, day);
        } catch (const AppError& e) {
            error = e.message();
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        // The queued call makes figuresRead run on the window's thread, where widgets may be
        // touched. The lambda is mutable so that the figures can be moved on instead of copied.
        QMetaObject::invokeMethod(
            this, [this, figures = std::move(figures), error]() mutable { figuresRead(std::move(figures), error); },
            Qt::QueuedConnection);
    });
}

void DashboardCharts::figuresRead(Figures figures, const QString& error) {
    // The thread posts its result as its last step, so this join hardly waits.
    if (reader_.joinable()) reader_.join();
    computing_ = false;
    // The result just read, or its error, is already out of date and is dropped; computing_ had to
    // be cleared above, or startReading would only set again_ once more.
    if (again_) {
        again_ = false;
        startReading();
        return;
    }
    // On failure the note stays visible with the reason, and the charts keep the figures they had.
    if (!error.isEmpty()) {
        note_->setText(QStringLiteral("收费图表未能计算：") + error);
        return;
    }
    note_->hide();
    months_ = std::move(figures.months);
    buildings_ = std::move(figures.buildings);
    draw();
}

// Blocks the window's thread without running the general event loop. Once the join returns, the
// result is already queued for this object, and sending its posted calls runs figuresRead at once.
// If that starts another reading because of again_, computing_ is true again and the loop goes
// round once more.
void DashboardCharts::waitUntilComputed() {
    if (stale_) refresh();
    while (computing_) {
        if (reader_.joinable()) reader_.join();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void DashboardCharts::draw() {
    // Removing the series deletes them, but removeAxis hands the axis back to the caller, so each
    // axis is deleted here; otherwise every redraw would leave its axes behind.
    for (QChart* c : {rateChart_, arrearsChart_}) {
        c->removeAllSeries();
        for (QAbstractAxis* a : c->axes()) {
            c->removeAxis(a);
            delete a;
        }
    }

    auto* line = new QLineSeries;
    QStringList months;
    // The index is the x value even when a month is left out: without a point for month 3, the
    // line runs straight from x = 2 to x = 4 and later points stay over their own labels.
    for (int i = 0; i < int(months_.size()); ++i) {
        // A month in which nothing fell due has no rate: no point rather than a false 0 %.
        if (months_[i].billed.fen() > 0) line->append(i, months_[i].percent());
        months << months_[i].month.mid(2);  // "yy-MM"
    }
    line->setPointsVisible(true);
    line->setPointLabelsVisible(true);
    line->setPointLabelsFormat(QStringLiteral("@yPoint%"));
    line->setPointLabelsFont(chartFont(7));
    rateChart_->addSeries(line);
    auto* monthAxis = new QBarCategoryAxis;
    monthAxis->append(months);
    monthAxis->setLabelsFont(chartFont(7));
    auto* rateAxis = new QValueAxis;
    rateAxis->setRange(0, 100);
    rateAxis->setLabelFormat(QStringLiteral("%d%"));
    rateAxis->setLabelsFont(chartFont(8));
    // A series can attach only to axes of the chart it belongs to, so the series and both axes are
    // added before attachAxis.
    rateChart_->addAxis(monthAxis, Qt::AlignBottom);
    rateChart_->addAxis(rateAxis, Qt::AlignLeft);
    line->attachAxis(monthAxis);  // the point at x = i sits on the i-th month
    line->attachAxis(rateAxis);

    // One set per age class, each with one value per building in the order of buildings_. The
    // names below are collected in the same order, which puts each stack over its own label.
    auto* bars = new QStackedBarSeries;
    for (int a = 0; a < kAgeCount; ++a) {
        // From green (not yet due) through yellow and orange to the darkest red (over a year).
        static const QColor colours[kAgeCount] = {QColor(90, 170, 90),  QColor(240, 200, 60), QColor(240, 150, 40),
                                                  QColor(220, 90, 40),  QColor(190, 40, 40),  QColor(120, 20, 30)};
        auto* set = new QBarSet(ageCaptions().at(a));
        set->setColor(colours[a]);
        set->setBorderColor(colours[a]);
        for (const AgeingRow& b : buildings_) *set << b.ages[a].toDouble();
        bars->append(set);
    }
    arrearsChart_->addSeries(bars);
    QStringList names;
    double highest = 0;
    for (const AgeingRow& b : buildings_) {
        names << (b.building.isEmpty() ? QStringLiteral("（未填楼宇）") : b.building);
        highest = std::max(highest, b.total().toDouble());
    }
    auto* buildingAxis = new QBarCategoryAxis;
    buildingAxis->append(names);
    buildingAxis->setLabelsFont(chartFont(8));
    auto* amountAxis = new QValueAxis;
    // Leaves a tenth of headroom above the tallest stack, so 5000 gives an upper end of 5500
    // before rounding. With nothing owed the range is 0 to 1, since an axis needs some extent.
    amountAxis->setRange(0, highest > 0 ? highest * 1.1 : 1);
    amountAxis->applyNiceNumbers();
    amountAxis->setLabelFormat(QStringLiteral("%.0f"));
    amountAxis->setLabelsFont(chartFont(8));
    amountAxis->setTitleText(QStringLiteral("元"));
    arrearsChart_->addAxis(buildingAxis, Qt::AlignBottom);
    arrearsChart_->addAxis(amountAxis, Qt::AlignLeft);
    bars->attachAxis(buildingAxis);
    bars->attachAxis(amountAxis);
}

QImage DashboardCharts::picture(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The right chart takes what integer halving leaves over: a width of 1601 splits into 800 and
    // 801.
    const int half = size.width() / 2;
    // Each chart is laid out at the picture's size for the drawing, whatever its view's size.
    const auto render = [&p](QChart* chart, QChartView* view, const QRectF& target) {
        // The on-screen size is put back after drawing. The layout is activated by hand both times
        // because a resize alone would leave the new arrangement to a later event.
        const QSizeF before = chart->size();
        chart->resize(target.size());
        if (chart->layout()) chart->layout()->activate();
        view->scene()->render(&p, target, QRectF(chart->pos(), target.size()));
        chart->resize(before);
        if (chart->layout()) chart->layout()->activate();
    };
    render(rateChart_, rateView_, QRectF(0, 0, half, size.height()));
    render(arrearsChart_, arrearsView_, QRectF(half, 0, size.width() - half, size.height()));
    return image;
}

QString DashboardCharts::exportPng(const QString& path) {
    // Must come before the test of allowed_, because a stale page is refreshed here and the right
    // is checked in that refresh.
    waitUntilComputed();
    if (!allowed_) return QStringLiteral("对不起，您无权查看收费率统计！");
    const QImage image = picture(QSize(1600, 600));
    QSaveFile file(path);
    // The steps stop at the first failure. QSaveFile writes to a temporary file and replaces the
    // target only in commit, so a failed export leaves an existing picture as it was.
    if (!file.open(QIODevice::WriteOnly) || !makeOwnerOnly(file) || !image.save(&file, "PNG") || !file.commit())
        return QStringLiteral("图片文件“%1”无法写入！").arg(path);
    return {};
}

void DashboardCharts::paintPage(QPagedPaintDevice& device) {
    waitUntilComputed();
    // Set before the painter starts, since the page area taken from its viewport depends on the
    // orientation.
    device.setPageOrientation(QPageLayout::Landscape);
    QPainter p(&device);
    const QRect page = p.viewport();
    QFont title = chartFont(14, true);
    p.setFont(title);
    const int titleHeight = page.height() / 12;
    p.drawText(QRect(page.left(), page.top(), page.width(), titleHeight), Qt::AlignCenter,
               QStringLiteral("收费图表（打印日期：%1）").arg(todayText()));
    QRect target(page.left(), page.top() + titleHeight, page.width(), page.height() - titleHeight);
    // Drawn at the shape of the space under the title, so the charts fill the page.
    const QImage image = picture(QSize(1600, std::max(400, 1600 * target.height() / std::max(1, target.width()))));
    // Matters when the minimum height applied: for a space of 2400 by 300 the picture is 1600 by
    // 400, is fitted to 1200 by 300 and starts 600 from the left.
    const QSize fitted = image.size().scaled(target.size(), Qt::KeepAspectRatio);
    target = QRect(target.left() + (target.width() - fitted.width()) / 2, target.top(), fitted.width(), fitted.height());
    p.drawImage(target, image);
}

void DashboardCharts::savePicture() {
    QFileDialog dialog(this, QStringLiteral("导出图片"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PNG 图片 (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    ui::showFilesInChinese(dialog);
    dialog.selectFile(datedFileName(QStringLiteral("收费图表"), today(), QStringLiteral("png")));
    // Cancelling ends quietly, without a message.
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString error = exportPng(dialog.selectedFiles().first());
    if (!error.isEmpty()) ui::showError(this, error);
    else ui::showInformation(this, QStringLiteral("图片导出成功！"));
}

void DashboardCharts::print() {
    QPrinter printer;
    // Set before the dialog opens, so that it starts from landscape; paintPage sets it again after
    // the operator's choices.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (ui::execModal(dialog) != QDialog::Accepted) return;
    paintPage(printer);
}
