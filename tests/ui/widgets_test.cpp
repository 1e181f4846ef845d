// The small controls of the widget kit: key filters, Enter moving the focus, the date and
// money boxes, and the input-method hook.
#include "support/qt_printers.h"
#include "ui/chinese_file_list.h"
#include "ui/date_edit.h"
#include "ui/enter_focus.h"
#include "ui/input_methods.h"
#include "ui/key_filters.h"
#include "ui/message_box.h"
#include "ui/money_edit.h"
#include "ui/qt_translations.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTranslator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Drives small controls and the dialogs around them with simulated keys and clicks, then checks
// text, value, focus and messages. Tests that depend on focus show and activate their window
// first, because setFocus has no effect on the focus widget otherwise. The message handler, the
// input-method backend and the loaded translators are shared by the whole process, so a test that
// sets them puts them back before it ends. Refusals are collected through the message handler
// instead of opening a box that would wait for an operator.
TEST(KeyFilters, DigitsOnlyAndAreaBoxesKeepOnlyWhatTheyAccept) {
    struct Case { bool area; const char* typed; const char* kept; };
    // Typed characters are judged one at a time against the text so far: in 8.5.5 the second point
    // is refused and the last 5 still goes in, which leaves 8.55.
    const Case cases[] = {
        {false, "12a3", "123"}, {false, "4.5", "45"}, {false, "-7", "7"},
        {true, "85.5", "85.5"}, {true, "8.5.5", "8.55"}, {true, "x9", "9"}, {true, ".5", ".5"},
    };
    for (const Case& c : cases) {
        QLineEdit box;
        c.area ? ui::allowAreaOnly(&box) : ui::allowDigitsOnly(&box);
        QTest::keyClicks(&box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box.text(), QString::fromUtf8(c.kept)) << c.typed;
        // An insertion is taken or refused as a whole. With 123 in the box the result would be
        // 1231a, so the valid 1 is dropped together with the letter.
        box.insert(QStringLiteral("1a"));  // pasted text goes through the same check
        EXPECT_EQ(box.text(), QString::fromUtf8(c.kept)) << c.typed;
    }
}

TEST(EnterMovesFocus, EnterGoesToTheNextControlButNotOutOfTextAreasOrButtons) {
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* first = new QLineEdit(&dlg);
    auto* second = new QLineEdit(&dlg);
    second->setEnabled(false);  // skipped
    auto* third = new QCheckBox(QStringLiteral("保存后继续添加"), &dlg);
    auto* memo = new QPlainTextEdit(&dlg);
    auto* ok = new QPushButton(QStringLiteral("确定"), &dlg);
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                       static_cast<QWidget*>(third), static_cast<QWidget*>(memo), static_cast<QWidget*>(ok)})
        layout->addWidget(w);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    ui::EnterMovesFocus::install(&dlg);
    dlg.show();
    QApplication::setActiveWindow(&dlg);

    // Return on the first box must land on the check box, because the disabled box between them
    // cannot take the focus.
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), third);
    // Enter on the number pad arrives as another key and with a modifier set, and must move the
    // focus just as Return does.
    QTest::keyClick(third, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    QTest::keyClick(memo, Qt::Key_Return);  // a new line, the focus stays
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n"));
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    // The button is connected only to the counter, so a dialog that had closed would mean Enter
    // did more than click it.
    EXPECT_TRUE(dlg.isVisible());
}

