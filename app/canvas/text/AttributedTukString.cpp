// AttributedTukString: conversion to and from the core string, placeholder counting, decoration ranges and
// the format queries over a range.
#include "app/canvas/text/AttributedTukString.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/TukTextLayout.h"
#include "core/text/TUKString.h"

#include <algorithm>

namespace AttributedTukString {

namespace {

using Same = std::function<bool(const TukTextAttributes&, const TukTextAttributes&)>;

// Core codes 1 and 2 are the drawn line styles 1 and 9.
int lineStyleToCore(const std::optional<int>& value)
{
    // An unset style, and anything other than 1 or 9, becomes 0, so only these two line styles
    // reach the core; 9 becomes 2.
    return value == 1 ? 1 : value == 9 ? 2 : 0;
}

void setName(TUKStringAttribute& attribute, void (TUKStringAttribute::*setter)(char* const&), const QString& name)
{
    // The setter wants a writable char pointer, so the name is encoded into a local array. That
    // buffer ends with this function, so the pointer is good only during the call.
    QByteArray bytes = TukComFunc::getLPTSTRFromNSString(name);
    char* data = bytes.data();
    (attribute.*setter)(data);
}

bool isNewline(QChar c)
{
    // The range 0x0A to 0x0D takes in line feed, vertical tab, form feed and carriage return. The
    // CR LF pair counts as two breaks with an empty piece between them.
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// An empty range asks about the unit at its location (the last one past the end).
TukRange queryRange(const TukAttributedString& text, TukRange range)
{
    TukRange r = text.clipped(range);
    // The text must not be empty here, since length minus one would then be -1. With 5 units, an
    // empty range at 5 becomes {4, 1}, so callers can read attributesAt(r.location) without a
    // further check.
    if (r.length == 0)
        r = {std::min(r.location, text.length() - 1), 1};
    return r;
}

// Whether one attribute is the same over the whole range.
bool uniform(const TukAttributedString& text, TukRange r, const Same& same)
{
    // The run of equal values starting at the first unit is cut to the range, so it has the full
    // length only if no unit differs. An unset optional and a set one count as different.
    return text.effectiveRange(r.location, r, same).length == r.length;
}

std::optional<std::vector<TukRange>> rangesWhere(const TukAttributedString& text, const Same& same,
    const std::function<bool(const TukTextAttributes&)>& selected)
{
    // No value means empty text; text without the decoration gives an empty vector instead.
    if (text.isEmpty())
        return std::nullopt;
    std::vector<TukRange> out;
    // Only the first unit of each run is tested, so the comparison passed in must tell apart
    // whatever the selection looks at.
    for (int i = 0; i < text.length();) {
        const TukRange run = text.effectiveRange(i, {i, text.length() - i}, same);
        if (selected(text.attributesAt(i)))
            for (const TukRange& piece : arrayRangeDivideLine(text, run))
                out.push_back(piece);
        i = run.end();
    }
    return out;
}

// Comparing every attribute cuts runs finely: an underlined stretch whose size changes halfway
// comes out as two ranges even on one line.
const Same kAll = [](const TukTextAttributes& a, const TukTextAttributes& b) { return a == b; };

} // namespace

std::unique_ptr<TUKString> copyTUKString(const TukAttributedString& text)
{
    if (text.isEmpty())
        return nullptr;
    auto core = std::make_unique<TUKString>();
    QByteArray utf8 = TukComFunc::getLPTSTRFromNSString(text.string());
    char* bytes = utf8.data();
    // The length is in UTF-16 units, not bytes, because attributes are set by unit index; an
    // accented letter can be one unit but two bytes.
    core->initializeAtLength(text.length(), bytes, nullptr);

    for (int index = 0; index < text.length();) {
        const TukRange run = text.effectiveRange(index, {index, text.length() - index});
        const TukTextAttributes& a = text.attributesAt(index);
        TUKStringAttribute attribute;

        std::optional<TukFont> named;
        // The name is looked up first so that the core gets the family and PostScript names of the
        // chosen face. The 12 serves only the lookup; the real size is stored separately below.
        if (a.fontFullName)
            named = TukFontManager::fontWithName(*a.fontFullName, 12);
        if (named) {
            setName(attribute, &TUKStringAttribute::setFontName, named->family);
            setName(attribute, &TUKStringAttribute::setFullFontName, named->postScriptName);
        } else if (a.fontFullName && !a.fontFullName->isEmpty() && a.font) {
            // A face this machine lacks keeps its name; the drawn fallback is not what the user chose.
            setName(attribute, &TUKStringAttribute::setFontName, *a.fontFullName);
            setName(attribute, &TUKStringAttribute::setFullFontName, *a.fontFullName);
        } else if (a.font) {
            // Without a stored name, the drawn font supplies both names. If there is no drawn font
            // either, the attribute keeps the names it was built with.
            setName(attribute, &TUKStringAttribute::setFontName, a.font->family);
            setName(attribute, &TUKStringAttribute::setFullFontName, a.font->postScriptName);
        }
        attribute.setIsCharactor(a.fieldID.value_or(false) ? 1 : 0);
        // The stored size is used, not the point size of the drawn font, so text shrunk for
        // display keeps its chosen size. Clamping comes before the cast to keep the value in
        // range: 70000 becomes 65535, 10.5 is cut to 10, and a missing size becomes 12.
        attribute.setFontSize(a.fontSize ? static_cast<unsigned short>(std::clamp(*a.fontSize, 0.0f, 65535.0f)) : 12);

        // The core holds one decoration code, so a later test overrides an earlier one: a unit
        // with both shadow and frame is stored as 3.
        int deco = 0;
        if (a.shadowKey)
            deco = 1;
        if (a.hollowKey)
            deco = 2;
        if (a.frameKey)
            deco = 3;
        attribute.setCharDeco(static_cast<CHARDECO>(deco));
        attribute.setUnderline(static_cast<UNDERLINE>(lineStyleToCore(a.underLine)));
        attribute.setCancelLine(static_cast<CANCELLINE>(lineStyleToCore(a.cancelLine)));
        if (a.alignment) {
            // The alignment value can also carry vertical flags, so it is masked before comparing.
            // Anything but centre or right, justified included, is stored as left.
            const Qt::Alignment h = *a.alignment & Qt::AlignHorizontal_Mask;
            attribute.setPlacementH(h == Qt::AlignHCenter ? FONTPLACE_H_CENTER
                    : h == Qt::AlignRight                  ? FONTPLACE_H_RIGHT
                                                           : FONTPLACE_H_LEFT);
            // The vertical code is written only inside the alignment branch; a run without
            // alignment leaves both placements as the new attribute has them.
            if (a.placementV)
                attribute.setPlacementV(static_cast<FONTPLACE_V>(*a.placementV));
        }
        attribute.setReversed(a.reversed.value_or(false) ? 1 : 0);
        core->setAtteibute(run.location, run.length, attribute);
        index = run.end();
    }
    return core;
}

std::optional<TukAttributedString> stringWithTukString(const TUKString& core)
{
    const char* bytes = core.getStrings();
    if (bytes == nullptr)
        return std::nullopt;
    const QByteArray raw(bytes);
    const QString decoded = TukComFunc::getNSStringFromLPTSTR(bytes);
    // Encoding the decoded text again and comparing it with the source bytes detects malformed
    // UTF-8, since replaced or dropped bytes would not come back the same.
    if (decoded.isNull() || decoded.toUtf8() != raw)
        return std::nullopt;
    TukAttributedString text(decoded);

    for (int index = 0; index < text.length();) {
        int n = 1;
        const TUKStringAttribute attribute = core.getAtteibute(index, &n);
        // The reported run length is held between 1 and the units left, so the loop moves on at
        // each pass and stays inside the text. At index 8 of 10, a reported 5 becomes 2.
        n = std::clamp(n, 1, text.length() - index);
        const TukRange range{index, n};
        const double size = attribute.getFontSize();

        const QString stored = TukComFunc::getNSStringFromLPTSTR(attribute.getFullFontName());
        const bool installed = TukFontManager::isValidateFontName(stored);
        AttributedFont::applyFontFullName(text, installed ? stored : TukFontManager::userFontOfSize(size).postScriptName,
            range);
        AttributedFont::applyFontSize(text, size, range);
        // Only the stored name is replaced, after the user font has been applied for drawing. On
        // saving, copyTUKString fails to find this face and writes the kept name into both name
        // fields.
        if (!installed && !stored.isEmpty())
            text.modifyAttributes(range, [&](TukTextAttributes& u) { u.fontFullName = stored; });
        text.modifyAttributes(range, [](TukTextAttributes& u) { u.foregroundColor = QColor(Qt::black); });
        if (attribute.getIsCharactor() == 1)
            text.modifyAttributes(range, [](TukTextAttributes& u) { u.fieldID = true; });
        // Codes of 0 are skipped here and for the lines and reversal, leaving those attributes
        // unset, while both placements are applied to every run.
        if (attribute.getCharDeco() != 0)
            AttributedFont::applyFontCharDeco(text, attribute.getCharDeco(), range);
        if (attribute.getUnderline() != 0)
            AttributedFont::applyFontUnderStyle(text, attribute.getUnderline(), range);
        if (attribute.getCancelLine() != 0)
            AttributedFont::applyFontCancelStyle(text, attribute.getCancelLine(), range);
        AttributedFont::applyFontPlaceH(text, attribute.getPlacementH(), range);
        AttributedFont::applyFontPlaceV(text, attribute.getPlacementV(), range);
        if (attribute.getReversed() != 0)
            AttributedFont::applyFontReversed(text, true, range);
        index += n;
    }
    return text;
}

bool isFieldIDCharacter(QChar c)
{
    // One comparison covers both ends, because the cast to 16 bits wraps characters below U+F0A0
    // to large values. U+F0B6 gives 22 and passes, U+F0B7 gives 23 and fails, and the letter A
    // (0x41) wraps to 4001 and fails.
    return static_cast<char16_t>(c.unicode() - 0xF0A0) < 23;
}

int countFieldID(const TukAttributedString& text)
{
    // The count goes by character code alone; the fieldID attribute plays no part.
    int count = 0;
    for (QChar c : text.string())
        if (isFieldIDCharacter(c))
            ++count;
    return count;
}

std::vector<TukRange> arrayRangeDivideLine(const TukAttributedString& text, TukRange range)
{
    const TukRange r = text.clipped(range);
    std::vector<TukRange> out;
    int offset = 0;
    // Each pass takes the units up to the next break, then steps over that break. For "ab", two
    // line feeds and "cd", the pieces are {0, 2} and {4, 2}; the pass at offset 3 finds length 0
    // and adds nothing.
    while (offset <= r.length) {
        int k = 0;
        while (offset + k < r.length && !isNewline(text.characterAt(r.location + offset + k)))
            ++k;
        const int length = std::min(k, r.length - offset);
        if (length != 0)
            out.push_back({r.location + offset, length});
        offset += k + 1;
    }
    return out;
}

std::optional<std::vector<TukRange>> rangesUnderLineSingle(const TukAttributedString& text)
{
    return rangesWhere(text, kAll, [](const TukTextAttributes& a) { return a.underLine == 1; });
}

std::optional<std::vector<TukRange>> rangesUnderLineDouble(const TukAttributedString& text)
{
    return rangesWhere(text, kAll, [](const TukTextAttributes& a) { return a.underLine == 9; });
}

std::optional<std::vector<TukRange>> rangesCancelLineSingle(const TukAttributedString& text)
{
    return rangesWhere(text, kAll, [](const TukTextAttributes& a) { return a.cancelLine == 1; });
}

std::optional<std::vector<TukRange>> rangesCancelLineDouble(const TukAttributedString& text)
{
    return rangesWhere(text, kAll, [](const TukTextAttributes& a) { return a.cancelLine == 9; });
}

std::optional<std::vector<TukRange>> rangesFrame(const TukAttributedString& text)
{
    return rangesWhere(text, kAll, [](const TukTextAttributes& a) { return a.frameKey; });
}

std::optional<std::vector<TukRange>> rangesReversed(const TukAttributedString& text)
{
    // Only the reversal is compared, so a reversed stretch stays one range across font or size
    // changes and is split only at line breaks.
    return rangesWhere(
        text, [](const TukTextAttributes& a, const TukTextAttributes& b) { return a.reversed == b.reversed; },
        [](const TukTextAttributes& a) { return a.reversed.value_or(false); });
}

QString getFontFullNameInRange(const TukAttributedString& text, TukRange range)
{
    if (text.isEmpty())
        return QString();
    const TukRange r = queryRange(text, range);
    // The null string is the sign for mixed names that getFontStyleInRange tests for. A uniform
    // range without a name must therefore not return null, and gets the user font's name.
    if (!uniform(text, r, [](const TukTextAttributes& a, const TukTextAttributes& b) { return a.fontFullName == b.fontFullName; }))
        return QString();
    const std::optional<QString>& name = text.attributesAt(r.location).fontFullName;
    return name ? *name : TukFontManager::userFontOfSize(12).postScriptName;
}

QString getFontNameInRange(const TukAttributedString& text, TukRange range)
{
    const QString full = getFontFullNameInRange(text, range);
    // A face that cannot be found is answered with the user font's name, so this does not reveal a
    // missing face; getFontFullNameInRange returns the stored name itself.
    if (const auto font = TukFontManager::fontWithName(full, 12))
        return font->postScriptName;
    return TukFontManager::userFontOfSize(12).postScriptName;
}

int getFontStyleInRange(const TukAttributedString& text, TukRange range)
{
    if (text.isEmpty())
        return 0;
    const QString full = getFontFullNameInRange(text, range);
    // Mixed is decided by face name, not by traits, so two different bold faces in one range give
    // 0xFFFF, not 2.
    if (full.isNull())
        return 0xFFFF;
    const auto font = TukFontManager::fontWithName(full, 12);
    if (!font)
        return 0;
    // Bold is bit 2 and italic bit 1, so a bold italic face gives 3. Both come from the installed
    // face, not from attributes of the text.
    return (font->bold ? 2 : 0) | (font->italic ? 1 : 0);
}

double getFontSizeInRange(const TukAttributedString& text, TukRange range)
{
    if (text.isEmpty())
        return 0;
    const TukRange r = queryRange(text, range);
    // Unset sizes are compared as unset, so a range holding an unset size and an explicit 12
    // counts as mixed, although each alone would answer 12.
    if (!uniform(text, r, [](const TukTextAttributes& a, const TukTextAttributes& b) { return a.fontSize == b.fontSize; }))
        return 0;
    return text.attributesAt(r.location).fontSize.value_or(12.0f);
}

int getCharDecoInRange(const TukAttributedString& text, TukRange range)
{
    if (text.isEmpty())
        return 0;
    const TukRange r = queryRange(text, range);
    const TukTextAttributes& first = text.attributesAt(r.location);
    // The first unit picks the key, in the order shadow, hollow, frame, and the loop below then
    // requires that same key on every unit of the range.
    const bool TukTextAttributes::*key = first.shadowKey ? &TukTextAttributes::shadowKey
        : first.hollowKey                               ? &TukTextAttributes::hollowKey
        : first.frameKey                                ? &TukTextAttributes::frameKey
                                                        : nullptr;
    if (key == nullptr)
        return 0;
    for (int i = r.location; i < r.end(); ++i)
        if (!(text.attributesAt(i).*key))
            return 0xFFFF;
    return key == &TukTextAttributes::shadowKey ? 1 : key == &TukTextAttributes::hollowKey ? 2 : 3;
}

namespace {

int lineInRange(const TukAttributedString& text, TukRange range, std::optional<int> TukTextAttributes::*key)
{
    if (text.isEmpty())
        return 0;
    const TukRange r = queryRange(text, range);
    // The drawn values are compared before being turned into core codes, and the member pointer
    // lets underline and cancel line share this test.
    if (!uniform(text, r, [key](const TukTextAttributes& a, const TukTextAttributes& b) { return a.*key == b.*key; }))
        return 0xFFFF;
    return lineStyleToCore(text.attributesAt(r.location).*key);
}

int placementInRange(const TukAttributedString& text, TukRange range, std::optional<int> TukTextAttributes::*key,
    int fallback)
{
    if (text.isEmpty())
        return fallback;
    const TukRange r = queryRange(text, range);
    if (!uniform(text, r, [key](const TukTextAttributes& a, const TukTextAttributes& b) { return a.*key == b.*key; }))
        return 0xFFFF;
    // The stored number is returned as it is; the fallback answers both for empty text and for a
    // uniform range without a value.
    return (text.attributesAt(r.location).*key).value_or(fallback);
}

} // namespace

int getUnderLineInRange(const TukAttributedString& text, TukRange range)
{
    return lineInRange(text, range, &TukTextAttributes::underLine);
}

int getCancelLineInRange(const TukAttributedString& text, TukRange range)
{
    return lineInRange(text, range, &TukTextAttributes::cancelLine);
}

int getPlacementHInRange(const TukAttributedString& text, TukRange range)
{
    // The horizontal answer comes from placementH, whereas copyTUKString derives the saved code
    // from the alignment, so a change to one must keep the other in step.
    return placementInRange(text, range, &TukTextAttributes::placementH, 101);
}

int getPlacementVInRange(const TukAttributedString& text, TukRange range)
{
    return placementInRange(text, range, &TukTextAttributes::placementV, 201);
}

bool getReversedInRange(const TukAttributedString& text, TukRange range)
{
    if (text.isEmpty())
        return false;
    const TukRange r = queryRange(text, range);
    // False covers both a mixed range and one that is not reversed, so a caller cannot tell them
    // apart from this result.
    if (!uniform(text, r, [](const TukTextAttributes& a, const TukTextAttributes& b) { return a.reversed == b.reversed; }))
        return false;
    return text.attributesAt(r.location).reversed.value_or(false);
}

std::optional<TukFont> getMaxSizeFont(const TukAttributedString& text, TukRange range)
{
    // The range is only clipped, not widened to one unit as in the queries above, so an empty
    // range gives no font.
    const TukRange r = text.clipped(range);
    std::optional<TukFont> best;
    for (int i = r.location; i < r.end();) {
        const TukRange run = text.effectiveRange(i, {i, r.end() - i});
        const std::optional<TukFont>& f = text.attributesAt(i).font;
        // The strict comparison keeps the earliest font among equal sizes. It reads the drawn
        // point size, so a text shrunk to fit reports its lowered size.
        if (f && (!best || f->pointSize > best->pointSize))
            best = f;
        i = run.end();
    }
    return best;
}

double stringHeightWithWidth(const TukAttributedString& text, double width)
{
    if (text.isEmpty())
        return 0;
    return TukTextLayout(text, width).height();
}

double contentsHeightWithWidth(const TukAttributedString& text, double width)
{
    if (text.isEmpty())
        return 0;
    const TukTextLayout layout(text, width);
    const int last = text.length() - 1;
    double bottom = 0;
    // Each line that starts at or before the last unit overwrites the result, so the last such
    // line wins. This relies on the lines being in order from top to bottom.
    for (const TukTextLayout::Line& line : layout.lines())
        if (line.start <= last)
            bottom = line.top + line.ascent + line.descent;
    return bottom;
}

bool inNewLineCode(const TukAttributedString& text)
{
    if (text.isEmpty())
        return false;
    // This set is narrower than isNewline: vertical tab, form feed, U+0085 and U+2028 split ranges
    // there but do not count as an ending here. A closing CR LF is recognised by its line feed.
    const char16_t last = text.characterAt(text.length() - 1).unicode();
    return last == u'\n' || last == u'\r' || last == 0x2029;
}

} // namespace AttributedTukString
