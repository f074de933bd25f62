// The start-up picture: its texts stay inside the card, the window takes the picture's size and shows it, and
// a picture of the window is saved when VARNETTA_SPLASH_SCREENSHOT names a PNG file.
#include "app/base/AppTestSupport.h"

#include "app/base/TukBundle.h"
#include "app/shell/SplashWindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QSvgRenderer>

#include <cstdlib>

namespace {

QString splashPath()
{
    return TukBundle::mainBundle().resourcePath(QStringLiteral("icons/HUX_Splash.svg"));
}

TEST(SplashWindow, TextsStayInsideTheCard)
{
    QSvgRenderer renderer(splashPath());
    ASSERT_TRUE(renderer.isValid());
    const QRectF card(0, 0, 439, 257);
    const qreal margin = 12; // clear of the rounded corners and the edge
    for (const char* id : {"title", "subtitle"}) {
        const QRectF text = renderer.boundsOnElement(QString::fromLatin1(id));
        ASSERT_FALSE(text.isEmpty()) << id;
        EXPECT_TRUE(card.adjusted(margin, margin, -margin, -margin).contains(text))
            << id << " reaches x " << text.right() << " of " << card.width();
    }
}

TEST(SplashWindow, ShowsThePictureAtItsSize)
{
    const QPixmap picture = SplashWindow::loadImage(splashPath());
    ASSERT_FALSE(picture.isNull());
    SplashWindow splash(picture);
    EXPECT_EQ(splash.size(), QSize(439, 257));
    const QImage shot = splash.grab().toImage();
    // The middle of the title is drawn in white on the blue card.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2).alpha(), 255);
    EXPECT_EQ(SplashWindow(QPixmap()).size(), QSize(439, 257)) << "no picture: the designed size";

    if (const char* path = std::getenv("VARNETTA_SPLASH_SCREENSHOT")) {
        EXPECT_TRUE(splash.grab().save(QString::fromLocal8Bit(path), "PNG"));
    }
}

} // namespace
