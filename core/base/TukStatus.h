// Status codes returned by every core operation; 0 is success, nothing is thrown.
#pragma once

#include <cstdint>

using TUKSTATUS = std::uint32_t;

enum : TUKSTATUS {
    TUK_OK = 0,
    TUK_ERR_GENERAL = 0x1000,        // missing object or argument, unexpected container
    TUK_ERR_MEMORY = 0x1001,         // out of memory, or a buffer too short
    TUK_ERR_FILEOPEN = 0x1002,       // cannot open, wrong kind, label type not installed
    TUK_ERR_READ = 0x1003,           // short read or a seek that missed
    TUK_ERR_WRITE = 0x1004,          // short write, failed close/fsync/rename
    TUK_ERR_DELETE = 0x1005,         // deleting an old file failed
    TUK_ERR_NOTFOUND = 0x1006,       // file missing or empty; name not listed
    TUK_ERR_EXISTS = 0x1007,         // target exists and overwriting not allowed; name listed
    TUK_ERR_BADARG = 0x1100,
    TUK_ERR_NODATABASE = 0x1200,     // no database, or not a database file
    TUK_ERR_RESTORE = 0x1300,
    TUK_ERR_RESTORE_NOTHING = 0x1301,
    TUK_ERR_RESTORE_TOOMANY = 0x1302,
};
