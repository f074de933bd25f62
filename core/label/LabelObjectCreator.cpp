// LabelObjectCreator: the creator table and object creation.
#include "core/label/LabelObjectCreator.h"

#include "core/label/GroupLabelObject.h"
#include "core/label/LabelObjectKinds.h"
#include "core/label/RootLabelObject.h"

// Makes label objects through a table of creation functions indexed by kind code. A registered
// creator takes precedence; an empty slot is filled with the class's own creator when that kind is
// first requested, and then reused. Each new object is placed and named before the caller gets it.
LabelObjectCreator::Creator LabelObjectCreator::sCreators[OBJECTTYPE_COUNT] = {};

// Registering null empties the slot, so the next objectCreate puts the class's own creator back. A
// kind outside the table is ignored.
void LabelObjectCreator::setObjectCreator(OBJECTTYPE const& type, Creator creator)
{
    if (type >= 0 && type < OBJECTTYPE_COUNT)
        sCreators[type] = creator;
}

static LabelObjectCreator::Creator ownCreator(OBJECTTYPE type)
{
    switch (type) {
    case OBJECTTYPE_TEXT:
        return &TextLabelObject::CreateObject;
    case OBJECTTYPE_PICTURE:
        return &PictureLabelObject::CreateObject;
    case OBJECTTYPE_BARCODE:
        return &BarcodeLabelObject::CreateObject;
    case OBJECTTYPE_ILLUST:
        return &IllustLabelObject::CreateObject;
    case OBJECTTYPE_FRAME:
        return &FrameLabelObject::CreateObject;
    case OBJECTTYPE_DATETIME:
        return &DateTimeLabelObject::CreateObject;
    case OBJECTTYPE_ADDRESS:
        return &AddressLabelObject::CreateObject;
    case OBJECTTYPE_ROOT:
        return &RootLabelObject::CreateObject;
    case OBJECTTYPE_GROUP:
        return &GroupLabelObject::CreateObject;
    default:
        return nullptr;
    }
}

LabelObject* LabelObjectCreator::objectCreate(tagTUKPoint const& from, tagTUKPoint const& to, char* name,
                                              void* data, OBJECTTYPE const& type)
{
    if (type < 0 || type >= OBJECTTYPE_COUNT)
        return nullptr;
    if (!sCreators[type])
        sCreators[type] = ownCreator(type);
    if (!sCreators[type])
        return nullptr;
    LabelObject* object = sCreators[type](data);
    if (!object)
        return nullptr;
    // The record reader passes two zero points and no name; the record's own values are then read
    // over what is set here.
    LabelObject::setPoint(from, to, object);
    object->setName(name);
    return object;
}

int LabelObjectCreator::objectDelete(LabelObject* object)
{
    if (!object)
        return 0;
    // Release returns the count that is left, so a count of 3 takes three calls. Pointers held
    // elsewhere are invalid afterwards.
    while (object->Release() != 0) {
    }
    return 0;
}
