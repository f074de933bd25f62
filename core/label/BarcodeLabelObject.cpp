// BarcodeLabelObject: database questions, serial numbers and merge of the barcode's data text.
#include "core/label/BarcodeLabelObject.h"

#include "core/base/MemoryManager.h"
#include "core/database/DatabaseTable.h"
#include "core/label/DatabaseLink.h"
#include "core/label/Label.h"
#include "core/label/RecordIO.h"
#include "core/label/TextLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

namespace {

// Produces the text a barcode encodes and answers the label's questions about its type, database
// use and record. createDataText first puts the serial number in place of its placeholder, then
// replaces field characters with cells of the given table record; getFieldID decides which
// characters are fields. Texts are returned in MemoryManager memory that the caller frees. The
// number advances only through incrementNumber, so repeated calls in between see the same serial.
wchar_t* copyWide(std::wstring const& text)
{
    auto* out = static_cast<wchar_t*>(MemoryManager::calloc(text.size() + 1, sizeof(wchar_t)));
    if (out && !text.empty())
        std::wmemcpy(out, text.data(), text.size());
    return out;
}

} // namespace

// Maps 0xF0A0 to 0xF0AC to fields 1 to 13 and 0xF0AE to 0xF0B6 to 14 to 22; 0xF0AD lies between
// and is no field. So 0xF0A4 gives FLD05. The result points into static storage with one slot per
// field and must not be freed.
char* getFieldID(wchar_t character)
{
    static char ids[22][6];
    int field = 0;
    if (character >= 0xF0A0 && character <= 0xF0AC)
        field = static_cast<int>(character) - 0xF09F;
    else if (character >= 0xF0AE && character <= 0xF0B6)
        field = static_cast<int>(character) - 0xF0A0;
    if (field == 0)
        return nullptr;
    char* id = ids[field - 1];
    std::snprintf(id, sizeof ids[0], "FLD%02d", field);
    return id;
}

wchar_t* createSerialString(wchar_t* text, wchar_t* placeholder, unsigned int number, unsigned short digits)
{
    // An empty placeholder has to be refused: it would match at every position and the loop below
    // would keep lengthening the text without reaching its end.
    if (!text || !placeholder || !*text || !*placeholder)
        return nullptr;
    std::wstring result(text);
    std::wstring const key(placeholder);
    std::wstring formatted = std::to_wstring(number);
    // Digits is a minimum width: with 3, the number 7 becomes 007 and 1234 stays whole.
    if (formatted.size() < digits)
        formatted.insert(0, digits - formatted.size(), L'0');
    std::size_t at = 0;
    while (at < result.size()) {
        at = result.find(key, at);
        if (at == std::wstring::npos)
            break;
        result.replace(at, key.size(), formatted);
        // Continuing behind the inserted number keeps its digits from being matched again, for
        // example when the placeholder is itself a digit.
        at += formatted.size();
    }
    return copyWide(result);
}

BarcodeLabelObject::BarcodeLabelObject() : BarcodeLabelObject(nullptr) {}

BarcodeLabelObject::BarcodeLabelObject(void* data) : LabelObject(data)
{
    initialize(data);
}

void BarcodeLabelObject::initialize(void*)
{
    AppSettingManager* settings = AppSettingManager::GetInstance();
    BarcodeProperty* user = settings ? settings->getBarcodePropertyUserSetting() : nullptr;
    if (user)
        mProperty = new (std::nothrow) BarcodeProperty(*user);
    // The sequence is taken even if no property could be made; the methods below therefore test
    // mProperty.
    mPerObjectTypeSequence = Label::getPerObjectTypeSequence(OBJECTTYPE_BARCODE);
}

BarcodeLabelObject::~BarcodeLabelObject() = default;

void BarcodeLabelObject::debugMember() {}

int BarcodeLabelObject::getType()
{
    return OBJECTTYPE_BARCODE;
}

