// copyLPTSTR: the one way a record's owned string is replaced.
#include "core/base/OwnedString.h"

#include "core/base/MemoryManager.h"

#include <cstring>

void copyLPTSTR(char*& target, char* const& source)
{
    if (target == source)
        return;
    // Copy the source out first: it may live inside the block that target is about to free.
    char* copy = nullptr;
    if (source) {
        unsigned long n = std::strlen(source);
        copy = static_cast<char*>(MemoryManager::calloc(n + 1, 1));
        if (copy)
            std::memcpy(copy, source, n);
    }
    MemoryManager::free(target);
    target = copy;
}
