// TukAttributedString: a QString with one attribute set per UTF-16 code unit, and the few calls the text
// operations are built on (runs of equal attributes, changing attributes over a range, replacing text).
#pragma once

#include "app/base/TukFont.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// A span of UTF-16 units. The text operations take (0, 0) as "the whole string".
struct TukRange {
    int location = 0;
    int length = 0;
    int end() const { return location + length; }
    bool operator==(const TukRange&) const = default;
};

// Everything one unit can carry. The standard part is what drawing reads; the custom part (named after the
// label file's attribute keys in the comments) is what the conversion to the core reads. Absent and present
// differ: a query over a range is uniform only when every unit agrees, absence included.
struct TukTextAttributes {
    // Standard attributes.
    std::optional<TukFont> font;              // the displayed face, at the stored size times the zoom
    std::optional<QColor> foregroundColor;    // absent: drawn black
    std::optional<Qt::Alignment> alignment;   // the paragraph style; only its alignment is used
    bool shadow = false;                      // marks a shadowed unit; the shadow itself is drawn apart
    std::optional<QColor> strokeColor;        // hollow units
    std::optional<float> strokeWidth;         // negative: stroke and fill, in percent of the point size

    // Custom keys.
    std::optional<QString> fontFullName;      // "FontFullNameAttribute": the PostScript name printed with
    std::optional<float> fontSize;            // "FontSizeAttribute": the stored size, never zoomed or fitted
    bool shadowKey = false;                   // "ShadowAttribute" = "DrawShadow"
    bool hollowKey = false;                   // "HollowAttribute" = "DrawHollow"
    bool frameKey = false;                    // "FrameAttribute" = "DrawFrame"
    std::optional<int> underLine;             // "UnderLineAttribute": 0, 1 single, 9 double
    std::optional<int> cancelLine;            // "CancelLineAttribute": 0, 1 single, 9 double
    std::optional<bool> reversed;             // "ReversedAttribute"
    std::optional<int> placementH;            // "PlacementHAttribute": 101, 102, 103
    std::optional<int> placementV;            // "PlacementVAttribute": 201, 202, 203
    std::optional<bool> fieldID;              // "FontFieldIDAttribute": a merge-field placeholder

    bool isEmpty() const { return *this == TukTextAttributes(); }
    bool operator==(const TukTextAttributes&) const = default;
};

class TukAttributedString {
public:
    TukAttributedString() = default;
    explicit TukAttributedString(const QString& text, const TukTextAttributes& attributes = {});

    const QString& string() const { return mText; }
    int length() const { return static_cast<int>(mText.size()); }
    bool isEmpty() const { return mText.isEmpty(); }
    QChar characterAt(int index) const { return mText.at(index); }

    // The attributes of one unit; index must be inside the string.
    const TukTextAttributes& attributesAt(int index) const { return mAttributes[static_cast<std::size_t>(index)]; }
    // The run of equal attributes that starts at index, ending at the first change or at limit's end.
    TukRange effectiveRange(int index, TukRange limit) const;
    // The same for one attribute: same(a, b) says whether two units agree on it.
    TukRange effectiveRange(int index, TukRange limit,
        const std::function<bool(const TukTextAttributes&, const TukTextAttributes&)>& same) const;

    // The range clipped to the string.
    TukRange clipped(TukRange range) const;
    // Changes the attributes of every unit of the range (clipped to the string).
    void modifyAttributes(TukRange range, const std::function<void(TukTextAttributes&)>& change);
    void setAttributes(TukRange range, const TukTextAttributes& attributes);

    TukAttributedString substring(TukRange range) const;
    // Replaces the range (clipped) by the other string with its attributes.
    void replaceCharacters(TukRange range, const TukAttributedString& with);
    void insert(const TukAttributedString& other, int index) { replaceCharacters({index, 0}, other); }
    void append(const TukAttributedString& other) { replaceCharacters({length(), 0}, other); }
    void deleteCharacters(TukRange range) { replaceCharacters(range, TukAttributedString()); }

    bool operator==(const TukAttributedString&) const = default;

private:
    QString mText;
    std::vector<TukTextAttributes> mAttributes;
};
