#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

// Only in the fuzzing programs: some readers ask the application for its settings and folders.
// The replay test has the test main's application instead.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}
