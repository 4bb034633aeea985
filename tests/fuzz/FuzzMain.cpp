#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

// Only in the fuzzing programs: some readers ask the application for settings and folders, and
// the HTML flattener lays text out, which needs a GUI application (as the program and the test
// main have). The replay test has the test main's application instead.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}
