// The image operations of TukComFunc: drawing at a box size, grey bitmaps for the printer, quarter turns,
// folded labels, colour masks and the barcode kit's vector pictures. y grows downward: "top" means row 0.
#include "app/base/TukComFunc.h"

#include "app/base/KQuartz2D.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTransform>

namespace {

// Image dimensions from point sizes: truncated, and none for an empty or absurd size.
QSize pixelSize(double w, double h)
{
    constexpr double kMax = 32768;
    // Written as a negated whole so that NaN, which fails every comparison, is refused too and
    // never reaches the integer casts.
    if (!(w >= 1 && h >= 1 && w <= kMax && h <= kMax))
        return {};
    return {static_cast<int>(w), static_cast<int>(h)};
}

void setQuality(QPainter& p, bool antialias, Qt::TransformationMode interpolation)
{
    p.setRenderHint(QPainter::Antialiasing, antialias);
    p.setRenderHint(QPainter::SmoothPixmapTransform, interpolation == Qt::SmoothTransformation);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(1.0);
}

// The source drawn over the whole of a white 8-bit grey image of the given size.
QImage greyBitmap(const QImage& image, QSize size, bool antialias, Qt::TransformationMode interpolation)
{
    // An empty size is how pixelSize refuses its input, so a refused size ends here as a null
    // image.
    if (image.isNull() || size.isEmpty())
        return {};
    // Drawn in colour first: QPainter cannot paint onto an 8-bit grey image directly.
    QImage colour(size, QImage::Format_RGB32);
    if (colour.isNull())
        return {};
    // The white ground shows through wherever the source is transparent; without it those pixels
    // would be undefined.
    colour.fill(Qt::white);
    {
        // The inner scope ends the painter before the finished image is converted.
        QPainter p(&colour);
        setQuality(p, antialias, interpolation);
        p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    }
    return colour.convertToFormat(QImage::Format_Grayscale8);
}

QImage maskColour(const QImage& image, int r, int g, int b)
{
    if (image.isNull())
        return {};
    const double ranges[6] = {double(r), double(r), double(g), double(g), double(b), double(b)};
    QImage masked;
    // Zero counts as success. Any other result becomes a null image, which showMasked ignores,
    // leaving the label as it was.
    if (KQuartz2D::createMaskImageRef(&image, &masked, ranges) != 0)
        return {};
    return masked;
}

void showMasked(const QImage& masked, QLabel* view)
{
    if (view == nullptr || masked.isNull())
        return;
    // A label without a size yet gets a canvas as large as the picture.
    const QSize size = view->size().isEmpty() ? masked.size() : view->size();
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        // Drawn unscaled against the bottom left. In a label 100 high, a picture 60 high starts at
        // row 40; one 120 high starts at -20 and loses its top 20 rows.
        p.drawImage(QPointF(0, size.height() - masked.height()), masked);
    }
    view->setScaledContents(false);
    view->setPixmap(QPixmap::fromImage(canvas));
}

} // namespace

// Scales to the largest size inside the box that keeps the proportions, enlarging small sources
// too. The longer side is matched to the box first; if the other side then overflows, that one
// decides. For 200x100 in 100x40, full width would need a height of 50, so the result is 80x40.
QSizeF TukComFunc::fitSize(QSizeF source, QSizeF box)
{
    const double w = source.width(), h = source.height(), W = box.width(), H = box.height();
    if (w <= 0 || h <= 0)
        return {0, 0};
    if (w > h) {
        if (h * W / w > H)
            return {w * H / h, H};
        return {W, h * W / w};
    }
    if (w * H / h > W)
        return {W, h * W / w};
    return {w * H / h, H};
}

