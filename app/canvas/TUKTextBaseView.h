// TUKTextBaseView: the common base of the views that draw text (text, date and time, return address): the
// text with its current font attributes, the undoable font commands, the string actually drawn (serial
// number, merge-field values, zoom) and its fitted, turned and placed drawing.
#pragma once

#include "app/canvas/TUKObjectView.h"
#include "app/canvas/TUKObjectViewFontProtocol.h"
#include "app/canvas/text/TukAttributedString.h"

#include <memory>
#include <optional>

class Database;
class DatabaseTable;
class FontGroup;
class TUKString;
class TukTextLayout;

class TUKTextBaseView : public TUKObjectView, public TUKObjectViewFontProtocol {
public:
    explicit TUKTextBaseView(LabelObject* object) : TUKObjectView(object) {}

    bool isTextDrawType() const override { return true; }

    // The text at scale 1 in attribute form, placeholders and serial replace string included; none: no text.
    const std::optional<TukAttributedString>& textData() const { return mTextData; }
    void setTextData(std::optional<TukAttributedString> text) { mTextData = std::move(text); }
    bool isFit() const { return mIsFit; }
    void setIsFit(bool on) { mIsFit = on; }

    // Plain setters (no undo): store the field and apply it to the whole text.
    void setFontName(const QString& name);
    void setFontSize(double size);
    void setFontBold(bool on);
    void setFontItalic(bool on);
    void setFontCharDeco(int deco);
    void setFontUnderLine(int style);
    void setFontCancelLine(int style);
    void setFontReversal(bool on);
    void setFontPlacementH(int placement);
    void setFontPlacementV(int placement);

    QString fontName() const { return mFontName; }
    double fontSize() const { return mFontSize; }
    bool fontBold() const { return mFontBold; }
    bool fontItalic() const { return mFontItalic; }
    int fontCharDeco() const { return mFontCharDeco; }
    int fontUnderLine() const { return mFontUnderLine; }
    int fontCancelLine() const { return mFontCancelLine; }
    bool fontReversal() const { return mFontReversal; }
    int fontPlacementH() const { return mFontPlacementH; }
    int fontPlacementV() const { return mFontPlacementV; }

    // The font commands: each replaces the whole text undoably and records the field's old value.
    void applyFontName(const QString& name) override;
    void applyFontSize(double size) override;
    void applyFontBold(bool on) override;
    void applyFontItalic(bool on) override;
    void applyFontDecoCharShadow(bool on) override { applyFontCharDeco(on ? 1 : 0); }
    void applyFontDecoCharHollow(bool on) override { applyFontCharDeco(on ? 2 : 0); }
    void applyFontDecoCharFrame(bool on) override { applyFontCharDeco(on ? 3 : 0); }
    void applyFontUnderLine(bool on) override { applyUnderlLine(on ? 1 : 0); }
    void applyFontDobleUnderLine(bool on) override { applyUnderlLine(on ? 2 : 0); }
    void applyFontCancelLine(bool on) override { applyCancelLine(on ? 1 : 0); }
    void applyFontDobleCancelLine(bool on) override { applyCancelLine(on ? 2 : 0); }
    void applyFontReversal(bool on) override;
    void applyFontPlacementH(int placement) override;
    void applyFontPlacementV(int placement) override;
    void applyFontCharDeco(int deco);
    void applyUnderlLine(int style);
    void applyCancelLine(int style);

    // Undoable replacement of the text; nothing (not even a record) while there is no text.
    void doUpdateText(const TukAttributedString& text);
    // Hands the text as a core string to the kind (didApplyFontDataTukString) and asks for a redraw.
    void upDataFontData();

    // The string drawn at the scale: serial number, merge-field values of the shown or printed record, fonts
    // times the scale. None without text.
    std::optional<TukAttributedString> makeDrawStringWithTextData(double scale) const;
    // Draws the text fitted into the text rectangle (view coordinates at scale 1) of the object rectangle
    // (empty: the text rectangle), turned by the object's rotation and placed vertically.
    void drawTextWithScale(QPainter& painter, const QRectF& textRect, double scale) const
    {
        drawTextWithScale(painter, textRect, QRectF(), scale);
    }
    void drawTextWithScale(QPainter& painter, const QRectF& textRect, const QRectF& objectRect, double scale) const;

    // On paper a text clips itself, and only when its ink reaches beyond its box: a PDF page writes a clip path
    // again with every later state.
    bool clipsOwnDrawing() const override { return isPrinting(); }

    // The text's top offset in its upright area: top, centred or bottom, never above the area's top.
    static double verticalOffset(int placementV, double top, double areaHeight, double textHeight);
    // The box the text is laid out in at scale 1, turned upright.
    QSizeF uprightBox() const { return turnedRect(QRectF(QPointF(0, 0), coreSize(1.0)), rotated()).size(); }
    // A rectangle turned a quarter about its centre at 90 and 270 degrees; unchanged otherwise.
    static QRectF turnedRect(const QRectF& rect, int rotate);

protected:
    // Table 0 of a database; null without one.
    static const DatabaseTable* firstTable(Database* database);

    // The kind stores the text in its core object and the fields in its property.
    virtual void didApplyFontDataTukString(const TUKString&) {}
    // The kind's substitution of the drawn copy (the serial number of a text object).
    virtual TukAttributedString shouldDrawConvetString(const TukAttributedString& text) const { return text; }
    // Whether the label is being drawn for output (the merge fields then come from the print database).
    bool isPrinting() const;
    // A property without fonts gets the user's font as name and a matching PostScript name as full name.
    static void completeFontNames(FontGroup& fonts);
    // Style codes: 3 bold italic, 2 bold, 1 italic, 0 regular; any other code (mixed) changes neither flag.
    void setFontStyleToView(int style);
    int fontStyleFromView() const;
    // The family name, size and style of the view written into the property's font fields.
    void writeFontGroup(FontGroup& fonts) const;

private:
    void doApplyFontName(const QString& name);
    void doApplyFontSize(double size);
    void doApplyFontBold(bool on);
    void doApplyFontItalic(bool on);
    void doApplyFontCharDeco(int deco);
    void doApplyUnderlLine(int style);
    void doApplyCancelLine(int style);
    void doApplyFontReversal(bool on);
    void doApplyFontPlacementH(int placement);
    void doApplyFontPlacementV(int placement);
    // Step 1 and 2 of every font command: the whole text changed by change, then doUpdateText.
    template <class F> void replaceWholeText(F&& change);
    // The layout of text at width, kept from the last drawing: the layers of one drawing and the pages of a
    // print that show the same text lay it out once.
    const TukTextLayout& laidOut(const TukAttributedString& text, double width) const;
    // Whether the text last laid out, drawn in area at the turn and offset, leaves no ink beyond the box.
    bool inkInsideFrame(const TukAttributedString& text, const QRectF& area, int rotate, double offsetY) const;

    std::optional<TukAttributedString> mTextData;
    struct LaidOutText;
    mutable std::shared_ptr<const LaidOutText> mLaidOut;
    QString mFontName;
    double mFontSize = 12.0;
    bool mFontBold = false;
    bool mFontItalic = false;
    int mFontCharDeco = 0;
    int mFontUnderLine = 0;
    int mFontCancelLine = 0;
    bool mFontReversal = false;
    int mFontPlacementH = 101;
    int mFontPlacementV = 201;
    bool mIsFit = false;
};
