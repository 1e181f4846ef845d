#pragma once
// The owner dashboard, the first page of the main window: the house lookup, the card of the
// selected house and its six tabs.
//
// Buttons that open windows of other subsystems run handlers registered with
// setActionHandler(); a button without a handler stays disabled. The dashboard itself runs the
// guards of each button first (permission, a selected owner or house, a grid with rows), so a
// handler starts from a valid selection: card() and the grids' current rows.
#include "app/dashboard_logic.h"

#include <QWidget>

#include <functional>
#include <map>

class CommandTable;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

enum class DashboardAction {
    Collect,          // 收费 (permission 收取物业费, selected owner)
    PrintUnpaid,      // 打印 of the fees tab (unpaid grid with rows)
    PaymentHistory,   // 历史信息 (selected owner)
    OtherCharge,      // 其它收费 (permission 其它收费, selected owner)
    MoveIn,           // 修改信息 / 业主入住 (permission 业主入住, selected house)
    RepairAdd, RepairEdit, RepairPrint,                // permission 报修管理 for add and edit
    SuggestionAdd, SuggestionEdit, SuggestionPrint,    // permission 建议意见
    ReminderAdd, ReminderEdit, ReminderPrint,          // permission 提醒服务
    Parking, ParkingPrint,                             // 出租、销售 (permission 车位管理, selected owner)
};

class DashboardPage : public QWidget {
    Q_OBJECT
public:
    DashboardPage(TzavuriDMForm& dm, CommandTable& commands, QWidget* parent = nullptr);

    DashboardLogic& logic() { return logic_; }

    // Registers what a button does after its guards; an empty handler disables it again.
    void setActionHandler(DashboardAction action, std::function<void()> handler);
    bool hasActionHandler(DashboardAction action) const;
    // Runs a button: its guards, then its handler. Returns true when the handler ran.
    bool runAction(DashboardAction action);

    // Blank card, closed lookup, six empty grids with their columns (also after restore,
    // compaction and clearing).
    void reset();
    // Reopens one tab's grid for the selected house (dialogs opened from here call it).
    void refreshGrid(DashboardGrid grid);

    // The due-fee alert picture (the main window blinks and handles it).
    QLabel* alertPicture() const { return alert_; }
    void setAlertShown(bool shown);
    bool isAlertShown() const { return alertShown_; }

    // Controls, for the main window and for tests.
    QLineEdit* lookupBox() const { return lookupBox_; }
    QLineEdit* secondSearchBox() const { return secondBox_; }
    QFrame* lookupPanel() const { return panel_; }
    ui::StripedGrid* lookupGrid() const { return lookupGrid_; }
    ui::StripedGrid* grid(DashboardGrid g) const { return grids_.at(g); }
    QPlainTextEdit* remarksBox() const { return remarks_; }
    QPushButton* moveInButton() const { return moveIn_; }
    QPushButton* button(DashboardAction action) const;
    QPushButton* deleteButton(DashboardGrid grid) const { return deletes_.at(grid); }
    QCheckBox* historyCheck() const { return historyCheck_; }
    QTabWidget* tabs() const { return tabs_; }
    // The shown value of a card caption ("门牌编号：" ...).
    QString cardValue(const QString& caption) const;

    // The lookup panel's actions, as the buttons run them.
    void lookupTextChanged(const QString& text);
    void showWholeList();
    void confirmLookup();
    void cancelLookup();
    // "删除" of a log tab.
    void deleteLogRow(DashboardGrid grid);
    void saveRemarks();

signals:
    void alertClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildFeesTab();
    QWidget* buildLogTab(DashboardGrid grid, DashboardAction add, DashboardAction edit, DashboardAction print);
    QWidget* buildParkingTab();
    QWidget* buildRemarksTab();
    QPushButton* actionButton(const QString& caption, DashboardAction action);
    void buildLookupPanel();
    void showPanel();
    void hidePanel();
    void placePanel();
    void showCard();
    void updateButtons();
    void setQuietly(QLineEdit* box, const QString& text);
    // The shown house's figures are read again after a change its owners announced: its fee
    // grids, its balance, or both.
    void readShownHouseAgain(const QString& houseNumber, bool fees, bool balance);

    TzavuriDMForm& dm_;
    CommandTable& commands_;
    DashboardLogic logic_;

    QLineEdit* lookupBox_ = nullptr;
    QLineEdit* secondBox_ = nullptr;
    QFrame* panel_ = nullptr;
    ui::StripedGrid* lookupGrid_ = nullptr;
    QPushButton* moveIn_ = nullptr;
    QPushButton* propertyInfo_ = nullptr;
    QPushButton* ownerInfo_ = nullptr;
    QLabel* alert_ = nullptr;
    bool alertShown_ = true;
    bool quiet_ = false;
    QTabWidget* tabs_ = nullptr;
    QCheckBox* historyCheck_ = nullptr;
    QGroupBox* paidGroup_ = nullptr;
    QPlainTextEdit* remarks_ = nullptr;
    std::map<QString, QLabel*> cardValues_;
    std::map<DashboardGrid, ui::StripedGrid*> grids_;
    std::map<DashboardGrid, QPushButton*> deletes_;
    std::map<DashboardAction, QPushButton*> buttons_;
    std::map<DashboardAction, std::function<void()>> handlers_;
};
