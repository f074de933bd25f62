// BarcodeProperty: copying and record form.
#include "core/label/BarcodeProperty.h"

#include "core/base/MemoryManager.h"
#include "core/label/RecordIO.h"
#include "core/text/TUKString.h"

// Numbering starts as a text's does, so turning it on without typing numbers counts 1, 2, 3.
BarcodeProperty::BarcodeProperty() : SerialGroup(1, 1, 1) {}

// Delegating completes a default object first, numbering at 1, 1, 1 included, so if copyMember
// throws while filling the position list, the destructor still runs and frees the strings already
// taken over.
BarcodeProperty::BarcodeProperty(BarcodeProperty const& other) : BarcodeProperty()
{
    BarcodeProperty::copyMember(other);
}

// Both strings belong to this object and came through copyLPTSTR or RecordIO::readOwned, so
// anything stored in mText or mAddFieldName must be memory that MemoryManager::free accepts.
BarcodeProperty::~BarcodeProperty()
{
    MemoryManager::free(mText);
    MemoryManager::free(mAddFieldName);
}

void BarcodeProperty::copyMember(BarcodeProperty const& o)
{
    // The qualifier matters: an unqualified call with a BarcodeProperty argument would pick this
    // same overload and recurse without end.
    CommonProperty::copyMember(o);
    mBarcodeType = o.mBarcodeType;
    mBarHeight = o.mBarHeight;
    copyLPTSTR(mText, o.mText);
    mBarMinWidth = o.mBarMinWidth;
    mBarWidthRatio = o.mBarWidthRatio;
    copyLPTSTR(mAddFieldName, o.mAddFieldName);
    mReadableText = o.mReadableText;
    mBarcodeMode = o.mBarcodeMode;
    mBarcodeSecurity = o.mBarcodeSecurity;
    copyTextTail(o);
    copySerialGroup(o);
    // Clearing the list during a self-copy would empty the source before it is read, so the
    // positions are left alone then.
    if (this != &o) {
        mDBFieldLocations.clear();
        mDBFieldLocations.insert(mDBFieldLocations.end(), o.mDBFieldLocations.begin(), o.mDBFieldLocations.end());
    }
}

BarcodeProperty& BarcodeProperty::operator=(BarcodeProperty const& other)
{
    if (this != &other)
        copyMember(other);
    return *this;
}

void BarcodeProperty::setText(char* const& text)
{
    copyLPTSTR(mText, text);
}

void BarcodeProperty::setAddFieldName(char* const& name)
{
    copyLPTSTR(mAddFieldName, name);
}

// The order here is the record layout and must match loadSerializeData step by step, except for
// the common part, which deserializeProperty reads beforehand.
TUKSTATUS BarcodeProperty::serialize(Serializer& w)
{
    TUK_TRY(CommonProperty::serialize(w));
    TUK_TRY(RecordIO::writeCode(w, mBarcodeType));
    TUK_TRY(w.write(mBarHeight));
    TUK_TRY(w.write(mText));
    TUK_TRY(w.write(mBarMinWidth));
    TUK_TRY(RecordIO::writeCode(w, mBarWidthRatio));
    TUK_TRY(w.write(mAddFieldName));
    TUK_TRY(w.write(mReadableText));
    TUK_TRY(w.write(mBarcodeMode));
    TUK_TRY(w.write(mBarcodeSecurity));
    TUK_TRY(writeTextTail(w));
    TUK_TRY(writeSerialGroup(w));
    // The count goes out ahead of the positions because the reader needs it to know how many to
    // take.
    unsigned int count = static_cast<unsigned int>(mDBFieldLocations.size());
    TUK_TRY(w.write(count));
    for (int const& position : mDBFieldLocations)
        TUK_TRY(w.write(position));
    return TUK_OK;
}

// Must be kept in step with serialize: a field added there needs its bytes here. Three field
// positions, for example, add 4 + 3 * 4 = 16 bytes, the first 4 being the count.
unsigned long BarcodeProperty::serializedSize() const
{
    return CommonProperty::kSerializedSize + 4 + 2 + RecordIO::stringSize(mText) + 2 + 4 +
           RecordIO::stringSize(mAddFieldName) + 1 + 2 + 2 + textTailSize() + serialGroupSize() + 4 +
           4ul * mDBFieldLocations.size();
}

TUKSTATUS BarcodeProperty::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        size = serializedSize();
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

// Reads into a live object, so a failure partway leaves the earlier fields already replaced;
// deserializeProperty deletes such a record. The text has to be loaded before the positions, which
// are checked against its length.
TUKSTATUS BarcodeProperty::loadSerializeData(Serializer& r)
{
    TUK_TRY(RecordIO::readCode(r, mBarcodeType));
    TUK_TRY(r.read(mBarHeight));
    TUK_TRY(RecordIO::readOwned(r, mText));
    TUK_TRY(r.read(mBarMinWidth));
    TUK_TRY(RecordIO::readCode(r, mBarWidthRatio));
    TUK_TRY(RecordIO::readOwned(r, mAddFieldName));
    TUK_TRY(r.read(mReadableText));
    TUK_TRY(r.read(mBarcodeMode));
    TUK_TRY(r.read(mBarcodeSecurity));
    TUK_TRY(readTextTail(r));
    TUK_TRY(readSerialGroup(r));
    unsigned int count = 0;
    TUK_TRY(r.read(count));
    mDBFieldLocations.clear();
    // Positions index the data text: ones outside it are read and dropped, and no more are kept than the
    // text has code units, so a damaged count costs no memory.
    std::size_t length = static_cast<std::size_t>(TUKString::utf16Length(mText));
    for (unsigned int i = 0; i < count; ++i) {
        int position = 0;
        TUK_TRY(r.read(position));
        // With the text "AB12" the length is 4: position 3 is kept, 4 and -1 are dropped.
        // Duplicates count towards the cap, so a text of length 2 with positions 0, 0, 1 keeps 0,
        // 0.
        if (position >= 0 && static_cast<std::size_t>(position) < length && mDBFieldLocations.size() < length)
            mDBFieldLocations.push_back(position);
    }
    return TUK_OK;
}
