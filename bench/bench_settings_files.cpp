// Load and save of the recent-label list with thumbnails, the largest settings file the program writes.
#include "core/settings/AppSettingManager.h"
#include "core/settings/SettingsFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A private home with the settings folders, removed at the end.
struct BenchHome {
    // Construct this before the settings manager is first fetched, and let it outlive the manager:
    // both benchmarks declare it first and call DeleteInstance before it goes out of scope.
    BenchHome()
    {
        char pattern[] = "/tmp/varnetta-bench-settings-XXXXXX";
        // Going on without a private folder would leave HOME pointing at the user's own settings,
        // so the run ends here.
        if (mkdtemp(pattern) == nullptr)
            std::abort();
        home = pattern;
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        std::string folder;
        SettingsFile::path("", folder);
        for (const char* sub : {"Default", "Database", "Recent"})
            std::filesystem::create_directories(folder + "/" + sub);
    }
    ~BenchHome() { std::filesystem::remove_all(home); }
    std::string home;
};

// Fills the manager's own list through the reference it hands out, clearing it first so that it
// holds exactly count entries. Each thumbnail is 48 x 24 x 3 = 3456 bytes, so 200 labels carry
// 691200 bytes of pixels.
AppSettingManager* managerWithRecentLabels(int count)
{
    AppSettingManager* m = AppSettingManager::GetInstance();
    std::vector<unsigned char> rgb(48 * 24 * 3, 0x80);
    std::vector<RecentLabel>& list = *m->getRecentLabelRef();
    list.clear();
    for (int i = 0; i < count; ++i) {
        RecentLabel entry;
        std::string path = "/home/user/Documents/Varnetta/Labels/My Labels/label " + std::to_string(i) + ".vq";
        // Points into the string of this pass and is valid until the pass ends.
        char* text = path.data();
        entry.setLabelFullPath(text);
        entry.setLabelName(text);
        entry.setRecentTimestamp(1700000000 + i);
        entry.setThumbnaiData(rgb.data(), static_cast<unsigned int>(rgb.size()), 48, 24, PICTURECOLOR_RGB);
        list.push_back(entry);
    }
    return m;
}

// The library may call a benchmark function several times while it settles the iteration count, so
// each call sets up and tears down its own home and manager.
void BM_SaveRecentLabels(benchmark::State& state)
{
    BenchHome home;
    AppSettingManager* m = managerWithRecentLabels(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(m->saveRecentLabel());
    m->getRecentLabelRef()->clear();
    AppSettingManager::DeleteInstance();
}
BENCHMARK(BM_SaveRecentLabels)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_LoadRecentLabels(benchmark::State& state)
{
    BenchHome home;
    AppSettingManager* m = managerWithRecentLabels(static_cast<int>(state.range(0)));
    // Loading needs a file to read; it is written once, outside the timed loop.
    m->saveRecentLabel();
    for (auto _ : state)
        benchmark::DoNotOptimize(m->loadRecentLabel());
    AppSettingManager::DeleteInstance();
}
BENCHMARK(BM_LoadRecentLabels)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
