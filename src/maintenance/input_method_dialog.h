#pragma once
// TsrfForm "设置输入法": picks one of the system's input methods as the preferred one of the
// program's text boxes. "确定" writes it to "Input" in the INI file (nothing chosen writes an
// empty value, no preference); it takes effect at the next start.
#include <QDialog>

class QComboBox;

class TsrfForm : public QDialog {
    Q_OBJECT
public:
    // The list is filled from the input-method backend in use, in its order, nothing chosen.
    explicit TsrfForm(const QString& iniPath, QWidget* parent = nullptr);

    // Fills the list again before the window is shown: the backend is chosen at start-up after
    // the windows are created.
    void prepare();

    QComboBox* methodList() const { return list_; }

    void confirm();  // "确定"

private:
    QString iniPath_;
    QComboBox* list_;
};
