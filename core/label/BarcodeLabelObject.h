// BarcodeLabelObject: a barcode (kind 3). Everything lives in its BarcodeProperty; the object turns it into
// the data text the barcode kit encodes: serial number in place of the placeholder, record values in place
// of merge-field characters.
//
// Record: kind code 3, the BarcodeProperty record, the base fields; no extras.
//
// Merge-field characters: field 1 to 13 is U+F09F + n (U+F0A0 to U+F0AC), field 14 to 22 is U+F0A0 + n
// (U+F0AE to U+F0B6), identifier "FLD" and the number in two digits. U+F0AD is no field.
#pragma once

#include "core/label/BarcodeProperty.h"
#include "core/label/LabelObject.h"

class DatabaseTable;

class BarcodeLabelObject : public LabelObject {
public:
    BarcodeLabelObject();
    explicit BarcodeLabelObject(void* data);

    ~BarcodeLabelObject() override;
    void debugMember() override;
    int getType() override;
    // 1 with a database open and a non-empty list of merge-field positions.
    int isDBConnected() override;
    // UTF-16 code units of the data text in U+F0A0 to U+F0B6, with a database open.
    unsigned short dbConnectedObjectCount() override;
    TUKSTATUS serialize(void* const& buffer, unsigned long& size) override;
    TUKSTATUS serialize(Serializer& writer) override;
    TUKSTATUS loadSerializeData(Serializer& reader, unsigned char const& increment) override;

    void initialize(void* data);
    BarcodeProperty* getProperty() const { return static_cast<BarcodeProperty*>(mProperty); }

    // start number += increment (unsigned 32-bit).
    void incrementNumber();

    // The data text handed to the barcode kit for one record of table (none: null table): the serial
    // number replaces the placeholder, then merge-field characters become the record's values (with a
    // table) or vanish (without). Null when there is no data text; the caller frees it with
    // MemoryManager::free.
    wchar_t* createDataText(DatabaseTable* table, unsigned int record) const;

    // The barcode for one record of table (null: no database values) as SVG text (postScript 1), the kit's
    // plain shapes (BarcodeCreator::kShapesOutput) or a PNG bitmap (0); a null buffer asks for the byte count in
    // size (BarcodeImage.cpp).
    TUKSTATUS image(unsigned char postScript, DatabaseTable* table, unsigned int record, void* const& buffer,
                    unsigned long& size, float scale, float reduction);
    TUKSTATUS image(unsigned char postScript, void* const& buffer, unsigned long& size, float scale, float reduction);
    // The same from a data text made already by createDataText (null: none).
    TUKSTATUS imageWithDataText(unsigned char postScript, const wchar_t* dataText, void* const& buffer,
                                unsigned long& size, float scale, float reduction);

    static BarcodeLabelObject* deserialize(Serializer& reader, unsigned char const& increment);
    static LabelObject* CreateObject(void* data);
};

// The field identifier ("FLD01" to "FLD22") of a merge-field character; null for any other character.
char* getFieldID(wchar_t character);

// text with every occurrence of placeholder replaced by number, zero-filled to digits (0: no fill); the
// search goes on after the inserted digits. Null when text or placeholder is null or empty; the caller
// frees the result with MemoryManager::free.
wchar_t* createSerialString(wchar_t* text, wchar_t* placeholder, unsigned int number, unsigned short digits);
