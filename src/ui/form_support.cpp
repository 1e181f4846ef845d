/*
 * Small helpers for entry forms: running an operation with its failure shown to the operator,
 * filling boxes, and laying out captioned fields and the closing button row.
 */
#include "ui/form_support.h"

#include "storage/errors.h"
#include "ui/message_box.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

bool runGuarded(QWidget* parent, const std::function<void()>& operation) {
    try {
        operation();
        return true;
    } catch (const AppError& e) {
        ui::showError(parent, e.message());
    }
    return false;
}

void zeroWhenLeftEmpty(QLineEdit* box) {
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
    });
}

void selectText(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    // A text that is not in the list leaves the current choice alone instead of clearing it.
    if (i >= 0) box->setCurrentIndex(i);
}

int addCaptionedRows(QGridLayout* grid, const QList<QPair<QString, QWidget*>>& rows, int columns) {
    QWidget* owner = grid->parentWidget();
    for (int i = 0; i < rows.size(); ++i) {
        // Each pair takes two grid columns, caption then control. With columns = 2, pair i = 3
        // lands in row 1 with its caption in column 2 and its control in column 3.
        const int row = i / columns, col = (i % columns) * 2;
        grid->addWidget(new QLabel(rows[i].first, owner), row, col);
        grid->addWidget(rows[i].second, row, col + 1);
    }
    // Rows used, rounded up, which is also the next free row: 5 pairs in 2 columns give (5 + 2 -
    // 1) / 2 = 3. columns must be at least 1.
    return (int(rows.size()) + columns - 1) / columns;
}

QPushButton* addDialogButtons(QDialog* dialog, QBoxLayout* layout, const QString& saveCaption, QWidget* left) {
    auto* save = new QPushButton(saveCaption, dialog);
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    // The optional widget goes before the stretch, which keeps it at the opposite end from the two
    // buttons.
    if (left) row->addWidget(left);
    row->addStretch();
    row->addWidget(save);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Only cancel is connected here; the caller connects the returned button to its own saving.
    return save;
}
