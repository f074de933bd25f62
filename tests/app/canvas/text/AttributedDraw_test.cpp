// Decorated drawing, measuring and fitting: rotations land in the right quadrant, fitting keeps the stored
// size, PNG renders match the committed references and PDF output keeps text and point sizes.
#include "TestPaths.h"
#include "app/base/TukFontManager.h"
#include "app/canvas/text/AttributedDraw.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/text/TUKString.h"
#include "support/Sanitizers.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <filesystem>
#include <optional>

namespace {

using namespace AttributedFont;

// Text in DejaVuSans at the given size. Widths, heights and reference images in the tests below
// depend on this face.
TukAttributedString sansText(const QString& text, double size)
{
    TukAttributedString s(text);
    applyFontFullName(s, "DejaVuSans");
    applyFontSize(s, size);
    return s;
}

// The layers in the order a text object draws them.
void drawAllLayers(const TukAttributedString& s, QPainter& p, const QRectF& rect, int rotate, double scale)
{
    // Later painting covers earlier painting, so what the first two calls draw ends up under the
    // glyphs and what the last call draws lies over them. Changing the order changes which one
    // stays visible.
    AttributedDraw::drawCharFramesRect(s, p, rect, false, false, false, false, false, true, rotate, 0, scale);
    AttributedDraw::drawCharFramesRect(s, p, rect, true, false, false, false, false, false, rotate, 0, scale);
    AttributedDraw::drawTextStringRect(s, p, rect, rotate, 0);
    AttributedDraw::drawCharFramesRect(s, p, rect, false, false, true, true, true, false, rotate, 0, scale);
}

// The text area turned as the object turns: 90 and 270 swap width and height.
QRectF turnedArea(const QRectF& rect, int rotate)
{
    // The top left corner stays where it is: 100 by 30 at (10, 10) becomes 30 by 100 at (10, 10).
    return (rotate == 90 || rotate == 270) ? QRectF(rect.topLeft(), QSizeF(rect.height(), rect.width())) : rect;
}

// Draws on a white image. The rectangle is given unturned, because the drawing code applies the
// rotation itself, and the image has to be large enough for the turned area too.
QImage render(const TukAttributedString& s, QSize size, const QRectF& rect, int rotate, double scale = 1)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, which would otherwise be counted as ink.
    image.fill(Qt::white);
    QPainter p(&image);
    drawAllLayers(s, p, rect, rotate, scale);
    p.end();
    return image;
}

// The centre of the dark pixels; (-1, -1) for none.
QPointF inkCentre(const QImage& image, int threshold = 128, QRect* bounds = nullptr)
{
    double sx = 0, sy = 0;
    long n = 0;
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < threshold) {
                // Every dark pixel weighs the same however dark it is. A higher threshold also
                // takes in the fainter pixels at the edges of the letters.
                sx += x;
                sy += y;
                ++n;
                box = box.united(QRect(x, y, 1, 1));
            }
    if (bounds)
        *bounds = box;
    // Without ink the division would be by zero, so a point outside the image is returned instead.
    return n == 0 ? QPointF(-1, -1) : QPointF(sx / n, sy / n);
}

// Which quarter of the area the point lies in: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
int quadrant(QPointF p, const QRectF& area)
{
    const QPointF c = area.center();
    // The right half adds 1 and the bottom half adds 2, so the bottom right is 3. A point exactly
    // on a centre line counts as right or bottom.
    return (p.x() >= c.x() ? 1 : 0) + (p.y() >= c.y() ? 2 : 0);
}

TEST(TextDrawing, RotationPutsTheInkInItsQuadrant)
{
    const TukAttributedString f = sansText("F", 20);
    // Wide and low, so the turned area is 30 by 100 and reaches down to 110. The 130 by 130 image
    // holds both forms.
    const QRectF rect(10, 10, 100, 30);
    const struct {
        int rotate;
        int quadrant;
        const char* why;
    } cases[] = {
        {0, 0, "upright: top left"},
        {90, 2, "turned left: the first line runs up the left side"},
        {180, 3, "upside down: bottom right"},
        {270, 1, "turned right: top right"},
    };
    for (const auto& c : cases) {
        const QRectF area = turnedArea(rect, c.rotate);
        QImage image = render(f, QSize(130, 130), rect, c.rotate);
        QRect bounds;
        const QPointF centre = inkCentre(image, 128, &bounds);
        // An empty render gives (-1, -1), which would pass as top left in the first row, so it has
        // to be ruled out here.
        ASSERT_GE(centre.x(), 0) << c.why;
        EXPECT_EQ(quadrant(centre, area), c.quadrant) << c.why;
        EXPECT_TRUE(area.contains(QRectF(bounds))) << c.why;
    }
}

