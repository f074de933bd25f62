// Counts the program's calls of fstat (the call a reader makes to learn a file's size), by replacing it with
// one that counts and hands on to the C library's. Calls inside the C library itself are not seen. Left out
// in a sanitizer build, whose runtime replaces fstat as well.
#pragma once

namespace filesizecounter {

// False in a sanitizer build, where nothing is counted.
bool active();
// Calls of fstat and fstat64 so far.
unsigned long long calls();

} // namespace filesizecounter
