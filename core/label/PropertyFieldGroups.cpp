// Record form and copying of the font group, the text tail and the serial-numbering group.
#include "core/label/PropertyFieldGroups.h"

#include "core/base/MemoryManager.h"
#include "core/label/RecordIO.h"

// Copies, writes, reads and measures runs of fields shared by several property records. Each group
// owns its strings: setters, copies and reads replace them through copyLPTSTR, and the destructors
// free them. The text tail puts the font group in front of its own fields in both directions. A
// field added to a group must go into its copy, write, read and size methods together, as nothing
// in the record marks where a field begins.
FontGroup::~FontGroup()
{
    MemoryManager::free(mFontName);
    MemoryManager::free(mFullFontName);
}

void FontGroup::setFontName(char* const& name)
{
    copyLPTSTR(mFontName, name);
}

void FontGroup::setFullFontName(char* const& name)
{
    copyLPTSTR(mFullFontName, name);
}

void FontGroup::copyFontGroup(FontGroup const& o)
{
    copyLPTSTR(mFontName, o.mFontName);
    copyLPTSTR(mFullFontName, o.mFullFontName);
    mFontStyle = o.mFontStyle;
    mFontSize = o.mFontSize;
}

TUKSTATUS FontGroup::writeFontGroup(Serializer& w)
{
    TUK_TRY(w.write(mFontName));
    TUK_TRY(w.write(mFullFontName));
    TUK_TRY(RecordIO::writeCode(w, mFontStyle));
    return w.write(mFontSize);
}

// Stops at the first failed read; the fields read before it have already been replaced by then.
TUKSTATUS FontGroup::readFontGroup(Serializer& r)
{
    TUK_TRY(RecordIO::readOwned(r, mFontName));
    TUK_TRY(RecordIO::readOwned(r, mFullFontName));
    TUK_TRY(RecordIO::readCode(r, mFontStyle));
    return r.read(mFontSize);
}

unsigned long FontGroup::fontGroupSize() const
{
    // The 6 is the font style code (4 bytes) plus the font size (2). Two null names still cost
    // their 4-byte counts, so the smallest group is 4 + 4 + 6 = 14 bytes.
    return RecordIO::stringSize(mFontName) + RecordIO::stringSize(mFullFontName) + 6;
}

void TextTail::copyTextTail(TextTail const& o)
{
    copyFontGroup(o);
    mPlacementH = o.mPlacementH;
    mPlacementV = o.mPlacementV;
    mCharacterSet = o.mCharacterSet;
    mFontWidth = o.mFontWidth;
}

TUKSTATUS TextTail::writeTextTail(Serializer& w)
{
    TUK_TRY(writeFontGroup(w));
    TUK_TRY(RecordIO::writeCode(w, mPlacementH));
    TUK_TRY(RecordIO::writeCode(w, mPlacementV));
    TUK_TRY(w.write(mCharacterSet));
    return w.write(mFontWidth);
}

TUKSTATUS TextTail::readTextTail(Serializer& r)
{
    TUK_TRY(readFontGroup(r));
    TUK_TRY(RecordIO::readCode(r, mPlacementH));
    TUK_TRY(RecordIO::readCode(r, mPlacementV));
    TUK_TRY(r.read(mCharacterSet));
    return r.read(mFontWidth);
}

SerialGroup::~SerialGroup()
{
    MemoryManager::free(mReplaceString);
}

void SerialGroup::setReplaceString(char* const& text)
{
    copyLPTSTR(mReplaceString, text);
}

void SerialGroup::copySerialGroup(SerialGroup const& o)
{
    mSerialization = o.mSerialization;
    copyLPTSTR(mReplaceString, o.mReplaceString);
    mStartNumber = o.mStartNumber;
    mIncrement = o.mIncrement;
    mDumpZero = o.mDumpZero;
    mDigit = o.mDigit;
    mCheckStartNumber = o.mCheckStartNumber;
}

TUKSTATUS SerialGroup::writeSerialGroup(Serializer& w)
{
    TUK_TRY(w.write(mSerialization));
    TUK_TRY(w.write(mReplaceString));
    TUK_TRY(w.write(mStartNumber));
    TUK_TRY(w.write(mIncrement));
    TUK_TRY(w.write(mDumpZero));
    TUK_TRY(w.write(mDigit));
    return w.write(mCheckStartNumber);
}

TUKSTATUS SerialGroup::readSerialGroup(Serializer& r)
{
    TUK_TRY(r.read(mSerialization));
    TUK_TRY(RecordIO::readOwned(r, mReplaceString));
    TUK_TRY(r.read(mStartNumber));
    TUK_TRY(r.read(mIncrement));
    TUK_TRY(r.read(mDumpZero));
    TUK_TRY(r.read(mDigit));
    // Older files hold 0 for a barcode that was never given numbers.
    setStartNumber(mStartNumber);
    // The setters are used on their own fields for their bounds: a stored increment of 0 becomes
    // 1, and a digit count of 120 becomes 99.
    setIncrement(mIncrement);
    setDigit(mDigit);
    return r.read(mCheckStartNumber);
}

unsigned long SerialGroup::serialGroupSize() const
{
    // The terms follow the writing order. With a null replace string the sum is 1 + 4 + 4 + 4 + 1
    // + 2 + 1 = 17 bytes.
    return 1 + RecordIO::stringSize(mReplaceString) + 4 + 4 + 1 + 2 + 1;
}
