// AttributedFont: the font and style operations with their wrappers and the whole-string queries.
#include "app/canvas/text/AttributedFont.h"

#include "app/base/TukFontManager.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/canvas/text/TukTextLayout.h"

#include <list>
#include <unordered_map>

namespace AttributedFont {

namespace {

// The grey of the shadow mark; the drawn shadow takes its own grey.
const QColor kShadowGrey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);

// {0, 0} stands for the whole text, which lets callers leave the range out. An empty range
// elsewhere, such as {3, 0}, is only clipped and does not widen.
TukRange wholeWhenEmpty(const TukAttributedString& text, TukRange range)
{
    if (range.location == 0 && range.length == 0)
        return {0, text.length()};
    return text.clipped(range);
}

bool isReversedUnit(const TukTextAttributes& a)
{
    return a.reversed.value_or(false);
}

int decoOfUnit(const TukAttributedString& text, int index)
{
    return AttributedTukString::getCharDecoInRange(text, {index, 1});
}

} // namespace

// Works run by run: it collects family, full name, sizes, weight, slant and field mark, taking
// from the run what mode does not change and from the arguments what it does, then builds a new
// font from the result. Arguments outside the chosen mode matter only where a run has no value of
// its own.
void applyFontAttributed(TukAttributedString& text, int mode, TukRange range, const QString& fontName,
    double fontSize, double fontScale, bool bold, bool italic, bool fieldID)
{
    // The wrappers pass a scale of 0 in the other modes, so it must not be multiplied in there.
    const double zoom = mode == kFontScale ? fontScale : 1.0;
    const TukRange r = wholeWhenEmpty(text, range);

    // Carried from run to run: a run without a font takes what the run before it left.
    QString family = fontName;
    QString fullName = fontName;
    // Two sizes are kept apart: displayed is the size of the font itself and nominal is the stored
    // fontSize. Scaling 12-point text by 2 gives a 24-point font while fontSize stays 12.
    double displayed = fontSize;
    double nominal = fontSize;
    bool isBold = bold;
    bool isItalic = italic;
    bool mark = fieldID;

    for (int index = r.location; index < r.end();) {
        const TukRange run = text.effectiveRange(index, {index, r.end() - index});
        const TukTextAttributes& a = text.attributesAt(index);
        if (a.font) {
            const TukFont& f = *a.font;
            // Relies on the order of the mode constants: those from kFontFieldID to kFontItalic
            // keep the run's family and full name. A missing full name is cleared here so that the
            // previous run's name is not carried over.
            if (mode >= kFontFieldID && mode <= kFontItalic) {
                family = f.family;
                fullName = a.fontFullName.value_or(QString());
            }
            // The size and all-in-one modes are left out, so there the size passed in serves as
            // both displayed and nominal.
            if (mode == kFontName || mode == kFontFieldID || mode == kFontScale || mode == kFontBold
                || mode == kFontItalic) {
                displayed = f.pointSize;
                if (a.fontSize)
                    nominal = *a.fontSize;
            }
            // Weight and slant are read from the full name when there is one. When a new name is
            // being applied that is the new name, so the old font's weight does not carry over to
            // the new face.
            if (mode != kFontAll) {
                if (mode != kFontBold)
                    isBold = fullName.isEmpty() ? TukFontManager::isBoldFont(f) : TukFontManager::isBoldFontName(fullName);
                if (mode != kFontItalic)
                    isItalic = fullName.isEmpty() ? TukFontManager::isItalicFont(f)
                                                  : TukFontManager::isItalicFontName(fullName);
            }
        }
        // Changing the font keeps an existing field mark; only the field mode overrides it with
        // the argument.
        if (mode != kFontFieldID && a.fieldID)
            mark = *a.fieldID;
        // The fallbacks build on each other and must stay in this order: the nominal size falls
        // back to the displayed one, the default family is asked for at that size, and the full
        // name falls back to the family.
        if (displayed == 0)
            displayed = 12;
        if (nominal == 0)
            nominal = displayed;
        if (family.isEmpty())
            family = TukFontManager::userFontOfSize(displayed).family;
        if (fullName.isEmpty())
            fullName = family;
        // Only the name of the face is used, so the size of 1 has no effect on the result. If no
        // face is found, the name stays as it was.
        if (const auto face = TukFontManager::fontWithFontFullName(fullName, 1, isBold, isItalic))
            fullName = face->postScriptName;
        // Without a matching font the run keeps all its attributes unchanged, and the loop goes on
        // with the next run.
        if (const auto font = TukFontManager::fontWithFontName(family, displayed * zoom, isBold, isItalic)) {
            const float stored = static_cast<float>(nominal);
            const QString name = fullName;
            const bool flag = mark;
            text.modifyAttributes(run, [&](TukTextAttributes& u) {
                u.font = *font;
                u.fontFullName = name;
                u.fontSize = stored;
                u.fieldID = flag;
            });
        }
        index = run.end();
    }
}

