// The font sample's underline and cancel line, read back from its pixels: each line's rows against the baseline
// the letters stand on, its thickness and its length. With VARNETTA_SCREENSHOT_DIR set it saves each picture.
#include "app/base/TukFontManager.h"
#include "app/canvas/text/TukTextLayout.h"
#include "app/editors/DrawTextView.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const QString kFace = QStringLiteral("DejaVuSans");

bool inked(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// Any grey at all: a faint line counts as one.
bool touched(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 200;
}

QImage sampleImage(int under, int cancel, double size)
{
    DrawTextView view;
    view.setMUnderLine(under);
    view.setMCancelLine(cancel);
    view.setFontInfo(kFace, size);
    view.resize(420, 140);
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    return image;
}

struct Letters {
    int left = -1, right = -1;
    int baseline = -1; // the row under the first letter's ink: "A" stands on the baseline
};

Letters lettersOf(const QImage& image)
{
    Letters l;
    for (int x = 0; x < image.width() && l.left < 0; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (inked(image, x, y))
                l.left = x;
    for (int x = image.width() - 1; x >= 0 && l.right < 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (inked(image, x, y))
                l.right = x;
    // The "A"'s columns: the first few of the sample.
    for (int x = l.left; x < l.left + 8; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (inked(image, x, y))
                l.baseline = std::max(l.baseline, y + 1);
    return l;
}

struct Band {
    int top = 0, bottom = 0; // rows, inclusive
    int left = 0, right = 0; // the longest run of ink in the band
    double middle() const { return (top + bottom + 1) / 2.0; }
};

// Rows with an unbroken run of ink at least minRun long, neighbouring rows merged.
std::vector<Band> lineBands(const QImage& image, int minRun)
{
    std::vector<Band> bands;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0, best = 0, bestEnd = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = touched(image, x, y) ? run + 1 : 0;
            if (run > best) {
                best = run;
                bestEnd = x;
            }
        }
        if (best < minRun)
            continue;
        if (bands.empty() || bands.back().bottom != y - 1)
            bands.push_back({y, y, bestEnd - best + 1, bestEnd});
        bands.back().bottom = y;
        bands.back().left = std::min(bands.back().left, bestEnd - best + 1);
        bands.back().right = std::max(bands.back().right, bestEnd);
    }
    return bands;
}

TEST(SampleLines, UnderAndCancelLinesSitWhereTheirRulesPutThem)
{
    // Where each line's middle lies from the baseline, downward, in ascents (a) and line widths (t): a 40th of the
    // line box, ascent + descent + leading.
    const struct {
        const char* name;
        int under, cancel;
        std::vector<std::pair<double, double>> lines; // {a, t} per line, top first
    } cases[] = {
        {"cancel-single", 0, 1, {{-1.0 / 3, 0}}},
        {"cancel-double", 0, 2, {{-1.0 / 3, -1.5}, {-1.0 / 3, 1.5}}},
        {"under-single", 1, 0, {{0, 2}}},
        {"under-double", 2, 0, {{0, 2}, {0, 5}}},
        {"both-single", 1, 1, {{-1.0 / 3, 0}, {0, 2}}},
    };
    const char* dir = std::getenv("VARNETTA_SCREENSHOT_DIR");
    for (const double size : {48.0, 72.0}) {
        const QFontMetricsF metrics(TukFontManager::fontWithName(kFace, size)->toQFont(),
            TukTextLayout::referenceDevice());
        const double a = metrics.ascent();
        const double t = (metrics.ascent() + metrics.descent() + metrics.leading()) / 40;
        const double width = metrics.horizontalAdvance(QStringLiteral("AaBbYyZz"));
        const QImage plain = sampleImage(0, 0, size);
        const Letters letters = lettersOf(plain);
        ASSERT_GT(letters.baseline, 0);
        const int textWidth = letters.right - letters.left + 1;
        ASSERT_TRUE(lineBands(plain, textWidth * 9 / 10).empty()) << "letters alone make no line";
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << size << " pt");
            const QImage image = sampleImage(c.under, c.cancel, size);
            if (dir != nullptr)
                image.save(QStringLiteral("%1/sample-lines-%2-%3.png")
                               .arg(QString::fromLocal8Bit(dir), c.name)
                               .arg(size));
            const std::vector<Band> bands = lineBands(image, textWidth * 9 / 10);
            EXPECT_EQ(bands.size(), c.lines.size());
            if (bands.size() != c.lines.size())
                continue;
            for (std::size_t k = 0; k < bands.size(); ++k) {
                const double want = letters.baseline + c.lines[k].first * a + c.lines[k].second * t;
                EXPECT_NEAR(bands[k].middle(), want, 1.0) << "line " << k + 1 << " from the baseline";
                EXPECT_LE(bands[k].bottom - bands[k].top + 1, static_cast<int>(std::ceil(t)) + 1)
                    << "line " << k + 1 << " is a 40th of the line box thick";
                EXPECT_NEAR(bands[k].left, letters.left, 3) << "line " << k + 1 << " starts with the text";
                EXPECT_NEAR(bands[k].right - bands[k].left + 1, width, 3) << "line " << k + 1 << " is the text's width";
            }
        }
    }
}

} // namespace
