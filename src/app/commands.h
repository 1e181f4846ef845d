#pragma once
// The main window's commands: every menu item, toolbar button and page button runs one of
// them by name. A command is guarded when it names a permission: the permission check runs
// first and a refusal stops it.
//
// A command does something only once its window exists: the window's code registers a handler
// (the preparation of the window and its modal display) with setHandler(); until then every
// control bound to the command is disabled. See app/windows.cpp for where windows are created
// and registered.
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QWidget;
class TzavuriDMForm;

struct CommandInfo {
    QString name;        // as the menu shows it
    QString permission;  // 系统功能名称 checked first; empty: not guarded
};

// Every command of the main window, in menu order (then the toolbar's own commands).
const std::vector<CommandInfo>& commandCatalogue();
const CommandInfo* findCommand(const QString& name);

class CommandTable : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;  // prepares and shows the window; may throw AppError

    explicit CommandTable(TzavuriDMForm& dm, QObject* parent = nullptr);

    // Makes the command available (an empty handler makes it unavailable again). An unknown
    // command name throws AppError: a typing mistake must not silently leave a window unreachable.
    void setHandler(const QString& command, Handler handler);
    bool isAvailable(const QString& command) const;

    // Runs the command: its permission check (refusal shown, nothing else happens), then its
    // handler. Errors thrown by the handler are shown in the standard error box. Returns true
    // when the handler ran to its end.
    bool run(const QString& command, QWidget* parent);

signals:
    void availabilityChanged(const QString& command, bool available);

private:
    TzavuriDMForm& dm_;
    std::map<QString, Handler> handlers_;
};
