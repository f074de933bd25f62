// TukTextLayout: an attributed string laid out against the 72-dpi reference device, one QTextLayout per
// paragraph, lines stacked with no leading. Drawing, measuring and fitting all read it, so what the canvas
// shows, what is measured and what prints are the same lines.
#pragma once

#include "app/canvas/text/TukAttributedString.h"

#include <QGlyphRun>
#include <QList>
#include <QTextCharFormat>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

class TukTextLayout {
public:
    struct Line {
        int paragraph = 0;   // index into the paragraph layouts
        int lineIndex = 0;   // line within its paragraph layout
        int start = 0;       // first unit in the whole string
        int length = 0;      // units drawn, line breaks excluded
        bool endsWithBreak = false;
        double top = 0;      // stacked position, without the caller's offset
        double baseline = 0;
        double ascent = 0;
        double descent = 0;
        double leading = 0;
    };

    // Wrapping at word boundaries or anywhere within width; unwrapped, only line breaks make lines.
    TukTextLayout(const TukAttributedString& text, double width, bool wrap = true);
    ~TukTextLayout();

    const std::vector<Line>& lines() const { return mLines; }
    // The sum of every line's ascent and descent.
    double height() const { return mHeight; }
    // The widest line's natural width.
    double naturalWidth() const;

    // x of the edge before unit index (of the whole string) on the line, alignment included.
    double xForIndex(const Line& line, int index) const;
    // The glyphs of units [start, start + length) of the line, at their laid-out positions.
    QList<QGlyphRun> glyphRuns(const Line& line, int start, int length) const;
    // Every line, with the colours and outlines of its characters, shifted down by offsetY.
    void draw(QPainter& painter, double offsetY) const;
    // What draw covers (offsetY 0): the union of the glyphs' outline boxes, rounded outward. Null when the glyphs
    // may reach beyond their outlines: an outlined character, or a slant or weight the font may make up.
    std::optional<QRectF> inkBounds() const;

    // The device every layout and font metric is taken against: 72 dots per inch, so a point is a unit.
    static QPaintDevice* referenceDevice();
    // How one unit is laid out and drawn: face, colour and outline.
    static QTextCharFormat charFormat(const TukTextAttributes& attributes);

private:
    struct Paragraph {
        int start = 0;
        std::unique_ptr<QTextLayout> layout;
        // Set for a paragraph of one plain run, which carries no formats: the colour it is drawn in.
        std::optional<QColor> colour;
    };
    std::vector<Paragraph> mParagraphs;
    std::vector<Line> mLines;
    double mHeight = 0;
    bool mOutlined = false;
};
