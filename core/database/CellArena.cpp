// Cell blocks and the process-wide list of full-size blocks kept between arenas.
#include "core/database/CellArena.h"

#include "core/base/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr std::size_t kFirstBlock = 4096;

// Free full-size blocks. Never destroyed: arenas may die during exit after other statics.
struct SlabPool {
    std::mutex lock;
    std::vector<char*> free;

    char* take()
    {
        std::lock_guard<std::mutex> hold(lock);
        if (free.empty())
            return nullptr;
        char* s = free.back();
        free.pop_back();
        return s;
    }
    void give(char* slab)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (free.size() < CellArena::kRetainLimit / CellArena::kSlab) {
                try {
                    free.push_back(slab);
                    return;
                } catch (...) {
                }
            }
        }
        MemoryManager::free(slab);
    }
};

SlabPool& pool()
{
    static SlabPool* p = new SlabPool;
    return *p;
}

}  // namespace

CellArena::CellArena(std::size_t expectedBytes)
    : mNextSize(expectedBytes >= kSlab ? kSlab : kFirstBlock)
{
}

CellArena::~CellArena()
{
    for (const Block& b : mBlocks) {
        if (b.size == kSlab)
            pool().give(b.data);
        else
            MemoryManager::free(b.data);
    }
}

char* CellArena::newBlock(std::size_t size)
{
    char* data = size == kSlab ? pool().take() : nullptr;
    if (data == nullptr)
        data = static_cast<char*>(MemoryManager::malloc(size));
    if (data == nullptr)
        return nullptr;
    try {
        mBlocks.push_back({data, size});
    } catch (...) {
        MemoryManager::free(data);
        return nullptr;
    }
    return data;
}

char* CellArena::dup(const char* text, std::size_t n)
{
    const std::size_t need = n + 1;
    char* s;
    if (need > kSlab / 4) {
        // A long text gets a block of its own, so that no block is mostly waste.
        s = newBlock(need);
        if (s == nullptr)
            return nullptr;
    } else {
        if (static_cast<std::size_t>(mEnd - mNext) < need) {
            // The first blocks are small: a text longer than the next block gets a block that holds it.
            const std::size_t size = std::max(mNextSize, need);
            char* data = newBlock(size);
            if (data == nullptr)
                return nullptr;
            mBlock = mNext = data;
            mEnd = data + size;
            mNextSize = std::min(kSlab, mNextSize * 2);
        }
        s = mNext;
        mNext += need;
    }
    if (n != 0)
        std::memcpy(s, text, n);
    s[n] = '\0';
    return s;
}

void CellArena::rewind(const Mark& m)
{
    // Only within the block still being filled; elsewhere the bytes stay unused until the end.
    if (m.block != nullptr && m.block == mBlock && m.next <= mNext)
        mNext = m.next;
}

std::size_t CellArena::retainedBytes()
{
    SlabPool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    return p.free.size() * kSlab;
}
