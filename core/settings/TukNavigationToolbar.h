// One button of the navigation pane: which recent list it opens, whether it shows, where it sits, its caption.
//
// Serialized record (little-endian):
//   i32 recent button type | u8 shown | i32 bar type | string caption (u32 UTF-16LE byte count + bytes; null = 0)
// so a record takes 13 bytes plus the caption's UTF-16LE byte count.
#pragma once

#include "core/base/TukStatus.h"
#include "core/settings/SettingTypes.h"

class Serializer;

class TUKNavigationToolbar {
public:
    TUKNavigationToolbar() = default;
    TUKNavigationToolbar(const TUKNavigationToolbar& other);
    TUKNavigationToolbar& operator=(const TUKNavigationToolbar& other);
    virtual ~TUKNavigationToolbar();

    RECENTLYBUTTON getRecentButtonType() const { return mRecentButtonType; }
    void setRecentButtonType(RECENTLYBUTTON const& type) { mRecentButtonType = type; }
    unsigned char getIsShow() const { return mIsShow; }
    void setIsShow(unsigned char const& show) { mIsShow = show; }
    NAVIGATIONBARTYPE getBarType() const { return mBarType; }
    void setBarType(NAVIGATIONBARTYPE const& type) { mBarType = type; }
    char* getCaption() const { return mCaption; }
    void setCaption(char* const& caption);

    void copyMember(const TUKNavigationToolbar& other);

    TUKSTATUS loadSerializeData(Serializer& serializer);
    TUKSTATUS serialize(Serializer& serializer) const;
    // Null buffer: size receives the record's byte count. Else writes into buffer (capacity size).
    TUKSTATUS serialize(void* const& buffer, unsigned long& size) const;
    // A new record read from the serializer (the caller owns it), or null when reading fails.
    static TUKNavigationToolbar* deserialize(Serializer& serializer);

    virtual void debugMember() {}

private:
    RECENTLYBUTTON mRecentButtonType = RECENTLYBUTTON_LABEL;
    unsigned char mIsShow = 1;
    NAVIGATIONBARTYPE mBarType = NAVIGATIONBARTYPE_BAR;
    char* mCaption = nullptr;
};
