// TUKStringAttribute: value semantics, comparison and record form of one position's format.
#include "core/text/TUKStringAttribute.h"

#include "core/base/MemoryManager.h"
#include "core/label/RecordIO.h"

#include <cstring>

TUKStringAttribute::TUKStringAttribute() = default;

TUKStringAttribute::TUKStringAttribute(TUKStringAttribute const& other)
{
    *this = other;
}

TUKStringAttribute& TUKStringAttribute::operator=(TUKStringAttribute const& other)
{
    if (this == &other)
        return *this;
    mIsCharactor = other.mIsCharactor;
    copyLPTSTR(mFontName, other.mFontName);
    copyLPTSTR(mFullFontName, other.mFullFontName);
    mFontStyle = other.mFontStyle;
    mFontSize = other.mFontSize;
    mCharDeco = other.mCharDeco;
    mUnderline = other.mUnderline;
    mCancelLine = other.mCancelLine;
    mPlacementH = other.mPlacementH;
    mPlacementV = other.mPlacementV;
    mReversed = other.mReversed;
    mCharacterSet = other.mCharacterSet;
    mFontWidth = other.mFontWidth;
    return *this;
}

bool TUKStringAttribute::operator==(TUKStringAttribute const& other) const
{
    const auto sameName = [](const char* a, const char* b) {
        return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
    };
    return mIsCharactor == other.mIsCharactor && sameName(mFontName, other.mFontName)
        && sameName(mFullFontName, other.mFullFontName) && mFontStyle == other.mFontStyle
        && mFontSize == other.mFontSize && mCharDeco == other.mCharDeco && mUnderline == other.mUnderline
        && mCancelLine == other.mCancelLine && mPlacementH == other.mPlacementH && mPlacementV == other.mPlacementV
        && mReversed == other.mReversed && mCharacterSet == other.mCharacterSet && mFontWidth == other.mFontWidth;
}

TUKStringAttribute::~TUKStringAttribute()
{
    MemoryManager::free(mFontName);
    MemoryManager::free(mFullFontName);
}

void TUKStringAttribute::setFontName(char* const& name)
{
    copyLPTSTR(mFontName, name);
}

void TUKStringAttribute::setFullFontName(char* const& name)
{
    copyLPTSTR(mFullFontName, name);
}

TUKSTATUS TUKStringAttribute::serialize(Serializer& w)
{
    TUK_TRY(w.write(mIsCharactor));
    TUK_TRY(w.write(mFontName));
    TUK_TRY(w.write(mFullFontName));
    TUK_TRY(RecordIO::writeCode(w, mFontStyle));
    TUK_TRY(w.write(mFontSize));
    TUK_TRY(RecordIO::writeCode(w, mCharDeco));
    TUK_TRY(RecordIO::writeCode(w, mUnderline));
    TUK_TRY(RecordIO::writeCode(w, mCancelLine));
    TUK_TRY(RecordIO::writeCode(w, mPlacementH));
    TUK_TRY(RecordIO::writeCode(w, mPlacementV));
    TUK_TRY(w.write(mReversed));
    TUK_TRY(w.write(mCharacterSet));
    return w.write(mFontWidth);
}

unsigned long TUKStringAttribute::serializedSize() const
{
    return 39ul + RecordIO::stringSize(mFontName) + RecordIO::stringSize(mFullFontName);
}

TUKSTATUS TUKStringAttribute::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        size = serializedSize();
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

TUKSTATUS TUKStringAttribute::loadSerializeData(Serializer& r)
{
    TUK_TRY(r.read(mIsCharactor));
    TUK_TRY(RecordIO::readOwned(r, mFontName));
    TUK_TRY(RecordIO::readOwned(r, mFullFontName));
    TUK_TRY(RecordIO::readCode(r, mFontStyle));
    TUK_TRY(r.read(mFontSize));
    TUK_TRY(RecordIO::readCode(r, mCharDeco));
    TUK_TRY(RecordIO::readCode(r, mUnderline));
    TUK_TRY(RecordIO::readCode(r, mCancelLine));
    TUK_TRY(RecordIO::readCode(r, mPlacementH));
    TUK_TRY(RecordIO::readCode(r, mPlacementV));
    TUK_TRY(r.read(mReversed));
    TUK_TRY(r.read(mCharacterSet));
    return r.read(mFontWidth);
}

bool compareAtteibute(TUKStringAttribute a, TUKStringAttribute b)
{
    if (!a.getFontName() || !b.getFontName())
        return false;
    if (a.getIsCharactor() != b.getIsCharactor())
        return false;
    if (std::strcmp(a.getFontName(), b.getFontName()) != 0)
        return false;
    if (!a.getFullFontName() || !b.getFullFontName() || std::strcmp(a.getFullFontName(), b.getFullFontName()) != 0)
        return false;
    return a.getFontStyle() == b.getFontStyle() && a.getFontSize() == b.getFontSize() &&
           a.getCharDeco() == b.getCharDeco() && a.getUnderline() == b.getUnderline() &&
           a.getCancelLine() == b.getCancelLine() && a.getPlacementH() == b.getPlacementH() &&
           a.getPlacementV() == b.getPlacementV() && a.getReversed() == b.getReversed() &&
           a.getCharacterSet() == b.getCharacterSet();
}
