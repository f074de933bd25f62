// Fuzzes the BMP reader: any bytes give a status; a decoded picture is fully readable.
#include "core/image/TukBmpReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<unsigned char[]> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (TukBmpReader::decode(data, size, pixels, width, height) == TUK_OK) {
        unsigned sum = 0;
        for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
            sum += pixels[i];
        if (!pixels || width == 0 || height == 0)
            __builtin_trap();
        static volatile unsigned sink;
        sink = sum;
    }
    return 0;
}
