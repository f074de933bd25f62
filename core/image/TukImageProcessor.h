// Picture operations of the core: grey conversion, brightness/contrast, dithering to black and white,
// resizing, reading a BMP file as grey, and the built-in decorative frame pictures.
#pragma once

#include "core/base/TukStatus.h"
#include "core/base/TukTypes.h"
#include "core/image/TukImageTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TukImageProcessor {
public:
    TukImageProcessor();
    virtual ~TukImageProcessor();
    TukImageProcessor(TukImageProcessor const&) = delete;
    TukImageProcessor& operator=(TukImageProcessor const&) = delete;

    // Whole width x height source of the given layout into grey.
    static TUKSTATUS convertTo8BitGray(unsigned char* dst, unsigned char const* src, unsigned int width,
                                       unsigned int height, PICTURECOLOR const& color);
    // Region (or the whole frame) into grey packed to the region's width, then levels -5..5 and dithering.
    static TUKSTATUS adjustColor(unsigned char* dst, tagTUKRect const* region, unsigned char const* src,
                                 tagTUKRect const& srcFrame, PICTURECOLOR const& color,
                                 short const& brightnessLevel, short const& contrastLevel,
                                 DITHERTYPE const& dither);
    // Like adjustColor's conversion, then adds value itself to every pixel, clamped to 0..255.
    static TUKSTATUS adjustBrightness(unsigned char* dst, tagTUKRect const* region, unsigned char const* src,
                                      tagTUKRect const& srcFrame, PICTURECOLOR const& color, short const& value);
    // Scales a packed grey picture of srcFrame's size to dstFrame's size.
    static TUKSTATUS resizeImage(unsigned char* dst, tagTUKRect const& dstFrame, unsigned char const* src,
                                 tagTUKRect const& srcFrame, IMAGERESIZEMETHOD const& method);
    // Reads a BMP file into a new grey buffer of the record (x and y untouched); the record is
    // untouched on failure. 0x1100 null path, 0x1006 no such file, 0x1002 not decodable, 0x1001 memory.
    static TUKSTATUS getImageBMP(char const* const& path, std::shared_ptr<tagTUKGrayImageData>& image);

    // Built-in frame types: the nine parts of the type cut from src, appended in layout order.
    static TUKSTATUS getImageNineParts(std::vector<std::shared_ptr<tagTUKGrayImageData>>& out,
                                       unsigned char const* src, DECOFRAMETYPE const& type);
    // A tiled frame of whole tiles drawn into dst (width x height bytes); outWidth x outHeight is used.
    static TUKSTATUS createDecoFramePatern(unsigned char* dst, unsigned int& outWidth, unsigned int& outHeight,
                                           unsigned int width, unsigned int height, unsigned char const* src,
                                           DECOFRAMETYPE const& type);
    // A stretched frame of exactly width x height drawn into dst; the centre stays white.
    static TUKSTATUS createDecoFrameIllust(unsigned char* dst, unsigned int width, unsigned int height,
                                           unsigned char const* src, DECOFRAMETYPE const& type);

    // Banded processing of one picture: call before its first band.
    void startErrorDiffusion();
    // One band (the whole band rectangle of src) like adjustColor; keeps the last error row.
    TUKSTATUS adjustColorBand(unsigned char* dst, unsigned char const* src, tagTUKRect const& band,
                              PICTURECOLOR const& color, short const& brightnessLevel, short const& contrastLevel,
                              DITHERTYPE const& dither);

private:
    std::unique_ptr<std::int16_t[]> mErrorBuffer;
    std::uint32_t mErrorBufferSize = 0; // bytes
    std::uint8_t mStartFlag = 1;
};
