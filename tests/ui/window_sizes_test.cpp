// Dialogs run through execModal() open centred on their window (or the screen), a resizable one
// at the size it had when it was last closed; a fixed-size one keeps its size.
#include "ui/modal.h"
#include "ui/window_sizes.h"

#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Drives ui::execModal() without anyone at the screen: the fixture swaps in a size store backed by
// a QHash, and each test installs a modal handler that takes the place of the dialog's event loop.
// The handler sees the dialog as execModal() has prepared it, may resize it, and returns a result
// code; the test then compares the dialog with the hash. Handler and store are set through free
// functions and outlive a test body, so TearDown() replaces both before the captured objects are
// used again.
class WindowSizesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A name that was not stored yields a default QSize, which is invalid (-1 x -1), not an
        // empty but valid size.
        ui::setWindowSizeStore({[this](const QString& w) { return stored.value(w); },
                                [this](const QString& w, QSize s) { stored.insert(w, s); }});
    }
    void TearDown() override {
        ui::setModalHandler({});
        ui::setWindowSizeStore({});
    }
    QHash<QString, QSize> stored;
};

// Runs the dialog through execModal, noting where it was placed and resizing it as an operator would.
struct ModalRun {
    QRect placed;
    // Left unset it is invalid, and the run then leaves the dialog's size alone.
    QSize resizeTo;
    int operator()(QDialog& d) {
        placed = d.frameGeometry();
        if (resizeTo.isValid()) d.resize(resizeTo);
        return QDialog::Accepted;
    }
};

TEST_F(WindowSizesTest, AResizableDialogOpensCentredAtItsLastSize) {
    QWidget main;
    main.setGeometry(40, 30, 720, 540);  // within the 800x600 offscreen screen
    main.show();
    ModalRun run;
    // Captured by reference so that placed can be read after execModal() returns.
    ui::setModalHandler([&](QDialog& d) { return run(d); });
    {
        QDialog d(&main);
        d.setObjectName(QStringLiteral("TscwyfForm"));
        d.resize(400, 300);
        run.resizeTo = QSize(640, 420);
        ui::execModal(d);
        EXPECT_EQ(run.placed.center(), main.frameGeometry().center());
    }
    EXPECT_EQ(stored.value(QStringLiteral("TscwyfForm")), QSize(640, 420));
    ui::forgetWindowSizes();  // as in the next run: from the store
    {
        QDialog d(&main);
        d.setObjectName(QStringLiteral("TscwyfForm"));
        // Deliberately not 640x420, so the size checked below can come only from the remembered
        // one.
        d.resize(400, 300);
        run.resizeTo = QSize();
        ui::execModal(d);
        EXPECT_EQ(d.size(), QSize(640, 420));
        EXPECT_EQ(run.placed.center(), main.frameGeometry().center());
    }
}

TEST_F(WindowSizesTest, FixedSizeDialogsKeepTheirSizeAndAreStillCentred) {
    ModalRun run;
    ui::setModalHandler([&](QDialog& d) { return run(d); });
    // Differs from both dialogs' own sizes, so a restored size would show in the dialog and a
    // saved one would show in the hash.
    stored.insert(QStringLiteral("Fixed"), QSize(900, 700));
    stored.insert(QStringLiteral("Laid"), QSize(900, 700));
    {
        QDialog d;  // no parent: centred on the screen
        d.setObjectName(QStringLiteral("Fixed"));
        d.setFixedSize(300, 200);
        ui::execModal(d);
        EXPECT_EQ(d.size(), QSize(300, 200));
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            EXPECT_EQ(run.placed.center(), screen->availableGeometry().center());
        }
    }
    {
        QDialog d;
        d.setObjectName(QStringLiteral("Laid"));
        auto* layout = new QVBoxLayout(&d);
        layout->addWidget(new QLabel(QStringLiteral("操作人员：")));
        // Here the layout pins the dialog to its size hint; the test itself never calls
        // setFixedSize() on it.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        ui::execModal(d);
        EXPECT_TRUE(ui::isFixedSize(d));
        EXPECT_NE(d.size(), QSize(900, 700));
    }
    EXPECT_EQ(stored.value(QStringLiteral("Fixed")), QSize(900, 700));  // nothing written for them
    EXPECT_EQ(stored.value(QStringLiteral("Laid")), QSize(900, 700));
}

TEST_F(WindowSizesTest, AMaximisedDialogStaysMaximisedAndIsNotRemembered) {
    ui::setModalHandler([](QDialog& d) {
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        return int(QDialog::Accepted);
    });
    // A size written back from the maximised window would replace this entry.
    stored.insert(QStringLiteral("Preview"), QSize(300, 200));
    QDialog d;
    d.setObjectName(QStringLiteral("Preview"));
    d.setWindowState(Qt::WindowMaximized);
    ui::execModal(d);
    EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(stored.value(QStringLiteral("Preview")), QSize(300, 200));
}

TEST_F(WindowSizesTest, ARememberedSizeNeverGoesBelowWhatTheDialogNeeds) {
    // Smaller than the 200x150 minimum set below in both directions.
    stored.insert(QStringLiteral("Small"), QSize(10, 10));
    ui::setModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    QDialog d;
    d.setObjectName(QStringLiteral("Small"));
    d.setMinimumSize(200, 150);
    ui::execModal(d);
    EXPECT_GE(d.width(), 200);
    EXPECT_GE(d.height(), 150);
}

// A size remembered on a larger screen (or with a larger scale) is cut to the screen's available
// area; a window that cannot be made that small, fixed or not, opens maximised instead.
TEST_F(WindowSizesTest, EveryWindowOpensInsideTheScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect avail = screen->availableGeometry();  // 800x600 on the offscreen platform
    struct Case { const char* name; QSize remembered, minimum, fixed; bool maximised; };
    const Case cases[] = {
        {"Remembered", QSize(1365, 739), QSize(), QSize(), false},
        {"NeedsMore", QSize(1365, 739), avail.size() + QSize(100, 0), QSize(), true},
        {"FixedTooBig", QSize(), QSize(), avail.size() + QSize(112, 0), true},
        {"FixedFits", QSize(), QSize(), QSize(300, 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.remembered.isValid()) stored.insert(QString::fromLatin1(c.name), c.remembered);
        bool maximisedWhenShown = false;
        QRect placed;
        ui::setModalHandler([&](QDialog& d) {
            maximisedWhenShown = d.windowState() & Qt::WindowMaximized;
            placed = d.frameGeometry();
            return int(QDialog::Accepted);
        });
        QDialog d;
        d.setObjectName(QString::fromLatin1(c.name));
        if (c.minimum.isValid()) d.setMinimumSize(c.minimum);
        if (c.fixed.isValid()) d.setFixedSize(c.fixed);
        ui::execModal(d);
        EXPECT_EQ(maximisedWhenShown, c.maximised);
        if (!c.maximised) {
            EXPECT_TRUE(avail.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                                << placed.height();
        }
        if (c.fixed.isValid() && !c.maximised) {
            EXPECT_EQ(d.size(), c.fixed);
        }
    }
    // A maximised window's size is not remembered over the one it had.
    EXPECT_EQ(stored.value(QStringLiteral("NeedsMore")), QSize(1365, 739));
}

}  // namespace
