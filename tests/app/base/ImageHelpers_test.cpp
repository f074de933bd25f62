// Image helpers (box fitting, grey bitmaps, quarter turns, folding, masks, barcode vectors) and the popup
// menu tables' lookups.
#include "app/base/MenuTBL.h"
#include "app/base/TukComFunc.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSvgRenderer>

namespace {

// Red top-left pixel, blue elsewhere: shows where the source's corner went.
QImage marked(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // A new QImage of a given size holds uninitialised pixels, so the fill is needed, and it must
    // come before the red pixel or it would paint over it.
    image.fill(qRgb(0, 0, 255));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    return image;
}

TEST(ImageHelpers, FitInsideABox)
{
    // The smaller of the two scale factors decides. For 300 by 100 in a 90 by 20 box they are 0.3
    // and 0.2, so 0.2 wins and gives 60 by 20.
    const struct {
        QSizeF source, box, expected;
        const char* why;
    } cases[] = {
        {{200, 100}, {50, 50}, {50, 25}, "wide: width fills"},
        {{100, 200}, {50, 50}, {25, 50}, "tall: height fills"},
        {{100, 100}, {40, 80}, {40, 40}, "square into a tall box: the width limits"},
        {{300, 100}, {90, 20}, {60, 20}, "wide, but the height limits"},
        {{100, 300}, {20, 90}, {20, 60}, "tall, but the width limits"},
        {{0, 10}, {50, 50}, {0, 0}, "an empty source fits nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TukComFunc::fitSize(c.source, c.box), c.expected) << c.why;
}

TEST(ImageHelpers, ResizeDrawsOnWhiteAtTheTopLeftOrCentred)
{
    QImage source(200, 100, QImage::Format_ARGB32);
    source.fill(Qt::black);
    // Scaled by 0.25, the black source becomes 50 by 25 and covers rows 0 to 24 of the box, so row
    // 10 is black and row 40 shows the background.
    const QImage topLeft = TukComFunc::resizeImage(source, 50, 50, true, false, Qt::FastTransformation, false);
    ASSERT_EQ(topLeft.size(), QSize(50, 50));
    EXPECT_EQ(topLeft.pixel(10, 10), qRgb(0, 0, 0)) << "the 50 by 25 picture sits at the top";
    EXPECT_EQ(topLeft.pixel(10, 40), qRgb(255, 255, 255)) << "white below it";
    // Centring leaves 25 spare rows, about 12 above and 12 below the picture. Rows 5 and 45 fall
    // in those bands and row 25 in the picture.
    const QImage centred = TukComFunc::resizeImage(source, 50, 50, true, false, Qt::FastTransformation, true);
    EXPECT_EQ(centred.pixel(10, 5), qRgb(255, 255, 255));
    EXPECT_EQ(centred.pixel(10, 25), qRgb(0, 0, 0));
    EXPECT_EQ(centred.pixel(10, 45), qRgb(255, 255, 255));
    const QImage stretched = TukComFunc::resizeImage(source, 50, 50, false, false, Qt::FastTransformation, false);
    EXPECT_EQ(stretched.pixel(10, 45), qRgb(0, 0, 0)) << "without fit the source fills the box";
    // A null source and a box with a zero side both give a null image instead of a blank one.
    EXPECT_TRUE(TukComFunc::resizeImage(QImage(), 50, 50, true, true, Qt::SmoothTransformation, true).isNull());
    EXPECT_TRUE(TukComFunc::resizeImage(source, 0, 50, true, true, Qt::SmoothTransformation, true).isNull());
}

TEST(ImageHelpers, GreyBitmaps)
{
    // Top ten rows black, bottom ten white: a bitmap built bottom row first would swap the two
    // values read below.
    QImage halves(40, 20, QImage::Format_RGB32);
    halves.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 0));
    const QImage fit = TukComFunc::resizeImageFit(halves, 30, 10, true, false, Qt::FastTransformation);
    ASSERT_EQ(fit.size(), QSize(30, 10));
    EXPECT_EQ(fit.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(fit.constScanLine(1)[3], 0) << "upright: the black half stays on top";
    EXPECT_EQ(fit.constScanLine(8)[3], 255);
    // Here the result shrinks to the fitted picture, 100 by 200 times 0.25, rather than filling
    // the 50 by 50 box.
    const QImage best = TukComFunc::resizeImageBestFit(marked(100, 200), 50, 50, false, Qt::FastTransformation);
    EXPECT_EQ(best.size(), QSize(25, 50));
    EXPECT_EQ(best.format(), QImage::Format_Grayscale8);
    EXPECT_TRUE(TukComFunc::resizeImageBestFit(QImage(), 50, 50, false, Qt::FastTransformation).isNull());
}

TEST(ImageHelpers, QuarterTurnsCounterClockwise)
{
    const QImage source = marked(30, 10);
    // The sizes alone cannot tell 90 from 270 degrees; the corner can. Turned 90 counterclockwise,
    // the 30 by 10 image is 10 by 30 and its top-left pixel lands at the bottom left, (0, 29).
    const struct {
        int angle;
        QSize size;
        QPoint corner; // where the source's top-left pixel ends up
    } cases[] = {
        {0, {30, 10}, {0, 0}},
        {90, {10, 30}, {0, 29}},
        {180, {30, 10}, {29, 9}},
        {270, {10, 30}, {9, 0}},
    };
    for (const auto& c : cases) {
        const QImage turned = TukComFunc::rotateImage(source, c.angle);
        ASSERT_EQ(turned.size(), c.size) << c.angle;
        EXPECT_EQ(turned.pixel(c.corner), qRgb(255, 0, 0)) << c.angle;
    }
    // An angle that is no quarter turn is refused with a null image, not rounded to the nearest
    // one.
    EXPECT_TRUE(TukComFunc::rotateImage(source, 45).isNull());
}

TEST(ImageHelpers, FoldPutsTheTurnedSourceAbove)
{
    // The height doubles from 20 to 40. The source moves down by 20, taking its corner to (0, 20),
    // and the copy turned by 180 degrees puts that corner at (39, 19), just across the fold
    // between rows 19 and 20.
    const QImage folded = TukComFunc::foldImage(marked(40, 20));
    ASSERT_EQ(folded.size(), QSize(40, 40));
    EXPECT_EQ(folded.pixel(0, 20), qRgb(255, 0, 0)) << "the source in the lower half";
    EXPECT_EQ(folded.pixel(39, 19), qRgb(255, 0, 0)) << "upside down in the upper half";
    EXPECT_EQ(folded.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_TRUE(TukComFunc::foldImage(QImage()).isNull());
}

TEST(ImageHelpers, MasksAndGrey)
{
    // One row with three cases: the exact pink of the mask, the splash grey, and a colour one step
    // of red away from the pink.
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 255));
    image.setPixel(1, 0, qRgb(190, 190, 192));
    image.setPixel(2, 0, qRgb(254, 0, 255));
    const QImage pink = TukComFunc::getMaskingImagePink(image);
    EXPECT_EQ(qAlpha(pink.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(pink.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(pink.pixel(2, 0)), 255) << "only the exact colour";
    EXPECT_TRUE(TukComFunc::getMaskingImagePink(QImage()).isNull());

    QLabel view;
    // One row of image in a label four rows high, so the image has to land in row 3 and the rows
    // above it must stay transparent.
    view.resize(3, 4);
    TukComFunc::drawMaskingSplashImage(image, &view);
    const QImage shown = view.pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(3, 4));
    EXPECT_EQ(qAlpha(shown.pixel(1, 3)), 0) << "the splash grey is transparent";
    // This pixel is the pink one. It stays opaque because the splash mask is given the unmasked
    // image and removes the grey alone.
    EXPECT_EQ(qAlpha(shown.pixel(0, 3)), 255) << "drawn in the lower left";
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);

    const QImage grey = TukComFunc::convertRGBtoGray(pink);
    // The input is (254, 0, 255). Qt's weighted qGray would give (254 * 11 + 0 * 16 + 255 * 5) /
    // 32 = 127, so the white expected here rules out a plain weighted average.
    EXPECT_EQ(grey.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(grey.pixel(0, 0)), 0) << "alpha is kept";
}

TEST(ImageHelpers, BarcodeVectorFromSvg)
{
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                           R"(<rect x="2" y="0" width="2" height="20" fill="black"/></svg>)";
    // The length is passed separately and decides on its own: with 0 the same valid pointer gives
    // no picture.
    const auto picture = TukComFunc::allocImageRepBySVGData(svg.constData(), svg.size());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->defaultSize(), QSize(40, 20));
    EXPECT_EQ(TukComFunc::allocImageRepBySVGData(svg.constData(), 0), nullptr) << "no length, no picture";
    EXPECT_EQ(TukComFunc::allocImageRepBySVGData(nullptr, 10), nullptr);
    const QByteArray junk = "not a picture";
    EXPECT_EQ(TukComFunc::allocImageRepBySVGData(junk.constData(), junk.size()), nullptr);
}

