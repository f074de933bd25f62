// Recent-list entries: deep copies, the serialized record, and the two list orders.
#include "core/settings/TukRecentInfo.h"

#include "core/base/MemoryManager.h"
#include "core/base/OwnedString.h"
#include "core/base/Serializer.h"

#include <cstdint>
#include <new>

namespace {

// Every fixed-width field and length prefix of a record.
constexpr unsigned long kRecentFixedBytes = 1 + 4 + 4 + 4 + 4 + 4 + 4 * 4 + 8 + 4 * 4 + 4;

unsigned int thumbnailBytesPerPixel(PICTURECOLOR layout)
{
    switch (layout) {
    case PICTURECOLOR_GRAY: return 1;
    case PICTURECOLOR_RGBA: return 4;
    case PICTURECOLOR_RGB:
    case PICTURECOLOR_BGR: return 3;
    }
    // Reached when the layout, cast from the number in a record, matches none of the enumerators.
    // loadSerializeData takes the 0 as a reason to refuse the pixels.
    return 0;
}

} // namespace

TUKRecentInfo::TUKRecentInfo(const TUKRecentInfo& other)
{
    copyMember(other);
}

TUKRecentInfo& TUKRecentInfo::operator=(const TUKRecentInfo& other)
{
    // Copying an entry onto itself would lose its thumbnail: copyMember frees and nulls mPixels
    // before it looks at other.mPixels.
    if (this != &other)
        copyMember(other);
    return *this;
}

// The entry owns its nine strings and the pixel buffer. A new string member belongs in this list,
// in copyMember, in the record's reader and writer, and in the size pass.
TUKRecentInfo::~TUKRecentInfo()
{
    for (char* text : {mThumbnailFileName, mSizeString, mSizeStringInch, mLabelFullPath, mLabelFileName, mLabelName,
                       mConnectDBPath, mConnectDBName, mLabelType})
        MemoryManager::free(text);
    MemoryManager::free(mPixels);
}

void TUKRecentInfo::copyMember(const TUKRecentInfo& other)
{
    mBookmark = other.mBookmark;
    copyLPTSTR(mThumbnailFileName, other.mThumbnailFileName);
    MemoryManager::free(mPixels);
    mPixels = nullptr;
    if (other.mPixels != nullptr) {
        // At least one byte is requested, so a thumbnail that is present but has zero bytes stays
        // non-null in the copy. getThumbnaiData tells present from absent by the pointer alone.
        mPixels = static_cast<unsigned char*>(MemoryManager::malloc(other.mPixelBytes > 0 ? other.mPixelBytes : 1));
        if (mPixels != nullptr)
            MemoryManager::memcpy_s(mPixels, other.mPixelBytes, other.mPixels, other.mPixelBytes);
    }
    mPixelBytes = other.mPixelBytes;
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mLayout = other.mLayout;
    copyLPTSTR(mSizeString, other.mSizeString);
    copyLPTSTR(mSizeStringInch, other.mSizeStringInch);
    copyLPTSTR(mLabelFullPath, other.mLabelFullPath);
    copyLPTSTR(mLabelFileName, other.mLabelFileName);
    mTimestamp = other.mTimestamp;
    copyLPTSTR(mLabelName, other.mLabelName);
    copyLPTSTR(mConnectDBPath, other.mConnectDBPath);
    copyLPTSTR(mConnectDBName, other.mConnectDBName);
    copyLPTSTR(mLabelType, other.mLabelType);
    mLabelTypeID = other.mLabelTypeID;
}

// These setters go through copyLPTSTR, while the matching getters return the member pointer
// itself. Such a pointer must not be kept past the next set of that string or the end of the
// entry.
void TUKRecentInfo::setThumbnaiFileName(char* const& name) { copyLPTSTR(mThumbnailFileName, name); }
void TUKRecentInfo::setSizeString(char* const& text) { copyLPTSTR(mSizeString, text); }
void TUKRecentInfo::setSizeStringInch(char* const& text) { copyLPTSTR(mSizeStringInch, text); }
void TUKRecentInfo::setLabelFullPath(char* const& path) { copyLPTSTR(mLabelFullPath, path); }
void TUKRecentInfo::setLabelFileName(char* const& name) { copyLPTSTR(mLabelFileName, name); }
void TUKRecentInfo::setLabelName(char* const& name) { copyLPTSTR(mLabelName, name); }
void TUKRecentInfo::setConnectDBPath(char* const& path) { copyLPTSTR(mConnectDBPath, path); }
void TUKRecentInfo::setConnectDBName(char* const& name) { copyLPTSTR(mConnectDBName, name); }
void TUKRecentInfo::setLabelType(char* const& name) { copyLPTSTR(mLabelType, name); }

