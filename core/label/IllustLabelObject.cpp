// IllustLabelObject: construction, line ends and record of a drawn shape.
#include "core/label/IllustLabelObject.h"

#include "core/label/Label.h"
#include "core/label/RecordIO.h"
#include "core/settings/AppSettingManager.h"

#include <new>

// Builds a drawn shape from the user's default line style, derives a line's two ends from its box
// and start corner, and stores the shape kind after the head of the record. Both constructors go
// through initialize. The size pass, the writer and the reader must agree that one 4-byte value
// follows the head.
IllustLabelObject::IllustLabelObject() : IllustLabelObject(nullptr) {}

IllustLabelObject::IllustLabelObject(void* data) : LabelObject(data)
{
    initialize(data);
}

void IllustLabelObject::initialize(void* data)
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    IllustProperty* user = settings ? settings->getIllustPropertyUserSetting() : nullptr;
    // Without user settings no property is made here, so lineEnds has to cope with a null one.
    if (user)
        mProperty = new (std::nothrow) IllustProperty(*user);
    mPerObjectTypeSequence = Label::getPerObjectTypeSequence(OBJECTTYPE_ILLUST);
    if (data)
        mIllustType = *static_cast<int*>(data);
}

IllustLabelObject::~IllustLabelObject() = default;

void IllustLabelObject::debugMember() {}

int IllustLabelObject::getType()
{
    return OBJECTTYPE_ILLUST;
}

int IllustLabelObject::isDBConnected()
{
    return 0;
}

unsigned short IllustLabelObject::dbConnectedObjectCount()
{
    return 0;
}

// A box at (10, 20) sized 30 by 40 has r = 40 and b = 60. Corner 1 then runs from (10, 20) to (40,
// 60) and corner 2 from (40, 20) to (10, 60); corner 4 is corner 1 reversed, and 3 is 2 reversed.
// Another corner value leaves both points at their default.
static void lineEnds(LabelObject const& object, int corner, tagTUKPoint& start, tagTUKPoint& end)
{
    start = end = tagTUKPoint{};
    CommonProperty* property = object.getProperty();
    float x = property ? property->getPositionX(1.0f) : 0.0f;
    float y = property ? property->getPositionY(1.0f) : 0.0f;
    tagTUKSize size = object.getSize(1.0f);
    float r = x + size.width, b = y + size.height;
    switch (corner) {
    case 1:
        start = {x, y}, end = {r, b};
        break;
    case 2:
        start = {r, y}, end = {x, b};
        break;
    case 3:
        start = {x, b}, end = {r, y};
        break;
    case 4:
        start = {r, b}, end = {x, y};
        break;
    default:
        break;
    }
}

tagTUKPoint IllustLabelObject::getStartPoint() const
{
    tagTUKPoint start, end;
    lineEnds(*this, mObjectBeginPos, start, end);
    return start;
}

tagTUKPoint IllustLabelObject::getEndPoint() const
{
    tagTUKPoint start, end;
    lineEnds(*this, mObjectBeginPos, start, end);
    return end;
}

TUKSTATUS IllustLabelObject::serialize(void* const& buffer, unsigned long& size)
{
    if (buffer)
        return writeBuffer(buffer, size);
    unsigned long total = 0;
    TUK_TRY(sizeHead<IllustProperty>(total));
    size = total + 4;
    return TUK_OK;
}

TUKSTATUS IllustLabelObject::serialize(Serializer& w)
{
    TUK_TRY(writeHead<IllustProperty>(w));
    return w.write(mIllustType);
}

// The increment flag goes unused, since a shape has no members to count.
TUKSTATUS IllustLabelObject::loadSerializeData(Serializer& r, unsigned char const&)
{
    return r.read(mIllustType);
}

IllustLabelObject* IllustLabelObject::deserialize(Serializer& reader, unsigned char const& increment)
{
    // Reads the style fields that follow the common part of the property. The cast relies on
    // initialize having created an IllustProperty.
    auto readOwn = [](CommonProperty& property, Serializer& r) {
        return static_cast<IllustProperty&>(property).loadSerializeData(r);
    };
    return static_cast<IllustLabelObject*>(readRecord(reader, OBJECTTYPE_ILLUST, increment, readOwn));
}

LabelObject* IllustLabelObject::CreateObject(void* data)
{
    return new (std::nothrow) IllustLabelObject(data);
}
