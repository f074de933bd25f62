// Label: the label document. Only its class-wide per-kind sequence counters live here so far; the
// document itself comes with the label manager.
#pragma once

#include "core/base/ObjectType.h"

class Label {
public:
    // The counter of a kind (0 to 11); other codes read 0 and change nothing.
    static unsigned int getPerObjectTypeSequence(OBJECTTYPE const& type);
    static void setPerObjectTypeSequence(OBJECTTYPE const& type, unsigned int const& value);
    static void incrementPerObjectTypeSequence(OBJECTTYPE const& type);

private:
    static unsigned int mPerObjectTypeSequence[OBJECTTYPE_COUNT];
};
