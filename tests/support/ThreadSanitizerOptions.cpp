// Linked into every test program of the "tsan" build, so that a suite run by hand uses the same
// suppressions as under CTest; TSAN_OPTIONS still adds to or overrides them.
//
// QProcess forks from a program whose threads are running and the child only starts the other
// program, which the sanitizer would otherwise stop as a threaded child.
extern "C" const char *__tsan_default_options()
{
    return "suppressions=" VELLUMO_TSAN_SUPPRESSIONS ":die_after_fork=0";
}