// A logic names a field by its own enum; the window maps it to a control. Another enum's value
// with the same number, a column name or a field nobody mapped focuses nothing.
TEST(FieldFocus, AnOutcomeFocusesTheControlItsWindowMappedToTheField) {
    // Both enums give Amount the number 1, so a field has to be told apart by its enum type as
    // well as by its number.
    enum class FormField { Name, Amount };
    enum class OtherField { Name, Amount };
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* name = new QLineEdit(&dlg);
    auto* amount = new QLineEdit(&dlg);
    // The mapping for 备注 is stored on the page, while the outcome is shown on the dialog, so the
    // search has to reach mappings made on widgets inside it.
    auto* page = new QWidget(&dlg);  // a page that maps its own control
    auto* memo = new QPlainTextEdit(page);
    auto* remark = new QLineEdit(&dlg);
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(amount), page, static_cast<QWidget*>(remark)})
        layout->addWidget(w);
    ui::mapField(&dlg, FormField::Name, remark);
    ui::mapField(&dlg, FormField::Name, name);  // a later mapping replaces the first
    ui::mapField(&dlg, FormField::Amount, amount);
    ui::mapField(page, Field::column(QStringLiteral("备注")), memo);
    QStringList shown;
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) { shown << text; return true; });
    dlg.show();
    QApplication::setActiveWindow(&dlg);

    struct Case { Field field; QWidget* focused; };
    const Case cases[] = {
        {FormField::Amount, amount},
        {FormField::Name, name},
        {Field::column(QStringLiteral("备注")), memo},
        {OtherField::Amount, nullptr},  // same number, another enum
        {Field::column(QStringLiteral("金额")), nullptr},
        {Field(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.describe().toStdString());
        // The focus is parked on remark before each case. A field without a control must leave it
        // there, and a replaced mapping that still worked would show up as remark instead of name.
        remark->setFocus();
        ui::showOutcome(&dlg, Outcome::warning(QStringLiteral("请填写！"), c.field));
        EXPECT_EQ(ui::fieldControl(&dlg, c.field), c.focused);
        EXPECT_EQ(QApplication::focusWidget(), c.focused ? c.focused : remark);
    }
    // The message appears in all six cases, including the three in which no control is found.
    EXPECT_EQ(shown.size(), int(std::size(cases)));
    ui::setMessageHandler({});
    // A logic's outcome compares with its enum in tests.
    EXPECT_EQ(Outcome::error(QStringLiteral("x"), FormField::Amount).focus, FormField::Amount);
    EXPECT_NE(Outcome::error(QStringLiteral("x"), FormField::Amount).focus, Field(OtherField::Amount));
    // The value comes back only when asked for as the enum it was made from; any other enum gives
    // an empty optional.
    EXPECT_EQ(Field(FormField::Amount).as<FormField>(), FormField::Amount);
    EXPECT_FALSE(Field(FormField::Amount).as<OtherField>().has_value());
}

