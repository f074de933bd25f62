// Label: the per-kind sequence counters of the current label.
#include "core/label/Label.h"

unsigned int Label::mPerObjectTypeSequence[OBJECTTYPE_COUNT] = {};

static bool validKind(OBJECTTYPE type)
{
    return type >= 0 && type < OBJECTTYPE_COUNT;
}

unsigned int Label::getPerObjectTypeSequence(OBJECTTYPE const& type)
{
    return validKind(type) ? mPerObjectTypeSequence[type] : 0;
}

void Label::setPerObjectTypeSequence(OBJECTTYPE const& type, unsigned int const& value)
{
    if (validKind(type))
        mPerObjectTypeSequence[type] = value;
}

void Label::incrementPerObjectTypeSequence(OBJECTTYPE const& type)
{
    if (validKind(type))
        ++mPerObjectTypeSequence[type];
}
