// The small controls of the widget kit: key filters, Enter moving the focus, the date and
// money boxes, and the input-method hook.
#include "support/qt_printers.h"
#include "ui/date_edit.h"
#include "ui/enter_focus.h"
#include "ui/input_methods.h"
#include "ui/key_filters.h"
#include "ui/money_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(KeyFilters, DigitsOnlyAndAreaBoxesKeepOnlyWhatTheyAccept) {
    struct Case { bool area; const char* typed; const char* kept; };
    const Case cases[] = {
        {false, "12a3", "123"}, {false, "4.5", "45"}, {false, "-7", "7"},
        {true, "85.5", "85.5"}, {true, "8.5.5", "8.55"}, {true, "x9", "9"}, {true, ".5", ".5"},
    };
    for (const Case& c : cases) {
        QLineEdit box;
        c.area ? ui::allowAreaOnly(&box) : ui::allowDigitsOnly(&box);
        QTest::keyClicks(&box, QString::fromUtf8(c.typed));
        EXPECT_EQ(box.text(), QString::fromUtf8(c.kept)) << c.typed;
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

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), third);
    QTest::keyClick(third, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    QTest::keyClick(memo, Qt::Key_Return);  // a new line, the focus stays
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n"));
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(dlg.isVisible());
}

TEST(DateEdit, ShowsAndReadsIsoDates) {
    ui::DateEdit box;
    EXPECT_EQ(box.displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(box.setDateText(QStringLiteral("2024-02-29")));
    EXPECT_EQ(box.dateText(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(box.text(), QStringLiteral("2024-02-29"));
    EXPECT_TRUE(box.setDateText(QStringLiteral("2024-03-05 10:20:30")));  // a stored date with time
    EXPECT_EQ(box.dateText(), QStringLiteral("2024-03-05"));
    EXPECT_FALSE(box.setDateText(QStringLiteral("2023-02-29")));
    EXPECT_EQ(box.dateText(), QStringLiteral("2024-03-05"));
}

TEST(MoneyEdit, TakesAtMostTwoDecimalsAndShowsFen) {
    ui::MoneyEdit box;
    EXPECT_EQ(box.text(), QStringLiteral("0.00"));
    box.clear();
    QTest::keyClicks(&box, QStringLiteral("12.345"));
    EXPECT_EQ(box.text(), QStringLiteral("12.34"));
    ASSERT_TRUE(box.money().has_value());
    EXPECT_EQ(box.money()->fen(), 1234);
    box.clear();
    QTest::keyClicks(&box, QStringLiteral("-5"));
    EXPECT_EQ(box.text(), QStringLiteral("5"));  // negative amounts refused unless allowed
    box.setValue(2.675);
    EXPECT_EQ(box.text(), QStringLiteral("2.68"));
    box.clear();
    EXPECT_FALSE(box.money().has_value());
    EXPECT_TRUE(box.moneyOrZero().isZero());
    box.setAllowNegative(true);
    QTest::keyClicks(&box, QStringLiteral("-3.5"));
    emit box.editingFinished();
    EXPECT_EQ(box.text(), QStringLiteral("-3.50"));
}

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
    text->setFocus();
    number->setFocus();  // an unmarked box switches nothing
    EXPECT_EQ(log, QStringList{QStringLiteral("wubi")});
    EXPECT_TRUE(ui::usesPreferredInputMethod(text));
    EXPECT_FALSE(ui::usesPreferredInputMethod(number));

    ui::setPreferredInputMethod(QString());
    ui::setInputMethods(nullptr);
    EXPECT_EQ(ui::inputMethods().backendName(), QStringLiteral("none"));
    EXPECT_TRUE(ui::inputMethods().installed().isEmpty());
}

}  // namespace
