// Positions and sizes of a label stay finite numbers within kMaxLength: a value that would make one NaN or
// infinite is refused, a size below zero is taken as zero, and a value beyond the bound is taken as the bound.
// Readers, setters and writers go through these, so nothing the program reads or writes holds such a value.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace FiniteGeometry {

// The largest size, and the largest distance of a position from the origin, in the label's own units: a few
// hundred metres of tape in points, far beyond any label stock; a float there still resolves a sixteenth.
inline constexpr float kMaxLength = 1.0e6f;

// Stores a position, within the bound; false (target unchanged) when the value is not finite.
inline bool assignPosition(float& target, float value)
{
    if (!std::isfinite(value))
        return false;
    target = std::clamp(value, -kMaxLength, kMaxLength);
    return true;
}

// Stores a size, negative taken as zero, within the bound; false (target unchanged) when the value is not finite.
inline bool assignSize(float& target, float value)
{
    if (!std::isfinite(value))
        return false;
    target = value < 0 ? 0.0f : std::min(value, kMaxLength);
    return true;
}

// What a writer stores for a position: the value within the bound, or 0 when it is not finite.
inline float writtenPosition(float value)
{
    return std::isfinite(value) ? std::clamp(value, -kMaxLength, kMaxLength) : 0.0f;
}

// What a writer stores for a size: the value within the bound, or 0 when it is below zero or not finite.
inline float writtenSize(float value)
{
    return std::isfinite(value) && value > 0 ? std::min(value, kMaxLength) : 0.0f;
}

// The longest side of a label's paper, in 1/300 inch: the most a label type can describe (a 16-bit count, some
// 5.5 m), far beyond the longest continuous label any label printer feeds. No label is made with a longer paper,
// so a label file that holds one is damaged.
inline constexpr float kMaxPaperSide = 65535.0f;

// A label's paper and its margins: no side or margin below zero (a label made without a label type has a paper of
// no size until it gets one); a label file must hold sides above zero with each margin less than half its side,
// so that some of the label is left between them however it is folded. A paper of no size or margins that meet
// would open as a label on which nothing can be seen. Values that are not numbers or below zero are refused
// (false, target unchanged); beyond the bound they are the bound.
inline bool assignPaperSide(float& target, float value)
{
    if (!std::isfinite(value) || value < 0)
        return false;
    target = std::min(value, kMaxPaperSide);
    return true;
}

// A paper side a label file may hold: a number from zero to kMaxPaperSide.
inline bool paperSideInBound(float value)
{
    return std::isfinite(value) && value >= 0 && value <= kMaxPaperSide;
}

inline bool assignMargin(float& target, float value)
{
    if (!std::isfinite(value) || value < 0)
        return false;
    target = std::min(value, kMaxLength);
    return true;
}

inline bool paperHasRoom(float width, float height, float left, float right, float top, float bottom)
{
    for (float v : {width, height, left, right, top, bottom})
        if (!std::isfinite(v) || v < 0)
            return false;
    return 2 * std::max(left, right) < width && 2 * std::max(top, bottom) < height;
}

// A rotation is a quarter turn, 0, 90, 180 or 270 degrees. A whole number of quarter turns outside that range is
// the same turn (-90 is 270, 360 is 0); false (target unchanged) for an angle between quarter turns.
inline bool assignRotation(int& target, long long value)
{
    if (value % 90 != 0)
        return false;
    target = static_cast<int>(((value % 360) + 360) % 360);
    return true;
}

// What a writer stores for a rotation: the same quarter turn within 0 to 270, or the nearest one for an angle
// between them (halfway rounds up).
inline int writtenRotation(int value)
{
    const long long v = value;
    const long long nearest = (v + 45 - (((v + 45) % 90) + 90) % 90);
    return static_cast<int>(((nearest % 360) + 360) % 360);
}

} // namespace FiniteGeometry
