// Packing and unpacking a label-sized folder and a settings-backup-sized folder.
#include "core/files/AtomicFile.h"
#include "core/files/WorkFolder.h"
#include "core/files/ZipPackage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// files x bytes each below <work>/Contents
void makeFolder(const std::string& root, int files, std::size_t bytes)
{
    std::filesystem::create_directories(root + "/Contents");
    std::string data(bytes, '\0');
    // About a quarter of the bytes (64 of 251 residues) are letters a to g and the rest zero, so
    // the data compresses without being uniform. Byte 0 is 'a', byte 1 gives 131 and stays zero,
    // byte 2 gives 262 % 251 = 11 and becomes 'c'.
    for (std::size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<char>((i * 131) % 251 < 64 ? 'a' + i % 7 : 0);
    for (int i = 0; i < files; ++i) {
        const std::string path = root + "/Contents/f" + std::to_string(i) + ".bin";
        // Ends the whole program, so no timing is reported for a folder with files missing.
        if (AtomicFile::writeWhole(path.c_str(), data.data(), data.size()) != TUK_OK) {
            std::fprintf(stderr, "bench_zip: cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
}

void BM_Pack(benchmark::State& state)
{
    WorkFolder work;
    makeFolder(work.path(), static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    // The archive lies beside Contents, not in it, so a later iteration does not pack the earlier
    // output.
    const std::string zip = work.path() + "/out.zip";
    for (auto _ : state)
        benchmark::DoNotOptimize(ZipPackage::pack((work.path() + "/Contents").c_str(), zip.c_str(), "VQ."));
    // Counts bytes before compression: 2 x 65536 = 131072 per iteration for the small folder, 200
    // x 16384 = 3276800 for the large one.
    state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1));
}

void BM_Unpack(benchmark::State& state)
{
    WorkFolder work;
    makeFolder(work.path(), static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    const std::string zip = work.path() + "/out.zip";
    // Packed once, before timing starts.
    ZipPackage::pack((work.path() + "/Contents").c_str(), zip.c_str(), "VQ.");
    for (auto _ : state) {
        // A new target per iteration means no unpacking meets files left by the last; making and
        // destroying it is timed too.
        WorkFolder dest;
        benchmark::DoNotOptimize(ZipPackage::unpack(zip.c_str(), dest.path().c_str()));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The arguments are the file count, then the bytes per file.
BENCHMARK(BM_Pack)->Args({2, 64 << 10})->Args({200, 16 << 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack)->Args({2, 64 << 10})->Args({200, 16 << 10})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
