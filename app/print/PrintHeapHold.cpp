// Qt 6.4's PDF writer takes two 16 MB buffers for every page and frees them at the page's end. With glibc's
// starting thresholds they go back to the system each time and come back as fresh pages that fault in and that
// zlib clears again: most of a long job's time. Both thresholds must be raised together (either alone still
// returns them), but never with mallopt: a value set there is fixed for the life of the process and switches off
// glibc's own adaptation, so every large image or import after the first job would be mapped and faulted in anew.
// glibc raises both thresholds by itself when a mapped block is freed (to its size and twice its size, up to
// 32 MB on 64-bit), so a hold frees one mapped block of about that size: the page buffers then come from the heap
// and stay there, and the thresholds stay glibc's. Where the user fixed them (MALLOC_* or GLIBC_TUNABLES), glibc
// does not adapt and the user's values stand.
#include "app/print/PrintHeapHold.h"

// Any C library header says whether the library is glibc.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

bool sEnabled = true;
bool sHolding = false;

#if defined(__GLIBC__)
// Two pages under glibc's ceiling for the adaptive mmap threshold (DEFAULT_MMAP_THRESHOLD_MAX, 4 MB x
// sizeof(long)): mapped with its header it stays at or under the ceiling, so freeing it moves the thresholds.
constexpr std::size_t kRaisingBlock = (std::size_t {4} << 20) * sizeof(long) - 8192;

void raiseThresholdsAsGlibcDoes()
{
    // Volatile: the compiler may otherwise drop a block that nothing uses, and the free with it.
    void* volatile block = std::malloc(kRaisingBlock);
    std::free(block);
}
#endif

} // namespace

PrintHeapHold::PrintHeapHold()
{
    // An inner hold leaves the outer one to end it.
    if (!sEnabled || sHolding)
        return;
    mHeld = true;
    sHolding = true;
#if defined(__GLIBC__)
    raiseThresholdsAsGlibcDoes();
#endif
}

PrintHeapHold::~PrintHeapHold()
{
    if (!mHeld)
        return;
    sHolding = false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void PrintHeapHold::setEnabled(bool enabled)
{
    sEnabled = enabled;
}

bool PrintHeapHold::holding()
{
    return sHolding;
}