TEST(EnterPressesFocusedButton, EnterOnAFocusedButtonPressesItAndEscCancels) {
    ui::installEnterPressesFocusedButton(QCoreApplication::instance());
    ui::installEnterPressesFocusedButton(QCoreApplication::instance());  // a second call adds nothing
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* box = new QLineEdit(&dlg);
    auto* check = new QCheckBox(QStringLiteral("打印收据"), &dlg);
    auto* ok = new QPushButton(QStringLiteral("确定"), &dlg);
    // Without autoDefault the dialog does not press a focused button on Enter by itself, so the
    // clicks counted below come from the installed handling.
    ok->setAutoDefault(false);  // as the dialogs' own button rows are
    auto* tool = new QToolButton(&dlg);
    tool->setFocusPolicy(Qt::StrongFocus);
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(check), static_cast<QWidget*>(ok),
                       static_cast<QWidget*>(tool)})
        layout->addWidget(w);
    int okClicks = 0, toolClicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });
    QObject::connect(tool, &QToolButton::clicked, [&] { ++toolClicks; });
    ui::EnterMovesFocus::install(&dlg);
    dlg.show();
    QApplication::setActiveWindow(&dlg);

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);  // moves on, presses nothing
    // The first Return went from the box to the check box, and this one goes on to the button. It
    // must neither tick the check box nor press the button it arrives at, hence the zero clicks.
    QTest::keyClick(check, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ok);
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(okClicks, 0);
    QTest::keyClick(ok, Qt::Key_Return);
    QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier);
    // One click for Return and one for the number pad's Enter, although the handling was installed
    // twice.
    EXPECT_EQ(okClicks, 2);
    tool->setFocus();
    QTest::keyClick(tool, Qt::Key_Return);
    EXPECT_EQ(toolClicks, 1);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return, Qt::ControlModifier);  // not plain Enter: left alone
    EXPECT_EQ(okClicks, 2);

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    // Esc in the line edit reaches the dialog, which rejects and hides itself.
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(DateEdit, ShowsAndReadsIsoDates) {
    ui::DateEdit box;
    EXPECT_EQ(box.displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(box.setDateText(QStringLiteral("2024-02-29")));
    EXPECT_EQ(box.dateText(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(box.text(), QStringLiteral("2024-02-29"));
    // The time part is cut off and does not make the text invalid.
    EXPECT_TRUE(box.setDateText(QStringLiteral("2024-03-05 10:20:30")));  // a stored date with time
    EXPECT_EQ(box.dateText(), QStringLiteral("2024-03-05"));
    // 2023 is not a leap year, so the text is refused, and the next check shows that the date set
    // before is still there.
    EXPECT_FALSE(box.setDateText(QStringLiteral("2023-02-29")));
    EXPECT_EQ(box.dateText(), QStringLiteral("2024-03-05"));
}

// A date typed over the whole box is the date typed; a date that names no real day is refused
// with a message and the box keeps its last date.
TEST(DateEdit, AWholeDateTypedOverTheBoxIsTheDateTyped) {
    QStringList messages;
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) { messages << text; return true; });
    struct Case { const char* typed; QDate date; };  // an invalid date: refused
    // Separators, missing leading zeros and eight plain digits are all accepted. 2027-02-30 names
    // no day, and 2027-1 is refused rather than completed with a day.
    const Case cases[] = {
        {"2027-01-31", QDate(2027, 1, 31)}, {"2027/1/31", QDate(2027, 1, 31)}, {"20270131", QDate(2027, 1, 31)},
        {"2025-3-5", QDate(2025, 3, 5)},    {"2027-02-30", QDate()},           {"2027-1", QDate()},
    };
    for (const Case& c : cases) {
        // Each text is entered twice in a fresh dialog, once left with Tab and once with Enter,
        // since both keys have to take or refuse it alike.
        for (const bool withEnter : {false, true}) {
            SCOPED_TRACE(std::string(c.typed) + (withEnter ? " Enter" : " Tab"));
            messages.clear();
            QDialog dlg;
            auto* layout = new QVBoxLayout(&dlg);
            auto* box = new ui::DateEdit(&dlg);
            auto* next = new QLineEdit(&dlg);
            layout->addWidget(box);
            layout->addWidget(next);
            ui::EnterMovesFocus::install(&dlg);
            dlg.show();
            QApplication::setActiveWindow(&dlg);
            // A date that none of the cases types, so a refused entry can be recognised by it.
            box->setDate(QDate(2026, 12, 21));
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
            QTest::keyClick(box, withEnter ? Qt::Key_Return : Qt::Key_Tab);
            if (c.date.isValid()) {
                EXPECT_EQ(box->date(), c.date);
                EXPECT_EQ(box->text(), c.date.toString(QStringLiteral("yyyy-MM-dd")));
                EXPECT_TRUE(messages.isEmpty());
                EXPECT_EQ(QApplication::focusWidget(), next);
            } else {
                // After a refusal the value and the text differ on purpose: date() still gives the
                // old day while the box shows what was typed. Esc brings the two together again.
                EXPECT_EQ(box->date(), QDate(2026, 12, 21));
                // An assertion that stops the test, because the next line reads messages[0].
                ASSERT_EQ(messages.size(), 1);
                EXPECT_TRUE(messages[0].contains(QString::fromLatin1(c.typed))) << messages[0].toStdString();
                EXPECT_EQ(QApplication::focusWidget(), box);  // stays to be corrected
                EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
                QTest::keyClick(box, Qt::Key_Escape);  // gives the typing up, back to the last date
                EXPECT_EQ(box->text(), QStringLiteral("2026-12-21"));
            }
        }
    }
    ui::setMessageHandler({});
}

TEST(DateEdit, ReachedWithTabTheWholeDateIsSelectedAndTypedDatesSurviveAFocusChange) {
    QStringList messages;
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) { messages << text; return true; });
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* before = new QLineEdit(&dlg);
    auto* box = new ui::DateEdit(&dlg);
    auto* after = new QLineEdit(&dlg);
    layout->addWidget(before);
    layout->addWidget(box);
    layout->addWidget(after);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    box->setDate(QDate(2026, 12, 21));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCoreApplication::processEvents();  // the selection follows the focus
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QStringLiteral("2027-01-31"));
    // No key reaches the date box here, so the typed date has to be taken when the box loses the
    // focus.
    after->setFocus();  // as a mouse click elsewhere
    EXPECT_EQ(box->date(), QDate(2027, 1, 31));

    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("20270230"));
    after->setFocus();
    QCoreApplication::processEvents();  // the refusal is shown once the focus has moved
    EXPECT_EQ(box->date(), QDate(2027, 1, 31));
    // Leaving by a focus change puts the last date back into the box. Tab and Enter differ: they
    // keep the wrong text there to be corrected.
    EXPECT_EQ(box->text(), QStringLiteral("2027-01-31"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("20270230")));
    // The focus had already gone to the next box, so the refusal has to bring it back.
    EXPECT_EQ(QApplication::focusWidget(), box);

    // Typing into one part still edits that part alone.
    box->findChild<QLineEdit*>()->setSelection(0, 4);
    // Only the first four characters are selected, so 2030 replaces the year and the month and day
    // stay: 2027-01-31 becomes 2030-01-31.
    QTest::keyClicks(box, QStringLiteral("2030"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->date(), QDate(2030, 1, 31));
    EXPECT_EQ(QApplication::focusWidget(), after);
    // Ctrl+Right steps to the month, which the arrow keys then change; the focus stays.
    box->setFocus();
    box->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(box->currentSection(), QDateTimeEdit::MonthSection);
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Up);
    // One month after 31 January would be 31 February, so the day is cut to the last one of that
    // month, the 28th in 2030.
    EXPECT_EQ(box->date(), QDate(2030, 2, 28));
    ui::setMessageHandler({});
}

