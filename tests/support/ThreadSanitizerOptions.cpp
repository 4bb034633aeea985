// Linked into every test program of the "tsan" build, so that a suite run by hand uses the same
// suppressions as under CTest; TSAN_OPTIONS still adds to or overrides them.
extern "C" const char *__tsan_default_options()
{
    return "suppressions=" VELLUMO_TSAN_SUPPRESSIONS;
}
