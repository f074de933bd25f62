// The format page's sample: "AaBbYyZz" in the chosen face, size and style with its decoration, underline and
// cancel line, black on white and centred; blank while any of those is mixed.
#pragma once

#include "app/canvas/text/TukAttributedString.h"

#include <QWidget>

#include <optional>

class QPainter;

class DrawTextView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMixed = 0xFFFF;

    explicit DrawTextView(QWidget* parent = nullptr);

    // The face of that PostScript name at that size; none when the name is empty, the size 0 or the face is not
    // installed. Asks for a redraw.
    void setFontInfo(const QString& postScriptName, double size);
    // These store only; the caller asks for the redraw.
    void setMFontStyle(int style) { mFontStyle_ = style; }
    void setMFontSize(double size) { mFontSize_ = size; }
    void setMDeco(int deco) { mDeco_ = deco; }
    void setMUnderLine(int line) { mUnderLine_ = line; }
    void setMCancelLine(int line) { mCancelLine_ = line; }
    // The argument is not used: the sample text is fixed.
    void setString(const QString& ignored);

    int mFontStyle() const { return mFontStyle_; }
    double mFontSize() const { return mFontSize_; }
    int mDeco() const { return mDeco_; }
    int mUnderLine() const { return mUnderLine_; }
    int mCancelLine() const { return mCancelLine_; }
    const std::optional<TukFont>& mFont() const { return mFont_; }
    const TukAttributedString& mDrawString() const { return mDrawString_; }

    // The passes the canvas draws the decoration in: 2 for shadow and hollow, 1 otherwise.
    int drawCountOfDeco() const;
    // The face moved to the style's traits, italic first, then bold; a trait the family lacks is left out.
    std::optional<TukFont> getApplyStyleFont() const;
    // The sample as the canvas draws it: the styled face and the decoration, without the lines; none when nothing
    // is drawn.
    std::optional<TukAttributedString> styledSample() const;
    // The underline (or the cancel line) in the sample's line box, whose baseline lies ascent below its top: one
    // line for code 1, two for any other, none for 0 and the mixed codes; each a 40th of the box high.
    void applyLine(QPainter& painter, const QRectF& lineBox, double ascent, bool isUnderLine) const;

    QSize sizeHint() const override { return {260, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TukAttributedString mDrawString_;
    std::optional<TukFont> mFont_;
    int mFontStyle_ = 0;
    double mFontSize_;
    int mDeco_ = 0;
    int mUnderLine_ = 0;
    int mCancelLine_ = 0;
};
