// Qt 6.4's PDF writer takes two 16 MB buffers for every page and frees them at the page's end. With glibc's
// thresholds they go back to the system each time and come back as fresh pages that fault in and that zlib
// clears again: most of a long job's time. Raising the mmap threshold keeps them out of mmap, raising the trim
// threshold keeps the heap from shrinking under them; either alone still returns them.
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
constexpr int kKeptMmapThreshold = 64 << 20;
constexpr int kKeptTrimThreshold = 128 << 20;
// glibc's starting values (DEFAULT_MMAP_THRESHOLD_MIN and DEFAULT_TRIM_THRESHOLD).
constexpr int kDefaultMmapThreshold = 128 * 1024;
constexpr int kDefaultTrimThreshold = 128 * 1024;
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
    mallopt(M_MMAP_THRESHOLD, kKeptMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kKeptTrimThreshold);
#endif
}

PrintHeapHold::~PrintHeapHold()
{
    if (!mHeld)
        return;
    sHolding = false;
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kDefaultMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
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
