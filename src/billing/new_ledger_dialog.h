#pragma once
// TwyftzdaForm "物业费台帐档案": the name and remarks of a new ledger. "确定" refuses an empty
// name and a name already in use (the dialog stays open with the focus on the name); an
// accepted name is handed back to the generation window, whose save writes the ledger together
// with its fee rows.
#include <QDialog>

class FeeBatch;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TwyftzdaForm : public QDialog {
    Q_OBJECT
public:
    explicit TwyftzdaForm(FeeBatch& logic, QWidget* parent = nullptr);

    // The default name, empty remarks; clears the confirmed flag.
    void setup(const QString& defaultName);
    bool confirmed() const { return confirmed_; }
    QString ledgerName() const;  // trimmed
    QString remarks() const;     // trimmed

    QLineEdit* nameBox() const { return name_; }
    QPlainTextEdit* remarksBox() const { return remarks_; }
    QPushButton* okButton() const { return ok_; }

private:
    void confirm();

    FeeBatch& logic_;
    bool confirmed_ = false;
    QLineEdit* name_;
    QPlainTextEdit* remarks_;
    QPushButton* ok_;
};
