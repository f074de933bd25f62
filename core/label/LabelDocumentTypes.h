// Codes of the label document and its file: document kind, base resolution, result of opening a
// linked label.
#pragma once

#include <cstdint>

enum LABELTYPE : std::int32_t {
    LABELTYPE_LABEL = 1001,
    LABELTYPE_TEMPLATE = 1002,
};

// Dots per inch of the object coordinates.
enum BASERESOLUTION : std::int32_t {
    BASERESOLUTION_72 = 72,
    BASERESOLUTION_96 = 96,
};

// How a linked label's database was found when it was opened.
enum DBOPENSTATE : std::int32_t {
    DBOPENSTATE_NONE = -1,     // no database handled
    DBOPENSTATE_EXTERNAL = 0,  // the database file the label names (or a template's built-in table)
    DBOPENSTATE_EMBEDDED = 1,  // the copy inside the file, although the label names a database file
    DBOPENSTATE_EMBEDDED_ONLY = 2, // the copy inside the file; the label names none
};
