#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// How the process's heap is kept. Opening a large library takes hundreds of thousands of small
// blocks that live as long as the library, made among short-lived batches of rows that are read
// and freed on other threads; what the batches leave behind are free holes that the process goes
// on holding. Both calls do nothing on a C library other than glibc.
namespace VLHeap {

// Large blocks (a batch of rows, a statement's buffer) come straight from the system and go back
// to it when freed. By default the threshold for that rises to the size of each such block freed,
// after which the next ones are carved out of the heap among the library's small blocks and leave
// a hole each when they go. Called once, at the start of the program.
inline void keepLargeBlocksApart()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

// Gives the system back the free pages inside the heap, after a large piece of work that freed
// much of what it made, such as reading a library.
inline void releaseFreePages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace VLHeap
