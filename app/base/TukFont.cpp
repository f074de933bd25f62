// TukFont: the QFont of a face for layout on the 72-dpi reference device.
#include "app/base/TukFont.h"

QFont TukFont::toQFont() const
{
    QFont font(family);
    if (!style.isEmpty())
        font.setStyleName(style);
    font.setPointSizeF(pointSize > 0 ? pointSize : 0.1);
    // Hinting would round widths per size; fitting and print need widths that scale linearly.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}
