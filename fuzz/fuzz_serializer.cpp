// Fuzzes the Serializer's memory reader: the first byte picks each next read, the rest is the buffer.
#include "core/base/CoreFileHeader.h"
#include "core/base/Serializer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::uint8_t plan = data[0];
    void* buffer = const_cast<std::uint8_t*>(data + 1);
    Serializer reader(buffer, size - 1, 0);

    for (int step = 0; step < 64; ++step) {
        TUKSTATUS status = TUK_OK;
        switch ((plan + step) % 10) {
        case 0: {
            char* text = nullptr;
            status = reader.read(text);
            if (status == TUK_OK && text != nullptr)
                (void)std::strlen(text);
            break;
        }
        case 1: {
            void* blob = nullptr;
            unsigned int n = 0;
            status = reader.read(blob, n);
            if (status == TUK_OK && n != 0) {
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
        if (position > size - 1)
            __builtin_trap();
    }
    return 0;
}
