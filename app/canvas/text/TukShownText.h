// TukShownText: how much of a text a box can show. A record or a cell may be megabytes long while a label shows
// a few lines of it; text past the lines a box shows is neither converted nor laid out, so a long record costs
// what its label shows, not its length.
#pragma once

#include "app/canvas/text/TukAttributedString.h"

#include <QSizeF>

#include <functional>

namespace TukShownText {

// No box shows more units than this: a long record is read this far at most. A fitted text needs as many only
// at the fit's smallest size, where a character is a fraction of a printer's dot.
constexpr int kMaxUnits = 1 << 16;
// The smallest size a fitted text is drawn at.
constexpr double kFitSmallest = 0.1;

// The units at the start of a text of length units that a box of that size (upright, points) shows: lines are
// kept past three box heights, so that the text still overflows the box wherever it is placed, and the lines
// the box shows break as they do in the whole text. prefix(n) gives the first n units as they are drawn; they
// are laid out at the smallest size the text can be drawn at (the fit's smallest when fitting).
int shownLength(int length, QSizeF box, bool fit, const std::function<TukAttributedString(int)>& prefix);
int shownLength(const TukAttributedString& text, QSizeF box, bool fit);
// Cuts the text to what the box shows.
void cutToShown(TukAttributedString& text, QSizeF box, bool fit);

// Units laid out so far to find what boxes show: grows with what they show, not with the texts' lengths.
qint64 unitsProbed();

} // namespace TukShownText