// The steps run in a fixed order: decoration, underline, cancel line, reversal, placement.
// Decoration colours depend on the reversed flag from before the call, and the reversal step then
// adjusts the colours to the new flag.
void applyStyleAttributed(TukAttributedString& text, int mode, TukRange range, int charDeco, int underStyle,
    int cancelStyle, int fontPlaceH, int fontPlaceV, bool reversed)
{
    if (text.isEmpty())
        return;
    const TukRange r = wholeWhenEmpty(text, range);
    bool hollowColoursGiven = false;

    if (mode == kStyleAll || mode == kStyleCharDeco) {
        // Decorations exclude one another, so all of their marks go first. A stroke colour left
        // over from hollow text would make getCharDecoNSAttributedString report 2 for a text that
        // has since been framed.
        text.modifyAttributes(r, [](TukTextAttributes& u) {
            u.shadow = false;
            u.strokeColor.reset();
            u.strokeWidth.reset();
            u.shadowKey = u.hollowKey = u.frameKey = false;
        });
        switch (charDeco) {
        case 0:
        case 1:
            // Normal and shadowed characters go back to the default colour by having none, but
            // reversed ones need an explicit white to show on the black bar.
            text.modifyAttributes(r, [](TukTextAttributes& u) {
                if (isReversedUnit(u))
                    u.foregroundColor = QColor(Qt::white);
                else
                    u.foregroundColor.reset();
            });
            if (charDeco == 1)
                text.modifyAttributes(r, [](TukTextAttributes& u) {
                    // Both marks are needed: the drawing code looks for shadowKey, while
                    // getCharDecoNSAttributedString reads shadow.
                    u.shadow = true;
                    u.shadowKey = true;
                });
            break;
        case 2:
            text.modifyAttributes(r, [&](TukTextAttributes& u) {
                // Hollow characters are filled in the background's colour and outlined in the
                // opposite one, so a reversed unit swaps black and white.
                const bool rev = isReversedUnit(u);
                u.strokeColor = QColor(rev ? Qt::white : Qt::black);
                u.foregroundColor = QColor(rev ? Qt::black : Qt::white);
                if (!rev)
                    hollowColoursGiven = true;
                u.strokeWidth = -2.0f;
                u.hollowKey = true;
            });
            break;
        case 3:
            text.modifyAttributes(r, [](TukTextAttributes& u) {
                u.foregroundColor = QColor(isReversedUnit(u) ? Qt::white : Qt::black);
                u.frameKey = true;
            });
            break;
        default:
            break;
        }
    }
    if (mode == kStyleAll || mode == kStyleUnderLine) {
        // A double line is asked for as 2 but stored as 9, and lineCode turns it back. Any value
        // other than 1 and 2 stores 0, which removes the line.
        const int value = underStyle == 1 ? 1 : underStyle == 2 ? 9 : 0;
        text.modifyAttributes(r, [&](TukTextAttributes& u) { u.underLine = value; });
    }
    if (mode == kStyleAll || mode == kStyleCancelLine) {
        // Coded as the underline is, so lineCode can read both.
        const int value = cancelStyle == 1 ? 1 : cancelStyle == 2 ? 9 : 0;
        text.modifyAttributes(r, [&](TukTextAttributes& u) { u.cancelLine = value; });
    }
    if (mode == kStyleAll || mode == kStyleReversed) {
        // The decorations as this call left them decide the colours.
        for (int i = r.location; i < r.end(); ++i) {
            // Looked up unit by unit, since a range may mix hollow and other characters, which
            // need different colours.
            const bool hollow = decoOfUnit(text, i) == 2;
            text.modifyAttributes({i, 1}, [&](TukTextAttributes& u) {
                if (reversed) {
                    if (hollow) {
                        u.strokeColor = QColor(Qt::white);
                        u.foregroundColor = QColor(Qt::black);
                    } else {
                        u.foregroundColor = QColor(Qt::white);
                    }
                } else if (!hollowColoursGiven) {
                    if (hollow) {
                        u.strokeColor = QColor(Qt::black);
                        u.foregroundColor = QColor(Qt::white);
                    } else {
                        u.foregroundColor.reset();
                    }
                }
            });
        }
        // Stored even when false, and only after the decoration step above has read the earlier
        // flag.
        text.modifyAttributes(r, [&](TukTextAttributes& u) { u.reversed = reversed; });
    }
    // A code outside 101 to 103 leaves the placement as it was. A valid one sets two attributes
    // together: 102 stores centre alignment and also the code itself, so that it can be asked for
    // later.
    if ((mode == kStyleAll || mode == kStylePlaceH) && fontPlaceH >= 101 && fontPlaceH <= 103) {
        const Qt::Alignment align = fontPlaceH == 101 ? Qt::AlignLeft : fontPlaceH == 102 ? Qt::AlignHCenter : Qt::AlignRight;
        text.modifyAttributes(r, [&](TukTextAttributes& u) {
            u.alignment = align;
            u.placementH = fontPlaceH;
        });
    }
    // Only the code is stored; no alignment goes with it, and drawing takes the vertical position
    // from its offsetY argument.
    if ((mode == kStyleAll || mode == kStylePlaceV) && fontPlaceV >= 201 && fontPlaceV <= 203)
        text.modifyAttributes(r, [&](TukTextAttributes& u) { u.placementV = fontPlaceV; });
}

