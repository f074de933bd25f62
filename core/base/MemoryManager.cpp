// MemoryManager: thin wrappers over the C allocator.
#include "core/base/MemoryManager.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

void* MemoryManager::malloc(unsigned long size)
{
    return std::malloc(size);
}

void* MemoryManager::calloc(unsigned long count, unsigned long size)
{
    return std::calloc(count, size);
}

void* MemoryManager::realloc(void* buffer, unsigned long size)
{
    return std::realloc(buffer, size);
}

void MemoryManager::free(void* buffer)
{
    std::free(buffer);
}

namespace {

// Relaxed increments are enough here: threads may add at the same time without losing a count, and
// no other memory is ordered by this value.
std::atomic<unsigned long long> gMemoryManagerBytesSet{0};

} // namespace

void MemoryManager::memset(void* buffer, int value, unsigned long count)
{
    // std::memset needs a valid pointer even for zero bytes, so returning here lets a caller pass
    // null with a count of 0.
    if (count == 0)
        return;
    std::memset(buffer, value, count);
    gMemoryManagerBytesSet.fetch_add(count, std::memory_order_relaxed);
}

unsigned long long MemoryManager::bytesSet()
{
    return gMemoryManagerBytesSet.load(std::memory_order_relaxed);
}

int MemoryManager::memcpy_s(void* destination, unsigned long /*destinationSize*/, void const* source, unsigned long count)
{
    // As in memset, a zero count must not reach the C call. The two ranges must not overlap.
    if (count != 0)
        std::memcpy(destination, source, count);
    return 0;
}
