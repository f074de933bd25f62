// Reading a path the program did not just make: regular files only, and never waiting on the open. A FIFO put
// where a file was expected would otherwise block the open until some writer came, that is for ever.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct zlib_filefunc64_def_s;

namespace RegularFile {

// A read-only descriptor of path when it is a regular file; -1 otherwise, with the reason noted in FileFailure
// (FileFailure::kNotRegularFile for a folder, FIFO, device or socket).
int openForReading(const char* path);
// The same as a stdio stream ("re").
std::FILE* fopenForReading(const char* path);
// The whole file, at most maxBytes; false when it is not a readable regular file or is larger.
bool readWhole(const char* path, std::size_t maxBytes, std::string& out);
// minizip's stdio functions, opening for reading through openForReading.
void fillZipFunctions(zlib_filefunc64_def_s* functions);

} // namespace RegularFile