TEST(TextDrawing, WrapsAtTheAreaWidthAndStacksLinesWithoutLeading)
{
    const TukAttributedString s = sansText("alpha beta gamma", 12);
    // The height of a single line is the unit for the checks below. The letters used do not
    // matter, only the font and its size.
    const double one = AttributedTukString::stringHeightWithWidth(sansText("alpha", 12), 1000);
    EXPECT_NEAR(AttributedTukString::stringHeightWithWidth(s, 1000), one, 1e-9);
    EXPECT_NEAR(AttributedTukString::stringHeightWithWidth(s, 50), 3 * one, 1e-9) << "one word a line";
    EXPECT_NEAR(AttributedTukString::contentsHeightWithWidth(s, 50), 3 * one, 1e-9);
    EXPECT_NEAR(AttributedTukString::stringHeightWithWidth(sansText("ab\ncd\n", 12), 1000), 2 * one, 1e-9)
        << "a closing line break makes no extra line";
    EXPECT_EQ(AttributedTukString::stringHeightWithWidth(TukAttributedString(), 100), 0);
    // Rotation 90 of a 100 by 30 area lays lines out up to 100 wide and fills a 30 by 100 area.
    const TukAttributedString line = sansText("wwwwwww", 12);
    QRect bounds;
    inkCentre(render(line, QSize(130, 130), QRectF(0, 0, 100, 30), 90), 128, &bounds);
    EXPECT_LE(bounds.bottom(), 100);
    EXPECT_GE(bounds.height(), 60) << "the line runs along the turned area's height";
    // The text starts at the bottom edge and is shorter than the 100 points available, so the gap
    // is left at the top.
    EXPECT_GE(bounds.top(), 25) << "from the bottom up";
    EXPECT_LE(bounds.width(), 30);
}

TEST(TextFitting, OneLineTwiceAsWideAsItsFrameFitsAndKeepsItsSize)
{
    TukAttributedString s = sansText("Fitting keeps the stored size", 12);
    // Finds the natural width by trial: the width grows by 5 percent until the text no longer
    // counts as too wide. The result overshoots by less than one such step, so half of it is
    // certainly too narrow for the line.
    const double natural = AttributedTukString::stringHeightWithWidth(s, 1e6) > 0
        ? [&] {
              double w = 1;
              while (isFontSizeOverWidth(s, w))
                  w *= 1.05;
              return w;
          }()
        : 0;
    const QRectF frame(5, 5, natural / 2, 40);
    // Fitting has to have something to do, otherwise the checks on the smaller size would say
    // nothing.
    ASSERT_TRUE(isFontSizeOverRect(s, frame));

    TukAttributedString shown = s;
    smallFontSizeInRect(shown, frame, 1.0, 0.1f);
    EXPECT_FALSE(isFontSizeOverRect(shown, frame));
    const double size = shown.attributesAt(0).font->pointSize;
    EXPECT_LT(size, 12);
    // Fitting started at 12 and takes away 1.0 at a time, so the result is a whole number as long
    // as it stops above the smallest size.
    EXPECT_EQ(size, std::floor(size)) << "whole-point steps";
    EXPECT_FLOAT_EQ(*shown.attributesAt(0).fontSize, 12) << "the stored size never changes";
    // Converting back to a TUKString writes the stored 12 points and not the fitted size, so
    // saving a shrunken text does not shrink it for good.
    EXPECT_EQ(AttributedTukString::copyTUKString(shown)->getAtteibute(0, nullptr).getFontSize(), 12);

    QRect bounds;
    // The threshold of 200 includes faint edge pixels, which makes the containment check stricter.
    // The one-pixel margin below allows for smoothing at the border.
    inkCentre(render(shown, QSize(200, 60), frame, 0), 200, &bounds);
    EXPECT_TRUE(frame.toAlignedRect().adjusted(-1, -1, 1, 1).contains(bounds)) << "drawn inside the frame";

    // Remembered: the same text and frame gives the same result again.
    TukAttributedString again = s;
    smallFontSizeInRect(again, frame, 1.0, 0.1f);
    EXPECT_EQ(again, shown);
}

