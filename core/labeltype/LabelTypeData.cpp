// Deep copies of the density records and entries: every name is copied, never shared.
#include "core/labeltype/LabelTypeData.h"

#include "core/labeltype/OwnedText.h"

#include <utility>

// Gives the density records and their entries value semantics around an owned name buffer. Each
// copy or move constructor starts from the default member values and hands over to the matching
// assignment, so the target's name is already null when it is replaced or released. Assigning a
// record's entries vector runs the entry operators in turn, which gives a copied table its own
// entry names.
_TBL_DENSITY::_TBL_DENSITY(_TBL_DENSITY const& other)
{
    *this = other;
}

_TBL_DENSITY& _TBL_DENSITY::operator=(_TBL_DENSITY const& other)
{
    if (this != &other) {
        ownedtext::replace(name, other.name);
        for (int i = 0; i < 3; ++i)
            offset[i] = other.offset[i];
    }
    return *this;
}

_TBL_DENSITY::_TBL_DENSITY(_TBL_DENSITY&& other) noexcept
{
    *this = std::move(other);
}

_TBL_DENSITY& _TBL_DENSITY::operator=(_TBL_DENSITY&& other) noexcept
{
    if (this != &other) {
        ownedtext::release(name);
        // The source is left with null, so its destructor cannot free the buffer this object now
        // owns.
        name = std::exchange(other.name, nullptr);
        for (int i = 0; i < 3; ++i)
            offset[i] = other.offset[i];
    }
    return *this;
}

_TBL_DENSITY::~_TBL_DENSITY()
{
    ownedtext::release(name);
}

_DENSITY_OFFSET::_DENSITY_OFFSET(_DENSITY_OFFSET const& other)
{
    *this = other;
}

_DENSITY_OFFSET& _DENSITY_OFFSET::operator=(_DENSITY_OFFSET const& other)
{
    if (this != &other) {
        ownedtext::replace(name, other.name);
        count = other.count;
        value1 = other.value1;
        value2 = other.value2;
        entries = other.entries;
    }
    return *this;
}

_DENSITY_OFFSET::_DENSITY_OFFSET(_DENSITY_OFFSET&& other) noexcept
{
    *this = std::move(other);
}

_DENSITY_OFFSET& _DENSITY_OFFSET::operator=(_DENSITY_OFFSET&& other) noexcept
{
    if (this != &other) {
        ownedtext::release(name);
        name = std::exchange(other.name, nullptr);
        count = other.count;
        value1 = other.value1;
        value2 = other.value2;
        entries = std::move(other.entries);
        // The entries have moved out, so the source's count must drop to zero with them.
        other.count = 0;
    }
    return *this;
}

_DENSITY_OFFSET::~_DENSITY_OFFSET()
{
    ownedtext::release(name);
}
