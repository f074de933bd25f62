// The picture road: file bytes through Qt's image readers as a picture object reads its file, then to grey and
// through the core's levels and dithering as the canvas and the printer prepare it. The first byte picks the
// brightness, contrast and dither. Qt's readers are not instrumented here: they are reached by the inputs the
// seeds and mutations make, and a crash or overflow inside them still stops the run.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "core/image/TukImageProcessor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Pixels beyond this are decoded but not processed, to keep each run short.
constexpr qint64 kMaxProcessedPixels = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t knobs = data[0];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    const QImage image = reader.read();
    if (image.isNull())
        return 0;
    if (image.width() <= 0 || image.height() <= 0)
        std::abort();
    if (static_cast<qint64>(image.width()) * image.height() > kMaxProcessedPixels)
        return 0;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return 0;
    const int width = grey.width();
    const int height = grey.height();
    QByteArray packed(static_cast<qsizetype>(width) * height, '\0');
    for (int y = 0; y < height; ++y)
        std::copy_n(grey.constScanLine(y), width, packed.data() + static_cast<qsizetype>(width) * y);
    QByteArray out(packed.size(), '\0');
    tagTUKRect frame;
    frame.left = 0;
    frame.top = 0;
    frame.right = width;
    frame.bottom = height;
    const short brightness = static_cast<short>(knobs % 11) - 5;
    const short contrast = static_cast<short>((knobs / 11) % 11) - 5;
    const DITHERTYPE dithers[] = {DITHERTYPE_NONE, DITHERTYPE_THRESHOLD, DITHERTYPE_FLOYD_STEINBERG,
        DITHERTYPE_BURKES, DITHERTYPE_BAYER};
    const DITHERTYPE dither = dithers[(knobs / 121) % 5];
    if (TukImageProcessor::adjustColor(reinterpret_cast<unsigned char*>(out.data()), nullptr,
            reinterpret_cast<const unsigned char*>(packed.constData()), frame, PICTURECOLOR_GRAY, brightness,
            contrast, dither)
        != TUK_OK)
        std::abort();
    return 0;
}
