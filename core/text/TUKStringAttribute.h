// TUKStringAttribute: the format of one UTF-16 position of an attributed text. Its two font names are
// copied once and then shared, counted, by every copy of the record: a text keeps one record per position,
// nearly all alike, and a name is never changed in place, only replaced.
//
// Record (little-endian): merge-field flag i32, font name string, full font name string, font style i32,
// font size u16, character decoration i32, underline i32, cancel line i32, horizontal placement i32,
// vertical placement i32, reversed u8, character set u32, font width i32. 47 bytes plus the names'
// UTF-16LE bytes.
#pragma once

#include "core/base/TukStatus.h"
#include "core/label/PropertyTypes.h"

class Serializer;

class TUKStringAttribute {
public:
    TUKStringAttribute();
    TUKStringAttribute(TUKStringAttribute const& other);
    TUKStringAttribute& operator=(TUKStringAttribute const& other);
    TUKStringAttribute(TUKStringAttribute&& other) noexcept;
    TUKStringAttribute& operator=(TUKStringAttribute&& other) noexcept;
    ~TUKStringAttribute();
    // Every field alike, the font names by their text.
    bool operator==(TUKStringAttribute const& other) const;

    ISCHARACTOR getIsCharactor() const { return mIsCharactor; }
    void setIsCharactor(ISCHARACTOR const& v) { mIsCharactor = v; }
    char* getFontName() const { return mFontName; }
    void setFontName(char* const& name);
    char* getFullFontName() const { return mFullFontName; }
    void setFullFontName(char* const& name);
    FONTSTYLE getFontStyle() const { return mFontStyle; }
    void setFontStyle(FONTSTYLE const& v) { mFontStyle = v; }
    unsigned short getFontSize() const { return mFontSize; }
    void setFontSize(unsigned short const& v) { mFontSize = v; }
    CHARDECO getCharDeco() const { return mCharDeco; }
    void setCharDeco(CHARDECO const& v) { mCharDeco = v; }
    UNDERLINE getUnderline() const { return mUnderline; }
    void setUnderline(UNDERLINE const& v) { mUnderline = v; }
    CANCELLINE getCancelLine() const { return mCancelLine; }
    void setCancelLine(CANCELLINE const& v) { mCancelLine = v; }
    FONTPLACE_H getPlacementH() const { return mPlacementH; }
    void setPlacementH(FONTPLACE_H const& v) { mPlacementH = v; }
    FONTPLACE_V getPlacementV() const { return mPlacementV; }
    void setPlacementV(FONTPLACE_V const& v) { mPlacementV = v; }
    unsigned char getReversed() const { return mReversed; }
    void setReversed(unsigned char const& v) { mReversed = v; }
    unsigned int getCharacterSet() const { return mCharacterSet; }
    void setCharacterSet(unsigned int const& v) { mCharacterSet = v; }
    int getFontWidth() const { return mFontWidth; }
    void setFontWidth(int const& v) { mFontWidth = v; }

    TUKSTATUS serialize(Serializer& writer);
    // Null buffer: size receives the record's byte count. Otherwise writes into buffer of capacity size.
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    // A name read equal to the one the record holds keeps the held one, so reading the records of a text
    // into one record and copying it out allocates no name per position.
    TUKSTATUS loadSerializeData(Serializer& reader);

    // Depends on the two names alone, which a text's size counts on to measure a run of shared names once.
    unsigned long serializedSize() const;

private:
    // Every field but the two font names, which copies share and moves swap.
    void assignPlainFields(const TUKStringAttribute& other);

    ISCHARACTOR mIsCharactor = 0;
    char* mFontName = nullptr;
    char* mFullFontName = nullptr;
    FONTSTYLE mFontStyle = FONTSTYLE_REGULAR;
    unsigned short mFontSize = 12;
    CHARDECO mCharDeco = CHARDECO_NONE;
    UNDERLINE mUnderline = UNDERLINE_NONE;
    CANCELLINE mCancelLine = CANCELLINE_NONE;
    FONTPLACE_H mPlacementH = FONTPLACE_H_LEFT;
    FONTPLACE_V mPlacementV = FONTPLACE_V_TOP;
    unsigned char mReversed = 0;
    unsigned int mCharacterSet = 1;
    int mFontWidth = 0;
};

// Whether two records format alike. A record without a font name equals nothing, not even itself;
// the font width takes no part.
bool compareAtteibute(TUKStringAttribute a, TUKStringAttribute b);
