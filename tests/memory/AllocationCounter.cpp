// The counting allocator: forwards to the C library's own allocator and keeps the totals.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
// Replaces the C allocation functions with ones that call glibc's __libc_ entry points and keep
// running totals in atomics. An allocation records the size asked for, calls the library, then
// adds the block's usable size to the live total and raises the peak if needed; a free takes the
// usable size off again. Opening a window sets the base that later peak readings are measured
// from. Under the address sanitizer only stubs that report zero remain.
#define VARNETTA_COUNTER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNETTA_COUNTER_OFF 1
#endif
#endif

#ifdef VARNETTA_COUNTER_OFF

namespace allocationcounter {
bool active() { return false; }
void openWindow() {}
std::size_t peakGrowth() { return 0; }
std::size_t largestRequest() { return 0; }
} // namespace allocationcounter

#else

#include <cerrno>
#include <malloc.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* p);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

// These are constant-initialised, so they are ready even for allocations made before other static
// objects are constructed.
std::atomic<long long> gLive{0};
std::atomic<long long> gBase{0};
std::atomic<long long> gPeak{0};
std::atomic<std::size_t> gLargest{0};

void request(std::size_t size)
{
    std::size_t seen = gLargest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
    // has stored one at least as large.
    while (size > seen && !gLargest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void gained(void* p)
{
    if (p == nullptr)
        return;
    // The usable size can be asked for again when the block is freed, so additions and
    // subtractions match without storing a size beside each block.
    const long long size = static_cast<long long>(malloc_usable_size(p));
    const long long now = gLive.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = gPeak.load(std::memory_order_relaxed);
    while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void lost(void* p)
{
    if (p != nullptr)
        gLive.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

void* aligned(std::size_t alignment, std::size_t size)
{
    request(size);
    void* p = __libc_memalign(alignment, size);
    gained(p);
    return p;
}

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    request(size);
    void* p = __libc_malloc(size);
    gained(p);
    return p;
}

void free(void* p)
{
    // The size must be read before the block is released; afterwards p may no longer be inspected.
    lost(p);
    __libc_free(p);
}

void* calloc(std::size_t count, std::size_t size)
{
    std::size_t total = 0;
    // An overflowing product is recorded as the largest possible request.
    request(__builtin_mul_overflow(count, size, &total) ? SIZE_MAX : total);
    void* p = __libc_calloc(count, size);
    gained(p);
    return p;
}

void* realloc(void* old, std::size_t size)
{
    request(size);
    const std::size_t before = old != nullptr ? malloc_usable_size(old) : 0;
    void* p = __libc_realloc(old, size);
    // A failed realloc leaves the old block alive, so the total stays as it is. On success the old
    // size comes off first: growing 100 usable bytes to 300 raises the total by 200, where the
    // other order would push the peak up by 300.
    if (p != nullptr || size == 0) { // realloc(p, 0) frees p
        gLive.fetch_sub(static_cast<long long>(before), std::memory_order_relaxed);
        gained(p);
    }
    return p;
}

void* reallocarray(void* old, std::size_t count, std::size_t size)
{
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        request(SIZE_MAX);
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(old, total);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    return aligned(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return aligned(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    void* p = aligned(alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size)
{
    return aligned(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(std::size_t size)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192.
    return aligned(page, (size + page - 1) / page * page);
}

} // extern "C"

namespace allocationcounter {

bool active()
{
    return true;
}

void openWindow()
{
    // Call this while no other thread allocates: the load and the stores are separate steps, and a
    // peak reached between them would be overwritten.
    const long long now = gLive.load();
    gBase = now;
    gPeak = now;
    gLargest = 0;
}

std::size_t peakGrowth()
{
    const long long growth = gPeak.load() - gBase.load();
    return growth > 0 ? static_cast<std::size_t>(growth) : 0;
}

std::size_t largestRequest()
{
    return gLargest.load();
}

} // namespace allocationcounter

#endif
