// TUKObjectViewFontProtocol: the font commands of the format toolbar that the canvas controller sends to every
// selected view able to take them (texts and the readable text of barcodes).
#pragma once

#include <QString>

class TUKObjectViewFontProtocol {
public:
    virtual ~TUKObjectViewFontProtocol() = default;

    virtual void applyFontName(const QString& familyName) = 0;
    virtual void applyFontSize(double size) = 0;
    virtual void applyFontBold(bool on) = 0;
    virtual void applyFontItalic(bool on) = 0;
    virtual void applyFontDecoCharShadow(bool on) = 0;
    virtual void applyFontDecoCharHollow(bool on) = 0;
    virtual void applyFontDecoCharFrame(bool on) = 0;
    virtual void applyFontUnderLine(bool on) = 0;
    virtual void applyFontDobleUnderLine(bool on) = 0;
    virtual void applyFontCancelLine(bool on) = 0;
    virtual void applyFontDobleCancelLine(bool on) = 0;
    virtual void applyFontReversal(bool on) = 0;
    // Placement codes 101 to 103 (horizontal) and 201 to 203 (vertical).
    virtual void applyFontPlacementH(int placement) = 0;
    virtual void applyFontPlacementV(int placement) = 0;
};
