#pragma once
// TdatarestoreForm "数据恢复": puts a chosen backup file in place of the database file.
#include <QDialog>

class DatabaseMaintenance;
class QLineEdit;
class QPushButton;

class TdatarestoreForm : public QDialog {
    Q_OBJECT
public:
    explicit TdatarestoreForm(DatabaseMaintenance& logic, QWidget* parent = nullptr);

    // What the main window does before showing the window: the file box shows the default
    // backup folder.
    void prepare();

    QLineEdit* fileBox() const { return file_; }
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* chooseButton() const { return choose_; }

    void runRestore();
    void chooseFile();

private:
    DatabaseMaintenance& logic_;
    QLineEdit* file_;
    QPushButton* restore_;
    QPushButton* choose_;
};
