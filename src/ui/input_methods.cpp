/*
 * Switches the keyboard when a marked text box takes the focus. Marking sets a property on the box
 * and installs one shared event filter; on FocusIn the filter reads the current preference and
 * hands it to the current backend, which starts its command-line tool if it lists that name.
 * Preference and backend live in function-local statics, so both can be replaced at run time
 * without marking the boxes again. Each tool backend reads its list of methods once, at first
 * need.
 */
#include "ui/input_methods.h"

#include "ui/money_edit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QWidget>

#include <algorithm>

namespace ui {
namespace {

// The mark lives on the widget itself: it stops a second marking, and
// preferredInputMethodBoxCount() finds the boxes by it.
const char* const kMarkProperty = "qh_preferredInputMethod";

class NoInputMethods final : public InputMethods {
public:
    QString backendName() const override { return QStringLiteral("none"); }
    QStringList installed() override { return {}; }
    void activate(const QString&) override {}
};

// Blocks the caller for up to 3 seconds, then kills the tool and waits up to 500 ms more for it to
// end. A tool that does not start, times out, crashes or exits with a non-zero code gives an empty
// text, which callers cannot tell from empty output.
QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args, QIODevice::ReadOnly);
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(500);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class IbusInputMethods final : public InputMethods {
public:
    explicit IbusInputMethods(QString tool) : tool_(std::move(tool)) {}
    QString backendName() const override { return QStringLiteral("ibus"); }
    QStringList installed() override {
        if (!listed_) {
            // Set before the query, so a failed one is remembered as an empty list and the tool is
            // not run again at each focus change. Later changes to the desktop's list are not
            // noticed by this object.
            listed_ = true;
            // Only the engines the user has put in the switcher (preload-engines), in order.
            const QString out = runTool(tool_, {QStringLiteral("read-config")});
            for (const QString& line : out.split('\n')) {
                const QString t = line.trimmed();
                // For example "preload-engines: ['xkb:us::eng', 'libpinyin']" is cut after its
                // first colon, loses brackets and quotes, and is split at the comma into
                // xkb:us::eng and libpinyin. The colons inside a name survive because only the
                // first one is searched for.
                if (!t.startsWith(QStringLiteral("preload-engines:"))) continue;
                QString list = t.mid(t.indexOf(':') + 1).trimmed();
                list.remove('[').remove(']').remove('\'');
                for (const QString& e : list.split(',', Qt::SkipEmptyParts)) names_ << e.trimmed();
            }
        }
        return names_;
    }
    void activate(const QString& name) override {
        // The first call may wait for the list query; the switch itself is started detached and
        // not waited for, so its failure goes unnoticed here.
        if (installed().contains(name)) QProcess::startDetached(tool_, {QStringLiteral("engine"), name});
    }

private:
    QString tool_;
    bool listed_ = false;
    QStringList names_;
};

class FcitxInputMethods final : public InputMethods {
public:
    explicit FcitxInputMethods(QString tool) : tool_(std::move(tool)) {}
    QString backendName() const override { return QStringLiteral("fcitx5"); }
    QStringList installed() override {
        if (!listed_) {
            // As with IBus, the profile is read only once; a file that is missing or cannot be
            // opened leaves the list empty for the life of the object.
            listed_ = true;
            // The input methods of the user's profile: lines "Name=..." of its groups' items.
            QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
            if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
            QFile f(config + QStringLiteral("/fcitx5/profile"));
            if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
                QTextStream in(&f);
                bool inItem = false;
                while (!in.atEnd()) {
                    const QString line = in.readLine().trimmed();
                    if (line.startsWith('[')) {
                        // A header such as "[Groups/0/Items/0]" opens an item, while "[Groups/0]"
                        // closes it again, so the "Name=" line of the group itself is not taken
                        // for an input method.
                        inItem = line.contains(QStringLiteral("/Items/"));
                    } else if (inItem && line.startsWith(QStringLiteral("Name="))) {
                        const QString n = line.mid(5).trimmed();
                        // A method that appears in several groups is listed once, at its first
                        // position.
                        if (!n.isEmpty() && !names_.contains(n)) names_ << n;
                    }
                }
            }
        }
        return names_;
    }
    void activate(const QString& name) override {
        if (installed().contains(name)) QProcess::startDetached(tool_, {QStringLiteral("-s"), name});
    }

private:
    QString tool_;
    bool listed_ = false;
    QStringList names_;
};

// Keeps nothing about the boxes it watches, which is why one instance can serve them all. The
// event is passed on to the base filter, which does not consume it, so the box still handles its
// focus normally.
class FocusSwitcher final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            const QString name = preferredInputMethod();
            if (!name.isEmpty()) inputMethods().activate(name);
        }
        return QObject::eventFilter(watched, event);
    }
};