TUKSTATUS TUKRecentInfo::setThumbnaiData(unsigned char const* pixels, unsigned int const& byteCount,
                                         unsigned int const& width, unsigned int const& height,
                                         PICTURECOLOR const& layout)
{
    // Refused before anything is touched, so a null argument keeps the old thumbnail and cannot be
    // used to clear it.
    if (pixels == nullptr)
        return TUK_ERR_GENERAL;
    // The old buffer goes before the new pixels are copied, so pixels must not point into it, as a
    // pointer obtained from getThumbnaiData would.
    MemoryManager::free(mPixels);
    // One spare zero byte after the pixels.
    mPixels = static_cast<unsigned char*>(MemoryManager::calloc(static_cast<unsigned long>(byteCount) + 1, 1));
    if (mPixels != nullptr)
        MemoryManager::memcpy_s(mPixels, static_cast<unsigned long>(byteCount) + 1, pixels, byteCount);
    mPixelBytes = byteCount;
    mWidth = width;
    mHeight = height;
    mLayout = layout;
    return TUK_OK;
}

// Lends the entry's own buffer instead of a copy. The caller must not free it, and it ends with
// the next setThumbnaiData, copyMember or the entry itself. On failure none of the outputs is
// written.
TUKSTATUS TUKRecentInfo::getThumbnaiData(unsigned char** pixels, unsigned int& byteCount, unsigned int& width,
                                         unsigned int& height, PICTURECOLOR& layout) const
{
    if (mPixels == nullptr || pixels == nullptr)
        return TUK_ERR_GENERAL;
    *pixels = mPixels;
    byteCount = mPixelBytes;
    width = mWidth;
    height = mHeight;
    layout = mLayout;
    return TUK_OK;
}

namespace {

// Reads one string field and keeps a copy of it.
TUKSTATUS readString(Serializer& serializer, char*& field)
{
    char* text = nullptr;
    const TUKSTATUS status = serializer.read(text);
    if (status == TUK_OK)
        copyLPTSTR(field, text);
    return status;
}

// The width of T decides how much of the record is consumed, 1 byte for the bookmark and 8 for the
// timestamp, so changing a member's type changes the file layout. A failed read leaves field
// untouched.
template <typename T>
TUKSTATUS readValue(Serializer& serializer, T& field)
{
    T value{};
    const TUKSTATUS status = serializer.read(value);
    if (status == TUK_OK)
        field = value;
    return status;
}

} // namespace

// The fields follow each other without tags, in the order serialize writes them, so one field
// skipped or swapped would shift all that come after it. Fields read before a failure keep their
// new values; deserialize therefore discards the entry.
TUKSTATUS TUKRecentInfo::loadSerializeData(Serializer& serializer)
{
    TUKSTATUS status;
    if ((status = readValue(serializer, mBookmark)) != TUK_OK)
        return status;
    if ((status = readString(serializer, mThumbnailFileName)) != TUK_OK)
        return status;
    if ((status = readValue(serializer, mWidth)) != TUK_OK)
        return status;
    if ((status = readValue(serializer, mHeight)) != TUK_OK)
        return status;
    int layout = 0;
    if ((status = serializer.read(layout)) != TUK_OK)
        return status;
    mLayout = static_cast<PICTURECOLOR>(layout);

    void* pixels = nullptr;
    unsigned int byteCount = 0;
    if ((status = serializer.read(pixels, byteCount)) != TUK_OK)
        return status;
    // A record without pixels skips the size test, whatever its width, height and layout say.
    // mPixels then stays as it was, which is null in the new entry deserialize fills.
    if (byteCount != 0) {
        // The pane draws width x height pixels from the buffer: they must lie inside it.
        const std::uint64_t needed = std::uint64_t{mWidth} * mHeight * thumbnailBytesPerPixel(mLayout);
        // An unknown layout needs its own test, since its 0 bytes per pixel make needed 0, which
        // would pass any count. For example, 100 x 50 pixels in RGB need 15000 bytes: a count of
        // 14999 is refused, 15000 or more is accepted.
        if (thumbnailBytesPerPixel(mLayout) == 0 || needed > byteCount)
            return TUK_ERR_READ;
        // Keeps the full byteCount even when it exceeds what the picture needs, so writing the
        // entry again yields the same pixel bytes.
        setThumbnaiData(static_cast<unsigned char const*>(pixels), byteCount, mWidth, mHeight, mLayout);
    }

    if ((status = readString(serializer, mSizeString)) != TUK_OK)
        return status;
    if ((status = readString(serializer, mSizeStringInch)) != TUK_OK)
        return status;
    if ((status = readString(serializer, mLabelFullPath)) != TUK_OK)
        return status;
    if ((status = readString(serializer, mLabelFileName)) != TUK_OK)
        return status;
    if ((status = readValue(serializer, mTimestamp)) != TUK_OK)
        return status;
    if ((status = readString(serializer, mLabelName)) != TUK_OK)
        return status;
    if ((status = readString(serializer, mConnectDBPath)) != TUK_OK)
        return status;
    if ((status = readString(serializer, mConnectDBName)) != TUK_OK)
        return status;
    if ((status = readString(serializer, mLabelType)) != TUK_OK)
        return status;
    return readValue(serializer, mLabelTypeID);
}