// The size of 0 counts only for a run without a font, which then gets 12 points.
void applyFontName(TukAttributedString& text, const QString& name, TukRange range)
{
    applyFontAttributed(text, kFontName, range, name, 0, 0, false, false, false);
}

// Differs from applyFontName only for runs without a font: there the weight and slant implied by
// the name are used, while other runs work them out from the name anyway.
void applyFontFullName(TukAttributedString& text, const QString& name, TukRange range)
{
    applyFontAttributed(text, kFontName, range, name, 0, 0, TukFontManager::isBoldFontName(name),
        TukFontManager::isItalicFontName(name), false);
}

// The name is empty, so a run with a font keeps its family and one without gets the user font.
void applyFontFieldID(TukAttributedString& text, bool fieldID, TukRange range)
{
    applyFontAttributed(text, kFontFieldID, range, QString(), 0, 0, false, false, fieldID);
}

// Sets the displayed and the stored size alike, so a scale applied earlier is lost and has to be
// applied again.
void applyFontSize(TukAttributedString& text, double size, TukRange range)
{
    applyFontAttributed(text, kFontSize, range, QString(), size, 0, false, false, false);
}

// Multiplies the size the font has now, so repeated calls add up: 12 points scaled twice by 2
// become 48, with fontSize still at the original value.
void applyFontScale(TukAttributedString& text, double scale, TukRange range)
{
    applyFontAttributed(text, kFontScale, range, QString(), 0, scale, false, false, false);
}

// The slant is still read from each run, so taking the weight off bold italic text leaves it
// italic.
void applyFontBold(TukAttributedString& text, bool bold, TukRange range)
{
    applyFontAttributed(text, kFontBold, range, QString(), 0, 0, bold, false, false);
}

void applyFontItalic(TukAttributedString& text, bool italic, TukRange range)
{
    applyFontAttributed(text, kFontItalic, range, QString(), 0, 0, false, italic, false);
}

// The mode limits the call to the decoration step, so the values given for lines, placement and
// reversal have no effect.
void applyFontCharDeco(TukAttributedString& text, int charDeco, TukRange range)
{
    applyStyleAttributed(text, kStyleCharDeco, range, charDeco, 0, 0, 101, 201, false);
}

void applyFontUnderStyle(TukAttributedString& text, int underStyle, TukRange range)
{
    applyStyleAttributed(text, kStyleUnderLine, range, 0, underStyle, 0, 101, 201, false);
}

void applyFontCancelStyle(TukAttributedString& text, int cancelStyle, TukRange range)
{
    applyStyleAttributed(text, kStyleCancelLine, range, 0, 0, cancelStyle, 101, 201, false);
}

void applyFontPlaceH(TukAttributedString& text, int placeH, TukRange range)
{
    applyStyleAttributed(text, kStylePlaceH, range, 0, 0, 0, placeH, 201, false);
}

void applyFontPlaceV(TukAttributedString& text, int placeV, TukRange range)
{
    applyStyleAttributed(text, kStylePlaceV, range, 0, 0, 0, 101, placeV, false);
}

