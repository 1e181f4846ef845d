// The preferred input method reaches every free-text box of the windows that carry it, and no
// box for numbers, dates or passwords.
#include "all_windows.h"
#include "app_fixture.h"
#include "ui/input_methods.h"

#include <QDialog>

#include <map>

namespace {

TEST_F(AppTest, PreferredInputMethodReachesTheFreeTextBoxesOfEveryWindow) {
    AllWindows windows(*db.dm);
    const TmainForm& main = windows.main;

    // Windows are told apart by class, and the service-log windows (one class each for the
    // lists and the dialogs) by their caption as well.
    std::map<QString, int> found;
    for (const QDialog* d : main.findChildren<QDialog*>()) {
        QString key = QString::fromLatin1(d->metaObject()->className());
        if (key.startsWith(QStringLiteral("Service"))) key += QStringLiteral("/") + d->windowTitle();
        found[key] = ui::preferredInputMethodBoxCount(d);
    }
    const struct {
        const char* window;
        int boxes;
    } expected[] = {
        {"TfcszForm", 2}, {"TlyxxForm", 4}, {"TfwxxForm", 3}, {"TcsszForm", 1},  // property setup
        {"TfxxxForm", 2},                                                        // fee item
        {"TgbxxForm", 1}, {"TgbyhForm", 1},                                      // common meters
        {"TyzrzForm", 2}, {"TrzxxForm", 8}, {"ThtyzForm", 6},                    // move-in
        {"TfcxxForm", 1}, {"TyzxxForm", 1},                                      // queries
        {"TwyftzdaForm", 2}, {"TjftzForm", 2},                                   // ledger, notices
        {"TsqwyfForm", 4}, {"TyskglForm", 2}, {"TaddyskForm", 2},                // collection, prepayments
        {"TlssfForm", 3}, {"TfxmcForm", 1}, {"TqtsfcxForm", 1},                  // other charges
        {"TyskcxForm", 1}, {"TyskmxcxForm", 1}, {"TgrfymxForm", 1},              // queries, statement
        {"ServiceLogWindow/报修管理", 1}, {"ServiceRecordDialog/业主报修", 5},
        {"ServiceLogWindow/建议意见", 1}, {"ServiceRecordDialog/建议意见", 5},
        {"ServiceRecordDialog/保安巡查", 4}, {"ServiceRecordDialog/保洁绿化", 3},
        {"TtxfwForm", 1}, {"TzjtxForm", 3},                                      // reminders
        {"TcwglForm", 1}, {"TaddcwForm", 1}, {"TxsczcwForm", 6},                 // parking
        {"TxsglForm", 2},                                                        // sales
        {"TczyxxForm", 1}, {"TyhxxForm", 5},                                     // operators, company
        {"TfsdxForm", 5},                                                        // SMS
        // Windows that carry no preference: dates, numbers, passwords, paths.
        {"TscwyfForm", 0}, {"TggmmForm", 0}, {"ThbdlForm", 0}, {"TdatabackupForm", 0}, {"TxqxxForm", 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.window);
        const auto it = found.find(QString::fromUtf8(e.window));
        ASSERT_NE(it, found.end());
        EXPECT_EQ(it->second, e.boxes);
    }
    EXPECT_EQ(ui::preferredInputMethodBoxCount(&main), 2);  // the dashboard's lookup and remarks boxes
}

}  // namespace
