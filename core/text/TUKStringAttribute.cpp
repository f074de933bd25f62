// TUKStringAttribute: value semantics, comparison and record form of one position's format.
#include "core/text/TUKStringAttribute.h"

#include "core/base/MemoryManager.h"
#include "core/label/RecordIO.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

namespace {

// A shared font name: its holder count, then the zero-terminated text that records point at.
constexpr std::size_t kFontNameHeader = 16; // keeps the count aligned as the allocator aligns

// Steps back 16 bytes from the text to the count that opens the block, so name must be non-null
// and come from newFontName.
std::atomic<unsigned int>* fontNameHolders(char* name)
{
    return std::launder(static_cast<std::atomic<unsigned int>*>(static_cast<void*>(name - kFontNameHeader)));
}

// A fresh name with one holder; null for a null source or when no memory is available.
char* newFontName(char const* source)
{
    if (source == nullptr)
        return nullptr;
    const std::size_t n = std::strlen(source);
    // The block holds the header, the text and its closing zero: "Arial" takes 16 + 5 + 1 = 22
    // bytes.
    void* block = MemoryManager::malloc(static_cast<unsigned long>(kFontNameHeader + n + 1));
    if (block == nullptr)
        return nullptr;
    // Starts the counter's life in raw memory; releaseFontName has to end it by hand before the
    // block is freed.
    new (block) std::atomic<unsigned int>(1);
    char* name = static_cast<char*>(block) + kFontNameHeader;
    std::memcpy(name, source, n + 1);
    return name;
}

char* shareFontName(char* name)
{
    // Relaxed order is enough: the caller reaches the name through an existing holder, so the
    // count cannot fall to zero meanwhile.
    if (name != nullptr)
        fontNameHolders(name)->fetch_add(1, std::memory_order_relaxed);
    return name;
}

void releaseFontName(char* name)
{
    if (name == nullptr)
        return;
    std::atomic<unsigned int>* holders = fontNameHolders(name);
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder. The
    // acquire-release order makes other threads' earlier use of the name happen before the free.
    if (holders->fetch_sub(1, std::memory_order_acq_rel) == 1) {
        holders->~atomic();
        // The allocator knows the block by its start, not by the text pointer that records hold.
        MemoryManager::free(name - kFontNameHeader);
    }
}

// Replaces a held name by another holder's.
void assignFontName(char*& field, char* other)
{
    if (field == other)
        return;
    shareFontName(other);
    releaseFontName(field);
    field = other;
}

// Replaces a held name by a copy of text; a text equal to the held one keeps it.
void setFontNameText(char*& field, char const* text)
{
    // The pointer test also settles two nulls. Keeping an equal name leaves its count and its
    // sharers as they are.
    if (field == text || (field != nullptr && text != nullptr && std::strcmp(field, text) == 0))
        return;
    // Copied before the release, because text may point inside the held name, for instance at its
    // tail, and the release may free that memory.
    char* fresh = newFontName(text);
    releaseFontName(field);
    field = fresh;
}

// The field gets its own copy of what the reader hands out; a failed read returns before the held
// name is touched.
TUKSTATUS readFontName(Serializer& r, char*& field)
{
    char* text = nullptr;
    TUK_TRY(r.read(text));
    setFontNameText(field, text);
    return TUK_OK;
}

} // namespace

// Both names start null, so two default records are equal under operator== but not under
// compareAtteibute.
TUKStringAttribute::TUKStringAttribute() = default;

// The field initializers have already set both names to null, so the assignment finds no stray
// pointer to release.
TUKStringAttribute::TUKStringAttribute(TUKStringAttribute const& other)
{
    *this = other;
}

TUKStringAttribute& TUKStringAttribute::operator=(TUKStringAttribute const& other)
{
    if (this == &other)
        return *this;
    // Only the holder counts change here; no name text is copied, whatever its length.
    assignFontName(mFontName, other.mFontName);
    assignFontName(mFullFontName, other.mFullFontName);
    assignPlainFields(other);
    return *this;
}

// Copies and moves both come through here, so a new plain field missing from this list would
// silently keep its old value in the target.
void TUKStringAttribute::assignPlainFields(const TUKStringAttribute& other)
{
    mIsCharactor = other.mIsCharactor;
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
}

// Stricter than compareAtteibute about the font width, which counts here, and looser about names,
// since two null names match.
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

TUKStringAttribute::TUKStringAttribute(TUKStringAttribute&& other) noexcept
{
    *this = std::move(other);
}

// The swap leaves both counts untouched: other takes this record's old names and releases them
// when it is destroyed or reassigned. Its plain fields are copied, not exchanged. Being noexcept
// lets a vector move records when it grows instead of copying them.
TUKStringAttribute& TUKStringAttribute::operator=(TUKStringAttribute&& other) noexcept
{
    if (this == &other)
        return *this;
    std::swap(mFontName, other.mFontName);
    std::swap(mFullFontName, other.mFullFontName);
    assignPlainFields(other);
    return *this;
}

TUKStringAttribute::~TUKStringAttribute()
{
    releaseFontName(mFontName);
    releaseFontName(mFullFontName);
}

void TUKStringAttribute::setFontName(char* const& name)
{
    setFontNameText(mFontName, name);
}

void TUKStringAttribute::setFullFontName(char* const& name)
{
    setFontNameText(mFullFontName, name);
}

// The order is the record format and must match loadSerializeData step by step; a field added on
// one side alone would shift all that follow it.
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
    // The fixed part is eight 4-byte values (flag, style, decoration, underline, cancel line, two
    // placements, width), 2 for the size, 1 for reversed and 4 for the character set: 32 + 2 + 1 +
    // 4 = 39. The names' length prefixes are counted by stringSize.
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

// Reads straight into the live fields, so a failure midway leaves earlier fields new and later
// ones old. TUKString therefore reads into a local record and list and swaps them in only at the
// end.
TUKSTATUS TUKStringAttribute::loadSerializeData(Serializer& r)
{
    TUK_TRY(r.read(mIsCharactor));
    TUK_TRY(readFontName(r, mFontName));
    TUK_TRY(readFontName(r, mFullFontName));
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

// Taking the records by value costs count changes on the names, not text copies.
// TUKString::getAtteibute measures runs with this, so positions without a font name form runs of
// 1.
bool compareAtteibute(TUKStringAttribute a, TUKStringAttribute b)
{
    if (!a.getFontName() || !b.getFontName())
        return false;
    if (a.getIsCharactor() != b.getIsCharactor())
        return false;
    if (std::strcmp(a.getFontName(), b.getFontName()) != 0)
        return false;
    // A missing full name on either side also makes the records differ, even when both lack it.
    if (!a.getFullFontName() || !b.getFullFontName() || std::strcmp(a.getFullFontName(), b.getFullFontName()) != 0)
        return false;
    return a.getFontStyle() == b.getFontStyle() && a.getFontSize() == b.getFontSize() &&
           a.getCharDeco() == b.getCharDeco() && a.getUnderline() == b.getUnderline() &&
           a.getCancelLine() == b.getCancelLine() && a.getPlacementH() == b.getPlacementH() &&
           a.getPlacementV() == b.getPlacementV() && a.getReversed() == b.getReversed() &&
           a.getCharacterSet() == b.getCharacterSet();
}
