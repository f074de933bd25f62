// MemoryManager: the one place through which the core allocates and frees raw buffers.
#pragma once

class MemoryManager {
public:
    MemoryManager() = delete;

    // Null when no memory is available.
    static void* malloc(unsigned long size);
    // Zero-filled count * size bytes; null on overflow of the product or when no memory is available.
    static void* calloc(unsigned long count, unsigned long size);
    // Null when the buffer cannot grow; the old buffer then stays valid.
    static void* realloc(void* buffer, unsigned long size);
    static void free(void* buffer);
    static void memset(void* buffer, int value, unsigned long count);
    // Bytes filled through memset by the whole process so far: work a test can count where timing would not do.
    static unsigned long long bytesSet();
    // Every caller hands a destination that holds count bytes; destinationSize is not consulted.
    static int memcpy_s(void* destination, unsigned long destinationSize, void const* source, unsigned long count);
};