// However the box gets the focus, the whole date is selected before any key arrives, so a date
// typed straight away replaces it; Tab and Enter take it and leave the box, and Tab alone never
// walks from the year to the month.
TEST(DateEdit, EveryWayInSelectsTheWholeDateAndTabOrEnterLeavesTheBox) {
    QStringList messages;
    ui::setMessageHandler([&](MessageIcon, const QString& text, bool) { messages << text; return true; });
    enum class Way { Tab, Backtab, Enter, Click, Opening };
    struct Case { Way way; const char* typed; Qt::Key leave; QDate date; };
    // Every case starts from 2027-03-31. The two with nothing typed must end with that same date,
    // and the others with the one typed.
    const Case cases[] = {
        {Way::Tab, "20270215", Qt::Key_Tab, QDate(2027, 2, 15)},
        {Way::Enter, "20270215", Qt::Key_Return, QDate(2027, 2, 15)},
        {Way::Backtab, "2027-2-20", Qt::Key_Tab, QDate(2027, 2, 20)},
        {Way::Click, "20270215", Qt::Key_Return, QDate(2027, 2, 15)},
        {Way::Opening, "2027/02/15", Qt::Key_Tab, QDate(2027, 2, 15)},
        {Way::Tab, "", Qt::Key_Tab, QDate(2027, 3, 31)},  // nothing typed: Tab leaves at once
        {Way::Click, "", Qt::Key_Tab, QDate(2027, 3, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("way ") + std::to_string(static_cast<int>(c.way)) + " typed " + c.typed);
        messages.clear();
        QDialog dlg;
        auto* layout = new QVBoxLayout(&dlg);
        auto* before = new QLineEdit(&dlg);
        auto* box = new ui::DateEdit(&dlg);
        auto* after = new QLineEdit(&dlg);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        ui::EnterMovesFocus::install(&dlg);
        box->setDate(QDate(2027, 3, 31));
        // The focus is set before the dialog is shown, so the box receives it as part of the
        // window opening and not through a key or a click.
        if (c.way == Way::Opening) box->setFocus();  // the first control of a window being opened
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        switch (c.way) {
        // The keys go to the widget that really has the focus, so a setFocus that did not work
        // would make the case fail.
        case Way::Tab: before->setFocus(); QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); break;
        case Way::Enter: before->setFocus(); QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); break;
        case Way::Backtab: after->setFocus(); QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab); break;
        case Way::Click: {
            before->setFocus();
            auto* line = box->findChild<QLineEdit*>();
            // The click lands four pixels from the right edge of the inner line edit. A click
            // normally places the cursor and selects nothing, so the whole selection has to be
            // made in spite of it.
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, line->height() / 2));
            break;
        }
        case Way::Opening: break;
        }
        ASSERT_EQ(QApplication::focusWidget(), box);
        const auto* line = box->findChild<QLineEdit*>();
        // A click is left out here and checked only after the events have run. For the other ways
        // the selection must exist at once, or a key sent straight away would edit one part of the
        // date.
        if (c.way != Way::Click) {
            EXPECT_EQ(line->selectedText(), QStringLiteral("2027-03-31"));  // before any event runs
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(line->selectedText(), QStringLiteral("2027-03-31"));
        // An empty text sends no key at all, so the leaving key is then the first one the box
        // sees.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), c.leave);
        EXPECT_EQ(QApplication::focusWidget(), after);
        EXPECT_EQ(box->date(), c.date);
        EXPECT_EQ(box->text(), c.date.toString(QStringLiteral("yyyy-MM-dd")));
        // Work queued by the focus change runs now, and must not alter the date or bring up a late
        // refusal.
        QCoreApplication::processEvents();  // nothing changes a moment later
        EXPECT_EQ(box->date(), c.date);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
    ui::setMessageHandler({});
}

