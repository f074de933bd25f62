// The sample's text and decoration are drawn by the canvas's own text and decoration layers, so what the page
// shows is what the label shows. Its underline and cancel line follow rules of their own, from the whole sample's
// line box.
#include "app/editors/DrawTextView.h"

#include "app/base/TukFontManager.h"
#include "app/canvas/text/AttributedDraw.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/TukTextLayout.h"

#include <QApplication>
#include <QList>
#include <QPainter>

namespace {

const QString kSampleText = QStringLiteral("AaBbYyZz");

// Wide enough that the sample stays on one line whatever its size.
constexpr double kUnwrapped = 1.0e6;

} // namespace

DrawTextView::DrawTextView(QWidget* parent)
    : QWidget(parent)
    , mDrawString_(kSampleText)
    , mFontSize_(QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 12.0)
{
    setObjectName(QStringLiteral("sampleView"));
    setMinimumSize(120, 48);
}

void DrawTextView::setFontInfo(const QString& postScriptName, double size)
{
    mFont_.reset();
    // Only an installed face by its exact PostScript name: a family name or a missing face draws nothing.
    if (!postScriptName.isEmpty() && size != 0 && TukFontManager::isValidateFontName(postScriptName))
        mFont_ = TukFontManager::fontWithName(postScriptName, size);
    mFontSize_ = size;
    update();
}

void DrawTextView::setString(const QString&)
{
    mDrawString_ = TukAttributedString(kSampleText);
}

int DrawTextView::drawCountOfDeco() const
{
    return mDeco_ == 1 || mDeco_ == 2 ? 2 : 1;
}

std::optional<TukFont> DrawTextView::getApplyStyleFont() const
{
    if (!mFont_)
        return std::nullopt;
    const double size = mFontSize_ > 0 ? mFontSize_ : mFont_->pointSize;
    // The family's plain face stands for the font stripped of italic and bold.
    std::optional<TukFont> font = TukFontManager::fontWithName(mFont_->family, size);
    if (!font)
        font = mFont_->withSize(size);
    // One trait at a time, each kept only when the family has the face.
    if (mFontStyle_ == 1 || mFontStyle_ == 3)
        if (auto italic = TukFontManager::fontWithFontName(font->postScriptName, size, false, true); italic && italic->italic)
            font = italic;
    if (mFontStyle_ == 2 || mFontStyle_ == 3)
        if (auto bold = TukFontManager::fontWithFontName(font->postScriptName, size, true, false); bold && bold->bold)
            font = bold;
    return font;
}

std::optional<TukAttributedString> DrawTextView::styledSample() const
{
    const bool mixed = mFontStyle_ == kMixed || mDeco_ == kMixed || mUnderLine_ == kMixed || mCancelLine_ == kMixed
        || mFontSize_ == 0;
    if (mixed || mDrawString_.isEmpty())
        return std::nullopt;
    const std::optional<TukFont> font = getApplyStyleFont();
    if (!font)
        return std::nullopt;
    TukAttributedString sample = mDrawString_;
    sample.modifyAttributes({0, sample.length()}, [&](TukTextAttributes& a) {
        a.font = *font;
        a.fontFullName = font->postScriptName;
        a.fontSize = static_cast<float>(font->pointSize);
        a.foregroundColor = QColor(Qt::black);
    });
    // Codes the page never sends draw no decoration, as on the canvas. The lines are the view's own (applyLine).
    const int deco = mDeco_ >= 0 && mDeco_ <= 3 ? mDeco_ : 0;
    AttributedFont::applyStyleAttributed(sample, AttributedFont::kStyleAll, {}, deco, 0, 0, 101, 201, false);
    return sample;
}

void DrawTextView::applyLine(QPainter& painter, const QRectF& lineBox, double ascent, bool isUnderLine) const
{
    const int code = isUnderLine ? mUnderLine_ : mCancelLine_;
    if (code == 0 || code >= kMixed)
        return;
    const double t = lineBox.height() / 40;
    const double baseline = lineBox.top() + ascent;
    // Downward y: under the baseline is below it, the cancel line a third of the ascent above it.
    QList<double> heights;
    if (isUnderLine) {
        heights << baseline + 2 * t;
        if (code != 1)
            heights << baseline + 5 * t;
    } else {
        const double middle = baseline - ascent / 3;
        if (code == 1)
            heights << middle;
        else
            heights << middle - 1.5 * t << middle + 1.5 * t;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, t, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const double y : heights)
        painter.drawLine(QPointF(lineBox.left(), y), QPointF(lineBox.right(), y));
    painter.restore();
}

void DrawTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const std::optional<TukAttributedString> sample = styledSample();
    if (!sample)
        return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const TukTextLayout measure(*sample, kUnwrapped, false);
    if (measure.lines().empty())
        return;
    const TukTextLayout::Line& line = measure.lines().front();
    const double w = measure.naturalWidth();
    // The line box: the sample's width, its ascent, descent and leading, centred.
    const double h = line.ascent + line.descent + line.leading;
    const QRectF lineBox((width() - w) / 2, (height() - h) / 2, w, h);
    // One point of slack keeps the line from wrapping at its own width.
    const QRectF area(lineBox.left(), lineBox.top(), w + 1, measure.height());
    AttributedDraw::drawCharFramesRect(*sample, painter, area, true, false, false, false, false, false, 0, 0, 1.0);
    AttributedDraw::drawTextStringRect(*sample, painter, area, 0, 0);
    AttributedDraw::drawCharFramesRect(*sample, painter, area, false, true, true, false, false, false, 0, 0, 1.0);
    applyLine(painter, lineBox, line.ascent, true);
    applyLine(painter, lineBox, line.ascent, false);
}
