// Fuzzes the Serializer's memory reader: the first byte picks each next read, the rest is the buffer. The whole
// input, up to its first zero byte, is also written as a string, which must be the UTF-16LE form the decoder and
// encoder give (the writer counts and converts the UTF-8 itself) and read back as the text.
#include "core/base/CoreFileHeader.h"
#include "core/base/Serializer.h"
#include "core/text/StringEncode.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes StringEncode's output as the reference, then checks three things against it: the size the
// writer predicts, the bytes it stores, and the text read back from them.
void checkStringWrite(std::uint8_t const* data, std::size_t size)
{
    std::string text(reinterpret_cast<char const*>(data), size);
    // Cuts at the first zero byte, so the reference and the writer, which gets only a char
    // pointer, see the same text: the bytes 'A', 0, 'B' leave "A".
    text.resize(std::strlen(text.c_str()));
    StringEncode reference(text.data(), static_cast<unsigned int>(text.size()), CHARCODE_UTF8);
    unsigned int length = 0;
    char const* expected = reference.getStringUTF16LE(length, 0);
    // A null result counts as no text, whatever the call left in length.
    if (expected == nullptr)
        length = 0;
    if (Serializer::getStringBytes(text.data()) != length)
        __builtin_trap();
    // Room for a four-byte length and the text, with nothing spare, so the writer must end exactly
    // at the buffer's end.
    std::vector<std::uint8_t> bytes(4 + length);
    void* buffer = bytes.data();
    Serializer writer(buffer, bytes.size(), 1);
    unsigned int position = 0;
    if (writer.write(text.data()) != TUK_OK || writer.getPosition(position) != TUK_OK || position != bytes.size())
        __builtin_trap();
    // The length is stored low byte first and counts bytes, not characters: 258 must appear as 2,
    // 1, 0, 0.
    for (unsigned k = 0; k < 4; ++k)
        if (bytes[k] != static_cast<std::uint8_t>(length >> (8 * k)))
            __builtin_trap();
    if (length != 0 && std::memcmp(bytes.data() + 4, expected, length) != 0)
        __builtin_trap();
    Serializer reader(buffer, bytes.size(), 0);
    char* back = nullptr;
    // A stored length of zero reads back as a null pointer, not as "", so strcmp runs only when
    // there is text.
    if (reader.read(back) != TUK_OK || (length == 0 ? back != nullptr : std::strcmp(back, text.c_str()) != 0))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    checkStringWrite(data, size);
    std::uint8_t plan = data[0];
    void* buffer = const_cast<std::uint8_t*>(data + 1);
    Serializer reader(buffer, size - 1, 0);

    // While reads succeed, the kind moves on by one each step. A plan of 7 starts with case 7; if
    // that read fails, the plan becomes 7 * 31 + 7 = 224 and step 1 takes case 5.
    for (int step = 0; step < 64; ++step) {
        TUKSTATUS status = TUK_OK;
        switch ((plan + step) % 10) {
        case 0: {
            char* text = nullptr;
            status = reader.read(text);
            // Walks to the terminator, so a string returned without one is read past its end.
            if (status == TUK_OK && text != nullptr)
                (void)std::strlen(text);
            break;
        }
        case 1: {
            void* blob = nullptr;
            unsigned int n = 0;
            status = reader.read(blob, n);
            if (status == TUK_OK && n != 0) {
                // The volatile read really touches the last byte the reader claims to have
                // returned; n != 0 keeps n - 1 from wrapping.
                volatile std::uint8_t sink = static_cast<std::uint8_t*>(blob)[n - 1];
                (void)sink;
            }
            break;
        }
        case 2: {
            long long v;
            status = reader.read(v);
            break;
        }
        case 3: {
            int v;
            status = reader.read(v);
            break;
        }
        case 4: {
            short v;
            status = reader.read(v);
            break;
        }
        case 5: {
            unsigned char v;
            status = reader.read(v);
            break;
        }
        case 6: {
            float v;
            status = reader.read(v);
            break;
        }
        case 7: {
            tagTUKObjectID v;
            status = reader.read(v);
            break;
        }
        case 8: {
            OBJECTTYPE type;
            status = reader.getObjectType(type);
            // The type just read serves as the argument of the move, which lets the input choose
            // it.
            if (status == TUK_OK)
                status = reader.movePosition(static_cast<int>(type));
            break;
        }
        case 9: {
            status = readHuxFileHeader(reader);
            break;
        }
        }
        if (status != TUK_OK)
            plan = static_cast<std::uint8_t>(plan * 31 + 7); // keep reading with a new plan
        unsigned int position = 0;
        reader.getPosition(position);
        // Holds after failed reads too; equality is allowed and means the buffer is used up.
        if (position > size - 1)
            __builtin_trap();
    }
    return 0;
}
