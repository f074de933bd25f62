// The font sample rendered offscreen: blank on every mixed value or missing face, ink where each decoration
// and line kind puts it, and a style the family lacks drawn without the missing trait. With
// VARNETTA_SCREENSHOT_DIR set it also saves one picture per decoration and line kind:
//   VARNETTA_SCREENSHOT_DIR=$PWD/docs build/tests/varnetta_editors_tests --gtest_filter=DrawTextView.*
#include "app/base/TukFontManager.h"
#include "app/editors/DrawTextView.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Sets up a DrawTextView, paints it into a 300 by 90 image and judges the pixels by measurement,
// without stored reference pictures. sample() sets the attributes, render() paints, and inkOf()
// and lineBands() reduce the image to an ink box, dark and grey counts, and the rows where long
// lines start. Decorated samples are compared with a plain one painted the same way. The last test
// paints nothing and asks the view which font it would apply.
constexpr double kSize = 40;

// The edges stay -1 when no ink is found. width() counts both end columns, so 10 to 14 is 5, and a
// blank image gives 1, not 0; check for ink before relying on it.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
    int dark = 0;   // nearly black
    int grey = 0;   // the shadow's grey
    int width() const { return right - left + 1; }
};

QImage render(DrawTextView& view)
{
    view.resize(300, 90);
    QImage image(view.size(), QImage::Format_RGB32);
    // Red marks whatever the view leaves unpainted: it would break the comparison with white, and
    // its grey value of 87 would count as shadow.
    image.fill(Qt::red);
    view.render(&image);
    return image;
}

Ink inkOf(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Below 64 is dark and 81 to 124 is grey. Other values up to 200, such as a soft
            // letter edge at 150, join neither count but still widen the box; anything lighter is
            // background.
            const int g = qGray(image.pixel(x, y));
            if (g < 64)
                ++ink.dark;
            else if (g > 80 && g < 125)
                ++ink.grey;
            if (g > 200)
                continue;
            // x starts again on every row, so left and right need min and max. y only grows, so
            // the first inked row is the top and the latest one the bottom.
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = ink.top < 0 ? y : ink.top;
            ink.bottom = y;
        }
    return ink;
}

// The rows holding an unbroken run of ink at least minRun long, merged into bands of neighbouring rows.
std::vector<int> lineBands(const QImage& image, int minRun)
{
    std::vector<int> bands;
    // Starting at -2 lets row 0 open a band; with -1 it would pass for the neighbour of an earlier
    // row.
    int lastRow = -2;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        int best = 0;
        for (int x = 0; x < image.width(); ++x) {
            // One light pixel ends the run, so separate letters do not add up to a line.
            run = qGray(image.pixel(x, y)) < 200 ? run + 1 : 0;
            best = std::max(best, run);
        }
        if (best < minRun)
            continue;
        // Only the first row of a band is stored: rows 60, 61, 62 and 70 give 60 and 70.
        if (y != lastRow + 1)
            bands.push_back(y);
        lastRow = y;
    }
    return bands;
}

// Returns the view it was given so that the call fits inside render(); the caller still owns it.
DrawTextView* sample(DrawTextView& view, int deco, int under, int cancel, int style = 0)
{
    view.setMFontStyle(style);
    view.setMDeco(deco);
    view.setMUnderLine(under);
    view.setMCancelLine(cancel);
    view.setFontInfo(QStringLiteral("DejaVuSans"), kSize);
    return &view;
}