TEST(TextFitting, StepsStopAtTheSmallestSize)
{
    // Lowering by 1.0 takes 12 to 11 and 2 to 1, but 0.5 would fall below zero, so it is set to
    // 0.1. The return value false is what tells a fitting loop to stop.
    const struct {
        double start;
        double expected;
        bool lowered;
        const char* why;
    } cases[] = {
        {12, 11, true, "a whole step"},
        {2, 1, true, "a whole step to one point"},
        {0.5, 0.1f, false, "less than a step left: the smallest size, and fitting stops"},
    };
    for (const auto& c : cases) {
        TukAttributedString s = sansText("ab", 12);
        // Changes only the drawn font and leaves the stored 12 points alone, the same split that
        // fitting relies on.
        s.modifyAttributes({0, 2}, [&](TukTextAttributes& a) { a.font = a.font->withSize(c.start); });
        EXPECT_EQ(lowerFontSizeByStep(s, 1.0, 0.1f), c.lowered) << c.why;
        EXPECT_NEAR(s.attributesAt(1).font->pointSize, c.expected, 1e-6) << c.why;
    }
    // Four hundred letters cannot fit into a width of 1 at any allowed size, so this also shows
    // that the loop ends.
    TukAttributedString tiny = sansText(QString(400, QChar('W')), 12);
    smallFontSizeInWidth(tiny, 1, 1.0, 0.1f);
    EXPECT_NEAR(tiny.attributesAt(0).font->pointSize, 0.1f, 1e-6) << "a text that cannot fit stops at 0.1";
}

// A text with every decoration, in two runs per decoration where it matters.
TukAttributedString decoratedSample()
{
    // The ranges are a start and a length in this string: Shadow is at 0, Hollow at 7, Frame at
    // 14, Under at 20, Cancel at 26 and Rev at 33, with the line break at 19. A change to the text
    // moves them all and calls for new reference images.
    TukAttributedString s = sansText("Shadow Hollow Frame\nUnder Cancel Rev", 16);
    applyFontCharDeco(s, 1, {0, 6});
    applyFontCharDeco(s, 2, {7, 6});
    applyFontCharDeco(s, 3, {14, 5});
    // Reverses only the "me" of "Frame", so one frame spans a plain and a reversed run.
    applyFontReversed(s, true, {17, 2});
    // Splits "Under" into a single line below "Un" and a double line below "der".
    applyFontUnderStyle(s, 1, {20, 2});
    applyFontUnderStyle(s, 2, {22, 3});
    applyFontCancelStyle(s, 2, {26, 6});
    applyFontReversed(s, true, {33, 3});
    applyFontFullName(s, "DejaVuSerif-Bold", {33, 3});
    return s;
}

std::filesystem::path referenceFolder()
{
    // Beside this file; the test data define is absolute where __FILE__ may be relative to the build.
    return std::filesystem::path(testpaths::dataDir()).parent_path() / "app" / "canvas" / "text" / "reference";
}

// Share of pixels whose grey differs by more than a quarter.
double differingShare(const QImage& a, const QImage& b)
{
    // Images of different sizes count as wholly different, which also keeps the loop from reading
    // outside the smaller one.
    if (a.size() != b.size())
        return 1.0;
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64)
                ++differing;
    return static_cast<double>(differing) / (a.width() * a.height());
}

TEST(TextDrawing, DecoratedRendersMatchTheReferences)
{
    const TukAttributedString s = decoratedSample();
    const QRectF rect(10, 10, 220, 50);
    // Setting the variable to any value, even an empty one, writes new references. The comparison
    // then reads back the file just saved, so such a run does not test the drawing against earlier
    // results.
    const bool update = std::getenv("VARNETTA_UPDATE_REFERENCES") != nullptr;
    for (int rotate : {0, 90, 180, 270}) {
        TukAttributedString shown = s;
        // The text is fitted to the unturned rectangle before drawing, and the same size is used
        // for each rotation.
        smallFontSizeInRect(shown, rect, 1.0, 0.1f);
        const QImage image = render(shown, QSize(240, 240), rect, rotate, 1.0).convertToFormat(QImage::Format_Grayscale8);
        const QString path = QString::fromStdString(
            (referenceFolder() / ("decorated-" + std::to_string(rotate) + ".png")).string());
        if (update) {
            ASSERT_TRUE(image.save(path));
        }
        const QImage reference(path);
        ASSERT_FALSE(reference.isNull()) << path.toStdString();
        // The image has 240 x 240 = 57600 pixels, so fewer than 288 may differ. That leaves room
        // for small differences in smoothing but not for a missing decoration.
        EXPECT_LT(differingShare(image, reference.convertToFormat(QImage::Format_Grayscale8)), 0.005)
            << "rotation " << rotate;
    }
}

