// The print preview: page turning and zoom in its logic, and the window with its printer,
// PDF export and closing.
#include "report_test_util.h"

#include "register/register_reports.h"
#include "reports/pavo_preview.h"
#include "reports/report_form.h"
#include "support/qt_printers.h"
#include "ui/message_box.h"
#include "ui/modal.h"

#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QPrinterInfo>
#include <QTest>
#include <QApplication>
#include "common/dates.h"
#include <gtest/gtest.h>

using namespace report;

namespace {

// A property list of n houses, three pages for 100.
std::unique_ptr<TableRows> houseRows(int n) {
    // The rows get the columns of the property report's template. The caller owns them and hands
    // out only a raw pointer through rows.get(), so it keeps them alive while the form is in use.
    auto rows = reporttest::rowsFor(reportTemplate(QStringLiteral("TfcxxreportForm")));
    for (int i = 1; i <= n; ++i) {
        // Every cell starts as an invalid QVariant, and only the first column is filled.
        std::vector<QVariant> row(size_t(rows->columnCount()));
        // The number is padded to five digits, so 1 gives H00001 and 100 gives H00100. The fixed
        // width lets the PDF tests look for one house without hitting part of another number.
        row[0] = QStringLiteral("H%1").arg(i, 5, 10, QLatin1Char('0'));
        rows->addRow(std::move(row));
    }
    return rows;
}

// Clears both global handlers when a test's scope ends, also when a failed ASSERT leaves it early.
// Without this, the next test could call a lambda whose captured locals no longer exist.
struct Handlers {
    Handlers() = default;
    ~Handlers() {
        ui::setModalHandler({});
        ui::setMessageHandler({});
    }
};

// Finds a button by its object name and clicks it; QAbstractButton covers the tool buttons as well
// as the push buttons. A missing name is reported as a failure, but the ASSERT returns only from
// this helper, so the calling test goes on.
void click(QWidget& window, const char* name) {
    auto* b = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

}  // namespace

// Pages count from 1, and each call returns whether the page really changed: firstPage() on page 1
// gives false just as priorPage() does.
TEST(PreviewState, NavigationStaysWithinThePages) {
    PreviewState s(3, QSizeF(210, 297));
    EXPECT_EQ(s.page(), 1);
    EXPECT_FALSE(s.priorPage());
    EXPECT_EQ(s.page(), 1);
    EXPECT_FALSE(s.firstPage());
    EXPECT_TRUE(s.nextPage());
    EXPECT_EQ(s.page(), 2);
    EXPECT_TRUE(s.lastPage());
    EXPECT_EQ(s.page(), 3);
    EXPECT_FALSE(s.nextPage());
    EXPECT_EQ(s.page(), 3);
    // A page outside 1..3 is refused, not moved to the nearest one, so the page stays at 3.
    EXPECT_FALSE(s.goToPage(4));
    EXPECT_FALSE(s.goToPage(0));
    EXPECT_EQ(s.page(), 3);
    EXPECT_TRUE(s.priorPage());
    EXPECT_EQ(s.page(), 2);
    EXPECT_TRUE(s.firstPage());
    EXPECT_EQ(s.page(), 1);

    // With a single page, first and last are the same, so no move succeeds.
    PreviewState one(1, QSizeF(210, 93));
    EXPECT_FALSE(one.nextPage());
    EXPECT_FALSE(one.lastPage());
    EXPECT_EQ(one.page(), 1);
}

TEST(PreviewState, TrackBarZoomIsTwicePosition) {
    // The last argument is the screen resolution in dots per inch, which together with the page
    // size in millimetres gives the pixel size.
    PreviewState s(1, QSizeF(210, 297), 96);
    EXPECT_EQ(s.trackPosition(), 33);
    EXPECT_EQ(s.zoomPercent(), 66);
    // Positions beyond the ends are limited: 150 counts as 100 and gives 200 %, and -5 still gives
    // 2 %, never a negative zoom.
    const std::vector<std::pair<int, int>> cases = {{50, 100}, {1, 2}, {100, 200}, {10, 20}, {150, 200}, {-5, 2}};
    for (const auto& [position, percent] : cases) {
        s.setTrackPosition(position);
        EXPECT_EQ(s.zoomPercent(), percent) << position;
    }
    // Position 0 keeps a small visible page instead of nothing.
    s.setTrackPosition(0);
    // The track bar keeps its true position 0 although the zoom is held at the minimum, so
    // position and zoom do not follow the factor of two here.
    EXPECT_EQ(s.trackPosition(), 0);
    EXPECT_DOUBLE_EQ(s.zoom(), PreviewState::kMinZoom);
    EXPECT_GT(s.pageSizePx().width(), 1);

    s.setTrackPosition(50);
    // 210 mm / 25.4 * 96 is about 793.7 pixels.
    EXPECT_NEAR(s.pageSizePx().width(), 210 / 25.4 * 96, 1e-6);  // 100 %: real size on screen
}

TEST(PreviewState, FitHeightWidthAndActualSize) {
    PreviewState s(1, QSizeF(210, 297), 96);
    const double fullW = 210 / 25.4 * 96, fullH = 297 / 25.4 * 96;
    const double b = PreviewState::kBorderPx;
    // The border is taken off on both sides before dividing: half the page height remains, so the
    // zoom is 0.5 and the track bar stands at 50 / 2 = 25.
    s.fitHeight(QSizeF(800, fullH / 2 + 2 * b));
    EXPECT_NEAR(s.zoom(), 0.5, 1e-9);
    EXPECT_EQ(s.trackPosition(), 25);
    // Only the width counts here. At 150 % the page is far taller than the 400 pixels given, and
    // the zoom is not reduced for that.
    s.fitWidth(QSizeF(fullW * 1.5 + 2 * b, 400));
    EXPECT_NEAR(s.zoom(), 1.5, 1e-9);
    // Page and both borders together fill the offered width exactly.
    EXPECT_NEAR(s.pageSizePx().width() + 2 * b, fullW * 1.5 + 2 * b, 1e-6);
    s.actualSize();
    EXPECT_EQ(s.zoomPercent(), 100);
    EXPECT_EQ(s.trackPosition(), 50);
}

TEST(TPavoPreview, OpensMaximisedAt66PercentOnPageOneAndTurnsPages) {
    Handlers h;
    TfcxxreportForm form;
    const auto rows = houseRows(100);
    form.setRows(rows.get());
    int shown = 0;
    // The handler takes the place of the modal loop: it gets the finished preview, works its
    // controls and returns a result without calling exec().
    ui::setModalHandler([&](QDialog& d) {
        ++shown;
        auto* p = qobject_cast<TPavoPreview*>(&d);
        EXPECT_NE(p, nullptr);
        // ASSERT cannot be used in a lambda that returns a value, hence the EXPECT followed by a
        // return. The int casts give all returns the same type, which the deduced return type
        // requires.
        if (!p) return int(QDialog::Rejected);
        EXPECT_EQ(p->windowTitle(), QStringLiteral("打印预览"));
        EXPECT_TRUE(p->windowState() & Qt::WindowMaximized);
        auto* track = p->findChild<QSlider*>(QStringLiteral("TrackBar1"));
        EXPECT_NE(track, nullptr);
        if (!track) return int(QDialog::Rejected);
        EXPECT_EQ(track->value(), 33);
        EXPECT_EQ(track->minimum(), 0);
        EXPECT_EQ(track->maximum(), 100);
        EXPECT_EQ(p->state().zoomPercent(), 66);
        EXPECT_EQ(p->state().page(), 1);
        EXPECT_EQ(p->state().pageCount(), 3);

        click(*p, "ToolButton6");  // previous on page 1
        EXPECT_EQ(p->state().page(), 1);
        click(*p, "ToolButton8");  // last
        EXPECT_EQ(p->state().page(), 3);
        click(*p, "ToolButton7");  // next on the last page
        EXPECT_EQ(p->state().page(), 3);
        click(*p, "ToolButton6");
        EXPECT_EQ(p->state().page(), 2);
        click(*p, "ToolButton5");
        EXPECT_EQ(p->state().page(), 1);

        // Setting the slider's value emits its change signal, so this runs the same path as
        // dragging it.
        track->setValue(50);
        EXPECT_EQ(p->state().zoomPercent(), 100);
        track->setValue(0);
        EXPECT_DOUBLE_EQ(p->state().zoom(), PreviewState::kMinZoom);
        click(*p, "ToolButton3");  // actual size moves the track bar with it
        EXPECT_EQ(p->state().zoomPercent(), 100);
        EXPECT_EQ(track->value(), 50);
        for (const char* hint : {"按页面高度显示", "按页面宽度显示", "按实际大小显示"}) {
            bool found = false;
            // The tool buttons are looked up by their hint, and one match among them is enough.
            for (auto* b : p->findChildren<QToolButton*>()) found |= b->toolTip() == QString::fromUtf8(hint);
            EXPECT_TRUE(found) << hint;
        }
        return int(QDialog::Accepted);
    });
    form.preview();
    // The checks above run only if the handler is called, so without this count a preview that
    // never opened would pass.
    EXPECT_EQ(shown, 1);
}

TEST(TPavoPreview, TheCallWaitsUntilCloseAndEachPreviewHasItsOwnWindow) {
    Handlers h;
    TfcxxreportForm first;
    TyzxxreportForm second;
    const auto rows = houseRows(100);
    first.setRows(rows.get());
    second.setRows(rows.get());
    std::vector<QString> captions;
    std::vector<bool> visibleWhileOpen;
    // Runs the real modal loop; "关闭" ends it, then the close box for the second window.
    const char* closer = "BitBtn1";
    ui::setModalHandler([&](QDialog& d) {
        auto* p = qobject_cast<TPavoPreview*>(&d);
        EXPECT_NE(p, nullptr);
        if (!p) return int(QDialog::Rejected);
        captions.push_back(p->rendered().caption);
        // The choice is copied now because closer is cleared below, before the timer fires.
        const bool useButton = closer != nullptr;
        // The timer is started before exec() but fires only once the modal loop runs, so the
        // window is already open when it is closed. With p as context, the call is dropped if the
        // window is destroyed first.
        QTimer::singleShot(0, p, [&, p, useButton] {
            visibleWhileOpen.push_back(p->isVisible());
            if (useButton) click(*p, "BitBtn1");
            else p->close();
        });
        // The next preview finds null here and is closed through close() instead of the button.
        closer = nullptr;
        return p->exec();
    });
    first.preview();
    ASSERT_EQ(captions.size(), 1u);  // returned only after the first window closed
    second.preview();
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0], QStringLiteral("房产信息"));
    EXPECT_EQ(captions[1], QStringLiteral("业主信息"));
    EXPECT_EQ(visibleWhileOpen, (std::vector<bool>{true, true}));
}