TEST(MenuTBL, Lookups)
{
    // The third column marks a skipped row when it is not 0. Code 10 appears twice to show which
    // row a lookup by code picks.
    const MenuTBLRow table[] = {
        {10, "FIRST", 0},
        {20, "HIDDEN", 1},
        {10, "SECOND_TEN", 0},
    };
    // Three rows of 24 bytes. The lookups get the table size in bytes and derive the row count
    // from it, so a change in the row layout shows up here first.
    EXPECT_EQ(sizeof table, 72u);
    EXPECT_EQ(MenuTBL::getMenuCount(table, sizeof table), 3u);
    EXPECT_EQ(MenuTBL::getMenuKeyStr(10, table, sizeof table), "FIRST") << "the first of two rows with one code";
    EXPECT_TRUE(MenuTBL::getMenuKeyStr(20, table, sizeof table).isNull()) << "a skipped row is not found";
    EXPECT_TRUE(MenuTBL::getMenuKeyStr(99, table, sizeof table).isNull());
    EXPECT_TRUE(MenuTBL::getMenuKeyStr(10, nullptr, sizeof table).isNull());
    EXPECT_TRUE(MenuTBL::getMenuKeyStr(10, table, 24 - 1).isNull()) << "a size below one row holds none";

    // Indexes start at 1 and count skipped rows too: row 2 is hidden and not found, yet
    // "SECOND_TEN" keeps index 3. A failed lookup must leave both outputs as they were.
    const struct {
        int index;
        bool found;
        const char* text;
        std::int64_t key;
    } cases[] = {
        {1, true, "FIRST", 10},
        {2, false, "untouched", -1},
        {3, true, "SECOND_TEN", 10},
        {4, false, "untouched", -1},
        {0, false, "untouched", -1},
        {-1, false, "untouched", -1},
    };
    for (const auto& c : cases) {
        // Set anew in each pass, otherwise a value left by an earlier hit could hide a failed
        // lookup that writes to its outputs.
        QString text = "untouched";
        std::int64_t key = -1;
        EXPECT_EQ(MenuTBL::getMenuKeyStrFromIndex(c.index, table, sizeof table, &text, &key), c.found) << c.index;
        EXPECT_EQ(text, c.text) << c.index;
        EXPECT_EQ(key, c.key) << c.index;
    }
}

} // namespace