// Recolours the units to suit their present decoration and then stores the flag; the decoration
// itself stays.
void applyFontReversed(TukAttributedString& text, bool reversed, TukRange range)
{
    applyStyleAttributed(text, kStyleReversed, range, 0, 0, 0, 101, 201, reversed);
}

void applyStyleAttributed(TukAttributedString& text, int charDeco, int underStyle, int cancelStyle, int fontPlaceH,
    int fontPlaceV, bool reversed)
{
    // The empty range selects the whole text, and kStyleAll makes every argument count, so a 0 for
    // a decoration or line removes what was there.
    applyStyleAttributed(text, kStyleAll, {}, charDeco, underStyle, cancelStyle, fontPlaceH, fontPlaceV, reversed);
}

// Only the family has to agree. Text of one family in 10 and 14 points returns the first unit's
// 10-point font, so its size and style say nothing about the rest. No value comes back for an
// empty text, for mixed families and for text without fonts.
std::optional<TukFont> getFontNSAttributedString(const TukAttributedString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<TukFont> first = text.attributesAt(0).font;
    for (int i = 0; i < text.length();) {
        // Runs are joined by font alone, so changes of colour or decoration do not add steps.
        const TukRange run = text.effectiveRange(i, {i, text.length() - i},
            [](const TukTextAttributes& a, const TukTextAttributes& b) { return a.font == b.font; });
        const std::optional<TukFont>& f = text.attributesAt(i).font;
        // Presence is compared first, so the first font is read only when both units have one.
        if (f.has_value() != first.has_value() || (f && f->family != first->family))
            return std::nullopt;
        i = run.end();
    }
    return first;
}

int getFontStyleNSAttributedString(const TukAttributedString& text)
{
    return AttributedTukString::getFontStyleInRange(text, {0, text.length()});
}

int getFontSizeNSAttributedString(const TukAttributedString& text)
{
    return static_cast<int>(AttributedTukString::getFontSizeInRange(text, {0, text.length()}));
}

namespace {

// The common value of a per-unit code, 0xFFFF when any differs, 0 for no text.
template <typename Code>
int commonCode(const TukAttributedString& text, Code code)
{
    // An empty text gives the same 0 as an undecorated one, so callers that care must test for
    // emptiness themselves.
    if (text.isEmpty())
        return 0;
    const int first = code(text.attributesAt(0));
    for (int i = 1; i < text.length(); ++i)
        if (code(text.attributesAt(i)) != first)
            return 0xFFFF;
    return first;
}

// An unset value equals neither 1 nor 9 and therefore reads as no line.
int lineCode(const std::optional<int>& value)
{
    return value == 1 ? 1 : value == 9 ? 2 : 0;
}

} // namespace

int getCharDecoNSAttributedString(const TukAttributedString& text)
{
    // The order of the tests decides when a unit has several marks: shadow wins over stroke
    // colour, and stroke colour over frame.
    return commonCode(text, [](const TukTextAttributes& a) {
        return a.shadow ? 1 : a.strokeColor ? 2 : a.frameKey ? 3 : 0;
    });
}

int getUnderLineNSAttributedString(const TukAttributedString& text)
{
    return commonCode(text, [](const TukTextAttributes& a) { return lineCode(a.underLine); });
}

int getCancelLineNSAttributedString(const TukAttributedString& text)
{
    return commonCode(text, [](const TukTextAttributes& a) { return lineCode(a.cancelLine); });
}

int getPlacementHNSAttributedString(const TukAttributedString& text)
{
    return AttributedTukString::getPlacementHInRange(text, {0, text.length()});
}

int getPlacementVNSAttributedString(const TukAttributedString& text)
{
    return AttributedTukString::getPlacementVInRange(text, {0, text.length()});
}

// Mixed text gives -1 here, not the 0xFFFF that commonCode returns.
int getReverseNSAttributedString(const TukAttributedString& text)
{
    if (text.isEmpty())
        return 0;
    const bool first = AttributedTukString::getReversedInRange(text, {0, 1});
    for (int i = 1; i < text.length(); ++i)
        if (AttributedTukString::getReversedInRange(text, {i, 1}) != first)
            return -1;
    return first ? 1 : 0;
}

} // namespace AttributedFont

// Fitting.

