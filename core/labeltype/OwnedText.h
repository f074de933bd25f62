// Owned zero-terminated UTF-8 strings of the label-type records: allocated through MemoryManager,
// replaced whole, freed to null.
#pragma once

#include "core/base/MemoryManager.h"

#include <cstring>

namespace ownedtext {

// Replaces target by a copy of source (null gives null); false, with target unchanged, when memory runs out.
inline bool replace(char*& target, char const* source)
{
    char* copy = nullptr;
    if (source != nullptr) {
        std::size_t const n = std::strlen(source);
        copy = static_cast<char*>(MemoryManager::malloc(n + 1));
        if (copy == nullptr)
            return false;
        std::memcpy(copy, source, n + 1);
    }
    MemoryManager::free(target);
    target = copy;
    return true;
}

inline void release(char*& target)
{
    MemoryManager::free(target);
    target = nullptr;
}

} // namespace ownedtext
