// Small helpers that several core test files share.
#pragma once

#include "core/base/TukTypes.h"

#include <string>

namespace coretest {

// A rectangle from its top-left corner and its size.
inline tagTUKRect rect(int left, int top, int width, int height)
{
    return tagTUKRect{top, top + height, left + width, left};
}

// A C string for a failure message; "<null>" for none.
inline std::string s(const char* text)
{
    return text ? text : "<null>";
}

// A literal handed to a core call that takes char* and does not change it.
inline char* text(const char* s)
{
    return const_cast<char*>(s);
}

} // namespace coretest
