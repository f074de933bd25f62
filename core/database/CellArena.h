// Storage for the cell texts of a whole import or load: texts are packed into large blocks that
// are freed together, and the full-size blocks of a finished arena are kept for the next one.
#pragma once

#include <cstddef>
#include <vector>

// Packing the cells avoids one allocation per cell, and keeping the blocks spares the next import
// or load of the same size from faulting its memory in again (the C allocator hands blocks this
// large back to the system as soon as they are freed).
class CellArena {
public:
    // Size of a block kept for later arenas.
    static constexpr std::size_t kSlab = 256 * 1024;
    // Free blocks kept at most, in bytes.
    static constexpr std::size_t kRetainLimit = 64u * 1024 * 1024;

    // expectedBytes: a guess of the cell text to come; a large one starts with full-size blocks.
    explicit CellArena(std::size_t expectedBytes = 0);
    CellArena(const CellArena&) = delete;
    CellArena& operator=(const CellArena&) = delete;
    ~CellArena();

    // A zero-terminated copy of n bytes, valid while the arena lives; null when memory fails.
    char* dup(const char* text, std::size_t n);

    // The place of the next copy; rewind(mark) gives back what was copied since, so that a row cut
    // short by the end of a piece of input costs nothing. Texts handed out since must not be used.
    struct Mark {
        char* block = nullptr;
        char* next = nullptr;
    };
    Mark mark() const { return {mBlock, mNext}; }
    void rewind(const Mark& m);

    // Bytes of free blocks kept for later arenas (for tests and measurements).
    static std::size_t retainedBytes();

private:
    struct Block {
        char* data;
        std::size_t size;
    };
    char* newBlock(std::size_t size);

    std::vector<Block> mBlocks;
    char* mBlock = nullptr;  // the block being filled
    char* mNext = nullptr;
    char* mEnd = nullptr;
    std::size_t mNextSize;
};
