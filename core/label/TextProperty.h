// TextProperty: the object-wide format of a text object, its overflow rule, its postal barcode and its
// serial numbering.
//
// Record (little-endian): common part (12 bytes), postal code field string, barcode country i32, postal
// barcode position i32, mailer identifier u32, serial number u32, barcode identifier i32, service type i32,
// text overflow i32, font group, character decoration i32, underline i32, cancel line i32, horizontal
// placement i32, vertical placement i32, reversed u8, character set u32, font width i32, serial-numbering
// group. 104 bytes plus the UTF-16LE bytes of its four strings.
#pragma once

#include "core/label/CommonProperty.h"
#include "core/label/PropertyFieldGroups.h"

class TextProperty : public CommonProperty, public FontGroup, public SerialGroup {
public:
    TextProperty();
    TextProperty(TextProperty const& other);
    using CommonProperty::copyMember;
    ~TextProperty() override;
    virtual void copyMember(TextProperty const& other);
    TextProperty& operator=(TextProperty const& other);

    char* getPostalCodeFieldID() const { return mPostalCodeFieldID; }
    void setPostalCodeFieldID(char* const& id);
    BARCODECOUNTRY getBarcodeCountry() const { return mBarcodeCountry; }
    void setBarcodeCountry(BARCODECOUNTRY const& v) { mBarcodeCountry = v; }
    BARCODEDISP getPostalBarcodePosition() const { return mPostalBarcodePosition; }
    void setPostalBarcodePosition(BARCODEDISP const& v) { mPostalBarcodePosition = v; }
    unsigned int getMailerID() const { return mMailerID; }
    void setMailerID(unsigned int const& v) { mMailerID = v; }
    unsigned int getSerialNumber() const { return mSerialNumber; }
    void setSerialNumber(unsigned int const& v) { mSerialNumber = v; }
    BARCODEID getBarcodeIdentifier() const { return mBarcodeIdentifier; }
    void setBarcodeIdentifier(BARCODEID const& v) { mBarcodeIdentifier = v; }
    BARCODESTID getServiceType() const { return mServiceType; }
    void setServiceType(BARCODESTID const& v) { mServiceType = v; }
    TEXTOVERFLOW getTextOverflow() const { return mTextOverflow; }
    void setTextOverflow(TEXTOVERFLOW const& v) { mTextOverflow = v; }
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
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    TUKSTATUS loadSerializeData(Serializer& reader);
    static TextProperty* deserialize(Serializer& reader) { return deserializeProperty<TextProperty>(reader); }
    unsigned long serializedSize() const;

private:
    char* mPostalCodeFieldID = nullptr;
    BARCODECOUNTRY mBarcodeCountry = BARCODECOUNTRY_NONE;
    BARCODEDISP mPostalBarcodePosition = BARCODEDISP_NONE;
    unsigned int mMailerID = 0;
    unsigned int mSerialNumber = 0;
    BARCODEID mBarcodeIdentifier = BARCODEID_00;
    BARCODESTID mServiceType = BARCODESTID_700;
    TEXTOVERFLOW mTextOverflow = TEXTOVERFLOW_FOLD;
    CHARDECO mCharDeco = CHARDECO_NONE;
    UNDERLINE mUnderline = UNDERLINE_NONE;
    CANCELLINE mCancelLine = CANCELLINE_NONE;
    FONTPLACE_H mPlacementH = FONTPLACE_H_LEFT;
    FONTPLACE_V mPlacementV = FONTPLACE_V_TOP;
    unsigned char mReversed = 0;
    unsigned int mCharacterSet = 1;
    int mFontWidth = 0;
};
