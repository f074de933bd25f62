// Small value records shared by the whole core. Plain data, copied by value.
#pragma once

#include <cstdint>

struct tagTUKSize {
    float width = 0;
    float height = 0;
};

struct tagTUKPoint {
    float x = 0;
    float y = 0;
};

// Order matters: top, bottom, right, left as handed to and from the label.
struct tagTUKMargin {
    float top = 0;
    float bottom = 0;
    float right = 0;
    float left = 0;
};

// Pixel rectangle; width = right - left, height = bottom - top.
struct tagTUKRect {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
    std::int32_t left = 0;
};

struct tagTUKObjectID {
    std::uint8_t bytes[16] = {};

    friend bool operator==(const tagTUKObjectID& a, const tagTUKObjectID& b)
    {
        for (int i = 0; i < 16; ++i)
            if (a.bytes[i] != b.bytes[i])
                return false;
        return true;
    }
};

// File types of the 16-byte core file header.
enum HUXFILETYPE : std::uint32_t {
    HUXFILETYPE_DATABASE = 16,
    HUXFILETYPE_DATABASE_TEMPLATE = 17,
    HUXFILETYPE_RETURN_ADDRESS = 20,
    HUXFILETYPE_RECENT_LABELS = 32,
    HUXFILETYPE_RECENT_FORMATS = 33,
    HUXFILETYPE_RECENT_LABELTYPES = 34,
    HUXFILETYPE_APPL_PREF = 48,
    HUXFILETYPE_OBJECT_PREF = 49,
    HUXFILETYPE_LABEL = 64,
    HUXFILETYPE_LABEL_TEMPLATE = 65,
};
