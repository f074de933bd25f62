// TukShownText: the start of a text that a box shows, found by laying out ever longer starts of it.
#include "app/canvas/text/TukShownText.h"

#include "app/canvas/text/TukTextLayout.h"

#include <algorithm>
#include <atomic>

namespace TukShownText {

namespace {

// Shorter texts are kept whole: finding their end would cost more than it saves.
constexpr int kFirstProbe = 2048;

std::atomic<qint64> sUnitsProbed{0};

} // namespace

qint64 unitsProbed()
{
    return sUnitsProbed.load(std::memory_order_relaxed);
}

int shownLength(int length, QSizeF box, bool fit, const std::function<TukAttributedString(int)>& prefix)
{
    const int most = std::min(length, kMaxUnits);
    if (most <= kFirstProbe)
        return most;
    // A text placed in the middle or at the bottom of its box still overflows it from the top when it is this tall.
    const double needed = 3 * std::max(box.height(), 0.0);
    for (int take = kFirstProbe;; take = std::min(take * 2, most)) {
        TukAttributedString start = prefix(take);
        sUnitsProbed.fetch_add(take, std::memory_order_relaxed);
        if (fit)
            start.modifyAttributes({0, take}, [](TukTextAttributes& u) {
                if (u.font && u.font->pointSize > kFitSmallest)
                    u.font = u.font->withSize(kFitSmallest);
            });
        const TukTextLayout layout(start, box.width());
        const std::vector<TukTextLayout::Line>& lines = layout.lines();
        // The line after the one past the needed height is laid out too, so the lines kept break as in the whole
        // text; the cut comes before that next line.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].top >= needed)
                return lines[i + 1].start;
        if (take >= most) {
            // A cut between the halves of a surrogate pair would leave half a character.
            if (take < length && take > 0 && start.characterAt(take - 1).isHighSurrogate())
                return take - 1;
            return take;
        }
    }
}

int shownLength(const TukAttributedString& text, QSizeF box, bool fit)
{
    return shownLength(text.length(), box, fit, [&text](int n) { return text.substring({0, n}); });
}

void cutToShown(TukAttributedString& text, QSizeF box, bool fit)
{
    const int shown = shownLength(text, box, fit);
    if (shown < text.length())
        text.deleteCharacters({shown, text.length() - shown});
}

} // namespace TukShownText
