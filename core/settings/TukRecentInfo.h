// Entries of the three recent lists (labels, formats, label types) and the list orders.
//
// Serialized record (little-endian; string = u32 UTF-16LE byte count + bytes, null = 0):
//   u8 bookmark | string thumbnail file name | u32 width | u32 height | i32 pixel layout
//   | u32 pixel byte count + bytes | string size | string size in inches | string label full path
//   | string label file name | i64 timestamp | string label name | string database path
//   | string database name | string label type | u32 label-type ID
// so a record takes 65 bytes plus its strings' UTF-16LE byte counts and the pixel byte count.
#pragma once

#include "core/base/TukStatus.h"
#include "core/settings/SettingTypes.h"

#include <vector>

class Serializer;

class TUKRecentInfo {
public:
    TUKRecentInfo() = default;
    TUKRecentInfo(const TUKRecentInfo& other);
    virtual ~TUKRecentInfo();
    virtual TUKRecentInfo& operator=(const TUKRecentInfo& other);

    virtual unsigned char getBookmark() const { return mBookmark; }
    virtual void setBookmark(unsigned char const& bookmark) { mBookmark = bookmark; }
    virtual char* getThumbnaiFileName() const { return mThumbnailFileName; }
    virtual void setThumbnaiFileName(char* const& name);
    virtual TUKSTATUS getThumbnaiData(unsigned char** pixels, unsigned int& byteCount, unsigned int& width,
                                      unsigned int& height, PICTURECOLOR& layout) const;
    virtual TUKSTATUS setThumbnaiData(unsigned char const* pixels, unsigned int const& byteCount,
                                      unsigned int const& width, unsigned int const& height,
                                      PICTURECOLOR const& layout);
    virtual char* getSizeString() const { return mSizeString; }
    virtual void setSizeString(char* const& text);
    virtual char* getSizeStringInch() const { return mSizeStringInch; }
    virtual void setSizeStringInch(char* const& text);
    virtual char* getLabelFullPath() const { return mLabelFullPath; }
    virtual void setLabelFullPath(char* const& path);
    virtual char* getLabelFileName() const { return mLabelFileName; }
    virtual void setLabelFileName(char* const& name);
    virtual long long getRecentTimestamp() const { return mTimestamp; }
    virtual void setRecentTimestamp(long long const& time) { mTimestamp = time; }
    virtual char* getLabelName() const { return mLabelName; }
    virtual void setLabelName(char* const& name);
    virtual char* getConnectDBPath() const { return mConnectDBPath; }
    virtual void setConnectDBPath(char* const& path);
    virtual char* getConnectDBName() const { return mConnectDBName; }
    virtual void setConnectDBName(char* const& name);
    virtual char* getLabelType() const { return mLabelType; }
    virtual void setLabelType(char* const& name);
    virtual unsigned int getLabelTypeID() const { return mLabelTypeID; }
    virtual void setLabelTypeID(unsigned int const& id) { mLabelTypeID = id; }
    virtual void debugMember() {}

    void copyMember(const TUKRecentInfo& other);

    TUKSTATUS loadSerializeData(Serializer& serializer);
    TUKSTATUS serialize(Serializer& serializer) const;
    // Null buffer: size receives the record's byte count. Else writes into buffer (capacity size).
    TUKSTATUS serialize(void* const& buffer, unsigned long& size) const;
    // A new entry read from the serializer (the caller owns it), or null when reading fails.
    static TUKRecentInfo* deserialize(Serializer& serializer);

private:
    unsigned char mBookmark = 0;
    char* mThumbnailFileName = nullptr;
    unsigned char* mPixels = nullptr;
    unsigned int mPixelBytes = 0;
    unsigned int mWidth = 0;
    unsigned int mHeight = 0;
    PICTURECOLOR mLayout = PICTURECOLOR_GRAY;
    char* mSizeString = nullptr;
    char* mSizeStringInch = nullptr;
    char* mLabelFullPath = nullptr;
    char* mLabelFileName = nullptr;
    long long mTimestamp = 0;
    char* mLabelName = nullptr;
    char* mConnectDBPath = nullptr;
    char* mConnectDBName = nullptr;
    char* mLabelType = nullptr;
    unsigned int mLabelTypeID = 0;
};

// Recent labels: bookmarked entries first, each group newest first.
class RecentLabel : public TUKRecentInfo {
public:
    using TUKRecentInfo::operator=;
    static TUKSTATUS addRecentLabel(std::vector<RecentLabel>& list, RecentLabel& entry);
    static TUKSTATUS sortRecentLabel(std::vector<RecentLabel>& list);
    static TUKSTATUS updateTimeStamp(std::vector<RecentLabel>& list, short const& index, long long const& time);
    static TUKSTATUS updateBookmark(std::vector<RecentLabel>& list, short const& index,
                                    unsigned char const& bookmark);
};

// Recent label templates, newest first; the label file name and label name hold the template's.
class RecentFormat : public TUKRecentInfo {
public:
    using TUKRecentInfo::operator=;
    virtual char* getFormatFileName() const { return getLabelFileName(); }
    virtual void setFormatFileName(char* const& name) { setLabelFileName(name); }
    virtual char* getFormatName() const { return getLabelName(); }
    virtual void setFormatName(char* const& name) { setLabelName(name); }

    static TUKSTATUS addRecentFormat(std::vector<RecentFormat>& list, RecentFormat& entry);
    static TUKSTATUS sortRecentFormat(std::vector<RecentFormat>& list);
    static TUKSTATUS updateTimeStamp(std::vector<RecentFormat>& list, short const& index, long long const& time);
};

// Recent label types, newest first.
class RecentType : public TUKRecentInfo {
public:
    using TUKRecentInfo::operator=;
    static TUKSTATUS addRecentType(std::vector<RecentType>& list, RecentType& entry);
    static TUKSTATUS sortRecentType(std::vector<RecentType>& list);
    static TUKSTATUS updateTimeStamp(std::vector<RecentType>& list, short const& index, long long const& time);
};
