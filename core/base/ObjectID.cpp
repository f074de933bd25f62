// Object identifiers over libuuid.
#include "core/base/ObjectID.h"

#include <cstdio>
#include <uuid/uuid.h>

namespace {
ObjectIDSource gSource = nullptr;
}

void setObjectIDSource(ObjectIDSource source)
{
    gSource = source;
}

tagTUKObjectID generateObjectID()
{
    // An installed source supplies the whole identifier and libuuid is not called; passing null to
    // setObjectIDSource brings libuuid back.
    if (gSource != nullptr)
        return gSource();
    uuid_t uuid;
    uuid_generate(uuid);
    tagTUKObjectID id;
    for (int i = 0; i < 16; ++i)
        id.bytes[i] = uuid[i];
    return id;
}

std::string objectIDToString(tagTUKObjectID const& id)
{
    // Sixteen bytes give 32 hex digits, which with 4 dashes and the terminator make 37; the
    // returned string leaves the terminator out.
    char text[37];
    auto const* b = id.bytes;
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return std::string(text, 36);
}
