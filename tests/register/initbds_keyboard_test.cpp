// 初始化表读数 after a move-in: the readings of a house typed down the reading column from the
// keyboard alone (every key goes to the widget that has the focus) and saved.
#include "register/house_starting_readings_dialog.h"

#include "property_fixture.h"
#include "storage/dataset.h"
#include "ui/message_box.h"
#include "ui/striped_grid.h"

#include "support/focused_keys.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

using focused_keys::focused;
using focused_keys::press;
using focused_keys::type;

class InitReadingsKeyboardTest : public PropertyRegisterTest {
protected:
    void SetUp() override {
        seedRegister();
        addItem(QStringLiteral("01"), QStringLiteral("水费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("04"), QStringLiteral("电费"), QStringLiteral("按使用量"));
        addItem(QStringLiteral("05"), QStringLiteral("燃气费"), QStringLiteral("按使用量"));
        TestData data(conn());
        for (const char* code : {"01", "04", "05"}) data.buildingItem("E1", "B1", code);
        data.build();
        exec(QStringLiteral("insert into [费项当前读数] values('01-101','04',3)"));
        ui::setMessageHandler([this](MessageIcon, const QString& text, bool) {
            shown << text;
            return true;
        });
    }
    void TearDown() override { ui::setMessageHandler({}); }

    double stored(const char* code) {
        return scalar(QStringLiteral("select [当前表读数] from [费项当前读数] where [门牌号]='01-101' and [费项编号]=:fx"),
                      {{"fx", QString::fromUtf8(code)}})
            .toDouble();
    }

    QStringList shown;
};

TEST_F(InitReadingsKeyboardTest, ThreeReadingsTypedDownTheColumnAndSaved) {
    TinitbdsForm form(dm());
    form.prepareFor(QStringLiteral("01-101"));
    form.show();
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
    Dataset* ds = form.grid()->dataset();
    ASSERT_EQ(ds->recordCount(), 3);
    form.grid()->setFocus();
    form.grid()->setCurrentIndex(form.grid()->model()->index(0, ds->fieldIndex(QStringLiteral("当前表读数"))));
    for (const char* reading : {"120.5", "48", "7.25"}) {
        type(QString::fromUtf8(reading));  // replaces the value shown
        press(Qt::Key_Return);
    }
    // Enter on the last row commits it and closes the cell; then 确定.
    EXPECT_FALSE(form.grid()->isEditing());
    form.okButton()->click();
    EXPECT_EQ(form.result(), int(QDialog::Accepted)) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(stored("01"), 120.5);
    EXPECT_DOUBLE_EQ(stored("04"), 48);
    EXPECT_DOUBLE_EQ(stored("05"), 7.25);
}

}  // namespace
