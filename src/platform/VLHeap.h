#pragma once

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

} // namespace VLHeap
