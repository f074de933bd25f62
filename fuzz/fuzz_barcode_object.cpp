// What a barcode view hands the core for any barcode object: random symbology, options, size, turn, scale and data
// text (merge-field characters and serial placeholder included) through both image forms. Nothing may crash;
// every failure is a status.
#include "core/base/MemoryManager.h"
#include "core/label/BarcodeLabelObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The first twelve bytes set the options and the rest is text; shorter inputs are skipped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 12)
        return 0;
    BarcodeLabelObject object;
    BarcodeProperty* p = object.getProperty();
    if (p == nullptr)
        return 0;
    p->setBarcodeType(static_cast<BARCODETYPE>(1 + data[0] % 20));
    p->setBarcodeMode(static_cast<std::int8_t>(data[1]));
    p->setBarcodeSecurity(static_cast<std::int8_t>(data[2]));
    p->setBarWidthRatio(static_cast<BARCODERATIO>(data[3] % 6));
    p->setReadableText(data[4] & 1);
    p->setFontSize(static_cast<unsigned short>(data[5] % 80));
    p->setPlacementH(static_cast<FONTPLACE_H>(100 + data[6] % 5));
    p->setBarHeight(static_cast<unsigned short>(data[7]));
    p->setSerialization(data[8] & 1);
    // Byte 8 also switches serial numbering on by its low bit, so a numbered run starts at an odd
    // number: byte 3 gives 2991.
    p->setStartNumber(static_cast<unsigned int>(data[8]) * 997);
    p->setDigit(static_cast<unsigned short>(data[9] % 8));
    char placeholder[] = "#";
    char* replace = placeholder;
    p->setReplaceString(replace);
    static const OBJECTROTATE kTurns[] = {OBJECTROTATE_0, OBJECTROTATE_90, OBJECTROTATE_180, OBJECTROTATE_270};
    p->setObjectRotate(kTurns[data[10] & 3]);
    // A byte ends at 255, so the width runs from 1 to 256 and the height from 1 to 200. The same
    // two bytes also pick the turn and the scale, which are therefore not independent of the size.
    object.setSize(tagTUKSize{static_cast<float>(1 + data[10] % 400), static_cast<float>(1 + data[11] % 200)}, 1.0f);
    // Runs from 0.25 to 2 in steps of 0.25.
    const float scale = 0.25f * static_cast<float>(1 + data[11] % 8);

    // The rest is the data text; bytes above 0x7F become merge-field characters and other non-ASCII text.
    std::string text;
    for (std::size_t i = 12; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b < 0x80) {
            // A zero byte would end the text early, as setText receives no length, so it becomes a
            // space.
            text += static_cast<char>(b == 0 ? ' ' : b);
        } else {
            // Bytes 0x80 to 0x9F map to U+F0A0 to U+F0B6; byte 0x80 becomes EF 82 A0.
            const char32_t c = b < 0xA0 ? 0xF0A0 + (b - 0x80) % 0x17 : 0x80 + b * 3;
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    char* t = text.data();
    p->setText(t);
    std::vector<int>* fields = p->getDBFieldLocationsRef();
    fields->clear();
    // Only the merge-field characters above produce the byte 0xEF, so it marks their starts. The
    // list receives up to four byte offsets, in ascending order.
    for (std::size_t i = 0; i < text.size() && fields->size() < 4; ++i)
        if (static_cast<std::uint8_t>(text[i]) == 0xEF)
            fields->push_back(static_cast<int>(i));

    // Each form is asked for its length with a null buffer first, then drawn into a buffer of that
    // length. Announced sizes above 64 MiB are passed over, so that a large picture does not
    // exhaust the fuzzer's memory.
    for (unsigned char form = 0; form < 2; ++form) {
        unsigned long length = 0;
        void* none = nullptr;
        if (object.image(form, none, length, scale, form ? 0.1f : 0.0f) != TUK_OK || length == 0
            || length > 64ul * 1024 * 1024)
            continue;
        std::vector<unsigned char> buffer(length);
        void* into = buffer.data();
        object.image(form, into, length, scale, form ? 0.1f : 0.0f);
    }
    return 0;
}
