// TextLabelObject: construction, database questions, postal data text and the text record.
#include "core/label/TextLabelObject.h"

#include "core/base/MemoryManager.h"
#include "core/label/DatabaseLink.h"
#include "core/label/Label.h"
#include "core/label/RecordIO.h"
#include "core/settings/AppSettingManager.h"
#include "core/text/StringEncode.h"

#include <cstdio>
#include <cstring>
#include <new>

// Holds what a text object does beyond its shared base: merge-field questions, the data text of
// its postal barcode, and its record. A TextProperty, copied from the user settings in initialize,
// carries the format and postal values, while mText carries the characters; the property can be
// missing, so it is tested before use. createPostalDataText picks the form for the barcode country
// and passes it through createWideText, which returns a new block that the caller frees.
wchar_t* createWideText(char const* text)
{
    if (!text || !*text)
        return nullptr;
    StringEncode encode(const_cast<char*>(text), static_cast<unsigned int>(std::strlen(text)), CHARCODE_UTF8);
    unsigned int bytes = 0;
    char* units = encode.getStringUTF32LE(bytes, 0);
    if (!units || bytes == 0)
        return nullptr;
    // Four bytes make one character, and the zeroed extra element ends the text: 12 bytes give 3
    // characters in 4 elements.
    unsigned long count = bytes / 4;
    auto* wide = static_cast<wchar_t*>(MemoryManager::calloc(count + 1, sizeof(wchar_t)));
    if (!wide)
        return nullptr;
    auto const* p = reinterpret_cast<unsigned char const*>(units);
    // Putting the bytes together by hand gives the same value on any host byte order. The top byte
    // is made unsigned before the shift so that it cannot run into an int's sign bit. wchar_t must
    // be 32 bits wide to hold the result.
    for (unsigned long i = 0; i < count; ++i)
        wide[i] = static_cast<wchar_t>(p[4 * i] | (p[4 * i + 1] << 8) | (p[4 * i + 2] << 16) |
                                       (static_cast<unsigned int>(p[4 * i + 3]) << 24));
    return wide;
}

TextLabelObject::TextLabelObject() : TextLabelObject(nullptr) {}

TextLabelObject::TextLabelObject(void* data) : LabelObject(data)
{
    initialize(data);
}

void TextLabelObject::initialize(void*)
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    TextProperty* user = settings ? settings->getTextPropertyUserSetting() : nullptr;
    // The object gets its own copy, so later changes to its format leave the user settings alone.
    // Without settings no property is created here.
    if (user)
        mProperty = new (std::nothrow) TextProperty(*user);
    mPerObjectTypeSequence = Label::getPerObjectTypeSequence(OBJECTTYPE_TEXT);
}

TextLabelObject::~TextLabelObject() = default;

void TextLabelObject::debugMember() {}

int TextLabelObject::getType()
{
    return OBJECTTYPE_TEXT;
}

int TextLabelObject::isDBConnected()
{
    if (!DatabaseLink::hasCurrentDatabase())
        return 0;
    if (mText.isDBConnected())
        return 1;
    // "NONE" is the value TextProperty's constructor sets, so a fresh property does not count as
    // connected.
    char* field = mProperty ? getProperty()->getPostalCodeFieldID() : nullptr;
    return field && std::strcmp(field, "NONE") != 0 ? 1 : 0;
}

unsigned short TextLabelObject::dbConnectedObjectCount()
{
    if (!DatabaseLink::hasCurrentDatabase())
        return 0;
    // This can be 0 while isDBConnected returns 1, when only the postal code field is linked.
    return mText.dbConnectedObjectCount();
}

char* TextLabelObject::createIntelligentMailString(BARCODEID id, BARCODESTID service, unsigned int mailer,
                                                   unsigned int serial, char* data)
{
    if (!data || !*data)
        return nullptr;
    // The widths in the format are minimums, but an unsigned int prints at most 10 digits, so four
    // numbers, the data and the ending zero always fit.
    unsigned long size = 4ul * std::strlen(data) + 84;
    char* text = static_cast<char*>(MemoryManager::calloc(size, 1));
    if (!text)
        return nullptr;
    // The mailer identifier and the serial share 15 digits: a 9-digit identifier leaves 6 for the serial.
    char const* format = mailer > 999999u ? "%02u%03u%09u%06u%s" : "%02u%03u%06u%09u%s";
    // With codes 0 and 700, mailer 123456, serial 789 and data "12345" the text is 00 700 123456
    // 000000789 12345, without the spaces. Mailer 999999 still takes the 6-digit form.
    std::snprintf(text, size, format, static_cast<unsigned int>(id), static_cast<unsigned int>(service), mailer,
                  serial, data);
    return text;
}

wchar_t* TextLabelObject::createPostalDataText(char* data) const
{
    if (!data || !mProperty)
        return nullptr;
    BARCODECOUNTRY kind = getProperty()->getBarcodeCountry();
    if (kind == BARCODECOUNTRY_US_OneCode || kind == BARCODECOUNTRY_US_IMBs) {
        TextProperty* p = getProperty();
        char* mail = createIntelligentMailString(p->getBarcodeIdentifier(), p->getServiceType(), p->getMailerID(),
                                                 p->getSerialNumber(), data);
        wchar_t* wide = createWideText(mail);
        MemoryManager::free(mail);
        return wide;
    }
    // The length is tested before index 5 is read. "12345-6789" has 10 characters, so the 10
    // zeroed bytes hold its 9 digits and the ending zero.
    if (kind == BARCODECOUNTRY_US_POSTNET9 && std::strlen(data) > 5 && data[5] == '-') {
        std::size_t n = std::strlen(data);
        char* joined = static_cast<char*>(MemoryManager::calloc(n, 1));
        if (!joined)
            return nullptr;
        std::memcpy(joined, data, 5);
        std::memcpy(joined + 5, data + 6, n - 6);
        wchar_t* wide = createWideText(joined);
        MemoryManager::free(joined);
        return wide;
    }
    return createWideText(data);
}

TUKSTATUS TextLabelObject::serialize(void* const& buffer, unsigned long& size)
{
    if (buffer)
        return writeBuffer(buffer, size);
    unsigned long total = 0;
    TUK_TRY(sizeHead<TextProperty>(total));
    unsigned long text = 0;
    TUK_TRY(mText.serialize(nullptr, text));
    // size is set only after both parts have been measured.
    size = total + text;
    return TUK_OK;
}

TUKSTATUS TextLabelObject::serialize(Serializer& w)
{
    TUK_TRY(writeHead<TextProperty>(w));
    return mText.serialize(w);
}

TUKSTATUS TextLabelObject::loadSerializeData(Serializer& r, unsigned char const&)
{
    // Only the text part is read here; the kind code, property and base fields come earlier in the
    // record and must already have been consumed.
    return mText.loadSerializeData(r);
}

TextLabelObject* TextLabelObject::deserialize(Serializer& reader, unsigned char const& increment)
{
    // The cast reaches TextProperty's own reader, which starts after the common part of the
    // property.
    auto readOwn = [](CommonProperty& property, Serializer& r) {
        return static_cast<TextProperty&>(property).loadSerializeData(r);
    };
    return static_cast<TextLabelObject*>(readRecord(reader, OBJECTTYPE_TEXT, increment, readOwn));
}

LabelObject* TextLabelObject::CreateObject(void* data)
{
    return new (std::nothrow) TextLabelObject(data);
}
