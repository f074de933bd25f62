// TextLabelObject: a text (kind 1) with its attributed text, and the data of the postal barcode that an
// address text can carry.
//
// Record: kind code 1, the TextProperty record, the base fields, the TUKString record.
#pragma once

#include "core/label/LabelObject.h"
#include "core/label/TextProperty.h"
#include "core/text/TUKString.h"

class DatabaseTable;

class TextLabelObject : public LabelObject {
public:
    TextLabelObject();
    explicit TextLabelObject(void* data);

    ~TextLabelObject() override;
    void debugMember() override;
    int getType() override;
    // 1 with a database open and either a merge-field flag in the text or a postal-code field other
    // than "NONE".
    int isDBConnected() override;
    // The text's merge-field characters; the postal-code field is not counted.
    unsigned short dbConnectedObjectCount() override;
    TUKSTATUS serialize(void* const& buffer, unsigned long& size) override;
    TUKSTATUS serialize(Serializer& writer) override;
    TUKSTATUS loadSerializeData(Serializer& reader, unsigned char const& increment) override;

    void initialize(void* data);
    TextProperty* getProperty() const { return static_cast<TextProperty*>(mProperty); }
    TUKString* getAttributeTextRef() { return &mText; }

    // The postal barcode's data text in 32-bit characters, as the barcode kit takes it: Intelligent Mail
    // kinds (11, 12) get the tracking digits in front, nine-digit POSTNET (15) drops a hyphen at index 5.
    // Null for null data or when nothing is left; the caller frees it with MemoryManager::free.
    wchar_t* createPostalDataText(char* data) const;

    // The Intelligent Mail tracking digits followed by data: identifier (2 digits), service type (3), then a
    // 6-digit mailer identifier with a 9-digit serial or, for a 9-digit mailer identifier, a 6-digit serial.
    // Null for empty data; the caller frees it with MemoryManager::free.
    static char* createIntelligentMailString(BARCODEID id, BARCODESTID service, unsigned int mailer,
                                             unsigned int serial, char* data);

    // The postal barcode of the text for one record (its postal-code field's cell; -1 without field or
    // value) or of the given data; a null buffer asks for the byte count in size (BarcodeImage.cpp).
    TUKSTATUS image(unsigned char postScript, DatabaseTable*& table, unsigned int& record, void* const& buffer,
                    unsigned long& size, float scale, float reduction);
    TUKSTATUS image(unsigned char postScript, char* data, void* const& buffer, unsigned long& size, float scale,
                    float reduction);

    static TextLabelObject* deserialize(Serializer& reader, unsigned char const& increment);
    static LabelObject* CreateObject(void* data);

private:
    TUKString mText;
};

// A UTF-8 text as a new zero-terminated 32-bit text (MemoryManager); null for null, empty or invalid text.
wchar_t* createWideText(char const* text);
