// Linked into every test program of the "tsan" build, beside ThreadSanitizerOptions.cpp.
//
// QProcess starts a program from a child that shares this process's memory until it runs the
// program (clone with CLONE_VM and CLONE_VFORK). The sanitizer takes every clone for a fork and
// brings its child up as after a fork, on the thread state the two share: from then on it drops
// the starting thread's releases and accesses, and the first thread to take over work from it
// (a pool thread reading what it wrote) is reported as racing with long-gone writes. Such a child
// is started as a plain fork here instead, which the sanitizer follows as it should; the child
// runs the same function and only starts the other program. Other clones go to the C library.
#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" int clone(int (*function)(void *), void *stack, int flags, void *argument, ...)
{
    va_list rest;
    va_start(rest, argument);
    pid_t *const parentTid = va_arg(rest, pid_t *);
    void *const tls = va_arg(rest, void *);
    pid_t *const childTid = va_arg(rest, pid_t *);
    va_end(rest);
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK) && !(flags & CLONE_THREAD)) {
        const pid_t child = fork();
        if (child == 0)
            _exit(function(argument));
        // The caller asked for a descriptor of the child to wait on.
        if (child > 0 && (flags & CLONE_PIDFD))
            *parentTid = int(syscall(SYS_pidfd_open, child, 0));
        return child;
    }
    using Clone = int (*)(int (*)(void *), void *, int, void *, ...);
    static const Clone libraryClone = Clone(dlsym(dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD), "clone"));
    return libraryClone(function, stack, flags, argument, parentTid, tls, childTid);
}
