// Colour-range masking on 8-bit components; the result always has an alpha channel.
#include "app/base/KQuartz2D.h"

namespace KQuartz2D {

int createMaskImageRef(const QImage* image, QImage* maskedImage, const double components[6])
{
    if (image == nullptr || maskedImage == nullptr || components == nullptr)
        return -1;
    // This format keeps colours unmultiplied by alpha, so the ranges meet the true components, and
    // its pixels match the QRgb cast below. Working on a copy lets image and maskedImage be the
    // same object.
    QImage out = image->convertToFormat(QImage::Format_ARGB32);
    // Both bounds are included: with 250 and 255 for each channel, 250 is in range and 249 is not.
    auto inRange = [&](int v, int channel) { return v >= components[channel * 2] && v <= components[channel * 2 + 1]; };
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            if (inRange(qRed(p), 0) && inRange(qGreen(p), 1) && inRange(qBlue(p), 2))
                row[x] = qRgba(qRed(p), qGreen(p), qBlue(p), 0);
        }
    }
    *maskedImage = out;
    return 0;
}

} // namespace KQuartz2D
