// Makes the colours of an image that fall in given ranges transparent.
#pragma once

#include <QImage>

namespace KQuartz2D {

// components: minimum and maximum of red, green and blue (0-255). -1 without image or out image, else 0.
int createMaskImageRef(const QImage* image, QImage* maskedImage, const double components[6]);

} // namespace KQuartz2D
