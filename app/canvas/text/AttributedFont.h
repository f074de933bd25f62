// Font and style operations on attributed text, the whole-string format queries, and fitting a text to a
// size by lowering its displayed sizes. Every format change of a text goes through the two common
// operations, which keep the drawn attributes and the stored (custom) ones in step.
#pragma once

#include "app/canvas/text/TukAttributedString.h"

#include <QRectF>

#include <optional>

namespace AttributedFont {

// Modes of applyFontAttributed.
enum FontMode { kFontAll = 0, kFontName = 1, kFontFieldID = 2, kFontSize = 3, kFontScale = 4, kFontBold = 5, kFontItalic = 6 };
// Modes of applyStyleAttributed.
enum StyleMode { kStyleAll = 0, kStyleCharDeco = 1, kStyleUnderLine = 2, kStyleCancelLine = 3, kStylePlaceH = 4,
    kStylePlaceV = 5, kStyleReversed = 6 };

// The range (0, 0) is the whole string. fontScale is used by mode 4 only.
void applyFontAttributed(TukAttributedString& text, int mode, TukRange range, const QString& fontName,
    double fontSize, double fontScale, bool bold, bool italic, bool fieldID);
void applyStyleAttributed(TukAttributedString& text, int mode, TukRange range, int charDeco, int underStyle,
    int cancelStyle, int fontPlaceH, int fontPlaceV, bool reversed);

// One property over a range, or over the whole string without one.
void applyFontName(TukAttributedString& text, const QString& name, TukRange range = {});
// A PostScript name; the face's own bold and italic traits go with it.
void applyFontFullName(TukAttributedString& text, const QString& name, TukRange range = {});
void applyFontFieldID(TukAttributedString& text, bool fieldID, TukRange range = {});
void applyFontSize(TukAttributedString& text, double size, TukRange range = {});
void applyFontScale(TukAttributedString& text, double scale, TukRange range = {});
void applyFontBold(TukAttributedString& text, bool bold, TukRange range = {});
void applyFontItalic(TukAttributedString& text, bool italic, TukRange range = {});
void applyFontCharDeco(TukAttributedString& text, int charDeco, TukRange range = {});
void applyFontUnderStyle(TukAttributedString& text, int underStyle, TukRange range = {});
void applyFontCancelStyle(TukAttributedString& text, int cancelStyle, TukRange range = {});
void applyFontPlaceH(TukAttributedString& text, int placeH, TukRange range = {});
void applyFontPlaceV(TukAttributedString& text, int placeV, TukRange range = {});
void applyFontReversed(TukAttributedString& text, bool reversed, TukRange range = {});
// All styles over the whole string.
void applyStyleAttributed(TukAttributedString& text, int charDeco, int underStyle, int cancelStyle, int fontPlaceH,
    int fontPlaceV, bool reversed);

// Whole-string queries. Mixed values give 0xFFFF (codes), 0 (size), none (font), -1 (reversal).
std::optional<TukFont> getFontNSAttributedString(const TukAttributedString& text);
int getFontStyleNSAttributedString(const TukAttributedString& text);
int getFontSizeNSAttributedString(const TukAttributedString& text);
int getCharDecoNSAttributedString(const TukAttributedString& text);
int getUnderLineNSAttributedString(const TukAttributedString& text);
int getCancelLineNSAttributedString(const TukAttributedString& text);
int getPlacementHNSAttributedString(const TukAttributedString& text);
int getPlacementVNSAttributedString(const TukAttributedString& text);
int getReverseNSAttributedString(const TukAttributedString& text);

// Fitting: the tests measure the text unwrapped (only its line breaks make lines).
bool isFontSizeOverWidth(const TukAttributedString& text, double width);
bool isFontSizeOverHeight(const TukAttributedString& text, double height);
bool isFontSizeOverContentsHeight(const TukAttributedString& text, double height);
bool isFontSizeOverRect(const TukAttributedString& text, const QRectF& rect);
bool isFontSizeOverContentsRect(const TukAttributedString& text, const QRectF& rect);
// Lowers the displayed size of every font run by step, not below minSize; the stored size stays. True when at
// least one run went down by the whole step.
bool lowerFontSizeByStep(TukAttributedString& text, double step, double minSize);
// Shrinks while the text is over the measure and a whole step is still possible. The rectangle forms are
// remembered per text and rectangle, so a view drawn again does not fit again.
void smallFontSizeInWidth(TukAttributedString& text, double width, double step, double minSize);
void smallFontSizeInHeight(TukAttributedString& text, double height, double step, double minSize);
void smallFontSizeInContentsHeight(TukAttributedString& text, double height, double step, double minSize);
void smallFontSizeInRect(TukAttributedString& text, const QRectF& rect, double step, double minSize);
void smallFontSizeInContentsRect(TukAttributedString& text, const QRectF& rect, double step, double minSize);

} // namespace AttributedFont
