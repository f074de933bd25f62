// LabelObject: the shared fields, placement, the base record fields and the record readers.
#include "core/label/LabelObject.h"

#include "core/base/MemoryManager.h"
#include "core/base/ObjectID.h"
#include "core/label/GroupLabelObject.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/RecordIO.h"
#include "core/label/RootLabelObject.h"
#include "core/label/LabelObjectKinds.h"

#include <cmath>
#include <cstdio>
#include <new>

// Reads and writes the fields that all kinds of label object share, and turns records back into
// objects. A buffer is filled in two calls, one that reports the size and one that runs the kind's
// own record writer over the memory. Reading picks the kind from the code at the front; a kind
// then goes through the shared record reader, which makes the object in the factory and fills it
// in record order. Sizes, writer and reader must therefore change together.
LabelObject::LabelObject() : LabelObject(nullptr) {}

LabelObject::LabelObject(void*) : mObjectID(generateObjectID()) {}

LabelObject::~LabelObject()
{
    delete mProperty;
    MemoryManager::free(mName);
    MemoryManager::free(mDatabasePath);
}

void LabelObject::debugMember() {}

int LabelObject::getType()
{
    return OBJECTTYPE_BASE;
}

int LabelObject::isDBConnected()
{
    return 0;
}

unsigned short LabelObject::dbConnectedObjectCount()
{
    return 0;
}

tagTUKSize LabelObject::getSize(float const& scale) const
{
    return tagTUKSize{mWidth * scale, mHeight * scale};
}

// Sizes are kept at scale 1: a width of 200 at scale 2 is handed on as 100, and getSize at scale 2
// multiplies it back to 200.
void LabelObject::setSize(tagTUKSize const& size, float const& scale)
{
    FiniteGeometry::assignSize(mWidth, size.width / scale);
    FiniteGeometry::assignSize(mHeight, size.height / scale);
}

void LabelObject::setName(char* const& name)
{
    copyLPTSTR(mName, name);
}

void LabelObject::setDatabasePath(char* const& path)
{
    copyLPTSTR(mDatabasePath, path);
}

// Changes the identifier only; name, size, property and sequence stay as they are.
void LabelObject::initialize(void*)
{
    mObjectID = generateObjectID();
}

// The position is the smaller x and y of the two points, so the drag may run in either direction.
// From (50,20) to (10,60) gives position (10,20), size 40 by 40 and begin corner 2.
void LabelObject::setPoint(tagTUKPoint const& from, tagTUKPoint const& to, LabelObject* object)
{
    if (!object)
        return;
    if (object->mProperty) {
        object->mProperty->setPositionX(std::fmin(from.x, to.x), 1.0f);
        object->mProperty->setPositionY(std::fmin(from.y, to.y), 1.0f);
    }
    FiniteGeometry::assignSize(object->mWidth, std::fabs(to.x - from.x));
    FiniteGeometry::assignSize(object->mHeight, std::fabs(to.y - from.y));
    bool right = to.x >= from.x;
    bool down = to.y >= from.y;
    // Corner 1 is a drag to the right and down, 2 left and down, 3 right and up, 4 left and up.
    // Equal coordinates count as right and down, so two identical points give 1.
    object->mObjectBeginPos = right ? (down ? 1 : 3) : (down ? 2 : 4);
}

// The 32 is width 4, height 4, identifier 16, begin corner 4 and sequence 4. The strings' length
// fields are counted by stringSize along with their text.
unsigned long LabelObject::baseSerializedSize() const
{
    return 32 + RecordIO::stringSize(mName) + RecordIO::stringSize(mDatabasePath);
}

TUKSTATUS LabelObject::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        size = baseSerializedSize();
        return TUK_OK;
    }
    return writeBuffer(buffer, size);
}

TUKSTATUS LabelObject::writeBuffer(void* const& buffer, unsigned long const& size)
{
    Serializer writer(buffer, size, 1);
    return serialize(writer);
}

TUKSTATUS LabelObject::serialize(Serializer& w)
{
    // The checked sizes go into locals, so writing a record leaves the object's own fields
    // unchanged.
    float width = FiniteGeometry::writtenSize(mWidth);
    float height = FiniteGeometry::writtenSize(mHeight);
    TUK_TRY(w.write(width));
    TUK_TRY(w.write(height));
    TUK_TRY(w.write(mObjectID));
    TUK_TRY(w.write(mObjectBeginPos));
    TUK_TRY(w.write(mPerObjectTypeSequence));
    TUK_TRY(w.write(mName));
    return w.write(mDatabasePath);
}

