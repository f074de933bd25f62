// The barcode images of barcode objects and of the postal barcode of text objects: drawing settings
// and size in micrometres handed to BarcodeCreator.
#include "core/base/MemoryManager.h"
#include "core/database/DatabaseTable.h"
#include "core/label/BarcodeCreator.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/LabelResolution.h"
#include "core/label/TextLabelObject.h"

#include <cstdint>
#include <cwchar>
#include <string>

namespace {

// Translates the properties of barcode and text objects into BarcodeCreator settings and asks it
// for the image. Each image method loads type, text, font and alignment into a local creator, then
// works out height and length at the current label resolution and passes them as a rectangle. The
// resolution comes from the callback kept here, shared by both kinds of object; without a usable
// answer they calculate with 72.
LabelResolutionSource gResolutionSource = nullptr;

// Hands a text made by the object to the creator (which copies it) and frees it.
void giveText(BarcodeCreator& creator, wchar_t* text, void (BarcodeCreator::*set)(wchar_t*&))
{
    // A null text leaves the creator's own field as it was.
    if (!text)
        return;
    (creator.*set)(text);
    MemoryManager::free(text);
}

// For the other rotations the callers swap the object's width and height.
bool upright(OBJECTROTATE rotation)
{
    return rotation == OBJECTROTATE_0 || rotation == OBJECTROTATE_180;
}

// Dots divided by dots per inch give inches, and an inch is 25400 micrometres: 36 dots at 72 give
// 12700. The fraction is cut off, and resolution must not be 0.
std::int32_t micrometres(double dots, int resolution)
{
    return static_cast<std::int32_t>(dots / resolution * 25400);
}

const wchar_t* ratioString(BARCODERATIO ratio)
{
    switch (ratio) {
    case BARCODERATIO_2: return L"1:2:1:2";
    case BARCODERATIO_2_2: return L"1:2.2:1:2.2";
    case BARCODERATIO_2_5: return L"1:2.5:1:2.5";
    case BARCODERATIO_3: return L"1:3:1:3";
    // With null the caller skips setRatio, and the creator then makes no ratio call to the kit.
    default: return nullptr;
    }
}

} // namespace

void setLabelResolutionSource(LabelResolutionSource source)
{
    gResolutionSource = source;
}

// A false result can still leave a changed value in resolution, for instance 0 from the source, so
// callers set their 72 again.
bool currentLabelResolution(int& resolution)
{
    return gResolutionSource && gResolutionSource(resolution) && resolution > 0;
}

TUKSTATUS BarcodeLabelObject::image(unsigned char postScript, DatabaseTable* table, unsigned int record,
                                    void* const& buffer, unsigned long& size, float scale, float reduction)
{
    // The merged text belongs to this method and is freed after the build. If it is null, the
    // barcode is built without text.
    wchar_t* data = createDataText(table, record);
    const TUKSTATUS status = imageWithDataText(postScript, data, buffer, size, scale, reduction);
    MemoryManager::free(data);
    return status;
}

