// Time to build 1000 barcodes of each kind through the creator, as the canvas does: a size
// query, then the build into a buffer of that size. PNG and SVG at 300 dpi.
#include "core/label/BarcodeCreator.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct Kind {
    const char* name;
    int kitCode;
    const wchar_t* data;
    int mode, security;
    int heightUm, lengthUm;
};

const Kind kKinds[] = {
    {"Codabar", 18, L"A40156B", 0, 0, 15000, 60000},
    {"Code39", 8, L"VARNETTA-39", 0, 0, 15000, 80000},
    {"ITF", 3, L"12345678", 0, 0, 15000, 60000},
    {"Code128", 20, L"Varnetta 128", 0, 0, 15000, 60000},
    {"UPCA", 34, L"01234567890", 0, 0, 20000, 40000},
    {"UPCE", 37, L"0123456", 0, 0, 20000, 30000},
    {"EAN8", 10, L"9638507", 0, 0, 20000, 30000},
    {"EAN13", 13, L"590123412345", 0, 0, 20000, 40000},
    {"EAN128", 16, L"(01)09501101530003(10)ABC", 0, 0, 15000, 80000},
    {"MaxiCode", 57, L"Varnetta MaxiCode", 4, 0, 30000, 0},
    {"PDF417", 55, L"Varnetta PDF417 barcode text", 0, -1, 20000, 0},
    {"DataMatrix", 71, L"Varnetta DataMatrix", 0, 0, 20000, 0},
    {"QRCode", 58, L"https://example.org/varnetta", 0, 2, 20000, 0},
    {"DataBarOmni", 29, L"0950110153000", 0, 0, 15000, 50000},
    {"DataBarTruncated", 78, L"0950110153000", 0, 0, 8000, 50000},
    {"DataBarStacked", 79, L"0950110153000", 0, 0, 15000, 30000},
    {"DataBarStackedOmni", 80, L"0950110153000", 0, 0, 30000, 30000},
    {"DataBarLimited", 30, L"0950110153000", 0, 0, 15000, 40000},
    {"DataBarExpanded", 31, L"(01)09501101530003(10)ABC", 0, 0, 15000, 80000},
    {"DataBarExpandedStacked", 81, L"(01)09501101530003(10)ABC", 0, 0, 40000, 50000},
    {"AusPost", 63, L"56439111", 0, 0, 6000, 40000},
    {"AusReply", 66, L"12345678", 0, 0, 6000, 40000},
    {"Japan", 76, L"15400233-16-4-205", 0, 0, 6000, 60000},
    {"KIX", 90, L"2500GG30250", 0, 0, 6000, 50000},
    {"RM4SCC", 70, L"BX11LT1A", 0, 0, 6000, 50000},
    {"IntelligentMail", 85, L"0070012345600000000112345", 0, 0, 6000, 80000},
    {"Postnet12", 45, L"123456789014", 0, 0, 6000, 80000},
    {"DPD", 96, L"%000393206219912345678101040", 0, 0, 15000, 100000},
};

void buildThousand(benchmark::State& state)
{
    const Kind& k = kKinds[state.range(0)];
    const bool svg = state.range(1) != 0;
    std::wstring data = k.data;
    std::vector<char> buffer;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            BarcodeCreator c;
            c.setPostScript(svg ? 1 : 0);
            c.setType(k.kitCode);
            wchar_t* text = data.data();
            c.setText(text);
            c.setFontPoint(8);
            c.setMode(k.mode);
            c.setSecurity(k.security);
            c.setBaseResolution(300);
            tagTUKRect rect;
            rect.top = k.heightUm;
            rect.right = k.lengthUm;
            tagTUKRect query = rect;
            unsigned long size = 0;
            if (c.createBarcodeData(nullptr, size, query, 300) != 0) {
                state.SkipWithError("size query failed");
                return;
            }
            buffer.resize(size);
            if (c.createBarcodeData(buffer.data(), size, rect, 300) != 0) {
                state.SkipWithError("build failed");
                return;
            }
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetLabel(std::string(k.name) + (svg ? " svg" : " png"));
    state.SetItemsProcessed(state.iterations() * 1000);
}

void kinds(benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < static_cast<int>(sizeof kKinds / sizeof kKinds[0]); ++i)
        for (int form : {0, 1})
            b->Args({i, form});
}

} // namespace

BENCHMARK(buildThousand)->Apply(kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
