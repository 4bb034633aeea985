#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// How the process's heap is kept. Opening a large library takes hundreds of thousands of small
// blocks that live as long as the library, made among short-lived batches of rows that are read
// and freed on other threads; what the batches leave behind are free holes that the process goes
// on holding. Does nothing on a C library other than glibc.
namespace VLHeap {

// Gives the system back the free pages inside the heap, after a large piece of work that freed
// much of what it made, such as reading a library.
inline void releaseFreePages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The same on a thread of its own, for a caller that keeps a window answering: the release walks
// every free block of the heap, a tenth of a second for a large library. `answer` is asked every
// few milliseconds meanwhile and once after; false when it said false, the release done all the
// same.
inline bool releaseFreePages(const std::function<bool()> &answer)
{
    bool goingOn = true;
#if defined(__GLIBC__)
    try {
        std::future<void> released = std::async(std::launch::async, [] { malloc_trim(0); });
        while (released.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
            goingOn = goingOn && answer();
    } catch (const std::system_error &) {
        // No thread to spare: released here.
        malloc_trim(0);
    }
#endif
    return goingOn && answer();
}

} // namespace VLHeap
