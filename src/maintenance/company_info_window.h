#pragma once
// TyhxxForm "用户信息设置": the company record.
#include "maintenance/company_info.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TyhxxForm : public QDialog {
    Q_OBJECT
public:
    explicit TyhxxForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // Reads the [用户信息] row into the five boxes.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    CompanyInfo& logic() { return logic_; }
    QLineEdit* nameBox() const { return name_; }
    QLineEdit* phoneBox() const { return phone_; }
    QLineEdit* mailBox() const { return mail_; }
    QLineEdit* webBox() const { return web_; }
    QLineEdit* addressBox() const { return address_; }
    QPushButton* okButton() const { return ok_; }

signals:
    // The company name saved, for the main window's caption and status bar.
    void companyChanged(const QString& name);

private:
    void save();

    CompanyInfo logic_;
    QLineEdit *name_, *phone_, *mail_, *web_, *address_;
    QPushButton* ok_;
};
