#pragma once
// The charts page of the front desk "收费图表": the collection rate of the last twelve months as
// a line, and what each building owes by age as stacked bars. It shows only to an operator with
// the right 收费率统计, is redrawn when shown after fee rows have changed (it watches what its data
// module's connection announces), and is exported as a PNG
// picture or printed on one landscape page.
//
// Given a way to open a connection of its own, the page reads its figures on a thread of its
// own: the charts keep the last figures with a note "正在计算" until the new ones are there, and
// the window never waits for the reading. Without one it reads them on the data module at once.
#include "collection/collection_rate.h"

#include <QWidget>

#include <functional>
#include <thread>

class QChart;
class QChartView;
class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QStackedWidget;
class TzavuriDMForm;
class Connection;

class DashboardCharts : public QWidget {
    Q_OBJECT
public:
    // Opens a further connection on the data module's database, on the reading thread.
    using Opener = std::function<void(Connection&)>;
    // Called on the window's thread before each reading: the opener for it (with the place and
    // key as they are now).
    using ConnectionOpener = std::function<Opener()>;

    explicit DashboardCharts(TzavuriDMForm& dm, ConnectionOpener openAnother = {}, QWidget* parent = nullptr);
    ~DashboardCharts() override;

    // Money changed: the charts are redrawn now when shown, else the next time they are shown.
    void moneyChanged();
    // Reads the figures and redraws (or shows the refusal when the operator lacks the right).
    // With a reading thread the figures follow when read; a refresh asked meanwhile reads them
    // once more after that.
    void refresh();
    bool allowed() const { return allowed_; }
    // Figures being read on the reading thread; the note says so.
    bool computing() const { return computing_; }
    QLabel* note() const { return note_; }
    // Waits until the figures asked for are read and drawn (the picture and the printed page,
    // which must show them).
    void waitUntilComputed();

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
    struct Figures {
        std::vector<collection_rate::MonthRate> months;
        std::vector<collection_rate::AgeingRow> buildings;
    };
    static Figures readFigures(Connection& conn, const QDate& day);
    void startReading();
    void figuresRead(Figures figures, const QString& error);
    void draw();
    QImage picture(const QSize& size);

    TzavuriDMForm& dm_;
    ConnectionOpener openAnother_;
    std::thread reader_;
    bool computing_ = false;
    bool again_ = false;  // asked again while reading: read once more
    QLabel* note_;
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
