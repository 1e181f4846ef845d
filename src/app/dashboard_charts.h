#pragma once
// The charts page of the front desk "收费图表": the collection rate of the last twelve months as
// a line, and what each building owes by age as stacked bars. It shows only to an operator with
// the right 收费率统计, is redrawn when shown after money has changed, and is exported as a PNG
// picture or printed on one landscape page.
#include "collection/collection_rate.h"

#include <QWidget>

class QChart;
class QChartView;
class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QStackedWidget;
class TzavuriDMForm;

class DashboardCharts : public QWidget {
    Q_OBJECT
public:
    explicit DashboardCharts(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // Money changed: the charts are redrawn now when shown, else the next time they are shown.
    void moneyChanged();
    // Reads the figures and redraws (or shows the refusal when the operator lacks the right).
    void refresh();
    bool allowed() const { return allowed_; }

    QChart* rateChart() const { return rateChart_; }
    QChart* arrearsChart() const { return arrearsChart_; }
    const std::vector<collection_rate::MonthRate>& months() const { return months_; }
    const std::vector<collection_rate::AgeingRow>& buildings() const { return buildings_; }
    QPushButton* button(const QString& caption) const;

    // Both charts side by side as one picture; empty text on success, else the message.
    QString exportPng(const QString& path);
    // Both charts on one landscape page of the device (a printer or a PDF writer).
    void paintPage(QPagedPaintDevice& device);

    void savePicture();  // "导出图片": asks for the file
    void print();        // "打印": the printer dialog, then one page

protected:
    void showEvent(QShowEvent* event) override;

private:
    void draw();
    QImage picture(const QSize& size);

    TzavuriDMForm& dm_;
    bool stale_ = true;
    bool allowed_ = false;
    std::vector<collection_rate::MonthRate> months_;
    std::vector<collection_rate::AgeingRow> buildings_;
    QStackedWidget* stack_;
    QLabel* refusal_;
    QChart *rateChart_, *arrearsChart_;
    QChartView *rateView_, *arrearsView_;
    QList<QPushButton*> buttons_;
};
