// PrintHeapHold: while it lives, the process keeps the memory it frees instead of handing it back to the system;
// when it ends, the kept memory is returned and the process allocates as it did before: glibc keeps adapting its
// thresholds as it does by itself, and a user's own allocator settings are never touched.
#pragma once

class PrintHeapHold {
public:
    PrintHeapHold();
    ~PrintHeapHold();
    PrintHeapHold(const PrintHeapHold&) = delete;
    PrintHeapHold& operator=(const PrintHeapHold&) = delete;

    // Off: holds change nothing and jobs run with glibc's thresholds (benchmarks measure both); on by default.
    static void setEnabled(bool enabled);
    // A hold is in force.
    static bool holding();

private:
    bool mHeld = false;
};
