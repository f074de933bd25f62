// TukAttributedString: storage of the text and its per-unit attributes.
#include "app/canvas/text/TukAttributedString.h"

#include <algorithm>

// Keeps a text beside a vector holding one attribute set per UTF-16 unit. Both must stay equally
// long, because attributesAt indexes the vector by text position. Every range passes through
// clipped first, and insert, append and deleteCharacters all end in replaceCharacters, which
// changes both members together.
TukAttributedString::TukAttributedString(const QString& text, const TukTextAttributes& attributes)
    : mText(text)
    , mAttributes(static_cast<std::size_t>(text.size()), attributes)
{
}

TukRange TukAttributedString::clipped(TukRange range) const
{
    // With 10 units, (8, 5) becomes (8, 2) and (-2, 5) becomes (0, 3): units before the start are
    // lost, not shifted. A negative length counts as zero, and (0, 0) stays empty here.
    const int from = std::clamp(range.location, 0, length());
    const int to = std::clamp(range.location + std::max(range.length, 0), from, length());
    return {from, to - from};
}

TukRange TukAttributedString::effectiveRange(int index, TukRange limit) const
{
    return effectiveRange(index, limit, [](const TukTextAttributes& a, const TukTextAttributes& b) { return a == b; });
}

TukRange TukAttributedString::effectiveRange(int index, TukRange limit,
    const std::function<bool(const TukTextAttributes&, const TukTextAttributes&)>& same) const
{
    const TukRange within = clipped(limit);
    if (index < within.location || index >= within.end())
        return {index, 0};
    // Each unit is compared with the one at index, not with its neighbour, and nothing before
    // index is looked at.
    const TukTextAttributes& here = attributesAt(index);
    int end = index + 1;
    while (end < within.end() && same(here, attributesAt(end)))
        ++end;
    return {index, end - index};
}

void TukAttributedString::modifyAttributes(TukRange range, const std::function<void(TukTextAttributes&)>& change)
{
    const TukRange r = clipped(range);
    for (int i = r.location; i < r.end(); ++i)
        change(mAttributes[static_cast<std::size_t>(i)]);
}

void TukAttributedString::setAttributes(TukRange range, const TukTextAttributes& attributes)
{
    modifyAttributes(range, [&](TukTextAttributes& a) { a = attributes; });
}

TukAttributedString TukAttributedString::substring(TukRange range) const
{
    const TukRange r = clipped(range);
    TukAttributedString out;
    out.mText = mText.mid(r.location, r.length);
    out.mAttributes.assign(mAttributes.begin() + r.location, mAttributes.begin() + r.end());
    return out;
}

void TukAttributedString::replaceCharacters(TukRange range, const TukAttributedString& with)
{
    // Replacing mText would already change the source, and a vector cannot insert a range of its
    // own iterators, hence the copy.
    if (&with == this) {
        const TukAttributedString copy = with;
        replaceCharacters(range, copy);
        return;
    }
    const TukRange r = clipped(range);
    mText.replace(r.location, r.length, with.mText);
    mAttributes.erase(mAttributes.begin() + r.location, mAttributes.begin() + r.end());
    mAttributes.insert(mAttributes.begin() + r.location, with.mAttributes.begin(), with.mAttributes.end());
}
