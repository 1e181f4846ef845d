#pragma once
// TsfltjForm "收费率统计": billed, collected, discount and outstanding per fee item and per
// building with the collection rate, and the arrears by age per building and per house, for a
// range of days and an estate or building; export, print, and text-message reminders to the
// owners chosen in the per-house ageing list.
#include "collection/collection_rate.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TzavuriDMForm;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

class TsfltjForm : public QDialog {
    Q_OBJECT
public:
    enum Page { ItemPage, BuildingPage, AgeingBuildingPage, AgeingHousePage };

    explicit TsfltjForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // Before showing: the range from the first of this month to today, every estate and
    // building, the lists computed.
    bool prepare();

    // "短信催缴" hands the chosen houses of the per-house ageing list and the day they are owed as
    // of to whoever sends the reminders.
    using NoticeHandler = std::function<void(const std::vector<collection_rate::AgeingRow>&, const QString& asOf)>;
    void setNoticeHandler(NoticeHandler handler) { notices_ = std::move(handler); }

    CollectionRateReport& logic() { return logic_; }
    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    QComboBox* estateList() const { return estates_; }
    QComboBox* buildingList() const { return buildings_; }
    QTabWidget* pages() const { return pages_; }
    ui::StripedGrid* grid(Page page) const { return grids_[page]; }
    QLabel* totalsLabel() const { return totals_; }
    QPushButton* button(const QString& caption) const;

    void compute();
    void exportRows();
    void print();
    void sendNotices();
    // The houses selected in the per-house ageing list, in list order.
    std::vector<collection_rate::AgeingRow> selectedHouses() const;

    void done(int result) override;

private:
    void estateChanged();

    CollectionRateReport logic_;
    NoticeHandler notices_;
    ui::DateEdit *from_, *to_;
    QComboBox *estates_, *buildings_;
    QTabWidget* pages_;
    ui::StripedGrid* grids_[4];
    QLabel* totals_;
    QList<QPushButton*> buttons_;
};
