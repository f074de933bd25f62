// Time to build 1000 barcodes of each kind through the creator: a size query, then the build into a
// buffer of that size. PNG and SVG at 300 dpi. KitAgainstZint puts 1000 Code 128 and 1000 QR Code
// PNGs through the kit's C interface beside libzint making the same symbols at the same pixel size,
// both into memory, in the same process, with the CPU time and page faults of each.
#include "core/label/BarcodeCreator.h"
#include "kit/barcode/BarcodeKit.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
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

long minorFaults()
{
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

// User and system time of the process: on a busy machine the wall clock also counts waiting.
double cpuSeconds()
{
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// One symbol of the comparison: the kit's settings as the creator makes them, zint's equivalents.
struct Symbol {
    const char* name;
    int kitCode;
    const wchar_t* data;
    int zintCode;
    int zintOption1;
    float zintScale;   // zint draws 2 pixels per module per unit of scale
    float zintHeight;  // rows of a linear symbol's bars, in modules; 0 for a 2D symbol
};

const Symbol kSymbols[] = {
    {"Code128", 20, L"Varnetta 128", BARCODE_CODE128, 0, 2.5f, 30.0f},
    {"QRCode", 58, L"https://example.org/varnetta", BARCODE_QRCODE, 2, 3.5f, 0.0f},
};

// One PNG into memory through the kit, in the order of calls the creator uses, fitted to rect (micrometres).
bool kitPng(const Symbol& s, const BCRect& fit, std::vector<unsigned char>& out)
{
    t_BarCode* bc = nullptr;
    if (BCAlloc(&bc) != BCERR_OK)
        return false;
    BCSetTextW(bc, s.data, static_cast<int>(std::wcslen(s.data)));
    BCSetBCType(bc, s.kitCode);
    if (s.kitCode == 58) {
        BCSet_QR_KanjiChineseCompaction(bc, -1);
        BCSet_QR_ECLevel(bc, 1);
    }
    BCSetTextAlignment(bc, 0);
    BCSetFontHeight(bc, 8);
    BCSetPrintText(bc, 1, 0);
    BCSetTranslateEsc(bc, 1);
    bool ok = BCCheck(bc) == BCERR_OK && BCCalcCD(bc) == BCERR_OK && BCSetDPI(bc, 300, 300) == BCERR_OK &&
              BCCreate(bc) == BCERR_OK;
    BCRect rect = fit;
    double width = 0, height = 0;
    ok = ok && BCGetBarcodeSize(bc, &rect, nullptr, BCUNIT_MM, &width, &height) == BCERR_OK;
    rect.top = static_cast<long long>(height * 1000);
    rect.right = static_cast<long long>(width * 1000);
    // Written straight into a buffer that is large enough, as the canvas does.
    unsigned long size = static_cast<unsigned long>(out.capacity());
    out.resize(out.capacity());
    ok = ok && BCBitmapToMemoryA(bc, out.data(), "PNG", &size, &rect) == BCERR_OK;
    out.resize(ok ? size : 0);
    BCFree(bc);
    return ok;
}

// One PNG written by libzint into a file that lives in memory (zint writes PNG only to files).
bool zintPng(const Symbol& s, const std::string& data, const std::string& file)
{
    zint_symbol* z = ZBarcode_Create();
    if (z == nullptr)
        return false;
    z->symbology = s.zintCode;
    z->option_1 = s.zintOption1;
    z->scale = s.zintScale;
    if (s.zintHeight > 0)
        z->height = s.zintHeight;
    std::strncpy(z->outfile, file.c_str(), sizeof z->outfile - 1);
    const int error = ZBarcode_Encode_and_Print(z, reinterpret_cast<const unsigned char*>(data.data()),
                                                static_cast<int>(data.size()), 0);
    ZBarcode_Delete(z);
    return error < ZINT_ERROR;
}

std::uint32_t be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The kit and libzint each making 1000 PNGs of the same symbol at the same pixel size, both into memory: the
// kit into a buffer, libzint into a memory file (memfd). Wall and CPU time, page faults, and the picture sizes.
void KitAgainstZint(benchmark::State& state)
{
    const Symbol& s = kSymbols[state.range(0)];
    const std::string data(s.data, s.data + std::wcslen(s.data));
    const int memory = ::memfd_create("zint-png", 0);
    if (memory < 0) {
        state.SkipWithError("no memory file");
        return;
    }
    // zint picks the format by the name's ending: a link named .png in a private folder leads to the memory file.
    std::string folder = (std::filesystem::temp_directory_path() / "benchbc.XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no private folder");
        ::close(memory);
        return;
    }
    const std::string file = folder + "/zint.png";
    std::error_code linked;
    std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(memory), file, linked);
    const struct Cleanup {
        std::string folder;
        int memory;
        ~Cleanup()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            ::close(memory);
        }
    } cleanup{folder, memory};
    if (linked) {
        state.SkipWithError("no link to the memory file");
        return;
    }

    // zint's picture size at its scale; the kit is fitted to the same pixels at 300 dpi.
    zint_symbol* probe = ZBarcode_Create();
    probe->symbology = s.zintCode;
    probe->option_1 = s.zintOption1;
    probe->scale = s.zintScale;
    if (s.zintHeight > 0)
        probe->height = s.zintHeight;
    const bool probed = ZBarcode_Encode_and_Buffer(probe, reinterpret_cast<const unsigned char*>(data.data()),
                                                   static_cast<int>(data.size()), 0) < ZINT_ERROR;
    const int zintWidth = probe->bitmap_width, zintHeight = probe->bitmap_height;
    ZBarcode_Delete(probe);
    const auto um = [](int pixels) { return static_cast<long long>(pixels * 25400.0 / 300.0); };
    const BCRect fit{0, um(zintHeight), s.zintHeight > 0 ? um(zintWidth) : 0, 0};
    std::vector<unsigned char> png;
    png.reserve(64 * 1024);
    if (!probed || !kitPng(s, fit, png) || png.size() < 24) {
        state.SkipWithError("first build failed");
        return;
    }
    const int kitWidth = static_cast<int>(be32(png.data() + 16)), kitHeight = static_cast<int>(be32(png.data() + 20));

    using Clock = std::chrono::steady_clock;
    double kitSeconds = 0, zintSeconds = 0, kitCpu = 0, zintCpu = 0, kitFaults = 0, zintFaults = 0;
    for (auto _ : state) {
        long faults = minorFaults();
        double cpu = cpuSeconds();
        auto start = Clock::now();
        for (int i = 0; i < 1000; ++i)
            if (!kitPng(s, fit, png)) {
                state.SkipWithError("kit build failed");
                return;
            }
        kitSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        kitCpu += cpuSeconds() - cpu;
        kitFaults += static_cast<double>(minorFaults() - faults);

        faults = minorFaults();
        cpu = cpuSeconds();
        start = Clock::now();
        for (int i = 0; i < 1000; ++i)
            if (!zintPng(s, data, file)) {
                state.SkipWithError("zint build failed");
                return;
            }
        zintSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        zintCpu += cpuSeconds() - cpu;
        zintFaults += static_cast<double>(minorFaults() - faults);
    }
    struct stat written {};
    ::fstat(memory, &written);
    const double runs = static_cast<double>(state.iterations());
    state.counters["kit_ms"] = kitSeconds / runs * 1000;
    state.counters["zint_ms"] = zintSeconds / runs * 1000;
    state.counters["ratio"] = kitSeconds / zintSeconds;
    state.counters["kit_cpu_ms"] = kitCpu / runs * 1000;
    state.counters["zint_cpu_ms"] = zintCpu / runs * 1000;
    state.counters["cpu_ratio"] = kitCpu / zintCpu;
    state.counters["kit_faults"] = kitFaults / runs;
    state.counters["zint_faults"] = zintFaults / runs;
    state.counters["kit_png_bytes"] = static_cast<double>(png.size());
    state.counters["zint_png_bytes"] = static_cast<double>(written.st_size);
    state.SetLabel(std::string(s.name) + " png kit " + std::to_string(kitWidth) + "x" + std::to_string(kitHeight) +
                   " zint " + std::to_string(zintWidth) + "x" + std::to_string(zintHeight));
}

} // namespace

BENCHMARK(buildThousand)->Apply(kinds)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(KitAgainstZint)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
