// TukFont: one installed face at a size, named as the label files name it (PostScript name, family, style).
// The fonts of attributed text are these values; a QFont for drawing is made from them on demand.
#pragma once

#include <QFont>
#include <QString>

struct TukFont {
    QString postScriptName;
    QString family;
    QString style;
    double pointSize = 12.0;
    bool bold = false;
    bool italic = false;

    // The same face at another size.
    TukFont withSize(double size) const
    {
        TukFont f = *this;
        f.pointSize = size;
        return f;
    }
    // For layout against the 72-dpi reference device: unhinted, so widths scale with the size exactly.
    QFont toQFont() const;

    bool operator==(const TukFont&) const = default;
};
