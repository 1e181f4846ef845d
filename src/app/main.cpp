/*
 * Creates the application object first, then returns runQinghe's exit code.
 */
#include "app/startup.h"
#include "ui/guarded_application.h"

int main(int argc, char** argv) {
    ui::GuardedApplication app(argc, argv);
    return runQinghe(app);
}