int BarcodeLabelObject::isDBConnected()
{
    if (!DatabaseLink::hasCurrentDatabase() || !mProperty)
        return 0;
    // Having a current database is not enough; the property must also list at least one field
    // location.
    return getProperty()->getDBFieldLocationsRef()->empty() ? 0 : 1;
}

unsigned short BarcodeLabelObject::dbConnectedObjectCount()
{
    if (!DatabaseLink::hasCurrentDatabase() || !mProperty || !getProperty()->getText())
        return 0;
    // Counts from the text itself, whereas isDBConnected looks at the list of locations.
    return DatabaseLink::countMergeFields(getProperty()->getText());
}

void BarcodeLabelObject::incrementNumber()
{
    if (!mProperty)
        return;
    BarcodeProperty* p = getProperty();
    p->setStartNumber(p->getStartNumber() + p->getIncrement());
}

wchar_t* BarcodeLabelObject::createDataText(DatabaseTable* table, unsigned int record) const
{
    if (!mProperty)
        return nullptr;
    BarcodeProperty* p = getProperty();
    wchar_t* wide = createWideText(p->getText());
    if (!wide)
        return nullptr;
    std::wstring data(wide);
    MemoryManager::free(wide);

    // Serial numbers go in before the fields are merged, so a cell value that happens to contain
    // the placeholder stays as it is.
    if (p->getSerialization() == 1 && p->getReplaceString()) {
        wchar_t* placeholder = createWideText(p->getReplaceString());
        // Zero digits means no padding.
        unsigned short digits = p->getDumpZero() == 1 ? p->getDigit() : 0;
        wchar_t* serial = createSerialString(data.data(), placeholder, p->getStartNumber(), digits);
        MemoryManager::free(placeholder);
        // A null result, such as for an empty placeholder, keeps the text unnumbered.
        if (serial) {
            data = serial;
            MemoryManager::free(serial);
        }
    }

    std::wstring out;
    if (table) {
        // With no field locations the text is returned without looking for field characters. A
        // text shorter than the number of locations can't hold them all and gives null.
        std::size_t k = p->getDBFieldLocationsRef()->size();
        if (k == 0)
            return copyWide(data);
        if (data.size() < k)
            return nullptr;
        for (wchar_t c : data) {
            // A field character is replaced by its cell, so A, 0xF0A0, B with 12 in FLD01 becomes
            // A12B. If no value comes back, the character just disappears.
            char* field = getFieldID(c);
            if (!field) {
                out.push_back(c);
                continue;
            }
            wchar_t* value = createWideText(table->getCell(static_cast<int>(record), field));
            if (value) {
                out.append(value);
                MemoryManager::free(value);
            }
        }
    } else {
        // Without a table the field characters are dropped and the rest is kept, so the same text
        // gives AB.
        for (wchar_t c : data)
            if (!getFieldID(c))
                out.push_back(c);
    }
    return copyWide(out);
}

TUKSTATUS BarcodeLabelObject::serialize(void* const& buffer, unsigned long& size)
{
    // A null buffer asks only for the size.
    if (buffer)
        return writeBuffer(buffer, size);
    return sizeHead<BarcodeProperty>(size);
}

TUKSTATUS BarcodeLabelObject::serialize(Serializer& w)
{
    return writeHead<BarcodeProperty>(w);
}

TUKSTATUS BarcodeLabelObject::loadSerializeData(Serializer&, unsigned char const&)
{
    return TUK_OK;
}

BarcodeLabelObject* BarcodeLabelObject::deserialize(Serializer& reader, unsigned char const& increment)
{
    // The cast relies on readRecord supplying a BarcodeProperty for this kind.
    auto readOwn = [](CommonProperty& property, Serializer& r) {
        return static_cast<BarcodeProperty&>(property).loadSerializeData(r);
    };
    return static_cast<BarcodeLabelObject*>(readRecord(reader, OBJECTTYPE_BARCODE, increment, readOwn));
}

LabelObject* BarcodeLabelObject::CreateObject(void* data)
{
    return new (std::nothrow) BarcodeLabelObject(data);
}
