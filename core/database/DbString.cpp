// Owned strings of the database records.
#include "core/database/DbString.h"

#include "core/base/MemoryManager.h"

#include <cstring>

namespace dbstring {

char* dup(const char* src, std::size_t n)
{
    char* s = static_cast<char*>(MemoryManager::malloc(n + 1));
    if (s == nullptr)
        return nullptr;
    if (n != 0)
        std::memcpy(s, src, n);
    s[n] = '\0';
    return s;
}

void copy(char*& dst, const char* src)
{
    // Copy first so that src may alias dst.
    char* fresh = src != nullptr ? dup(src, std::strlen(src)) : nullptr;
    MemoryManager::free(dst);
    dst = fresh;
}

void release(char*& s)
{
    MemoryManager::free(s);
    s = nullptr;
}

}  // namespace dbstring