TEST(TextDrawing, DecorationsLandWhereTheyBelong)
{
    // A reversed run is white on a black box; a double underline is two lines below the baseline.
    TukAttributedString s = sansText("MMMM", 40);
    applyFontReversed(s, true, {0, 2});
    applyFontUnderStyle(s, 2, {2, 2});
    const QImage image = render(s, QSize(260, 80), QRectF(0, 0, 250, 70), 0);
    const TukAttributedString left = s.substring({0, 2});
    double boxRight = 0;
    // Keeps the last dark pixel of row 5, which is the right edge of the black box. Light gaps
    // further left do not matter.
    for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, 5)) < 64)
            boxRight = x;
    EXPECT_GT(boxRight, 40) << "the reversed background covers the first letters";
    EXPECT_LT(boxRight, 125);
    // Below the baseline under the underlined letters: two separate dark bands.
    const int column = static_cast<int>(boxRight) + 40;
    int bands = 0;
    bool inBand = false;
    // Starts two rows below the baseline so that the feet of the letters are not taken for a line.
    // A band is counted where light turns to dark, so its thickness does not matter.
    for (int y = 39; y < 60; ++y) { // the baseline is at the ascent, 37 points
        const bool dark = qGray(image.pixel(column, y)) < 128;
        if (dark && !inBand)
            ++bands;
        inBand = dark;
    }
    EXPECT_EQ(bands, 2);
}

TEST(TextDrawing, FrameAroundAdjacentRunsTakesEachRunsColour)
{
    // "ab" plain and "c" reversed in one frame: one box, its top edge black over "ab" and white over the
    // black background of "c". Drawn eight times larger so the 0.4-point edges are whole pixels.
    TukAttributedString s = sansText("abc", 20);
    // No range is given, so the frame deco goes on the whole string, and only the "c" is reversed
    // after it.
    applyFontCharDeco(s, 3);
    applyFontReversed(s, true, {2, 1});
    QImage image(QSize(400, 240), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // At eight pixels to the point the 50 by 30 rectangle fills the 400 by 240 image, and a
    // 0.4-point edge is about three pixels thick.
    p.scale(8, 8);
    drawAllLayers(s, p, QRectF(0, 0, 50, 30), 0, 1.0);
    p.end();
    int topEdge = 0;
    // Walks down through the "a" to the first dark pixel. The limit of 20 ends the walk when there
    // is no edge, and the assertion below then fails.
    while (topEdge < 20 && qGray(image.pixel(48, topEdge)) > 100)
        ++topEdge;
    ASSERT_LT(topEdge, 8) << "the box's top edge lies just below the line's top";
    const int aMiddle = 48;
    // Column 240 is 30 points from the left, inside the "c". The row found over the "a" is used
    // here too, because both runs share one box.
    const int cMiddle = 240;
    EXPECT_LT(qGray(image.pixel(aMiddle, topEdge)), 100) << "black edge over the plain run";
    // Seven pixels below the start of the edge is past its three or so pixels of thickness and
    // still above the letter.
    EXPECT_GT(qGray(image.pixel(aMiddle, topEdge + 7)), 200) << "white inside the box above the letter";
    EXPECT_GT(qGray(image.pixel(cMiddle, topEdge)), 150) << "white edge over the reversed run";
    EXPECT_LT(qGray(image.pixel(cMiddle, topEdge + 7)), 60) << "on its black background";
}

TEST(TextDrawing, ShadowFallsRightAndDown)
{
    TukAttributedString s = sansText("I", 40);
    applyFontCharDeco(s, 1);
    // The larger scale of 2.0 goes to the character frame drawing and not to the painter, so the
    // letter itself keeps its size.
    const QImage image = render(s, QSize(60, 60), QRectF(0, 0, 60, 60), 0, 2.0);
    double blackX = 0, blackY = 0, greyX = 0, greyY = 0;
    long black = 0, grey = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int g = qGray(image.pixel(x, y));
            // Near-black pixels are taken as the letter and mid-grey ones as the shadow. The tones
            // between the two groups and the lighter ones are left out, as smoothed edges would
            // blur the two centres.
            if (g < 40) {
                blackX += x;
                blackY += y;
                ++black;
            } else if (g > 80 && g < 130) {
                greyX += x;
                greyY += y;
                ++grey;
            }
        }
    // Both counts are divisors below, so the test has to stop here if either group is empty.
    ASSERT_GT(black, 0);
    ASSERT_GT(grey, 0);
    EXPECT_GT(greyX / grey, blackX / black);
    EXPECT_GT(greyY / grey, blackY / black);
}

