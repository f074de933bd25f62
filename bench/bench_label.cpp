// Saving and opening a label file of 20 objects (texts, pictures, barcodes, shapes) through the label manager, and
// saving and opening a label of one long text (one attribute record per character), with the process's peak memory.
// peak_MB is the process's high-water mark, the save that makes the file included: for the figure of one length,
// run that length alone (--benchmark_filter=BM_OpenLongText/300000). open_peak_MB is the high-water mark of the
// opens alone (reset after the save, Linux 4.0 on) and open_B_per_char what it rose by over the resident size
// before them, per character.
#include "core/database/DatabaseManager.h"
#include "core/files/WorkFolder.h"
#include "core/label/Label.h"
#include "core/label/LabelManager.h"
#include "core/label/LabelObjectCreator.h"
#include "core/label/LabelObjectKinds.h"
#include "core/label/RootLabelObject.h"
#include "tests/support/InstalledLabelTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr unsigned int kType = 10201;

// Five each of texts, 64 x 64 grey pictures, barcodes and shapes.
void fill(Label& label)
{
    std::vector<unsigned char> grey(64 * 64);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<unsigned char>(i * 37);
    const OBJECTTYPE kinds[] = {OBJECTTYPE_TEXT, OBJECTTYPE_PICTURE, OBJECTTYPE_BARCODE, OBJECTTYPE_ILLUST};
    for (int i = 0; i < 20; ++i) {
        float at = static_cast<float>(i * 5);
        char name[] = "Object";
        LabelObject* object = LabelObjectCreator::objectCreate({at, at}, {at + 40, at + 20}, name, nullptr, kinds[i % 4]);
        if (kinds[i % 4] == OBJECTTYPE_TEXT) {
            char text[] = "Varnetta label text, twenty-nine";
            static_cast<TextLabelObject*>(object)->getAttributeTextRef()->initialize(text, nullptr);
        } else if (kinds[i % 4] == OBJECTTYPE_PICTURE) {
            static_cast<PictureLabelObject*>(object)->setImageData(grey.data(), 64 * 64, 64, 64, PICTURECOLOR_GRAY);
        }
        label.getRootLabelObjectRef()->addLabelObject(object, 1);
        object->Release();
    }
}

// One text object of that many characters, each with its own attribute record naming its font.
void fillLongText(Label& label, std::size_t characters)
{
    char name[] = "Text";
    LabelObject* object = LabelObjectCreator::objectCreate({0, 0}, {400, 100}, name, nullptr, OBJECTTYPE_TEXT);
    TUKStringAttribute attribute;
    char font[] = "Helvetica";
    char face[] = "Helvetica-Bold";
    attribute.setFontName(font);
    attribute.setFullFontName(face);
    std::string text(characters, 'x');
    char* chars = text.data();
    static_cast<TextLabelObject*>(object)->getAttributeTextRef()->initialize(chars, &attribute);
    label.getRootLabelObjectRef()->addLabelObject(object, 1);
    object->Release();
}

struct Setup {
    explicit Setup(std::size_t longText = 0)
    {
        types.install(kType);
        std::string home = work.path() + "/home";
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        manager = LabelManager::GetInstance();
        Label* label = manager->newLabel(kType, LABELORIWNTATION_HORIZONTAL, LABELFOLD_NORMAL, static_cast<LABELCATEGORY>(1));
        if (longText == 0)
            fill(*label);
        else
            fillLongText(*label, longText);
        path = work.path() + "/bench.vq";
    }
    ~Setup() { LabelManager::DeleteInstance(); }
    WorkFolder work;
    testtypes::InstalledLabelTypes types;
    LabelManager* manager = nullptr;
    std::string path;
};

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when it cannot be read.
double statusKB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::atof(line.c_str() + key.size() + 1);
    return -1;
}

void BM_SaveLabel(benchmark::State& state)
{
    Setup s;
    char* path = s.path.data();
    for (auto _ : state) {
        if (s.manager->saveLabel(path, 1, LABELTYPE_LABEL) != TUK_OK) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

void BM_OpenLabel(benchmark::State& state)
{
    Setup s;
    char* path = s.path.data();
    if (s.manager->saveLabel(path, 1, LABELTYPE_LABEL) != TUK_OK)
        state.SkipWithError("save failed");
    for (auto _ : state) {
        Label* label = s.manager->openLabel(path, 0, nullptr, nullptr);
        if (!label)
            state.SkipWithError("open failed");
        LabelManager::closeLabel(&label);
    }
}

// The save of one long text: its size is counted before a byte is written, then every record is written.
void BM_SaveLongText(benchmark::State& state)
{
    Setup s(static_cast<std::size_t>(state.range(0)));
    char* path = s.path.data();
    for (auto _ : state) {
        if (s.manager->saveLabel(path, 1, LABELTYPE_LABEL) != TUK_OK) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["characters"] = static_cast<double>(state.range(0));
}

void BM_OpenLongText(benchmark::State& state)
{
    Setup s(static_cast<std::size_t>(state.range(0)));
    char* path = s.path.data();
    if (s.manager->saveLabel(path, 1, LABELTYPE_LABEL) != TUK_OK)
        state.SkipWithError("save failed");
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const long savePeak = usage.ru_maxrss;
    // What the save freed goes back to the system, and the high-water mark starts again from here.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double residentBefore = statusKB("VmRSS");
    for (auto _ : state) {
        Label* label = s.manager->openLabel(path, 0, nullptr, nullptr);
        if (!label)
            state.SkipWithError("open failed");
        LabelManager::closeLabel(&label);
    }
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(std::max(savePeak, usage.ru_maxrss)) / 1024.0;
    const double openPeak = statusKB("VmHWM");
    state.counters["open_peak_MB"] = openPeak / 1024.0;
    state.counters["open_B_per_char"] = (openPeak - residentBefore) * 1024.0 / static_cast<double>(state.range(0));
    state.counters["characters"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_SaveLabel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLabel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLongText)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLongText)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