// The pointer is never null: it starts as the no-op backend, and setInputMethods() turns a null
// argument into another one. inputMethods() dereferences it without a check on that ground.
std::unique_ptr<InputMethods>& backend() {
    static std::unique_ptr<InputMethods> b = makeNoInputMethods();
    return b;
}

QString& preference() {
    static QString p;
    return p;
}

// A substring test in either case, so "@im=fcitx" and "fcitx5" both count as mentioning fcitx.
bool mentions(const char* var, const char* word) {
    return qEnvironmentVariable(var).contains(QLatin1String(word), Qt::CaseInsensitive);
}

}  // namespace

std::unique_ptr<InputMethods> makeNoInputMethods() { return std::make_unique<NoInputMethods>(); }

// The environment only names candidates; a backend is chosen when its tool is also found on the
// PATH. Fcitx is tried first if both are named, and a missing fcitx5-remote still leaves IBus its
// turn.
std::unique_ptr<InputMethods> detectInputMethods() {
    const bool fcitx = mentions("QT_IM_MODULE", "fcitx") || mentions("XMODIFIERS", "fcitx") ||
                       mentions("GTK_IM_MODULE", "fcitx");
    const bool ibus = mentions("QT_IM_MODULE", "ibus") || mentions("XMODIFIERS", "ibus") ||
                      mentions("GTK_IM_MODULE", "ibus");
    if (fcitx) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("fcitx5-remote"));
        if (!tool.isEmpty()) return std::make_unique<FcitxInputMethods>(tool);
    }
    if (ibus) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("ibus"));
        if (!tool.isEmpty()) return std::make_unique<IbusInputMethods>(tool);
    }
    return makeNoInputMethods();
}

InputMethods& inputMethods() { return *backend(); }

// The previous backend is destroyed here, so a reference obtained earlier from inputMethods() must
// not be used afterwards.
void setInputMethods(std::unique_ptr<InputMethods> b) { backend() = b ? std::move(b) : makeNoInputMethods(); }

// Trimming makes a preference of blanks only equal to an empty one, for which the focus filter
// does nothing.
void setPreferredInputMethod(const QString& name) { preference() = name.trimmed(); }
QString preferredInputMethod() { return preference(); }

void usePreferredInputMethod(QWidget* box) {
    if (!box || box->property(kMarkProperty).toBool()) return;
    static FocusSwitcher* switcher = new FocusSwitcher;  // lives for the run, shared by all boxes
    box->setProperty(kMarkProperty, true);
    box->installEventFilter(switcher);
}

bool usesPreferredInputMethod(const QWidget* box) { return box && box->property(kMarkProperty).toBool(); }

namespace {

// The nearest window above the widget: the dialog (or top-level widget) its boxes belong to.
const QWidget* owningWindow(const QWidget* w) {
    // The search starts at the parent, so a dialog is not its own owner. A box inside a dialog
    // that is a child of the main window yields that dialog, which keeps it out of the main
    // window's marking and count.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p->isWindow() || qobject_cast<const QDialog*>(p)) return p;
    return nullptr;
}

// A line edit inside a spin, date or editable combo box is recognised by its parent, since it is
// itself an ordinary QLineEdit. QPlainTextEdit is tested separately because it does not derive
// from QTextEdit.
bool isFreeTextBox(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
        const QWidget* parent = line->parentWidget();
        return line->echoMode() == QLineEdit::Normal && !line->isReadOnly() && !line->validator() &&
               line->inputMask().isEmpty() &&
               !qobject_cast<const MoneyEdit*>(line) && !qobject_cast<const QAbstractSpinBox*>(parent) &&
               !qobject_cast<const QComboBox*>(parent);
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
    return false;
}

}  // namespace

// Looks at the boxes as they are now: validators, masks and read-only flags must be set before
// this call, because a mark is not withdrawn later, and boxes added afterwards are not covered.
// The window must be a top-level window or a QDialog, else it owns no box and nothing is marked.
void usePreferredInputMethodInTextBoxes(QWidget* window, std::initializer_list<const QWidget*> except) {
    if (!window) return;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (owningWindow(w) == window && isFreeTextBox(w) && std::find(except.begin(), except.end(), w) == except.end())
            usePreferredInputMethod(w);
}

int preferredInputMethodBoxCount(const QWidget* window) {
    int n = 0;
    if (!window) return n;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (owningWindow(w) == window && usesPreferredInputMethod(w)) ++n;
    return n;
}

}  // namespace ui
