// The cashier's path through a payment with the keyboard alone: find the house on the
// dashboard, open 收费, untick a fee, type the amount taken, take the money and print the bill
// from its preview. Every step is a key press sent to the control that has the focus.
#include "app/commands.h"
#include "app/dashboard.h"
#include "app/main_form.h"
#include "app/startup.h"
#include "collection/void_reason_dialog.h"
#include "collection/fee_collection_window.h"
#include "common/app_paths.h"
#include "common/current_operator.h"
#include "common/dates.h"
#include "reports/pavo_preview.h"
#include "storage/statement.h"
#include "storage/zavuriDM.h"
#include "support/qt_printers.h"
#include "support/test_data.h"
#include "support/test_db.h"
#include "ui/enter_focus.h"
#include "ui/message_box.h"
#include "ui/modal.h"
#include "ui/money_edit.h"
#include "ui/striped_grid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QWidget* focused() { return QApplication::focusWidget(); }

// A key press on whatever has the focus, as the keyboard sends it.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), Qt::Key(key), modifiers);
}
void type(const QString& text) {
    ASSERT_NE(focused(), nullptr);
    QTest::keyClicks(focused(), text);
}

void showActive(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    QCoreApplication::processEvents();
}

TEST(KeyboardMonth, ACashierTakesAPaymentAndPrintsTheBillWithoutTheMouse) {
    QTemporaryDir exeDir, backups, out;
    ASSERT_TRUE(exeDir.isValid() && backups.isValid() && out.isValid());
    setExecutableDirForTesting(exeDir.path());
    qputenv("QINGHE_DB_KEY", kTestDbKey);
    qputenv("QINGHE_BACKUP_DIR", backups.path().toUtf8());
    ASSERT_TRUE(QDir(exeDir.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(templateDatabasePath(), databasePath()));
    setTodayForTesting(QDate(2026, 12, 21));
    setCurrentOperator(QStringLiteral("超级用户"));
    ui::installEnterPressesFocusedButton(QCoreApplication::instance());
    QStringList messages;
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) { messages << text; return true; });

    {
        QingheProgram program;
        ASSERT_TRUE(program.start(false));
        Connection& conn = program.dm().mainADOC;
        TestData data(conn);
        data.estate("01", "青禾花园");
        data.building("0101", "一号楼", "01");
        data.house("0101-0502").in("01", "0101").state("已售").area(90).owner("陈明").balance(Money());
        data.fee("0101-0502", "物业管理费").owner("陈明").amount("108").month(2026, 11).paid(false);
        data.fee("0101-0502", "水费").owner("陈明").amount("25.50").month(2026, 12).paid(false);
        data.build();

        TmainForm& main = *program.mainForm();
        DashboardPage& dash = *main.dashboard();
        showActive(main);

        // Find the house: type part of its number, Enter takes the only match; the focus is on 收费.
        dash.lookupBox()->setFocus();
        type(QStringLiteral("0502"));
        press(Qt::Key_Return);
        ASSERT_EQ(dash.cardValue(QStringLiteral("门牌编号：")), QStringLiteral("0101-0502"));
        ASSERT_EQ(focused(), static_cast<QWidget*>(dash.button(DashboardAction::Collect)));

        QString pdf = out.filePath(QStringLiteral("bill.pdf"));
        QStringList windows;
        ui::setModalHandler([&](QDialog& d) {
            windows << d.windowTitle();
            showActive(d);
            if (auto* sqwyf = dynamic_cast<TsqwyfForm*>(&d)) {
                // Both fees are ticked; the first row (the latest fee, 水费) is current. Space unticks it.
                EXPECT_EQ(focused(), static_cast<QWidget*>(sqwyf->workGrid()));
                EXPECT_EQ(sqwyf->figure(QStringLiteral("选定笔数："))->text(), QStringLiteral("2"));
                press(Qt::Key_Space);
                EXPECT_EQ(sqwyf->figure(QStringLiteral("选定笔数："))->text(), QStringLiteral("1"));
                // Tab to the amount taken, type it, Enter goes to 收款, Enter takes the money.
                for (int i = 0; i < 5 && focused() != static_cast<QWidget*>(sqwyf->amountEdit()); ++i) press(Qt::Key_Tab);
                EXPECT_EQ(focused(), static_cast<QWidget*>(sqwyf->amountEdit()));
                type(QStringLiteral("200"));
                press(Qt::Key_Return);
                EXPECT_EQ(focused(), static_cast<QWidget*>(sqwyf->collectButton()));
                press(Qt::Key_Return);
            } else if (auto* preview = dynamic_cast<TPavoPreview*>(&d)) {
                preview->printer().setOutputFileName(pdf);
                press(Qt::Key_P, Qt::ControlModifier);
                press(Qt::Key_Escape);
            } else {
                d.reject();
            }
            QCoreApplication::processEvents();
            return d.result();
        });
        press(Qt::Key_Return);  // 收费
        ui::setModalHandler({});

        EXPECT_EQ(windows, (QStringList{QStringLiteral("收取物业费"), QStringLiteral("打印预览")}));
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("确定交费吗"))) << messages.first().toStdString();
        Statement paid(conn, QStringLiteral("select [费项名称]||'/'||[是否已缴]||'/'||coalesce([单据编号],'') from [物业费明细] order by [应交费用]"));
        QStringList rows;
        while (paid.step()) rows << paid.value(0).toString();
        EXPECT_EQ(rows, (QStringList{QStringLiteral("水费/0/"), QStringLiteral("物业管理费/1/SF2612210001")}));
        Statement receipt(conn, QStringLiteral("select [费用金额] from [收款单] where [单据编号]='SF2612210001'"));
        EXPECT_DOUBLE_EQ(receipt.scalar().toDouble(), 108.0);
        EXPECT_GT(QFileInfo(pdf).size(), 1000);  // the bill was printed
        EXPECT_EQ(dash.logic().gridDataset(DashboardGrid::Unpaid)->recordCount(), 1);  // the dashboard follows
        EXPECT_EQ(dash.logic().gridDataset(DashboardGrid::Paid)->recordCount(), 1);

        // 反结账 in 已收款汇总查询: the shown house's fees are unpaid again on the dashboard at once.
        messages.clear();
        ui::setModalHandler([&](QDialog& d) {
            showActive(d);
            if (auto* why = dynamic_cast<TfjzyyForm*>(&d)) {  // the reason, then Enter
                why->reasonBox()->setFocus();
                why->reasonBox()->setText(QStringLiteral("重复收费"));  // Chinese comes through the input method
                press(Qt::Key_Return);
                return d.result();
            }
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("反结账")) b->setFocus();
            press(Qt::Key_Return);
            d.reject();
            return d.result();
        });
        EXPECT_TRUE(program.commands().run(QStringLiteral("已收款汇总查询"), &main));
        ui::setModalHandler({});
        ASSERT_EQ(messages.size(), 2) << messages.join('|').toStdString();
        EXPECT_EQ(messages[0], QStringLiteral("确定要恢复该笔费用？\n\n收款单号：SF2612210001\n门牌号：0101-0502\n"
                                              "实收金额：108.00 元\n应退金额：108.00 元（现金）"));
        EXPECT_EQ(messages[1], QStringLiteral("已恢复收款单 SF2612210001 的费用（门牌号 0101-0502）。\n\n"
                                              "实收金额：108.00 元\n应退金额：108.00 元（现金）"));
        EXPECT_EQ(dash.logic().gridDataset(DashboardGrid::Unpaid)->recordCount(), 2);
        EXPECT_EQ(dash.logic().gridDataset(DashboardGrid::Paid)->recordCount(), 0);
    }
    ui::setMessageHandler({});
    setCurrentOperator(QString());
    setTodayForTesting(QDate());
    setExecutableDirForTesting(QString());
    qunsetenv("QINGHE_DB_KEY");
    qunsetenv("QINGHE_BACKUP_DIR");
}

}  // namespace
