// Laying out and fitting 1000 attributed texts on the 72-dpi reference layout, as a canvas of text objects
// does on a full repaint: measure every text, then shrink each into a frame half as wide as it needs.
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <vector>

namespace {

// Texts of two runs (a face and a bold face) and a second line, each a little different.
std::vector<TukAttributedString> makeTexts(int count)
{
    std::vector<TukAttributedString> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        TukAttributedString s(QStringLiteral("Item %1 shipping label\nLot %2").arg(i).arg(i * 7919 % 100000));
        AttributedFont::applyFontFullName(s, QStringLiteral("DejaVuSans"));
        AttributedFont::applyFontSize(s, 12 + i % 8);
        AttributedFont::applyFontBold(s, true, {0, 4});
        texts.push_back(s);
    }
    return texts;
}

void BM_LayoutTexts(benchmark::State& state)
{
    const auto texts = makeTexts(1000);
    for (auto _ : state) {
        double total = 0;
        for (const auto& t : texts)
            total += AttributedTukString::stringHeightWithWidth(t, 150);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LayoutTexts)->Unit(benchmark::kMillisecond);

// Every text is fitted afresh (no remembered results): the first paint of a label.
void BM_FitTexts(benchmark::State& state)
{
    const auto texts = makeTexts(1000);
    for (auto _ : state) {
        for (const auto& t : texts) {
            TukAttributedString shown = t;
            AttributedFont::smallFontSizeInWidth(shown, 80, 1.0, 0.1f);
            AttributedFont::smallFontSizeInHeight(shown, 30, 1.0, 0.1f);
            benchmark::DoNotOptimize(shown);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FitTexts)->Unit(benchmark::kMillisecond);

// The same texts and frames again: a repaint finds each fitted text remembered.
void BM_FitTextsRepaint(benchmark::State& state)
{
    const auto texts = makeTexts(1000);
    for (const auto& t : texts) {
        TukAttributedString warm = t;
        AttributedFont::smallFontSizeInRect(warm, QRectF(0, 0, 80, 30), 1.0, 0.1f);
    }
    for (auto _ : state) {
        for (const auto& t : texts) {
            TukAttributedString shown = t;
            AttributedFont::smallFontSizeInRect(shown, QRectF(0, 0, 80, 30), 1.0, 0.1f);
            benchmark::DoNotOptimize(shown);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FitTextsRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application; no display is needed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