QImage TukComFunc::resizeImage(const QImage& image, double resizeWidth, double resizeHeight, bool fit,
    bool antialias, Qt::TransformationMode interpolation, bool centering)
{
    const QSize size = pixelSize(resizeWidth, resizeHeight);
    if (image.isNull() || size.isEmpty())
        return {};
    const QSizeF target = fit ? fitSize(image.size(), QSizeF(resizeWidth, resizeHeight))
                              : QSizeF(resizeWidth, resizeHeight);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    // White fills the margins that a fitted picture leaves and lies behind its transparent parts.
    out.fill(Qt::white);
    // Centred, or at the top left; without fit the target is the whole image.
    const QPointF origin = centering
        ? QPointF((resizeWidth - target.width()) / 2, (resizeHeight - target.height()) / 2)
        : QPointF(0, 0);
    QPainter p(&out);
    setQuality(p, antialias, interpolation);
    p.drawImage(QRectF(origin, target), image);
    return out;
}

// Stretches the picture over the whole box whatever its proportions; resizeImageBestFit is the one
// that keeps them.
QImage TukComFunc::resizeImageFit(const QImage& image, double resizeWidth, double resizeHeight, bool /*flip*/,
    bool antialias, Qt::TransformationMode interpolation)
{
    return greyBitmap(image, pixelSize(resizeWidth, resizeHeight), antialias, interpolation);
}

QImage TukComFunc::resizeImageBestFit(const QImage& image, double resizeWidth, double resizeHeight, bool antialias,
    Qt::TransformationMode interpolation)
{
    if (image.isNull())
        return {};
    // The result takes the fitted size itself, without margins: 300x100 in a 100x100 box gives
    // 100x33 after truncation. A very thin source can fall below one pixel, as 1000x5 does here
    // with a height of 0.5, and then the result is null.
    const QSizeF fitted = fitSize(image.size(), QSizeF(resizeWidth, resizeHeight));
    return greyBitmap(image, pixelSize(fitted.width(), fitted.height()), antialias, interpolation);
}

// The angle counts counter-clockwise, hence the minus sign given to Qt. Only the four listed
// values are accepted: 360 or -90 gives a null image.
QImage TukComFunc::rotateImage(const QImage& image, int angle)
{
    if (image.isNull())
        return {};
    switch (angle) {
    case 0:
        return image.copy();
    case 90:
    case 180:
    case 270:
        // A positive angle turns clockwise on screen in Qt's y-down space.
        return image.transformed(QTransform().rotate(-angle));
    default:
        return {};
    }
}

// Builds an image of double height with the upside-down copy above the original, so the top edges
// of both meet at row h, the fold. A half turn keeps width and height, which is why the copy fills
// the upper half exactly. A null source comes back from rotateImage as null and ends the work.
QImage TukComFunc::foldImage(const QImage& image)
{
    const QImage turned = rotateImage(image, 180);
    if (turned.isNull())
        return {};
    const int w = image.width(), h = image.height();
    QImage out(w, h * 2, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), turned);
    p.drawImage(QPoint(0, h), image);
    return out;
}

QImage TukComFunc::convertRGBtoGray(const QImage& image)
{
    if (image.isNull())
        return {};
    // This format holds one unpremultiplied QRgb per pixel, which the row cast below relies on,
    // and leaves the colour values independent of alpha.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            // Grey is the strongest channel, not a weighted brightness: (10, 200, 30) becomes 200,
            // and pure red becomes white. Alpha is kept.
            const int m = std::max({qRed(p), qGreen(p), qBlue(p)});
            row[x] = qRgba(m, m, m, qAlpha(p));
        }
    }
    return out;
}

QImage TukComFunc::getMaskingImagePink(const QImage& image)
{
    return maskColour(image, 255, 0, 255);
}

void TukComFunc::drawMaskingImage(const QImage& image, QLabel* view)
{
    showMasked(maskColour(image, 255, 0, 255), view);
}

void TukComFunc::drawMaskingSplashImage(const QImage& image, QLabel* view)
{
    showMasked(maskColour(image, 190, 190, 192), view);
}

std::unique_ptr<QSvgRenderer> TukComFunc::allocImageRepBySVGData(const char* bytes, long length)
{
    if (bytes == nullptr || length < 1)
        return nullptr;
    // The array copies the bytes, so the caller's buffer need not outlive this call. Data that
    // does not load as SVG gives a null pointer, as missing data does.
    auto renderer = std::make_unique<QSvgRenderer>(QByteArray(bytes, static_cast<qsizetype>(length)));
    if (!renderer->isValid())
        return nullptr;
    return renderer;
}
