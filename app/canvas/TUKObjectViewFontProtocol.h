// TUKObjectViewFontProtocol: the font commands of the format toolbar and the Format menu that a view takes,
// and the one place that turns the notification's font keys into those commands, in their fixed order.
#pragma once

#include <QString>
#include <QVariantMap>

class TUKObjectViewFontProtocol {
public:
    virtual ~TUKObjectViewFontProtocol() = default;

    // Each is one undoable change of the whole text (or of the open editor's selection).
    virtual void applyFontName(const QString& name) = 0;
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
    virtual void applyFontPlacementH(int placement) = 0;
    virtual void applyFontPlacementV(int placement) = 0;

    // Applies the keys present in info ("fontName", "fontSize", "fontBold", ... "fontPosition") in the order
    // of the list above; a position outside 101-103 and 201-203 changes nothing.
    static void applyFontAttributes(TUKObjectViewFontProtocol& view, const QVariantMap& info);
};
