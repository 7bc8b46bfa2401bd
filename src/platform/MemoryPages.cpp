#include "platform/MemoryPages.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BV_GLIBC_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BV_GLIBC_HEAP 0
#endif
#endif
#if !defined(BV_GLIBC_HEAP) && defined(__GLIBC__)
#define BV_GLIBC_HEAP 1
#endif

#if BV_GLIBC_HEAP
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <thread>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif

namespace platform {

#if BV_GLIBC_HEAP
namespace {

struct PageRange {
    std::uintptr_t first { 0 };
    std::uintptr_t end { 0 };
    bool isEmpty() const { return end <= first; }
};

std::uintptr_t pageSize()
{
    static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return page;
}

// The whole pages inside [start, start + length).
PageRange wholePages(void *start, std::size_t length)
{
    const std::uintptr_t page = pageSize();
    const auto address = std::uintptr_t(start);
    return { (address + page - 1) & ~(page - 1), (address + length) & ~(page - 1) };
}

// A call holds the address space's lock for reading while it faults its pages in, and whatever
// maps or unmaps meanwhile (a library loaded, a large block freed) waits: a few hundred pages
// at a time.
constexpr std::uintptr_t kPagesAtOnce = std::uintptr_t(64) << 10;

void faultIn(PageRange range)
{
    for (std::uintptr_t first = range.first; first < range.end; first += kPagesAtOnce)
        madvise(reinterpret_cast<void *>(first), std::min(kPagesAtOnce, range.end - first), MADV_POPULATE_WRITE);
}

// A write to each page from this thread. Under a hypervisor that shadows the process's page
// tables, a page's first access from user code traps to the hypervisor even once the kernel has
// faulted it in (about 6 microseconds here); the tables are shared by the process's threads, so
// the thread that touches first pays. Adding zero atomically changes no byte, even on a page
// another thread is writing.
void touch(PageRange range)
{
    for (std::uintptr_t address = range.first; address < range.end; address += pageSize())
        __atomic_fetch_add(reinterpret_cast<int *>(address), 0, __ATOMIC_RELAXED);
}

} // namespace
#endif

void faultInPages(void *start, std::size_t length)
{
#if BV_GLIBC_HEAP
    faultIn(wholePages(start, length));
#else
    (void)start;
    (void)length;
#endif
}

void reserveLaunchHeap(std::size_t bytes, LaunchHeapWait wait)
{
#if BV_GLIBC_HEAP
    // glibc's largest mmap threshold: a block under it comes from the heap.
    constexpr std::size_t kLargestHeapBlock = std::size_t(32) << 20;
    if (bytes == 0 || bytes >= kLargestHeapBlock)
        return;
    // The space stays at the top while less than twice it is free there. Setting a threshold
    // stops glibc from moving both as large blocks are freed (it raises the mmap threshold up to
    // 32 MB, so that a picture's pixels freed and made again come from the heap rather than from
    // fresh pages): the mmap threshold is set where that would take it.
    mallopt(M_TRIM_THRESHOLD, int(std::min<std::size_t>(2 * bytes, INT_MAX)));
    mallopt(M_MMAP_THRESHOLD, int(kLargestHeapBlock));
    static void *volatile s_block = nullptr; // volatile: the pair below must not be optimised away
    s_block = std::malloc(bytes);
    void *block = s_block;
    std::free(block);
    if (!block)
        return;
    // The block was carved from the top and went back to it: its pages are that space.
    const PageRange range = wholePages(block, bytes);
    if (range.isEmpty())
        return;
    std::thread faulting([range] {
        for (std::uintptr_t first = range.first; first < range.end; first += kPagesAtOnce) {
            const PageRange part { first, std::min(range.end, first + kPagesAtOnce) };
            faultIn(part);
            touch(part);
        }
    });
    if (wait == LaunchHeapWait::UntilFaultedIn)
        faulting.join();
    else
        faulting.detach();
#else
    (void)bytes;
    (void)wait;
#endif
}

} // namespace platform
