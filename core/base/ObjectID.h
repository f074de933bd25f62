// Object identifiers: new 16-byte identifiers from libuuid and their 36-character text form.
#pragma once

#include "core/base/TukTypes.h"

#include <string>

// A new identifier: the 16 bytes uuid_generate fills in, in its byte order.
tagTUKObjectID generateObjectID();

// Where new identifiers come from; null (the default) is libuuid. The resource generator sets a repeatable
// source so that the files it ships are the same bytes in every build.
using ObjectIDSource = tagTUKObjectID (*)();
void setObjectIDSource(ObjectIDSource source);

// The bytes in stored order as lower-case hex, grouped 4-2-2-2-6 with "-" between the groups.
std::string objectIDToString(tagTUKObjectID const& id);