namespace AttributedFont {

namespace {

// Wrapping is off, so the layout width of 0 does not break lines and the result is the room the
// text would need.
double unwrappedWidth(const TukAttributedString& text)
{
    return text.isEmpty() ? 0 : TukTextLayout(text, 0, false).naturalWidth();
}

double unwrappedHeight(const TukAttributedString& text)
{
    return text.isEmpty() ? 0 : TukTextLayout(text, 0, false).height();
}

// The kind of fit is part of the cache key, so one text fitted both ways takes two entries.
enum class Fit { Rect, ContentsRect };

// A string held as its runs: a few entries however long the text, so many can be remembered.
struct RunForm {
    QString text;
    // Pairs of run length and attributes. Starts are not stored, because the lengths follow one
    // another without gaps and add up to the length of the text.
    std::vector<std::pair<int, TukTextAttributes>> runs;

    explicit RunForm(const TukAttributedString& s)
        : text(s.string())
    {
        for (int i = 0; i < s.length();) {
            const TukRange run = s.effectiveRange(i, {i, s.length() - i});
            runs.emplace_back(run.length, s.attributesAt(i));
            i = run.end();
        }
    }
    // Rebuilds each start from the lengths before it: lengths 3 and 2 give the ranges {0, 3} and
    // {3, 2}.
    TukAttributedString string() const
    {
        TukAttributedString s(text);
        int at = 0;
        for (const auto& [length, attributes] : runs) {
            s.setAttributes({at, length}, attributes);
            at += length;
        }
        return s;
    }
    // Compares the text and all attributes of the runs, which is what tells apart inputs that
    // share a hash.
    bool operator==(const RunForm&) const = default;
};

// Fitted strings by input, rectangle, step and smallest size. The zoom is in the input's displayed sizes.
// Bounded: the oldest entry goes when full.
class FitCache {
public:
    // Different inputs may share a hash, so every candidate under the key is compared in full. A
    // hit does not move the entry, so removal goes by age and not by last use.
    std::optional<TukAttributedString> find(const RunForm& input, QSizeF size, double step, double minSize, Fit fit)
    {
        const std::size_t key = hashOf(input, size, step, minSize, fit);
        auto range = mIndex.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            const Entry& e = *it->second;
            if (e.size == size && e.step == step && e.minSize == minSize && e.fit == fit && e.input == input)
                return e.output.string();
        }
        return std::nullopt;
    }

    // Does not look for an equal entry; fitRect calls it only after find has failed, which keeps
    // duplicates out.
    void insert(const RunForm& input, QSizeF size, double step, double minSize, Fit fit,
        const TukAttributedString& output)
    {
        if (mEntries.size() >= kCapacity) {
            const std::size_t oldKey = mEntries.front().key;
            auto range = mIndex.equal_range(oldKey);
            // The index entry has to go before the list entry it points to, or it would be left
            // with a dead iterator. Several entries can share the key, so the one that points to
            // the front is searched for.
            for (auto it = range.first; it != range.second; ++it)
                if (it->second == mEntries.begin()) {
                    mIndex.erase(it);
                    break;
                }
            mEntries.pop_front();
        }
        const std::size_t key = hashOf(input, size, step, minSize, fit);
        mEntries.push_back({key, input, size, step, minSize, fit, RunForm(output)});
        // std::prev(end) is the entry just added. List iterators stay valid while other entries
        // come and go, so the index can hold them.
        mIndex.emplace(key, std::prev(mEntries.end()));
    }

private:
    // More than the text objects of any label, so a repaint of a full label is all remembered.
    static constexpr std::size_t kCapacity = 4096;
    struct Entry {
        // Kept with the entry so that removing it does not need the hash worked out again.
        std::size_t key;
        RunForm input;
        QSizeF size;
        double step;
        double minSize;
        Fit fit;
        RunForm output;
    };

    // Of the attributes only the font's name and size are mixed in. Inputs that differ in colour
    // alone therefore share a key, and the comparison in find separates them.
    static std::size_t hashOf(const RunForm& input, QSizeF size, double step, double minSize, Fit fit)
    {
        std::size_t h = qHash(input.text);
        auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(qHash(size.width()));
        mix(qHash(size.height()));
        mix(qHash(step));
        mix(qHash(minSize));
        mix(static_cast<std::size_t>(fit));
        for (const auto& [length, attributes] : input.runs) {
            mix(static_cast<std::size_t>(length));
            if (attributes.font) {
                mix(qHash(attributes.font->postScriptName));
                mix(qHash(attributes.font->pointSize));
            }
        }
        return h;
    }

