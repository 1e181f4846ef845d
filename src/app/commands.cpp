/*
 * Holds the fixed list of main window commands and runs them by name. The catalogue says which
 * names exist and which permission each needs, while a CommandTable holds the handlers registered
 * so far. run() brings the two together: it looks up both, checks the permission, then calls the
 * handler.
 */
#include "app/commands.h"

#include "storage/errors.h"
#include "ui/message_box.h"
#include "ui/permission.h"

namespace {

// The command's own name doubles as the name of its permission, so renaming one here renames the
// other.
CommandInfo guarded(const char* name) { return {QString::fromUtf8(name), QString::fromUtf8(name)}; }
CommandInfo open(const char* name) { return {QString::fromUtf8(name), QString()}; }

}  // namespace

// Built on the first call and kept until the program ends, so the pointers findCommand() returns
// stay valid.
const std::vector<CommandInfo>& commandCatalogue() {
    static const std::vector<CommandInfo> commands = {
        // 收费管理
        guarded("销售管理"), guarded("业主入住"), guarded("生成物业费"), guarded("收取物业费"),
        guarded("其它收费"), guarded("预收款管理"), guarded("车位管理"),
        // 报表查询
        guarded("房产信息"), guarded("业主信息"), guarded("缴费通知"), guarded("个人费用明细"),
        guarded("已收款汇总查询"), guarded("已收款明细查询"), guarded("费用汇总表"), guarded("收费率统计"),
        // 社区服务
        guarded("提醒服务"), guarded("报修管理"), guarded("建议意见"), guarded("保安巡查"), guarded("保洁绿化"),
        // 系统设置
        guarded("房产设置"), guarded("费项设置"), guarded("初始化表读数"), guarded("系统信息"),
        // 系统维护
        guarded("操作权限"), guarded("数据备份"), guarded("数据恢复"), guarded("数据压缩"), guarded("数据清理"),
        guarded("操作日志"), guarded("账目核对"), guarded("催缴短信记录"),
        // information menu, input method, exit
        open("版权信息"), open("系统介绍"), open("设置输入法"), open("退出系统"),
        // toolbar and page buttons only
        open("今日提醒"), open("短信群发"), open("软件帮助"), open("更改密码"), open("换班登录"),
    };
    return commands;
}

const CommandInfo* findCommand(const QString& name) {
    for (const CommandInfo& c : commandCatalogue())
        if (c.name == name) return &c;
    return nullptr;
}

CommandTable::CommandTable(TzavuriDMForm& dm, QObject* parent) : QObject(parent), dm_(dm) {}

// An unknown name throws before anything is changed.
void CommandTable::setHandler(const QString& command, Handler handler) {
    if (!findCommand(command)) throw AppError(QStringLiteral("没有这个命令：") + command);
    const bool was = isAvailable(command);
    if (handler)
        handlers_[command] = std::move(handler);
    else
        handlers_.erase(command);
    // Only a real change is announced: replacing one handler with another emits nothing, and
    // neither does removing one that was not there.
    if (was != isAvailable(command)) emit availabilityChanged(command, isAvailable(command));
}

bool CommandTable::isAvailable(const QString& command) const { return handlers_.count(command) != 0; }

bool CommandTable::run(const QString& command, QWidget* parent) {
    const CommandInfo* info = findCommand(command);
    auto it = handlers_.find(command);
    // A command without a handler ends here, before the user is asked for any permission.
    if (!info || it == handlers_.end()) return false;
    try {
        if (!info->permission.isEmpty() && !ui::ensurePermission(parent, dm_, info->permission)) return false;
        Handler handler = it->second;  // a copy: the handler may re-register commands
        handler();
        return true;
    } catch (const AppError& e) {
        ui::showError(parent, e.message());
        return false;
    }
}