TEST(TPavoPreview, ExportsThePdfChosenInTheFileDialog) {
    Handlers h;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("房产信息"));  // no suffix typed
    TfcxxreportForm form;
    const auto rows = houseRows(100);
    form.setRows(rows.get());
    std::vector<std::pair<MessageIcon, QString>> messages;
    ui::setMessageHandler([&](MessageIcon icon, const QString& text, bool) {
        messages.emplace_back(icon, text);
        return true;
    });
    // The preview is built straight from the rendered report, so its buttons can be used without
    // opening it modally.
    TPavoPreview preview(form.render());
    bool asked = false;
    ui::setModalHandler([&](QDialog& d) {
        auto* files = qobject_cast<QFileDialog*>(&d);
        EXPECT_NE(files, nullptr);
        if (!files) return int(QDialog::Rejected);
        asked = true;
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
        // It proposes the report's name with the day.
        EXPECT_TRUE(files->selectedFiles().value(0).endsWith(
            QStringLiteral("房产信息-%1.pdf").arg(today().toString(QStringLiteral("yyyy-MM-dd")))))
            << files->selectedFiles().join(' ').toStdString();
        // Stands for the operator typing a name without a suffix over the proposed one.
        files->selectFile(path);
        return int(QDialog::Accepted);
    });
    click(preview, "pdfButton");
    ASSERT_TRUE(asked);
    // The export has to add the missing suffix itself, and the message must name the file with it.
    const QString pdf = path + QStringLiteral(".pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(reporttest::pdfPages(pdf), 3);
    // H00100 is the last house, so the text reaches to the end of the third page.
    EXPECT_TRUE(reporttest::pdfText(pdf).contains(QStringLiteral("H00100")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, MessageIcon::Information);  // a success, said as one
    EXPECT_TRUE(messages[0].second.contains(pdf));

    // Cancelling the dialog writes nothing and says nothing.
    ui::setModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    click(preview, "pdfButton");
    // The count is still the one message from the successful export.
    EXPECT_EQ(messages.size(), 1u);
}

TEST(TPavoPreview, PrintSetupOffersCopiesAndThePageRange) {
    Handlers h;
    TfcxxreportForm form;
    const auto rows = houseRows(100);
    form.setRows(rows.get());
    TPavoPreview preview(form.render());
    QTemporaryDir dir;
    // Printing into a PDF file needs no installed printer and leaves something whose pages can be
    // counted.
    preview.printer().setOutputFormat(QPrinter::PdfFormat);
    const QString out = dir.filePath(QStringLiteral("chosen.pdf"));
    preview.printer().setOutputFileName(out);
    int asked = 0;
    // Captured by reference, so the same handler first cancels the dialog and later accepts it.
    bool accept = false;
    ui::setModalHandler([&](QDialog& d) {
        auto* dlg = qobject_cast<QPrintDialog*>(&d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        ++asked;
        // The range offered is that of the rendered report, three pages for 100 houses.
        EXPECT_EQ(dlg->minPage(), 1);
        EXPECT_EQ(dlg->maxPage(), 3);
        EXPECT_TRUE(dlg->testOption(QAbstractPrintDialog::PrintPageRange));
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    click(preview, "ToolButton10");
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(out));  // cancelled: nothing printed
    // Ctrl+Shift+P is the same dialog; 打印 in it prints.
    accept = true;
    preview.show();
    QApplication::setActiveWindow(&preview);
    preview.activateWindow();
    // A shortcut needs a shown, active window. The key goes to the widget with the focus, or to
    // the preview itself if none has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &preview, Qt::Key_P,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(asked, 2);
    // The dialog was accepted without choosing a range, so all three pages are printed.
    EXPECT_EQ(reporttest::pdfPages(out), 3);
}

// With no printer installed 打印 (and Ctrl+P, Ctrl+Shift+P) says so and how to add one, instead
// of doing nothing.
TEST(TPavoPreview, WithoutAPrinterTheOperatorIsToldHowToAddOne) {
    // The case exists only on a machine without printers, so elsewhere the test is skipped instead
    // of failing or printing on paper.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    Handlers h;
    TfcxxreportForm form;
    const auto rows = houseRows(3);
    form.setRows(rows.get());
    TPavoPreview preview(form.render());
    QStringList errors;
    ui::setMessageHandler([&](MessageIcon icon, const QString& text, bool) {
        // Only error boxes are collected, so a message of another kind does not count towards the
        // three expected.
        if (icon == MessageIcon::Error) errors << text;
        return true;
    });
    int dialogs = 0;
    ui::setModalHandler([&](QDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    click(preview, "ToolButton11");
    preview.show();
    QApplication::setActiveWindow(&preview);
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : &preview;
    QTest::keyClick(keys, Qt::Key_P, Qt::ControlModifier);
    // One error comes from the button and one from Ctrl+P; the third follows from Ctrl+Shift+P.
    EXPECT_EQ(errors.size(), 2) << "Ctrl+P";
    QTest::keyClick(keys, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(errors.size(), 3) << errors.join('|').toStdString();
    for (const QString& e : errors) {
        EXPECT_TRUE(e.contains(QStringLiteral("添加打印机"))) << e.toStdString();
        EXPECT_TRUE(e.contains(QStringLiteral("导出PDF"))) << e.toStdString();
    }
    // The print dialog must not open when there is nothing to choose in it.
    EXPECT_EQ(dialogs, 0);
}

TEST(TPavoPreview, PrintsTheChosenRangeAndCopies) {
    Handlers h;
    QTemporaryDir dir;
    TfcxxreportForm form;
    const auto rows = houseRows(100);
    form.setRows(rows.get());
    TPavoPreview preview(form.render());
    QPrinter& printer = preview.printer();
    printer.setOutputFormat(QPrinter::PdfFormat);

    struct Case {
        // pages is the total over all copies: page 1 printed twice is 2.
        int from, to, copies, pages;
    };
    // 0..0 prints everything; a range past the end is cut at the last page.
    for (const Case& c : {Case{0, 0, 1, 3}, Case{2, 3, 1, 2}, Case{2, 9, 1, 2}, Case{1, 1, 2, 2}}) {
        // The name is built from range and copies, so each case has its own file; the range 2..3
        // in one copy becomes print231.pdf, which is read again below.
        const QString out = dir.filePath(QStringLiteral("print%1%2%3.pdf").arg(c.from).arg(c.to).arg(c.copies));
        printer.setOutputFileName(out);
        // A from of 0 stands for no range, so the printer is set back to all pages.
        printer.setPrintRange(c.from ? QPrinter::PageRange : QPrinter::AllPages);
        printer.setFromTo(c.from, c.to);
        printer.setCopyCount(c.copies);
        click(preview, "ToolButton11");
        // A printer that makes the copies itself gets every page once, so the two copies of page 1
        // leave 2 / 2 = 1 page in the file. Otherwise the preview has to repeat the pages and the
        // file holds both.
        const int expected = printer.supportsMultipleCopies() ? c.pages / c.copies : c.pages;
        EXPECT_EQ(reporttest::pdfPages(out), expected) << c.from << ".." << c.to << " x" << c.copies;
    }
    // The pages come out in order: the second page starts with house 43.
    const QString text = reporttest::pdfText(dir.filePath(QStringLiteral("print231.pdf")));
    // The first page takes 42 houses, and the other 58 are spread over pages two and three. H00042
    // must therefore be missing from a print that starts at page two.
    EXPECT_FALSE(text.contains(QStringLiteral("H00042")));
    EXPECT_TRUE(text.contains(QStringLiteral("H00043")));
    EXPECT_TRUE(text.contains(QStringLiteral("H00100")));
}

TEST(TPavoPreview, APrinterThatCannotStartGivesTheErrorBox) {
    Handlers h;
    TfcxxreportForm form;
    const auto rows = houseRows(1);
    form.setRows(rows.get());
    TPavoPreview preview(form.render());
    preview.printer().setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the PDF file cannot be created and printing fails at its
    // start.
    preview.printer().setOutputFileName(QStringLiteral("/nonexistent-folder/out.pdf"));
    std::vector<MessageIcon> icons;
    ui::setMessageHandler([&](MessageIcon icon, const QString&, bool) {
        icons.push_back(icon);
        return true;
    });
    click(preview, "ToolButton11");
    // Exactly one box is expected, so no second message may follow the error.
    EXPECT_EQ(icons, std::vector<MessageIcon>{MessageIcon::Error});
}
