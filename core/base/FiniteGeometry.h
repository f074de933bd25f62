// Positions and sizes of a label stay finite numbers: a value that would make one NaN or infinite is refused,
// and a size below zero is taken as zero. Readers, setters and writers go through these, so nothing the program
// reads or writes holds such a value.
#pragma once

#include <cmath>

namespace FiniteGeometry {

// Stores a position; false (target unchanged) when the value is not finite.
inline bool assignPosition(float& target, float value)
{
    if (!std::isfinite(value))
        return false;
    target = value;
    return true;
}

// Stores a size, negative taken as zero; false (target unchanged) when the value is not finite.
inline bool assignSize(float& target, float value)
{
    if (!std::isfinite(value))
        return false;
    target = value < 0 ? 0.0f : value;
    return true;
}

// What a writer stores for a position: the value, or 0 when it is not finite.
inline float writtenPosition(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// What a writer stores for a size: the value, or 0 when it is below zero or not finite.
inline float writtenSize(float value)
{
    return std::isfinite(value) && value > 0 ? value : 0.0f;
}

} // namespace FiniteGeometry
