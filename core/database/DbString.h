// Owned zero-terminated UTF-8 strings of the database records: copy-on-set, allocated and
// freed through MemoryManager.
#pragma once

#include <cstddef>

namespace dbstring {

// Replaces dst by a fresh copy of src (the old string is freed); a null src leaves dst null.
// When the copy cannot be allocated dst is left null.
void copy(char*& dst, const char* src);

// A new zero-terminated copy of n bytes; null when it cannot be allocated.
char* dup(const char* src, std::size_t n);

// Frees s and sets it to null.
void release(char*& s);

}  // namespace dbstring
