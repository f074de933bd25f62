// TUKString: storage, edits, merge-field queries and the record form of the attributed text.
#include "core/text/TUKString.h"

#include "core/base/MemoryManager.h"
#include "core/base/Serializer.h"
#include "core/label/DatabaseLink.h"
#include "core/label/RecordIO.h"

#include <algorithm>
#include <cstring>

TUKString::TUKString() = default;

TUKString::TUKString(TUKString const& other)
{
    *this = other;
}

TUKString& TUKString::operator=(TUKString const& other)
{
    if (this == &other)
        return *this;
    mAttributes.clear();
    copyLPTSTR(mText, other.mText);
    mAttributes = other.mAttributes;
    return *this;
}

TUKString::~TUKString()
{
    MemoryManager::free(mText);
}

bool TUKString::operator==(TUKString const& other) const
{
    const bool sameText = mText == other.mText
        || (mText != nullptr && other.mText != nullptr && std::strcmp(mText, other.mText) == 0);
    return sameText && mAttributes == other.mAttributes;
}

int TUKString::getStringsLength() const
{
    return mText ? static_cast<int>(std::strlen(mText)) : 0;
}

int TUKString::utf16Length(char const* text)
{
    // Counted from the UTF-8 as a string's record counts its bytes, without a converted copy of the text.
    return static_cast<int>(Serializer::getStringBytes(const_cast<char*>(text)) / 2);
}

void TUKString::initializeAtLength(int count, char* const& text, TUKStringAttribute* attribute)
{
    copyLPTSTR(mText, text);
    std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (n < mAttributes.size())
        mAttributes.resize(n);
    else
        mAttributes.resize(n, attribute ? *attribute : TUKStringAttribute());
}

void TUKString::initialize(char* const& text, TUKStringAttribute* attribute)
{
    // Positions are UTF-16 code units, as the interface counts them, not UTF-8 bytes.
    initializeAtLength(utf16Length(text), text, attribute);
}

void TUKString::initialize(char* const& text, std::vector<TUKStringAttribute>& attributes)
{
    copyLPTSTR(mText, text);
    mAttributes.clear();
    mAttributes.swap(attributes);
}

void TUKString::changeString(char* const& text, int index)
{
    // Lengths in UTF-16 code units; the old length is the list's, so the list ends in step with the text.
    long long oldLength = static_cast<long long>(mAttributes.size());
    long long newLength = utf16Length(text);
    long long at = std::clamp<long long>(index, 0, oldLength);
    if (newLength < oldLength) {
        long long cut = oldLength - newLength;
        at = std::min(at, oldLength - cut);
        mAttributes.erase(mAttributes.begin() + at, mAttributes.begin() + at + cut);
    } else if (newLength > oldLength) {
        TUKStringAttribute fill;
        if (!mAttributes.empty())
            fill = mAttributes[static_cast<std::size_t>(at > 0 ? at - 1 : 0)];
        mAttributes.insert(mAttributes.begin() + at, static_cast<std::size_t>(newLength - oldLength), fill);
    }
    copyLPTSTR(mText, text);
}

TUKStringAttribute TUKString::getAtteibute(int index, int* runLength) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= mAttributes.size()) {
        // Callers never ask here; a run of 1 keeps a run-by-run walk moving.
        if (runLength)
            *runLength = 1;
        return TUKStringAttribute();
    }
    TUKStringAttribute const& here = mAttributes[static_cast<std::size_t>(index)];
    // Measuring the run costs its length: a caller stepping unit by unit asks for none.
    if (!runLength)
        return here;
    int count = 0;
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < mAttributes.size(); ++i) {
        if (!compareAtteibute(here, mAttributes[i]))
            break;
        ++count;
    }
    *runLength = count + 1;
    return here;
}

void TUKString::setAtteibute(int start, int count, TUKStringAttribute attribute)
{
    long long from = std::max<long long>(start, 0);
    long long to = std::min<long long>(static_cast<long long>(start) + count, static_cast<long long>(mAttributes.size()));
    for (long long i = from; i < to; ++i)
        mAttributes[static_cast<std::size_t>(i)] = attribute;
}

int TUKString::isDBConnected() const
{
    if (!DatabaseLink::hasCurrentDatabase())
        return 0;
    for (auto const& a : mAttributes)
        if (a.getIsCharactor() == 1)
            return 1;
    return 0;
}

unsigned short TUKString::dbConnectedObjectCount() const
{
    if (!DatabaseLink::hasCurrentDatabase() || !mText)
        return 0;
    return DatabaseLink::countMergeFields(mText);
}

unsigned long TUKString::serializedSize() const
{
    unsigned long size = 4ul + RecordIO::stringSize(mText);
    // A record's size depends on its two names alone, and neighbouring records share theirs (copies hold the same
    // text), so a run of records that hold the same two is measured once.
    TUKStringAttribute const* measured = nullptr;
    unsigned long recordSize = 0;
    for (auto const& a : mAttributes) {
        if (measured == nullptr || a.getFontName() != measured->getFontName()
            || a.getFullFontName() != measured->getFullFontName()) {
            measured = &a;
            recordSize = a.serializedSize();
        }
        size += recordSize;
    }
    return size;
}

TUKSTATUS TUKString::serialize(Serializer& w)
{
    TUK_TRY(w.write(mText));
    unsigned int count = static_cast<unsigned int>(mAttributes.size());
    TUK_TRY(w.write(count));
    for (auto& a : mAttributes)
        TUK_TRY(a.serialize(w));
    return TUK_OK;
}

TUKSTATUS TUKString::serialize(void* const& buffer, unsigned long& size)
{
    if (!buffer) {
        size = serializedSize();
        return TUK_OK;
    }
    return RecordIO::writeToBuffer(*this, buffer, size);
}

TUKSTATUS TUKString::loadSerializeData(Serializer& r)
{
    char* read = nullptr;
    TUK_TRY(r.read(read));
    char* text = nullptr;
    copyLPTSTR(text, read);
    unsigned int count = 0;
    if (TUKSTATUS st = r.read(count); st != TUK_OK) {
        MemoryManager::free(text);
        return st;
    }
    // The list is reconciled with the text: records past its UTF-16 length are read and dropped (so a huge
    // count costs no memory), missing ones copy the last record read. It is sized once, by the text in hand
    // rather than the count, and the records are read through one record so that its copies share their
    // font names with it.
    std::size_t keep = static_cast<std::size_t>(utf16Length(text));
    std::vector<TUKStringAttribute> list;
    list.reserve(std::min<std::size_t>(keep, count));
    TUKStringAttribute a;
    for (unsigned int i = 0; i < count; ++i) {
        if (TUKSTATUS st = a.loadSerializeData(r); st != TUK_OK) {
            MemoryManager::free(text);
            return st;
        }
        if (list.size() < keep)
            list.push_back(a);
    }
    if (list.size() < keep) {
        TUKStringAttribute fill = list.empty() ? TUKStringAttribute() : list.back();
        list.resize(keep, fill);
    }
    MemoryManager::free(mText);
    mText = text;
    mAttributes.swap(list);
    return TUK_OK;
}
