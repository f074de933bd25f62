// TextProperty: copying and record form.
#include "core/label/TextProperty.h"

#include "core/base/MemoryManager.h"
#include "core/label/RecordIO.h"

// Copies the format of a text object and converts it to and from its record. The common part, font
// group and serial group are handled by the base classes, and the fields declared here are placed
// around them. copyMember, serialize, serializedSize and loadSerializeData each list the fields by
// hand, so a new field must go into all four, at the same place in the writer and the reader.
TextProperty::TextProperty() : SerialGroup(1, 1, 1)
{
    char none[] = "NONE";
    copyLPTSTR(mPostalCodeFieldID, none);
}

// Running the default constructor first gives the string and the base groups a valid state before
// copyMember overwrites them.
TextProperty::TextProperty(TextProperty const& other) : TextProperty()
{
    TextProperty::copyMember(other);
}

TextProperty::~TextProperty()
{
    MemoryManager::free(mPostalCodeFieldID);
}

void TextProperty::copyMember(TextProperty const& o)
{
    CommonProperty::copyMember(o);
    // The destructor frees this pointer, so it is copied as a string; sharing the pointer would
    // have two objects free one block.
    copyLPTSTR(mPostalCodeFieldID, o.mPostalCodeFieldID);
    mBarcodeCountry = o.mBarcodeCountry;
    mPostalBarcodePosition = o.mPostalBarcodePosition;
    mMailerID = o.mMailerID;
    mSerialNumber = o.mSerialNumber;
    mBarcodeIdentifier = o.mBarcodeIdentifier;
    mServiceType = o.mServiceType;
    mTextOverflow = o.mTextOverflow;
    copyFontGroup(o);
    mCharDeco = o.mCharDeco;
    mUnderline = o.mUnderline;
    mCancelLine = o.mCancelLine;
    mPlacementH = o.mPlacementH;
    mPlacementV = o.mPlacementV;
    mReversed = o.mReversed;
    mCharacterSet = o.mCharacterSet;
    mFontWidth = o.mFontWidth;
    copySerialGroup(o);
}

TextProperty& TextProperty::operator=(TextProperty const& other)
{
    if (this != &other)
        copyMember(other);
    return *this;
}

void TextProperty::setPostalCodeFieldID(char* const& id)
{
    copyLPTSTR(mPostalCodeFieldID, id);
}

TUKSTATUS TextProperty::serialize(Serializer& w)
{
    TUK_TRY(CommonProperty::serialize(w));
    TUK_TRY(w.write(mPostalCodeFieldID));
    TUK_TRY(RecordIO::writeCode(w, mBarcodeCountry));
    TUK_TRY(RecordIO::writeCode(w, mPostalBarcodePosition));
    TUK_TRY(w.write(mMailerID));
    TUK_TRY(w.write(mSerialNumber));
    TUK_TRY(RecordIO::writeCode(w, mBarcodeIdentifier));
    TUK_TRY(RecordIO::writeCode(w, mServiceType));
    TUK_TRY(RecordIO::writeCode(w, mTextOverflow));
    TUK_TRY(writeFontGroup(w));
    TUK_TRY(RecordIO::writeCode(w, mCharDeco));
    TUK_TRY(RecordIO::writeCode(w, mUnderline));
    TUK_TRY(RecordIO::writeCode(w, mCancelLine));
    TUK_TRY(RecordIO::writeCode(w, mPlacementH));
    TUK_TRY(RecordIO::writeCode(w, mPlacementV));
    TUK_TRY(w.write(mReversed));
    TUK_TRY(w.write(mCharacterSet));
    TUK_TRY(w.write(mFontWidth));
    return writeSerialGroup(w);
}

unsigned long TextProperty::serializedSize() const
{
    // The 28 bytes are the seven 4-byte fields from barcode country to text overflow. The 29 are
    // five 4-byte codes (20), the reversed byte (1), the character set (4) and the font width (4).
    return CommonProperty::kSerializedSize + RecordIO::stringSize(mPostalCodeFieldID) + 28 + fontGroupSize() + 29 +
           serialGroupSize();
}

TUKSTATUS TextProperty::serialize(void* const& buffer, unsigned long& size)
{
    // A null buffer only asks for the size, and nothing is written.
    if (!buffer) {
        size = serializedSize();
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

TUKSTATUS TextProperty::loadSerializeData(Serializer& r)
{
    // serialize writes the common part first, but reading starts at the postal code field, so the
    // caller must have read the common part already. A failure partway leaves the fields read so
    // far changed.
    TUK_TRY(RecordIO::readOwned(r, mPostalCodeFieldID));
    TUK_TRY(RecordIO::readCode(r, mBarcodeCountry));
    TUK_TRY(RecordIO::readCode(r, mPostalBarcodePosition));
    TUK_TRY(r.read(mMailerID));
    TUK_TRY(r.read(mSerialNumber));
    TUK_TRY(RecordIO::readCode(r, mBarcodeIdentifier));
    TUK_TRY(RecordIO::readCode(r, mServiceType));
    TUK_TRY(RecordIO::readCode(r, mTextOverflow));
    TUK_TRY(readFontGroup(r));
    TUK_TRY(RecordIO::readCode(r, mCharDeco));
    TUK_TRY(RecordIO::readCode(r, mUnderline));
    TUK_TRY(RecordIO::readCode(r, mCancelLine));
    TUK_TRY(RecordIO::readCode(r, mPlacementH));
    TUK_TRY(RecordIO::readCode(r, mPlacementV));
    TUK_TRY(r.read(mReversed));
    TUK_TRY(r.read(mCharacterSet));
    TUK_TRY(r.read(mFontWidth));
    return readSerialGroup(r);
}
