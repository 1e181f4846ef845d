/*
 * Answers the help and version options straight from the argument list, so a caller can finish
 * before it creates any application object. argumentsOf() decodes argv, answerInformationOption()
 * looks for a request and prints the reply, and an empty result tells the caller to carry on with
 * its normal start.
 */
#include "app/command_line.h"

#include <QFile>

#include <cstdio>

#ifndef QINGHE_VERSION
#error "QINGHE_VERSION is set by the build"
#endif

QString programVersion() { return QStringLiteral(QINGHE_VERSION); }

QString qingheUsage() {
    return QStringLiteral(
        "用法: qinghe [--db 数据库文件]\n"
        "青禾物业管理系统：住宅小区物业管理处的桌面程序。\n"
        "\n"
        "选项:\n"
        "  --db 文件        使用指定的数据库文件（密钥文件 home.key、设置文件 qinghe.INI 和\n"
        "                   server.conf 在它的文件夹中）\n"
        "  -h, --help       显示本说明后退出\n"
        "  --version        显示版本后退出\n"
        "\n"
        "环境变量:\n"
        "  QINGHE_DATA_DIR    数据文件夹（默认 ~/.local/share/qinghe，即 $XDG_DATA_HOME/qinghe）\n"
        "  QINGHE_DB_KEY      数据库密钥，代替数据文件夹中的 home.key\n"
        "  QINGHE_DB_URL      数据库服务器的连接串，代替数据文件夹中的 server.conf\n"
        "  QINGHE_BACKUP_DIR  自动备份的文件夹（默认 ~/qhbak）\n"
        "\n"
        "管理员命令见 qinghe-admin --help，完整说明见 man qinghe。\n");
}

// The first matching option wins: "--version --help" prints only the version. Other arguments are
// passed over without complaint.
std::optional<int> answerInformationOption(const QStringList& args, const QString& program, const QString& usage) {
    QString text;
    for (const QString& a : args) {
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            text = usage;
            break;
        }
        if (a == QLatin1String("--version")) {
            text = program + QLatin1Char(' ') + programVersion() + QLatin1Char('\n');
            break;
        }
        // A bare "--" ends the search, so "-- --help" is not taken as a request for the usage.
        if (a == QLatin1String("--")) break;
    }
    if (text.isEmpty()) return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList args;
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < argc; ++i) args << QFile::decodeName(argv[i]);
    return args;
}
