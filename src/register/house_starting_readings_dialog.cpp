/*
 * Shows the starting readings of one house in a grid and saves them together. prepareFor() loads
 * the rows and has to run before each showing. The delegate passes typed text on to the model, and
 * the number check waits until HouseReadings::save(). The dialog's own save() closes it only after
 * success; closing goes through done(), which cancels the edit unless saved_ is set.
 */
#include "register/house_starting_readings_dialog.h"

#include "common/money.h"
#include "ui/dialog_buttons.h"
#include "ui/form_support.h"
#include "ui/tinted_delegate.h"
#include "storage/dataset.h"
#include "ui/dataset_model.h"
#include "ui/key_filters.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kReadingField = QStringLiteral("当前表读数");

// The column is found by its header text, so it is recognised wherever it stands; an index without
// a model counts as another column.
bool isReadingColumn(const QModelIndex& index) {
    return index.model() && index.model()->headerData(index.column(), Qt::Horizontal).toString() == kReadingField;
}

// The reading column takes digits, one '.' and backspace; it is written red, bold, size 10.
class ReadingDelegate : public TintedStripedDelegate {
public:
    explicit ReadingDelegate(QObject* parent) : TintedStripedDelegate(parent) {
        setTextColour([](const QModelIndex& index) -> std::optional<QColor> {
            return isReadingColumn(index) ? std::optional<QColor>(Qt::red) : std::nullopt;
        });
        setCellStyle([](QStyleOptionViewItem& opt, const QModelIndex& index) {
            if (!isReadingColumn(index)) return;
            opt.font.setBold(true);
            opt.font.setPointSize(10);
            const QVariant v = index.data(Qt::EditRole);
            // Numbers are painted with two decimals, so 12.5 reads 12.50; a value held as text is
            // left as it is.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) opt.text = formatFixed(v.toDouble(), 2);
        });
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* w = TintedStripedDelegate::createEditor(parent, option, index);
        // The input limit goes on whichever line editor is created, without asking for the column,
        // since 费项编号 and 费项名称 are set read-only in the dialog.
        if (auto* box = qobject_cast<QLineEdit*>(w)) ui::allowAreaOnly(box);
        return w;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            const QVariant v = index.data(Qt::EditRole);
            box->setText(v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ? formatNumber(v.toDouble())
                                                                                              : v.toString());
            return;
        }
        TintedStripedDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            // The text goes to the model unconverted, which is why HouseReadings::save() has to
            // parse text as well as accept numbers.
            model->setData(index, box->text(), Qt::EditRole);
            return;
        }
        TintedStripedDelegate::setModelData(editor, model, index);
    }
};

}  // namespace

TinitbdsForm::TinitbdsForm(TzavuriDMForm& dm, QWidget* parent) : QDialog(parent), logic_(dm) {
    setObjectName(QStringLiteral("TinitbdsForm"));
    setWindowTitle(QStringLiteral("初始化表读数"));
    grid_ = new ui::StripedGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    ui::mapField(this, ReadingsField::List, grid_);
    grid_->setItemDelegate(new ReadingDelegate(grid_));
    grid_->datasetModel()->setEditable(true);
    grid_->setColumnEntry(true);
    grid_->datasetModel()->setReadOnlyColumn(QStringLiteral("费项编号"));
    grid_->datasetModel()->setReadOnlyColumn(QStringLiteral("费项名称"));
    grid_->setDataset(logic_.workTable());
    grid_->setVisibleColumnWidths({100, 140, 120});
    auto* note = new QLabel(initbds_messages::kNote, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(note);
    const OkCancelButtons buttons = addOkCancelRow(this, layout, [this] { save(); });
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    setFixedSize(440, 300);
}

void TinitbdsForm::prepareFor(const QString& houseNumber) {
    // Resets the mark of an earlier save when the dialog is used again; left set, it would make
    // done() skip cancel() and leave the work table open.
    saved_ = false;
    logic_.prepare(houseNumber);
    grid_->setFocus();
}

void TinitbdsForm::save() {
    // A reading still being typed goes into the list first.
    if (QWidget* w = QApplication::focusWidget(); w && w != grid_ && grid_->isAncestorOf(w)) w->clearFocus();
    Outcome outcome;
    if (!runGuarded(this, [&] { outcome = logic_.save(); })) return;
    ui::showOutcome(this, outcome);
    if (!outcome.ok) return;
    // Has to be set before accept(), which calls done(): the save has already closed the table, so
    // no cancel() is due.
    saved_ = true;
    accept();
}

// Accepting, rejecting and Escape all end here. The dialog closes even when cancel() fails,
// because the result of runGuarded is not used.
void TinitbdsForm::done(int result) {
    if (!saved_) runGuarded(this, [&] { logic_.cancel(); });
    QDialog::done(result);
}
