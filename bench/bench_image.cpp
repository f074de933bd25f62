// Picture processing speed: dithering a 2000 x 2000 grey picture with each method, plus the grey
// conversion and resizes that precede printing.
#include "core/image/TukImageProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// The source side for all three benchmarks: a one-channel picture takes 4,000,000 bytes, an RGBA
// one 16,000,000.
constexpr int kSide = 2000;

// A smooth picture with some noise, so every method does real work.
std::vector<unsigned char> picture(int channels)
{
    std::vector<unsigned char> px(static_cast<std::size_t>(kSide) * kSide * static_cast<std::size_t>(channels));
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < px.size(); ++i) {
        // Unsigned arithmetic wraps modulo 2^32 and the seed is fixed, so each run works on the
        // same picture and timings stay comparable.
        seed = seed * 1664525u + 1013904223u;
        // The samples of one pixel share p, so its channels have the same gradient and differ only
        // in noise.
        std::size_t const p = i / static_cast<std::size_t>(channels);
        int const x = static_cast<int>(p % kSide);
        int const y = static_cast<int>(p / kSide);
        // The top four seed bits add 0 to 15. At x = y = 1000 the sum is 127 + 64 + noise, 191 to
        // 206; at the far corner 254 + 127 + noise passes 255 and the mask wraps it to 125 to 140.
        px[i] = static_cast<unsigned char>((x * 255 / kSide + y * 128 / kSide + (seed >> 28)) & 0xFF);
    }
    return px;
}

// Height goes second and width third. The calls here pass square frames, so a swap would not show
// in the results.
tagTUKRect frame(int w, int h)
{
    return tagTUKRect{0, h, w, 0};
}

void BM_Dither(benchmark::State& state)
{
    // The source stays const and the result goes to a separate buffer, so no iteration dithers the
    // output of the one before.
    std::vector<unsigned char> const src = picture(1);
    std::vector<unsigned char> dst(src.size());
    DITHERTYPE const dither = static_cast<DITHERTYPE>(state.range(0));
    short const brightness = 1;
    short const contrast = 1;
    PICTURECOLOR const grey = PICTURECOLOR_GRAY;
    for (auto _ : state) {
        TukImageProcessor::adjustColor(dst.data(), nullptr, src.data(), frame(kSide, kSide), grey, brightness,
                                       contrast, dither);
        benchmark::DoNotOptimize(dst.data());
    }
    // The product starts from the 64-bit count; in int it would overflow at 537 iterations of
    // 4,000,000 pixels.
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_Dither)
    ->ArgName("type") // 0 threshold, 1 Floyd-Steinberg, 2 Burkes, 3 Bayer, 65535 none
    ->Arg(DITHERTYPE_THRESHOLD)
    ->Arg(DITHERTYPE_FLOYD_STEINBERG)
    ->Arg(DITHERTYPE_BURKES)
    ->Arg(DITHERTYPE_BAYER)
    ->Arg(DITHERTYPE_NONE)
    ->Unit(benchmark::kMillisecond);

void BM_ConvertRGBA(benchmark::State& state)
{
    std::vector<unsigned char> const src = picture(4);
    std::vector<unsigned char> dst(static_cast<std::size_t>(kSide) * kSide);
    PICTURECOLOR const rgba = PICTURECOLOR_RGBA;
    for (auto _ : state) {
        TukImageProcessor::convertTo8BitGray(dst.data(), src.data(), kSide, kSide, rgba);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_ConvertRGBA)->Unit(benchmark::kMillisecond);

void BM_Resize(benchmark::State& state)
{
    std::vector<unsigned char> const src = picture(1);
    // Argument 0 is the method and argument 1 the target side, in the order ArgNames gives below.
    // Side 3000 enlarges by 1.5 and side 1000 halves.
    int const side = static_cast<int>(state.range(1));
    std::vector<unsigned char> dst(static_cast<std::size_t>(side) * side);
    IMAGERESIZEMETHOD const method = static_cast<IMAGERESIZEMETHOD>(state.range(0));
    for (auto _ : state) {
        TukImageProcessor::resizeImage(dst.data(), frame(side, side), src.data(), frame(kSide, kSide), method);
        benchmark::DoNotOptimize(dst.data());
    }
    // Items are target pixels, not source pixels: 9,000,000 per iteration for side 3000 and
    // 1,000,000 for side 1000.
    state.SetItemsProcessed(static_cast<long long>(state.iterations()) * side * side);
}
BENCHMARK(BM_Resize)
    ->ArgNames({"method", "side"})
    ->Args({IMAGERESIZE_NEAREST, 3000})
    ->Args({IMAGERESIZE_BILINEAR, 3000})
    ->Args({IMAGERESIZE_NEAREST, 1000})
    ->Args({IMAGERESIZE_BILINEAR, 1000})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
