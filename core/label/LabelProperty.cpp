// LabelProperty: record form and the label-type numbers derived from the identifier.
#include "core/label/LabelProperty.h"

#include "core/label/RecordIO.h"

#include <new>

// Keeps the label-wide settings as one fixed-size record and splits the label type number into a
// name part and a branch part. Writer and reader use the same field order and the size query
// answers with a constant, so a new field affects all three.
unsigned short LabelProperty::getBranchNo() const
{
    return static_cast<unsigned short>(mLabelTypeID < 1000 ? 0 : mLabelTypeID % 100);
}

// 999 gives 999 with branch 0, while 12345 gives 123 with branch 45. The result fits 16 bits for
// identifiers below 6553600.
unsigned short LabelProperty::getRcNameID() const
{
    return static_cast<unsigned short>(mLabelTypeID < 1000 ? mLabelTypeID : mLabelTypeID / 100);
}

TUKSTATUS LabelProperty::serialize(Serializer& w)
{
    TUK_TRY(RecordIO::writeCode(w, mCategory));
    TUK_TRY(w.write(mLabelTypeID));
    TUK_TRY(RecordIO::writeCode(w, mOrientation));
    TUK_TRY(RecordIO::writeCode(w, mFolding));
    TUK_TRY(w.write(mBrightness));
    return w.write(mPrioritizeSetting);
}

TUKSTATUS LabelProperty::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        size = kSerializedSize;
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

// Fields are replaced as they are read, so a failure midway leaves old and new values mixed;
// deserialize discards such a record.
TUKSTATUS LabelProperty::loadSerializeData(Serializer& r)
{
    TUK_TRY(RecordIO::readCode(r, mCategory));
    TUK_TRY(r.read(mLabelTypeID));
    TUK_TRY(RecordIO::readCode(r, mOrientation));
    TUK_TRY(RecordIO::readCode(r, mFolding));
    TUK_TRY(r.read(mBrightness));
    return r.read(mPrioritizeSetting);
}

LabelProperty* LabelProperty::deserialize(Serializer& r)
{
    auto* record = new (std::nothrow) LabelProperty();
    if (!record)
        return nullptr;
    if (record->loadSerializeData(r) != TUK_OK) {
        delete record;
        return nullptr;
    }
    return record;
}
