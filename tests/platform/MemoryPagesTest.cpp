/*
 * Measures whether reserveLaunchHeap pre-faults heap pages. After an 8 MB reserve that waits until
 * it is faulted in, the test's thread writes four 1 MB blocks and counts its own minor page
 * faults. The test is skipped without the glibc heap or kernel support for MADV_POPULATE_WRITE.
 */
#include "platform/MemoryPages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef MADV_POPULATE_WRITE
// Defined here for headers that lack it. A kernel that does not know it makes madvise fail, and
// the probe below then skips the test.
#define MADV_POPULATE_WRITE 23
#endif

namespace {

long minorFaultsOfThisThread()
{
    rusage usage {};
    // RUSAGE_THREAD counts only this thread, so faults from other threads do not inflate the
    // result.
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

bool kernelFaultsInAhead()
{
    // Probes support by asking the kernel to populate a 64 KB anonymous mapping, which is unmapped
    // again whatever the outcome.
    const std::size_t length = 1 << 16;
    void *area = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return false;
    const bool done = madvise(area, length, MADV_POPULATE_WRITE) == 0;
    munmap(area, length);
    return done;
}

} // namespace

// Four megabytes written after the reserve take their pages from it (1,024 faults without it).
TEST(MemoryPages, AfterTheLaunchHeapTheMainThreadsNextBlocksAreWrittenWithoutPageFaults)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer's allocator keeps no glibc heap";
#endif
    if (!kernelFaultsInAhead())
        GTEST_SKIP() << "this kernel has no MADV_POPULATE_WRITE";
    platform::reserveLaunchHeap(std::size_t(8) << 20, platform::LaunchHeapWait::UntilFaultedIn);

    const long before = minorFaultsOfThisThread();
    std::vector<void *> blocks;
    for (int i = 0; i < 4; ++i) {
        blocks.push_back(std::malloc(std::size_t(1) << 20));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), i + 1, std::size_t(1) << 20);
    }
    const long faults = minorFaultsOfThisThread() - before;
    for (void *block : blocks)
        std::free(block);
    // The bound of 64 is a sixteenth of the unreserved count, which leaves room for a few stray
    // faults.
    EXPECT_LT(faults, 64);
}
