// LabelObjectCreator: the factory that makes, places and names label objects of a given kind.
#pragma once

#include "core/base/ObjectType.h"
#include "core/base/TukTypes.h"

class LabelObject;

class LabelObjectCreator {
public:
    using Creator = LabelObject* (*)(void*);

    LabelObjectCreator() = delete;

    static void setObjectCreator(OBJECTTYPE const& type, Creator creator);
    // A new object with a count of 1, owned by the caller; null for a kind without a creator or when
    // making it fails. Empty slots of the kinds 1 to 7, 10 and 11 are filled with the class's own creator.
    static LabelObject* objectCreate(tagTUKPoint const& from, tagTUKPoint const& to, char* name, void* data,
                                     OBJECTTYPE const& type);
    // Destroys an object nobody else holds, whatever its count. Null does nothing.
    static int objectDelete(LabelObject* object);

private:
    static Creator sCreators[OBJECTTYPE_COUNT];
};
