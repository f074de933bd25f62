// Attributed text and the core's TUKString: the conversion both ways (attribute i belongs to UTF-16 unit i),
// merge-field counting, the decoration ranges, the format queries over a range and the text measures.
#pragma once

#include "app/canvas/text/TukAttributedString.h"

#include <memory>
#include <optional>
#include <vector>

class TUKString;

namespace AttributedTukString {

// A new core string with every attribute; none for empty text.
std::unique_ptr<TUKString> copyTUKString(const TukAttributedString& text);
// The attributed form at zoom 1; none when the core text is missing or not UTF-8. A face that is not
// installed is drawn in the user font but keeps its name, so saving again stores it unchanged.
std::optional<TukAttributedString> stringWithTukString(const TUKString& core);

// Characters U+F0A0 to U+F0B6 (U+F0AD included).
int countFieldID(const TukAttributedString& text);
// The wide placeholder test used by countFieldID.
bool isFieldIDCharacter(QChar c);

// Runs with the decoration, split at line breaks; none for an empty string.
std::optional<std::vector<TukRange>> rangesUnderLineSingle(const TukAttributedString& text);
std::optional<std::vector<TukRange>> rangesUnderLineDouble(const TukAttributedString& text);
std::optional<std::vector<TukRange>> rangesCancelLineSingle(const TukAttributedString& text);
std::optional<std::vector<TukRange>> rangesCancelLineDouble(const TukAttributedString& text);
std::optional<std::vector<TukRange>> rangesFrame(const TukAttributedString& text);
std::optional<std::vector<TukRange>> rangesReversed(const TukAttributedString& text);
// The pieces of the range between line breaks; empty lines give nothing.
std::vector<TukRange> arrayRangeDivideLine(const TukAttributedString& text, TukRange range);

// Queries over a range (an empty range asks about the unit at its location). Mixed values give 0xFFFF
// (codes), 0 (size), a null string (face) or false (reversal).
QString getFontFullNameInRange(const TukAttributedString& text, TukRange range);
QString getFontNameInRange(const TukAttributedString& text, TukRange range);
int getFontStyleInRange(const TukAttributedString& text, TukRange range);
double getFontSizeInRange(const TukAttributedString& text, TukRange range);
int getCharDecoInRange(const TukAttributedString& text, TukRange range);
int getUnderLineInRange(const TukAttributedString& text, TukRange range);
int getCancelLineInRange(const TukAttributedString& text, TukRange range);
int getPlacementHInRange(const TukAttributedString& text, TukRange range);
int getPlacementVInRange(const TukAttributedString& text, TukRange range);
bool getReversedInRange(const TukAttributedString& text, TukRange range);

// Measures on the 72-dpi reference layout: the stacked height of the lines wrapped at width, and the bottom
// of the line holding the last character (the two agree here; both are kept for their callers).
double stringHeightWithWidth(const TukAttributedString& text, double width);
double contentsHeightWithWidth(const TukAttributedString& text, double width);
// The font of the largest point size in the range (the first of equal ones); none without fonts.
std::optional<TukFont> getMaxSizeFont(const TukAttributedString& text, TukRange range);
// Whether the string ends with a paragraph break.
bool inNewLineCode(const TukAttributedString& text);

} // namespace AttributedTukString