TUKSTATUS BarcodeLabelObject::imageWithDataText(unsigned char postScript, const wchar_t* dataText,
                                                void* const& buffer, unsigned long& size, float scale,
                                                float reduction)
{
    if (!mProperty)
        return TUK_ERR_GENERAL;
    BarcodeProperty* p = getProperty();
    BarcodeCreator creator;
    creator.setPostScript(postScript);
    creator.setReduction(reduction);
    // Two numberings are in use from here: type is the program's code for the height and text
    // questions, kitCode is for the creator's type and the mode check.
    int type = p->getBarcodeType();
    const int kitCode = BarcodeCreator::getBarType(type);
    creator.setType(kitCode);
    if (dataText) {
        // The creator copies it.
        wchar_t* text = const_cast<wchar_t*>(dataText);
        creator.setText(text);
    }

    if (const wchar_t* ratio = ratioString(p->getBarWidthRatio())) {
        // setRatio needs a modifiable pointer, so the literal is copied; the creator makes its own
        // copy before this one goes out of scope.
        std::wstring copy = ratio;
        wchar_t* text = copy.data();
        creator.setRatio(text);
    }
    // The readable text appears only if the property asks for it and the type supports it.
    creator.setShowText(p->getReadableText() && creator.getBarTypeSupportShowText(type) ? 1 : 0);
    giveText(creator, createWideText(p->getFullFontName()), &BarcodeCreator::setFontName);
    // The scaled size is cut to whole points: 9 at scale 1.5 is 13.5 and becomes 13.
    const auto point = static_cast<std::uint16_t>(static_cast<long long>(p->getFontSize() * scale));
    creator.setFontPoint(point);
    int placement = p->getPlacementH();
    creator.setAlign(BarcodeCreator::getBarAlignment(placement));
    if (creator.getCheckModelSecurity(kitCode)) {
        creator.setMode(p->getBarcodeMode());
        creator.setSecurity(p->getBarcodeSecurity());
    }

    // MaxiCode gets 300 as the creator's resolution, while the rectangle below is still calculated
    // with r. Without a known resolution the creator keeps its 0.
    int r = 72;
    if (currentLabelResolution(r))
        creator.setBaseResolution(type == BARCODETYPE_MAXICODE ? 300 : r);
    else
        r = 72;

    const tagTUKSize s = getSize(scale);
    const OBJECTROTATE rotation = p->getObjectRotate();
    long long height = 0;
    if (creator.getBarTypeSupportHeight(type))
        height = static_cast<long long>(p->getBarHeight() * scale + point);
    else
        height = static_cast<long long>(upright(rotation) ? s.height : s.width);
    // Converts points to whole dots. A bar height of 30 with a 10 point font is 40 points; at 300
    // that is 166.67, cut to 166 dots, and the rectangle's top becomes 14054 micrometres.
    const auto bar = static_cast<std::uint16_t>(static_cast<long long>(static_cast<std::uint16_t>(height) * r / 72.0));
    const double length = upright(rotation) ? s.width : s.height;

    // With bottom and left at 0, top is the wanted height and right the wanted length, the form
    // createBarcodeData expects.
    tagTUKRect rect;
    rect.top = micrometres(bar, r);
    rect.bottom = 0;
    rect.right = micrometres(length, r);
    rect.left = 0;
    return creator.createBarcodeData(buffer, size, rect, r);
}

TUKSTATUS BarcodeLabelObject::image(unsigned char postScript, void* const& buffer, unsigned long& size, float scale,
                                    float reduction)
{
    return image(postScript, nullptr, 0, buffer, size, scale, reduction);
}

TUKSTATUS TextLabelObject::image(unsigned char postScript, DatabaseTable*& table, unsigned int& record,
                                 void* const& buffer, unsigned long& size, float scale, float reduction)
{
    char* field = mProperty ? getProperty()->getPostalCodeFieldID() : nullptr;
    // Without a postal field, a table or a cell there is nothing to encode, and the caller gets -1
    // instead of an image.
    if (!field || !table)
        return static_cast<TUKSTATUS>(-1);
    char* cell = table->getCell(static_cast<int>(record), field);
    if (!cell)
        return static_cast<TUKSTATUS>(-1);
    return image(postScript, cell, buffer, size, scale, reduction);
}

TUKSTATUS TextLabelObject::image(unsigned char postScript, char* data, void* const& buffer, unsigned long& size,
                                 float scale, float reduction)
{
    if (!mProperty)
        return TUK_ERR_GENERAL;
    TextProperty* p = getProperty();
    BarcodeCreator creator;
    creator.setPostScript(postScript);
    creator.setReduction(reduction);
    int kind = p->getBarcodeCountry();
    creator.setType(BarcodeCreator::getPostalBarType(kind));
    // The text is converted by createPostalDataText first; giveText then frees the converted copy,
    // not data itself.
    if (data)
        giveText(creator, createPostalDataText(data), &BarcodeCreator::setText);
    // Postal barcodes are drawn without readable text, whatever the property says.
    creator.setShowText(0);
    giveText(creator, createWideText(p->getFontName()), &BarcodeCreator::setFontName);
    creator.setFontPoint(static_cast<std::uint16_t>(static_cast<long long>(p->getFontSize() * scale)));
    int placement = p->getPlacementH();
    creator.setAlign(BarcodeCreator::getBarAlignment(placement));

    int r = 72;
    if (currentLabelResolution(r))
        creator.setBaseResolution(r);
    else
        r = 72;

    const tagTUKSize s = getSize(scale);
    const double length = upright(p->getObjectRotate()) ? s.width : s.height;
    // The height is a fixed 28 points times the scale, independent of the object's size. At scale
    // 1 and 300 that is 116.67, cut to 116 dots, or 9821 micrometres.
    const auto base = static_cast<std::uint16_t>(static_cast<long long>(28 * scale));
    const auto bar = static_cast<std::uint16_t>(static_cast<long long>(base * r / 72.0));

    tagTUKRect rect;
    rect.top = micrometres(bar, r);
    rect.bottom = 0;
    rect.right = micrometres(length, r);
    rect.left = 0;
    return creator.createBarcodeData(buffer, size, rect, r);
}
