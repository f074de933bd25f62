// The owned-string rule of every core record: a string field is a NUL-terminated UTF-8 C string that
// its record owns (null = no value), replaced only through copyLPTSTR and released with MemoryManager.
#pragma once

// Replaces target by a fresh copy of source; a null source leaves target null, and so does a copy
// that cannot be allocated. The same pointer on both sides changes nothing.
void copyLPTSTR(char*& target, char* const& source);
