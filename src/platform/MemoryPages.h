#pragma once

#include <cstddef>

namespace platform {

// Pages of fresh memory faulted in ahead of use. The first touch of a fresh page is a page
// fault: on the virtual machines we run on about 13 microseconds each, against about one per
// page when many are faulted in with one madvise(MADV_POPULATE_WRITE) call. Faulting a page in
// changes none of its bytes, so the memory may already be in use. Without glibc, under a
// sanitizer (which brings its own allocator) or on a kernel without MADV_POPULATE_WRITE (before
// Linux 5.14), nothing is faulted in ahead and these cost nothing.

// Faults in the whole pages of [start, start + length). For a large buffer about to be written
// from end to end (a decoded picture).
void faultInPages(void *start, std::size_t length);

// Free space at the top of the main thread's heap, faulted in ahead. A launch's main thread
// takes a few megabytes of fresh heap (views, text, the window's and the splash's pixels).
// This grows the heap by `bytes`, keeps that space at the top (glibc would give it back at the
// next free) and faults it in, and touches each page, on a thread of its own while the main
// thread goes on; what the main thread allocates next is served from there.
enum class LaunchHeapWait { No, UntilFaultedIn };
void reserveLaunchHeap(std::size_t bytes, LaunchHeapWait wait = LaunchHeapWait::No);

} // namespace platform
