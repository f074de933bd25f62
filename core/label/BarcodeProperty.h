// BarcodeProperty: everything about a barcode object: symbology, data text, bar geometry, 2D parameters,
// readable-text font and placement, serial numbering, and the positions of merge-field characters.
//
// Record (little-endian): common part (12 bytes), barcode type i32, bar height u16, text string, bar minimum
// width u16, bar width ratio i32, add field name string, readable text u8, barcode mode i16, barcode
// security i16, text tail, serial-numbering group, u32 count n, n field positions i32. 88 bytes plus 4 per
// field position plus the UTF-16LE bytes of its five strings.
#pragma once

#include "core/label/CommonProperty.h"
#include "core/label/PropertyFieldGroups.h"

#include <vector>

class BarcodeProperty : public CommonProperty, public TextTail, public SerialGroup {
public:
    BarcodeProperty();
    BarcodeProperty(BarcodeProperty const& other);
    using CommonProperty::copyMember;
    ~BarcodeProperty() override;
    virtual void copyMember(BarcodeProperty const& other);
    BarcodeProperty& operator=(BarcodeProperty const& other);

    BARCODETYPE getBarcodeType() const { return mBarcodeType; }
    void setBarcodeType(BARCODETYPE const& v) { mBarcodeType = v; }
    unsigned short getBarHeight() const { return mBarHeight; }
    void setBarHeight(unsigned short const& v) { mBarHeight = v; }
    char* getText() const { return mText; }
    void setText(char* const& text);
    unsigned short getBarMinWidth() const { return mBarMinWidth; }
    void setBarMinWidth(unsigned short const& v) { mBarMinWidth = v; }
    BARCODERATIO getBarWidthRatio() const { return mBarWidthRatio; }
    void setBarWidthRatio(BARCODERATIO const& v) { mBarWidthRatio = v; }
    char* getAddFieldName() const { return mAddFieldName; }
    void setAddFieldName(char* const& name);
    unsigned char getReadableText() const { return mReadableText; }
    void setReadableText(unsigned char const& v) { mReadableText = v; }
    short getBarcodeMode() const { return mBarcodeMode; }
    void setBarcodeMode(short const& v) { mBarcodeMode = v; }
    short getBarcodeSecurity() const { return mBarcodeSecurity; }
    void setBarcodeSecurity(short const& v) { mBarcodeSecurity = v; }

    // The list itself, read and changed in place by the barcode view and the merge.
    std::vector<int>* getDBFieldLocationsRef() { return &mDBFieldLocations; }

    TUKSTATUS serialize(Serializer& writer);
    TUKSTATUS serialize(void* const& buffer, unsigned long& size);
    // Field positions read from a record are kept only where they index the data text.
    TUKSTATUS loadSerializeData(Serializer& reader);
    static BarcodeProperty* deserialize(Serializer& reader) { return deserializeProperty<BarcodeProperty>(reader); }
    unsigned long serializedSize() const;

private:
    BARCODETYPE mBarcodeType = BARCODETYPE_CODE39;
    unsigned short mBarHeight = 28;
    char* mText = nullptr;
    unsigned short mBarMinWidth = 0;
    BARCODERATIO mBarWidthRatio = BARCODERATIO_2_2;
    char* mAddFieldName = nullptr;
    unsigned char mReadableText = 1;
    short mBarcodeMode = 0;
    short mBarcodeSecurity = -1;
    std::vector<int> mDBFieldLocations;
};