// Once a write fails, the status tests skip the remaining ones and the first failure is returned.
// What was written before it stays in the serializer.
TUKSTATUS TUKRecentInfo::serialize(Serializer& serializer) const
{
    const int layout = mLayout;
    // The pointer decides, not the stored count: mPixelBytes can be nonzero beside a null mPixels
    // when copyMember got no memory. The size pass below must apply the same rule.
    const unsigned int pixelBytes = mPixels != nullptr ? mPixelBytes : 0;
    TUKSTATUS status = serializer.write(mBookmark);
    if (status == TUK_OK)
        status = serializer.write(mThumbnailFileName);
    if (status == TUK_OK)
        status = serializer.write(mWidth);
    if (status == TUK_OK)
        status = serializer.write(mHeight);
    if (status == TUK_OK)
        status = serializer.write(layout);
    if (status == TUK_OK)
        status = serializer.write(static_cast<void*>(mPixels), pixelBytes, 1);
    if (status == TUK_OK)
        status = serializer.write(mSizeString);
    if (status == TUK_OK)
        status = serializer.write(mSizeStringInch);
    if (status == TUK_OK)
        status = serializer.write(mLabelFullPath);
    if (status == TUK_OK)
        status = serializer.write(mLabelFileName);
    if (status == TUK_OK)
        status = serializer.write(mTimestamp);
    if (status == TUK_OK)
        status = serializer.write(mLabelName);
    if (status == TUK_OK)
        status = serializer.write(mConnectDBPath);
    if (status == TUK_OK)
        status = serializer.write(mConnectDBName);
    if (status == TUK_OK)
        status = serializer.write(mLabelType);
    if (status == TUK_OK)
        status = serializer.write(mLabelTypeID);
    return status;
}

TUKSTATUS TUKRecentInfo::serialize(void* const& buffer, unsigned long& size) const
{
    // Size pass, with the same terms as the record. An entry with 15000 pixel bytes, the label
    // name "ABC" and no other string gives 65 + 15000 + 6 = 15071.
    if (buffer == nullptr) {
        size = kRecentFixedBytes + (mPixels != nullptr ? mPixelBytes : 0);
        for (char* text : {mThumbnailFileName, mSizeString, mSizeStringInch, mLabelFullPath, mLabelFileName,
                           mLabelName, mConnectDBPath, mConnectDBName, mLabelType})
            size += Serializer::getStringBytes(text);
        return TUK_OK;
    }
    Serializer writer(buffer, size, 1);
    return serialize(writer);
}

// The result is a plain TUKRecentInfo whichever list it came from. The operator= that RecentLabel,
// RecentFormat and RecentType take over from the base lets a list entry receive it by assignment,
// which copies; the caller still has to delete the original.
TUKRecentInfo* TUKRecentInfo::deserialize(Serializer& serializer)
{
    auto* entry = new (std::nothrow) TUKRecentInfo;
    if (entry == nullptr)
        return nullptr;
    if (entry->loadSerializeData(serializer) != TUK_OK) {
        delete entry;
        return nullptr;
    }
    return entry;
}

