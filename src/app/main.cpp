#include "app/command_line.h"
#include "app/startup.h"
#include "ui/guarded_application.h"

int main(int argc, char** argv) {
    // Answered before any window system is needed.
    if (const auto done = answerInformationOption(argumentsOf(argc, argv), QStringLiteral("qinghe"), qingheUsage()))
        return *done;
    ui::GuardedApplication app(argc, argv);
    return runQinghe(app);
}
