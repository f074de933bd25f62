// Counts the bytes the process holds on the C heap (operator new included): the live total, its
// peak since a window opened, and the largest single request, failed ones too. The counter
// replaces malloc and friends, so it lives in a test program of its own and is left out when the
// address sanitizer owns the allocator.
#pragma once

#include <cstddef>

namespace allocationcounter {

// False in a sanitizer build, where nothing is counted.
bool active();
// Starts a window: the peak restarts from the live total and the largest request from zero.
void openWindow();
// Peak of live bytes above the level at openWindow().
std::size_t peakGrowth();
// Largest single request seen since openWindow().
std::size_t largestRequest();

} // namespace allocationcounter