namespace {

// Inserts a copy of entry before the first element it precedes, else at the end.
template <typename Entry, typename Precedes>
void insertInOrder(std::vector<Entry>& list, const Entry& entry, Precedes precedes)
{
    // Relies on the list being in order already. Entries that tie are passed over, so the new one
    // lands behind them: adding time 30 to 50, 30, 10 stops at the 10 and gives index 2.
    auto it = list.begin();
    while (it != list.end() && !precedes(entry, *it))
        ++it;
    list.insert(it, entry);
}

// Exactly 1 counts; a record holding another nonzero value, such as 2, sorts with the entries that
// have no bookmark.
bool isBookmarked(const TUKRecentInfo& entry)
{
    return entry.getBookmark() == 1;
}

// Bookmarked entries first, each group newest first; equal entries keep their arrival order.
bool labelPrecedes(const TUKRecentInfo& entry, const TUKRecentInfo& other)
{
    // When only one of the two is bookmarked, time plays no part: a bookmarked entry of time 10
    // precedes a plain one of time 90.
    if (isBookmarked(entry) != isBookmarked(other))
        return isBookmarked(entry);
    return other.getRecentTimestamp() < entry.getRecentTimestamp();
}

// Strictly newer, so of two equal times neither precedes the other; insertInOrder depends on this
// to keep arrival order. The bookmark is ignored.
bool timePrecedes(const TUKRecentInfo& entry, const TUKRecentInfo& other)
{
    return other.getRecentTimestamp() < entry.getRecentTimestamp();
}

// A stable insertion sort into a second list. It is meant for short lists: comparisons can grow
// with the square of the length, and shifting entries inside the vector copies their strings and
// pixels, as the base class has no move operations.
template <typename Entry, typename Precedes>
void sortInOrder(std::vector<Entry>& list, Precedes precedes)
{
    std::vector<Entry> sorted;
    sorted.reserve(list.size());
    for (const Entry& entry : list)
        insertInOrder(sorted, entry, precedes);
    // Exchanges the buffers without copying entries. The old elements die with sorted, so pointers
    // and references into the list from before the sort are no longer valid.
    list.swap(sorted);
}

// Refuses negative values such as -1 and, for an empty list, every index.
bool validRecentIndex(std::size_t size, short index)
{
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Takes the entry out, changes it, and puts it back at its place.
template <typename Entry, typename Change, typename Precedes>
TUKSTATUS moveAfterChange(std::vector<Entry>& list, short index, Change change, Precedes precedes)
{
    if (!validRecentIndex(list.size(), index))
        return TUK_ERR_GENERAL;
    // A full copy, because the erase below destroys the element.
    Entry entry(list[static_cast<std::size_t>(index)]);
    change(entry);
    // Must come before the insertion, or the old element would remain as a duplicate. With times
    // 50, 30, 10 and index 2 changed to 60, the erase leaves 50, 30 and the insertion gives 60,
    // 50, 30. Indexes the caller holds may mean other entries afterwards.
    list.erase(list.begin() + index);
    insertInOrder(list, entry, precedes);
    return TUK_OK;
}

} // namespace

// Stores a copy at its place in a list that is already ordered. It neither looks for an entry of
// the same label nor limits the length.
TUKSTATUS RecentLabel::addRecentLabel(std::vector<RecentLabel>& list, RecentLabel& entry)
{
    insertInOrder(list, entry, labelPrecedes);
    return TUK_OK;
}

// Restores the order that adding and updating rely on, for a list whose entries were filled or
// changed through the plain setters.
TUKSTATUS RecentLabel::sortRecentLabel(std::vector<RecentLabel>& list)
{
    sortInOrder(list, labelPrecedes);
    return TUK_OK;
}

// The newest time lifts an entry only to the top of its own group: one without a bookmark still
// lands below the last bookmarked one.
TUKSTATUS RecentLabel::updateTimeStamp(std::vector<RecentLabel>& list, short const& index, long long const& time)
{
    return moveAfterChange(list, index, [&](RecentLabel& e) { e.setRecentTimestamp(time); }, labelPrecedes);
}

// The timestamp stays, so a newly bookmarked entry is placed by its age and not at the top: time
// 50 joining the bookmarked 80 and 20 goes between them.
TUKSTATUS RecentLabel::updateBookmark(std::vector<RecentLabel>& list, short const& index,
                                      unsigned char const& bookmark)
{
    return moveAfterChange(list, index, [&](RecentLabel& e) { e.setBookmark(bookmark); }, labelPrecedes);
}

// Uses the time order alone, so a bookmark set on a template does not raise it.
TUKSTATUS RecentFormat::addRecentFormat(std::vector<RecentFormat>& list, RecentFormat& entry)
{
    insertInOrder(list, entry, timePrecedes);
    return TUK_OK;
}

TUKSTATUS RecentFormat::sortRecentFormat(std::vector<RecentFormat>& list)
{
    sortInOrder(list, timePrecedes);
    return TUK_OK;
}

// An older time moves the entry down: in 50, 30, 10, setting index 0 to 20 gives 30, 20, 10. An
// invalid index changes nothing and returns TUK_ERR_GENERAL.
TUKSTATUS RecentFormat::updateTimeStamp(std::vector<RecentFormat>& list, short const& index, long long const& time)
{
    return moveAfterChange(list, index, [&](RecentFormat& e) { e.setRecentTimestamp(time); }, timePrecedes);
}

// Expects a list in time order; an entry as old as one already there goes behind it.
TUKSTATUS RecentType::addRecentType(std::vector<RecentType>& list, RecentType& entry)
{
    insertInOrder(list, entry, timePrecedes);
    return TUK_OK;
}

TUKSTATUS RecentType::sortRecentType(std::vector<RecentType>& list)
{
    sortInOrder(list, timePrecedes);
    return TUK_OK;
}

// A time equal to another entry's places the changed one after it: in 50, 30, 10, setting index 2
// to 50 makes it second, not first.
TUKSTATUS RecentType::updateTimeStamp(std::vector<RecentType>& list, short const& index, long long const& time)
{
    return moveAfterChange(list, index, [&](RecentType& e) { e.setRecentTimestamp(time); }, timePrecedes);
}