// Qt's own standard buttons and dialogs speak Chinese once its translations are loaded.
TEST(QtTranslations, StandardButtonsOfQtDialogsAreInChinese) {
    // A new button box is made on each call, so its text comes from the translators installed at
    // that moment.
    auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    ASSERT_TRUE(ui::loadQtChineseTranslations(*QCoreApplication::instance()));
    EXPECT_EQ(cancelText(), QStringLiteral("取消"));
    // The loaded translators are found as children of the application. Removing them tests the way
    // back to English and keeps Chinese button texts out of later tests.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));  // without them, Qt's English
}

// The save dialogs list types and dates in Chinese whatever the machine's locale.
TEST(ChineseFileList, TypesAndDatesOfTheFileDialogAreChinese) {
    QTemporaryDir dir;
    // One folder and one empty PDF file give the two rows awaited below, one for each kind of type
    // text.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("备份")));
    QFile pdf(QDir(dir.path()).filePath(QStringLiteral("收费日报表-2027-01-03.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    QFileDialog dialog(nullptr, QStringLiteral("导出PDF"), dir.path());
    ui::showFilesInChinese(dialog);
    // The Chinese texts come from a proxy laid over the dialog's file system model, so the test
    // needs both: the source to find the rows and the proxy to read them.
    QAbstractProxyModel* list = dialog.proxyModel();
    ASSERT_NE(list, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(list->sourceModel());
    ASSERT_NE(files, nullptr);
    const QModelIndex folder = files->index(dir.path());
    // QFileSystemModel reads a directory in the background, so its rows appear some time after the
    // dialog is made; the wait ends after five seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(folder) == 2; }, 5000));
    QMap<QString, QStringList> rows;
    for (int r = 0; r < files->rowCount(folder); ++r) {
        const QModelIndex name = files->index(r, 0, folder);
        // Columns 2 and 3 of the file system model are type and modification date. Each index is
        // mapped to the proxy first, because the source would give its own wording.
        rows[name.data().toString()] = {list->mapFromSource(files->index(r, 2, folder)).data().toString(),
                                        list->mapFromSource(files->index(r, 3, folder)).data().toString()};
    }
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.value(QStringLiteral("备份")).value(0), QStringLiteral("文件夹"));
    EXPECT_EQ(rows.value(QStringLiteral("收费日报表-2027-01-03.pdf")).value(0), QStringLiteral("PDF 文件"));
    // The pattern is anchored at both ends, so seconds or a locale's own date order do not match.
    const QRegularExpression day(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"));
    for (const QStringList& r : rows) EXPECT_TRUE(day.match(r.value(1)).hasMatch()) << r.value(1).toStdString();
    EXPECT_EQ(list->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("修改日期"));
}

TEST(MoneyEdit, TakesAtMostTwoDecimalsAndShowsFen) {
    ui::MoneyEdit box;
    EXPECT_EQ(box.text(), QStringLiteral("0.00"));
    box.clear();
    // The third decimal is refused as it is typed, not rounded: 12.345 stops at 12.34, which is
    // 1234 fen.
    QTest::keyClicks(&box, QStringLiteral("12.345"));
    EXPECT_EQ(box.text(), QStringLiteral("12.34"));
    ASSERT_TRUE(box.money().has_value());
    EXPECT_EQ(box.money()->fen(), 1234);
    box.clear();
    QTest::keyClicks(&box, QStringLiteral("-5"));
    EXPECT_EQ(box.text(), QStringLiteral("5"));  // negative amounts refused unless allowed
    // As a binary double 2.675 lies slightly below its decimal value, and rounding it as it stands
    // would give 2.67. The box has to round the decimal amount and show 2.68.
    box.setValue(2.675);
    EXPECT_EQ(box.text(), QStringLiteral("2.68"));
    box.clear();
    // An empty box is not the same as zero: money() gives no value, and moneyOrZero() is for
    // callers that want zero instead.
    EXPECT_FALSE(box.money().has_value());
    EXPECT_TRUE(box.moneyOrZero().isZero());
    box.setAllowNegative(true);
    QTest::keyClicks(&box, QStringLiteral("-3.5"));
    // The box never had the focus, so the signal is sent by hand. It is what turns the typed -3.5
    // into -3.50.
    emit box.editingFinished();
    EXPECT_EQ(box.text(), QStringLiteral("-3.50"));
}

// Stands in for the system's input methods and writes each activated name to a list. The list
// belongs to the test and must live as long as this object is installed.
class RecordingInputMethods : public ui::InputMethods {
public:
    explicit RecordingInputMethods(QStringList* log) : log_(log) {}
    QString backendName() const override { return QStringLiteral("test"); }
    QStringList installed() override { return {QStringLiteral("pinyin"), QStringLiteral("wubi")}; }
    void activate(const QString& name) override { *log_ << name; }

private:
    QStringList* log_;
};

TEST(InputMethods, MarkedBoxesSwitchToThePreferenceOnFocus) {
    QStringList log;
    // Ownership passes to the kit, while the object keeps a plain pointer to the local log.
    ui::setInputMethods(std::make_unique<RecordingInputMethods>(&log));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* text = new QLineEdit(&window);
    auto* number = new QLineEdit(&window);
    layout->addWidget(text);
    layout->addWidget(number);
    ui::usePreferredInputMethod(text);
    window.show();
    QApplication::setActiveWindow(&window);

    ui::setPreferredInputMethod(QString());  // no preference: nothing switches
    text->setFocus();
    number->setFocus();
    EXPECT_TRUE(log.isEmpty());

    ui::setPreferredInputMethod(QStringLiteral("wubi"));
    // The focus was left on the number box, so this is a real change of focus and triggers the
    // switch.
    text->setFocus();
    number->setFocus();  // an unmarked box switches nothing
    // Exactly one entry: the marked box switched once, and neither setting the preference nor
    // entering the number box added another.
    EXPECT_EQ(log, QStringList{QStringLiteral("wubi")});
    EXPECT_TRUE(ui::usesPreferredInputMethod(text));
    EXPECT_FALSE(ui::usesPreferredInputMethod(number));

    ui::setPreferredInputMethod(QString());
    // The recording object has to go before the log it points to does. With null set,
    // inputMethods() still returns a usable object, one named none that has nothing installed.
    ui::setInputMethods(nullptr);
    EXPECT_EQ(ui::inputMethods().backendName(), QStringLiteral("none"));
    EXPECT_TRUE(ui::inputMethods().installed().isEmpty());
}

}  // namespace