// The tool's output; none when it fails.
std::optional<QString> runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that does not start, runs longer than 30 seconds, crashes or returns an error gives
    // no output. The exit status is tested before the exit code because the code means something
    // only after a normal exit.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(TextDrawing, PdfKeepsTextSizesAndQuadrants)
{
    VARNETTA_SKIP_QPROCESS_UNDER_TSAN();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "poppler tools are not installed";
    const std::string folder = testenv::makeTempFolder("varnetta-text-pdf");
    ASSERT_FALSE(folder.empty());
    const QString pdf = QString::fromStdString(folder + "/text.pdf");
    const QRectF rect(20, 20, 200, 60);
    {
        // The writer and painter live in their own block, so the PDF is finished and closed before
        // the tools open it.
        QPdfWriter writer(pdf);
        // At 72 dots per inch one painter unit is one point. With the margins at zero the
        // rectangle can be given in page points from the corner.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(240, 240), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        for (int rotate : {0, 90, 180, 270}) {
            // The writer starts with a page already open, so a new one is needed only from the
            // second rotation on. That makes four pages.
            if (rotate != 0)
                writer.newPage();
            TukAttributedString s = sansText("Label", 24);
            // Puts "el" at 12 points and leaves "Lab" at 24, which gives the two sizes looked for
            // in the PDF below.
            applyFontSize(s, 12, {3, 2});
            applyFontUnderStyle(s, 1);
            applyFontCharDeco(s, 3, {0, 2});
            TukAttributedString shown = s;
            smallFontSizeInRect(shown, rect, 1.0, 0.1f);
            drawAllLayers(shown, p, rect, rotate, 1.0);
        }
    }
    // A failed tool run becomes an empty text, so the count below fails with 0 and not with a
    // crash.
    const QString text = runTool("pdftotext", {pdf, "-"}).value_or(QString());
    // The word is drawn in runs of two sizes and with decorations, and it still has to come out of
    // the PDF as one word on each of the four pages.
    EXPECT_EQ(text.count("Label"), 4) << text.toStdString();

    // Reads only the first page, at zoom 1, so the font sizes are reported in points.
    const QString xml = runTool("pdftohtml", {"-xml", "-i", "-stdout", "-zoom", "1", "-f", "1", "-l", "1", pdf}).value_or(QString());
    QList<int> sizes;
    const QRegularExpression spec("<fontspec [^>]*size=\"(\\d+)\"");
    for (auto it = spec.globalMatch(xml); it.hasNext();)
        sizes.append(it.next().captured(1).toInt());
    // The order in which the tool lists the fonts is not important, so the sizes are sorted first.
    // A third size would still fail the comparison.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<int>{12, 24})) << xml.toStdString();

    // Rendering at 72 dots per inch makes one pixel one point, so the page rectangle can be used
    // directly on the image.
    ASSERT_TRUE(runTool("pdftoppm", {"-r", "72", "-png", pdf, QString::fromStdString(folder + "/page")}).has_value());
    // In page order for 0, 90, 180 and 270 degrees, with the same quarters as in the screen test
    // above.
    const int quadrants[] = {0, 2, 3, 1};
    int page = 1;
    for (int rotate : {0, 90, 180, 270}) {
        const QImage image(QString::fromStdString(folder + "/page-" + std::to_string(page) + ".png"));
        ASSERT_FALSE(image.isNull());
        const QPointF centre = inkCentre(image);
        EXPECT_EQ(quadrant(centre, turnedArea(rect, rotate)), quadrants[page - 1]) << "rotation " << rotate;
        ++page;
    }
    std::filesystem::remove_all(folder);
}

} // namespace