TEST(DrawTextView, StaysBlankWhileAnythingIsMixedOrMissing)
{
    // Has the size and format that render() produces, so the images differ only if the pixels do.
    const QImage white = [] {
        QImage image(300, 90, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    // Each row spoils a single value and leaves the rest drawable, so a failure points to that one
    // value.
    const struct {
        int style, deco, under, cancel;
        const char* face;
        double size;
        const char* why;
    } cases[] = {
        {0xFFFF, 0, 0, 0, "DejaVuSans", kSize, "mixed style"},
        {0, 0xFFFF, 0, 0, "DejaVuSans", kSize, "mixed decoration"},
        {0, 0, 0xFFFF, 0, "DejaVuSans", kSize, "mixed underline"},
        {0, 0, 0, 0xFFFF, "DejaVuSans", kSize, "mixed cancel line"},
        {0, 0, 0, 0, "DejaVuSans", 0, "mixed size"},
        {0, 0, 0, 0, "", kSize, "mixed font"},
        {0, 0, 0, 0, "NoSuchFace-Regular", kSize, "a face that is not installed"},
    };
    for (const auto& c : cases) {
        DrawTextView view;
        view.setMFontStyle(c.style);
        view.setMDeco(c.deco);
        view.setMUnderLine(c.under);
        view.setMCancelLine(c.cancel);
        view.setFontInfo(QString::fromLatin1(c.face), c.size);
        EXPECT_EQ(render(view), white) << c.why;
    }
    // Without this check, a view that never drew anything would pass every row above.
    DrawTextView plain;
    EXPECT_NE(render(*sample(plain, 0, 0, 0)), white) << "the plain sample draws";
}

TEST(DrawTextView, EachDecorationAndLineDrawsWhereItBelongs)
{
    DrawTextView plainView;
    const QImage plainImage = render(*sample(plainView, 0, 0, 0));
    const Ink plain = inkOf(plainImage);
    // Everything below is measured against the plain sample. If it were blank, its width of 1
    // would make fullRun 0 and every row would count as a line.
    ASSERT_GT(plain.dark, 0);
    // A line must cover nine tenths of the plain text's width: 180 pixels for text 200 wide.
    const int fullRun = plain.width() * 9 / 10;
    EXPECT_TRUE(lineBands(plainImage, fullRun).empty()) << "letters make no line across the sample";
    EXPECT_NEAR((plain.left + plain.right) / 2.0, 150, 3) << "centred";

    // bands is the number of separate long lines expected. The frame's upright sides add none,
    // being only a few pixels wide on each row.
    const struct {
        const char* name;
        int deco, under, cancel;
        int bands;
        const char* why;
    } cases[] = {
        {"shadow", 1, 0, 0, 0, "a grey copy behind the text"},
        {"hollow", 2, 0, 0, 0, "outlines with white insides"},
        {"frame", 3, 0, 0, 2, "a box: its top and bottom edges run across"},
        {"underline-single", 0, 1, 0, 1, "one line under the text"},
        {"underline-double", 0, 2, 0, 2, "two lines under the text"},
        {"cancelline-single", 0, 0, 1, 1, "one line through the text"},
        {"cancelline-double", 0, 0, 2, 2, "two lines through the text"},
    };
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    for (const auto& c : cases) {
        DrawTextView view;
        const QImage image = render(*sample(view, c.deco, c.under, c.cancel));
        const Ink ink = inkOf(image);
        const std::vector<int> bands = lineBands(image, fullRun);
        EXPECT_EQ(static_cast<int>(bands.size()), c.bands) << c.why;
        if (c.under != 0) {
            // With plain ink from row 30 to 60, the middle is 45 and each underline must start at
            // row 50 or lower.
            for (int y : bands)
                EXPECT_GT(y, (plain.top + plain.bottom) / 2 + 4) << c.why << ": below the middle";
        }
        if (c.cancel != 0) {
            // The tolerance is the full ink height: for rows 30 to 60, a line may start anywhere
            // from 15 to 75.
            for (int y : bands)
                EXPECT_NEAR(y, (plain.top + plain.bottom) / 2.0, plain.bottom - plain.top) << c.why;
        }
        if (c.deco == 1) {
            // Soft letter edges give the plain sample some grey too, so the shadow must more than
            // double it.
            EXPECT_GT(ink.grey, plain.grey * 2) << c.why;
        }
        if (c.deco == 2) {
            // Hollow letters lose their dark insides: 1000 dark pixels in the plain sample must
            // drop below 750.
            EXPECT_LT(ink.dark, plain.dark * 3 / 4) << c.why;
        }
        if (dir != nullptr) {
            EXPECT_TRUE(image.save(QStringLiteral("%1/sample-%2.png").arg(QString::fromLocal8Bit(dir), c.name)));
        }
    }
    if (dir != nullptr) {
        EXPECT_TRUE(plainImage.save(QStringLiteral("%1/sample-plain.png").arg(QString::fromLocal8Bit(dir))));
    }
}

TEST(DrawTextView, AStyleTheFamilyLacksDropsOnlyTheMissingTrait)
{
    // In these rows style 1 asks for italic, 2 for bold and 3 for both; the two flags are the
    // traits the font should end up with.
    const struct {
        const char* face;
        int style;
        bool bold, italic;
        const char* why;
    } cases[] = {
        {"DejaVuSans", 2, true, false, "bold"},
        {"DejaVuSans-Bold", 0, false, false, "regular strips the bold of the face given"},
        {"DejaVuSans", 3, true, true, "bold italic"},
        {"Z003-MediumItalic", 3, false, true, "no bold in the family: italic stays"},
        {"DejaVuMathTeXGyre-Regular", 1, false, false, "no italic in the family: the plain face"},
    };
    for (const auto& c : cases) {
        if (!TukFontManager::isValidateFontName(QString::fromLatin1(c.face)))
            continue; // not installed here
        // This must follow the installed check, since the result is dereferenced at once. A row
        // expecting italic is skipped when the font manager itself cannot supply one.
        if (c.italic && !TukFontManager::fontWithFontName(QString::fromLatin1(c.face), 12, c.bold, true)->italic)
            continue; // the oblique faces come with the extra package
        DrawTextView view;
        view.setMFontStyle(c.style);
        view.setFontInfo(QString::fromLatin1(c.face), 12);
        const std::optional<TukFont> font = view.getApplyStyleFont();
        // Stops the test here if there is no font, because reading an empty optional is undefined.
        ASSERT_TRUE(font.has_value()) << c.why;
        EXPECT_EQ(font->bold, c.bold) << c.why;
        EXPECT_EQ(font->italic, c.italic) << c.why;
    }
}

} // namespace
