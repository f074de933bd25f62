// Reading a path the program did not just make: regular files only, and never waiting on the open. A FIFO put
// where a file was expected would otherwise block the open until some writer came, that is for ever.
#pragma once

#include "core/files/FileReason.h"
#include "core/files/FileResult.h"

#include <cstddef>
#include <cstdio>
#include <string>

struct stat;
struct zlib_filefunc64_def_s;

namespace RegularFile {

// Whether the last component of the path may be a symbolic link.
enum class Links { Follow, Refuse };

// The one open of a file to read: a read-only descriptor of path when it is a regular file, the caller's to close;
// otherwise the true reason with the path: FileReason::kNotRegularFile for a folder, FIFO, device or socket, else
// the system's (ENOENT, ELOOP for a loop of links or a refused link, EACCES...). info, when given, gets the file's
// status as the descriptor has it.
FileResult<int> open(const char* path, struct stat* info = nullptr, Links links = Links::Follow);
// The same as a descriptor, -1 on failure, with the reason noted in why when given.
int openForReading(const char* path, struct stat* info = nullptr, Links links = Links::Follow, FileReason* why = nullptr);
// The same as a stdio stream ("re").
std::FILE* fopenForReading(const char* path, FileReason* why = nullptr);
// The whole file, at most maxBytes; false when it is not a readable regular file or is larger (EFBIG in why).
bool readWhole(const char* path, std::size_t maxBytes, std::string& out, FileReason* why = nullptr);
// minizip's stdio functions, opening for reading through openForReading; a failed open's reason goes to why,
// which must outlive the archive's open.
void fillZipFunctions(zlib_filefunc64_def_s* functions, FileReason* why = nullptr);

} // namespace RegularFile