TUKSTATUS LabelObject::loadSerializeData(Serializer& r, unsigned char const&)
{
    const bool keep = r.keepsIdentifiers();
    TUK_TRY(RecordIO::readObjectSize(r, mWidth));
    TUK_TRY(RecordIO::readObjectSize(r, mHeight));
    // The skipped counts, 16 here and 4 below, must equal the bytes written for these fields;
    // otherwise the begin corner and both strings would be read from the wrong place.
    if (keep)
        TUK_TRY(r.read(mObjectID));
    else
        TUK_TRY(r.movePosition(16));
    TUK_TRY(r.read(mObjectBeginPos));
    if (keep)
        TUK_TRY(r.read(mPerObjectTypeSequence));
    else
        TUK_TRY(r.movePosition(4));
    TUK_TRY(RecordIO::readOwned(r, mName));
    return RecordIO::readOwned(r, mDatabasePath);
}

LabelObject* LabelObject::readRecord(Serializer& r, OBJECTTYPE kind, unsigned char const& increment,
                                     TUKSTATUS (*readOwn)(CommonProperty&, Serializer&))
{
    LabelObject* object = LabelObjectCreator::objectCreate(tagTUKPoint{}, tagTUKPoint{}, nullptr, nullptr, kind);
    if (!object)
        return nullptr;
    // Starts as an error, so an object that was made without a property record is rejected and
    // deleted below.
    TUKSTATUS st = TUK_ERR_GENERAL;
    if (object->mProperty) {
        int code = 0;
        // The kind code is read only to move past it; the caller has already chosen the kind.
        st = r.read(code);
        if (st == TUK_OK)
            st = object->mProperty->CommonProperty::loadSerializeData(r);
        if (st == TUK_OK && readOwn)
            st = readOwn(*object->mProperty, r);
        // The qualified call reads the base fields whatever the kind overrides; the virtual call
        // after it reads the kind's extras. Both are needed, in this order.
        if (st == TUK_OK)
            st = object->LabelObject::loadSerializeData(r, increment);
        if (st == TUK_OK)
            st = object->loadSerializeData(r, increment);
    }
    if (st != TUK_OK) {
        LabelObjectCreator::objectDelete(object);
        return nullptr;
    }
    return object;
}

LabelObject* LabelObject::deserialize(Serializer& r, OBJECTTYPE* type, unsigned char const& increment)
{
    OBJECTTYPE code = OBJECTTYPE_BASE;
    // This must leave the reader in front of the code, because readRecord reads the code again.
    if (r.getObjectType(code) != TUK_OK)
        return nullptr;
    if (type)
        *type = code;
    // Leaf kinds are given a fixed 1; only a root or a group receives the caller's increment.
    unsigned char one = 1;
    switch (code) {
    case OBJECTTYPE_TEXT:
        return TextLabelObject::deserialize(r, one);
    case OBJECTTYPE_PICTURE:
        return PictureLabelObject::deserialize(r, one);
    case OBJECTTYPE_BARCODE:
        return BarcodeLabelObject::deserialize(r, one);
    case OBJECTTYPE_ILLUST:
        return IllustLabelObject::deserialize(r, one);
    case OBJECTTYPE_FRAME:
        return FrameLabelObject::deserialize(r, one);
    case OBJECTTYPE_DATETIME:
        return DateTimeLabelObject::deserialize(r, one);
    case OBJECTTYPE_ADDRESS:
        return AddressLabelObject::deserialize(r, one);
    case OBJECTTYPE_ROOT:
        // A root stands only at the top of a tree, never inside a group.
        if (GroupLabelObject::readDepth() > 0)
            return nullptr;
        return RootLabelObject::deserialize(r, increment);
    case OBJECTTYPE_GROUP:
        return GroupLabelObject::deserialize(r, increment);
    default:
        return nullptr;
    }
}

LabelObject* LabelObject::deserialize(void* const& buffer, unsigned long const& size, OBJECTTYPE* type,
                                      unsigned char const& increment)
{
    if (!buffer || size == 0)
        return nullptr;
    Serializer reader(buffer, size, 0);
    return deserialize(reader, type, increment);
}

LabelObject* LabelObject::CreateObject(void* data)
{
    return new (std::nothrow) LabelObject(data);
}
