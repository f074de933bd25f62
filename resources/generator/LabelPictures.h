// The pictures of a label type: the preview of the label stock and its thumbnail, drawn from its size.
#pragma once

#include "PngWriter.h"

namespace resgen {

// RGBA: the label as a white rounded sheet with a grey edge and its printable area outlined, on a
// transparent ground; the longer side 240 pixels.
Image drawLabelImage(unsigned widthDots, unsigned heightDots, unsigned margins[4]);

// RGB, 64 x 64: the label's outline on a light ground with a band in the colour of its category.
Image drawLabelThumbnail(unsigned widthDots, unsigned heightDots, unsigned category);

} // namespace resgen
