#pragma once
// The windows of the four service logs: one list window and one record dialog, each laid out
// from the log's description (services/service_log.h). TbxglForm, TjyyjForm, TbaxlForm and
// TbjlhForm are the list windows; TyzbxForm, TjyyjsForm, TbaxlsForm and TbjlhsForm the dialogs.
#include "services/service_log.h"

#include <QDialog>

#include <functional>
#include <map>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace ui {
class DateEdit;
class StripedGrid;
}  // namespace ui

// The add and modify dialog of one record. Controls are named by their column ("业主门牌",
// "报修日期", ...; the time box of a date-and-time column by the column + "时刻").
class ServiceRecordDialog : public QDialog {
    Q_OBJECT
public:
    ServiceRecordDialog(TzavuriDMForm& dm, ServiceLogKind kind, QWidget* parent = nullptr);

    ServiceRecordEditor& editor() { return editor_; }
    const ServiceLogDef& def() const { return editor_.def(); }

    // What runs after a save, before the dialog closes (the opener's list is refreshed).
    void setAfterSave(std::function<void()> afterSave) { afterSave_ = std::move(afterSave); }

    // Add mode with the log's defaults; the house box enabled.
    void startAdd();
    // Add mode for the house shown on the owner dashboard: house (locked), name and contact.
    void startAddForHouse(const QString& houseNumber, const QString& ownerName, const QString& contact);
    // Modify mode for the record of that 编号; false when it is gone. The house box is locked.
    bool startModify(qlonglong id);

    // The owner dashboard: add for its house, or modify the current row of its grid, then show
    // the dialog; refresh reopens the dashboard's tab after a save.
    void addFromDashboard(const QString& houseNumber, const QString& ownerName, const QString& contact,
                          std::function<void()> refresh);
    void modifyFromDashboard(const Dataset& rows, std::function<void()> refresh);

    // The boxes' texts, and filling them.
    ServiceRecord values() const;
    void setValues(const ServiceRecord& values);

    QWidget* control(const QString& column) const;
    QLineEdit* lineEdit(const QString& column) const;
    QComboBox* choiceBox(const QString& column) const;
    ui::DateEdit* dateEdit(const QString& column) const;
    QTimeEdit* timeEdit(const QString& column) const;
    QPushButton* okButton() const { return ok_; }

    // "确定".
    void save();

private:
    void houseLeft();

    TzavuriDMForm& dm_;
    ServiceRecordEditor editor_;
    std::map<QString, QWidget*> controls_;
    std::map<QString, QTimeEdit*> times_;
    std::function<void()> afterSave_;
    QPushButton* ok_ = nullptr;
};

// The list window of one log.
class ServiceLogWindow : public QDialog {
    Q_OBJECT
public:
    ServiceLogWindow(TzavuriDMForm& dm, ServiceLogKind kind, ServiceRecordDialog* dialog,
                     QWidget* parent = nullptr);

    ServiceLogList& logic() { return logic_; }
    ServiceRecordDialog* recordDialog() const { return dialog_; }

    // The main window's preparation: the period from the first of this month to today, the
    // choice on its first entry, the house box empty, the list opened.
    void prepare();

    // The buttons.
    void addRecord();
    void modifyRecord();
    void deleteRecord();
    void query();
    void exportList();
    void printList();

    ui::DateEdit* fromBox() const { return from_; }
    ui::DateEdit* toBox() const { return to_; }
    QComboBox* choiceBox() const { return choice_; }
    QLineEdit* houseBox() const { return house_; }  // nullptr for logs without a house
    ui::StripedGrid* grid() const { return grid_; }
    QPushButton* button(const QString& caption) const;

private:
    TzavuriDMForm& dm_;
    ServiceLogList logic_;
    ServiceRecordDialog* dialog_;
    ui::DateEdit* from_ = nullptr;
    ui::DateEdit* to_ = nullptr;
    QComboBox* choice_ = nullptr;
    QLineEdit* house_ = nullptr;
    ui::StripedGrid* grid_ = nullptr;
    std::map<QString, QPushButton*> buttons_;
    bool quiet_ = false;
};