    std::list<Entry> mEntries;
    std::unordered_multimap<std::size_t, std::list<Entry>::iterator> mIndex;
};

FitCache& fitCache()
{
    // Created on first use and shared by all fits in the program. Nothing here locks it, so calls
    // must not overlap on different threads.
    static FitCache cache;
    return cache;
}

void fitRect(TukAttributedString& text, const QRectF& rect, double step, double minSize, Fit fit)
{
    if (text.isEmpty())
        return;
    // Taken before the text is shrunk in place, because the result must be stored under the form
    // the caller passed in.
    const RunForm input(text);
    // Only the size of the rectangle counts, so the same text box moved elsewhere is still found.
    if (auto known = fitCache().find(input, rect.size(), step, minSize, fit)) {
        text = std::move(*known);
        return;
    }
    // Width comes first, and the height step then starts from the sizes already lowered. The
    // result is remembered even if the smallest size was reached and the text still does not fit.
    smallFontSizeInWidth(text, rect.width(), step, minSize);
    if (fit == Fit::Rect)
        smallFontSizeInHeight(text, rect.height(), step, minSize);
    else
        smallFontSizeInContentsHeight(text, rect.height(), step, minSize);
    fitCache().insert(input, rect.size(), step, minSize, fit, text);
}

} // namespace

bool isFontSizeOverWidth(const TukAttributedString& text, double width)
{
    // The comparison is strict, so text exactly as wide as the space counts as fitting.
    return unwrappedWidth(text) > width;
}

bool isFontSizeOverHeight(const TukAttributedString& text, double height)
{
    return unwrappedHeight(text) > height;
}

bool isFontSizeOverContentsHeight(const TukAttributedString& text, double height)
{
    // The contents height of unwrapped text is the bottom of its last line, as the stacked height is.
    return unwrappedHeight(text) > height;
}

bool isFontSizeOverRect(const TukAttributedString& text, const QRectF& rect)
{
    return isFontSizeOverWidth(text, rect.width()) || isFontSizeOverHeight(text, rect.height());
}

bool isFontSizeOverContentsRect(const TukAttributedString& text, const QRectF& rect)
{
    return isFontSizeOverWidth(text, rect.width()) || isFontSizeOverContentsHeight(text, rect.height());
}

// Returns whether some run could take a full step without passing minSize. With sizes 10 and 6,
// step 1 and minimum 6, the result is 9 and 6 and true; once all runs are held at the minimum it
// is false, which ends the callers' loops. The step must be above 0, or those loops would not end.
bool lowerFontSizeByStep(TukAttributedString& text, double step, double minSize)
{
    bool lowered = false;
    for (int i = 0; i < text.length();) {
        const TukRange run = text.effectiveRange(i, {i, text.length() - i},
            [](const TukTextAttributes& a, const TukTextAttributes& b) { return a.font == b.font; });
        // Advanced before the test for a font, so that a run without one is passed over and the
        // loop still moves on.
        i = run.end();
        const std::optional<TukFont> font = text.attributesAt(run.location).font;
        if (!font)
            continue;
        double size = font->pointSize - step;
        if (size < minSize)
            size = minSize;
        else
            lowered = true;
        const TukFont smaller = font->withSize(size);
        // fontSize is not touched, so the nominal size survives the fitting.
        text.modifyAttributes(run, [&](TukTextAttributes& u) { u.font = smaller; });
    }
    return lowered;
}

void smallFontSizeInWidth(TukAttributedString& text, double width, double step, double minSize)
{
    // Measures before lowering, so text that fits is left alone, and lays the text out again after
    // each step. From 12 points with step 1 and minimum 6 it can go down to 6; the next attempt
    // returns false and the loop ends, even if the text is still too wide.
    while (isFontSizeOverWidth(text, width) && lowerFontSizeByStep(text, step, minSize)) {
    }
}

void smallFontSizeInHeight(TukAttributedString& text, double height, double step, double minSize)
{
    while (isFontSizeOverHeight(text, height) && lowerFontSizeByStep(text, step, minSize)) {
    }
}

void smallFontSizeInContentsHeight(TukAttributedString& text, double height, double step, double minSize)
{
    while (isFontSizeOverContentsHeight(text, height) && lowerFontSizeByStep(text, step, minSize)) {
    }
}

// Goes through the cache, so repainting an unchanged text does not repeat the layouts.
void smallFontSizeInRect(TukAttributedString& text, const QRectF& rect, double step, double minSize)
{
    fitRect(text, rect, step, minSize, Fit::Rect);
}

void smallFontSizeInContentsRect(TukAttributedString& text, const QRectF& rect, double step, double minSize)
{
    fitRect(text, rect, step, minSize, Fit::ContentsRect);
}

} // namespace AttributedFont
