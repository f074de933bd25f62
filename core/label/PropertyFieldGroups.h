// The three runs of fields that several property records repeat in the same order and widths, with
// their accessors and record form:
//   font group:  font name string, full font name string, font style i32, font size u16
//   text tail:   the font group, horizontal placement i32, vertical placement i32, character set u32,
//                font width i32
//   serial-numbering group: serialization u8, replace string, start number u32, increment u32,
//                dump zero u8, digit u16, check start number u8
#pragma once

#include "core/base/TukStatus.h"
#include "core/label/PropertyTypes.h"

class Serializer;

class FontGroup {
public:
    char* getFontName() const { return mFontName; }
    void setFontName(char* const& name);
    char* getFullFontName() const { return mFullFontName; }
    void setFullFontName(char* const& name);
    FONTSTYLE getFontStyle() const { return mFontStyle; }
    void setFontStyle(FONTSTYLE const& v) { mFontStyle = v; }
    unsigned short getFontSize() const { return mFontSize; }
    void setFontSize(unsigned short const& v) { mFontSize = v; }

protected:
    FontGroup() = default;
    FontGroup(FontGroup const&) = delete;
    FontGroup& operator=(FontGroup const&) = delete;
    ~FontGroup();

    void copyFontGroup(FontGroup const& other);
    TUKSTATUS writeFontGroup(Serializer& w);
    TUKSTATUS readFontGroup(Serializer& r);
    unsigned long fontGroupSize() const;

private:
    char* mFontName = nullptr;
    char* mFullFontName = nullptr;
    FONTSTYLE mFontStyle = FONTSTYLE_REGULAR;
    unsigned short mFontSize = 12;
};

class TextTail : public FontGroup {
public:
    FONTPLACE_H getPlacementH() const { return mPlacementH; }
    void setPlacementH(FONTPLACE_H const& v) { mPlacementH = v; }
    FONTPLACE_V getPlacementV() const { return mPlacementV; }
    void setPlacementV(FONTPLACE_V const& v) { mPlacementV = v; }
    unsigned int getCharacterSet() const { return mCharacterSet; }
    void setCharacterSet(unsigned int const& v) { mCharacterSet = v; }
    int getFontWidth() const { return mFontWidth; }
    void setFontWidth(int const& v) { mFontWidth = v; }

protected:
    TextTail() = default;

    void copyTextTail(TextTail const& other);
    TUKSTATUS writeTextTail(Serializer& w);
    TUKSTATUS readTextTail(Serializer& r);
    unsigned long textTailSize() const { return fontGroupSize() + 16; }

private:
    FONTPLACE_H mPlacementH = FONTPLACE_H_LEFT;
    FONTPLACE_V mPlacementV = FONTPLACE_V_TOP;
    unsigned int mCharacterSet = 1;
    int mFontWidth = 0;
};

class SerialGroup {
public:
    unsigned char getSerialization() const { return mSerialization; }
    void setSerialization(unsigned char const& v) { mSerialization = v; }
    char* getReplaceString() const { return mReplaceString; }
    void setReplaceString(char* const& text);
    // Numbers and increments run from 1 to 99999, digit counts from 1 to 99: a value outside, set or read from an
    // older file, becomes the nearest. A 0 would print the same number on every label.
    static constexpr unsigned int kMaxSerialNumber = 99999;
    static constexpr unsigned short kMaxSerialDigit = 99;

    unsigned int getStartNumber() const { return mStartNumber; }
    void setStartNumber(unsigned int const& v) { mStartNumber = inRange(v, kMaxSerialNumber); }
    unsigned int getIncrement() const { return mIncrement; }
    void setIncrement(unsigned int const& v) { mIncrement = inRange(v, kMaxSerialNumber); }
    unsigned char getDumpZero() const { return mDumpZero; }
    void setDumpZero(unsigned char const& v) { mDumpZero = v; }
    unsigned short getDigit() const { return mDigit; }
    void setDigit(unsigned short const& v) { mDigit = static_cast<unsigned short>(inRange(v, kMaxSerialDigit)); }
    unsigned char getCheckStartNumber() const { return mCheckStartNumber; }
    void setCheckStartNumber(unsigned char const& v) { mCheckStartNumber = v; }

protected:
    // The defaults differ per record: start number, increment and digit.
    SerialGroup(unsigned int startNumber, unsigned int increment, unsigned short digit)
        : mStartNumber(inRange(startNumber, kMaxSerialNumber)), mIncrement(inRange(increment, kMaxSerialNumber)),
          mDigit(static_cast<unsigned short>(inRange(digit, kMaxSerialDigit)))
    {
    }
    SerialGroup(SerialGroup const&) = delete;
    SerialGroup& operator=(SerialGroup const&) = delete;
    ~SerialGroup();

    void copySerialGroup(SerialGroup const& other);
    TUKSTATUS writeSerialGroup(Serializer& w);
    TUKSTATUS readSerialGroup(Serializer& r);
    unsigned long serialGroupSize() const;

private:
    static constexpr unsigned int inRange(unsigned int v, unsigned int max) { return v < 1 ? 1 : v > max ? max : v; }

    unsigned char mSerialization = 0;
    char* mReplaceString = nullptr;
    unsigned int mStartNumber;
    unsigned int mIncrement;
    unsigned char mDumpZero = 0;
    unsigned short mDigit;
    unsigned char mCheckStartNumber = 0;
};
