#pragma once
// TfsdxForm "发送短信": messages to owners' mobiles or to typed numbers through the SMS gateway,
// and the gateway login. The window is created once; its logic keeps the login for the run.
#include "maintenance/sms_messaging.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

class TfsdxForm : public QDialog {
    Q_OBJECT
public:
    TfsdxForm(TzavuriDMForm& dm, const QString& iniPath, const QString& gatewayUrl, const QString& signature,
              QWidget* parent = nullptr);

    // What the main window does before showing it: boxes filled from the kept login and the
    // signature, status panels, the tree, the list open; the account page first.
    bool prepare();  // false: it failed (the error was shown) and the window must not open

    SmsMessaging& logic() { return logic_; }

    QTabWidget* pages() const { return pages_; }
    QTreeWidget* tree() const { return tree_; }
    ui::StripedGrid* grid() const { return grid_; }
    QComboBox* stateBox() const { return state_; }
    QLineEdit* houseNumberBox() const { return houseNumber_; }
    QLineEdit* ownerNameBox() const { return ownerName_; }
    QPlainTextEdit* numbersBox() const { return numbers_; }
    QPlainTextEdit* messageBox() const { return content_; }
    QLineEdit* signatureBox() const { return signature_; }
    QLineEdit* accountBox() const { return account_; }
    QLineEdit* passwordBox() const { return password_; }
    QLabel* resultLabel() const { return result_; }
    QLabel* statusPanel(int index) const { return panels_.value(index); }
    QPushButton* button(const QString& objectName) const;

    void treeClicked(QTreeWidgetItem* item);
    void stateChanged();
    void search();
    void takeOwnerNumbers();
    void checkNumbers();
    void login();
    void logout();
    void send();

    void done(int result) override;

private:
    void showStatus();

    SmsMessaging logic_;
    QTabWidget* pages_;
    QWidget* ownerPage_;
    QWidget* numbersPage_;
    QWidget* accountPage_;
    QTreeWidget* tree_;
    QComboBox* state_;
    QLineEdit* houseNumber_;
    QLineEdit* ownerName_;
    ui::StripedGrid* grid_;
    QPlainTextEdit* numbers_;
    QPlainTextEdit* content_;
    QLineEdit* signature_;
    QLineEdit* account_;
    QLineEdit* password_;
    QLabel* result_;
    QList<QLabel*> panels_;
};
