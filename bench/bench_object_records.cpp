// Writing and reading a label's object tree as the clipboard and the label file do: a root of text
// objects with attributed text, through a memory buffer.
#include "core/label/LabelObjectCreator.h"
#include "core/label/RootLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Builds the tree outside the timed loops. The caller owns the root and ends it with
// LabelObjectCreator::objectDelete. Each object starts one unit right of the one before: object 3
// spans x from 3 to 53.
RootLabelObject* makeTree(int objects)
{
    auto* root = static_cast<RootLabelObject*>(LabelObjectCreator::objectCreate({}, {}, nullptr, nullptr, OBJECTTYPE_ROOT));
    char text[] = "Jane Doe\n1 Main Street\nSpringfield \xEF\x82\xA0";
    char font[] = "Helvetica";
    TUKStringAttribute attribute;
    attribute.setFontName(font);
    attribute.setFullFontName(font);
    for (int i = 0; i < objects; ++i) {
        auto* o = static_cast<TextLabelObject*>(
            LabelObjectCreator::objectCreate({float(i), 0}, {float(i) + 50, 20}, nullptr, nullptr, OBJECTTYPE_TEXT));
        o->getAttributeTextRef()->initialize(text, &attribute);
        root->addLabelObject(o, 0);
        // The loop gives up its own reference after the root has taken the object in, not before.
        o->Release();
    }
    return root;
}

void BM_WriteTree(benchmark::State& state)
{
    RootLabelObject* root = makeTree(static_cast<int>(state.range(0)));
    std::vector<unsigned char> bytes;
    for (auto _ : state) {
        // Serializing takes two passes: a null buffer yields the size, then the same call with a
        // buffer writes the bytes. Both passes are timed. The size starts from 0 again in each
        // iteration.
        unsigned long size = 0;
        root->serialize(nullptr, size);
        bytes.resize(size);
        // Fetched after the resize, which may move the storage.
        void* buffer = bytes.data();
        benchmark::DoNotOptimize(root->serialize(buffer, size));
    }
    // The vector still has the size of the last write, so this has to follow the loop.
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * bytes.size()));
    LabelObjectCreator::objectDelete(root);
}

void BM_ReadTree(benchmark::State& state)
{
    RootLabelObject* root = makeTree(static_cast<int>(state.range(0)));
    unsigned long size = 0;
    root->serialize(nullptr, size);
    std::vector<unsigned char> bytes(size);
    void* buffer = bytes.data();
    root->serialize(buffer, size);
    // The bytes no longer need the tree they came from, so it goes before timing starts.
    LabelObjectCreator::objectDelete(root);
    for (auto _ : state) {
        LabelObject* read = LabelObject::deserialize(buffer, size, nullptr, 0);
        benchmark::DoNotOptimize(read);
        // Deleting inside the loop keeps memory from growing with the iteration count; the
        // measured time therefore covers building and freeing a tree.
        LabelObjectCreator::objectDelete(read);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations() * size));
}

BENCHMARK(BM_WriteTree)->Arg(10)->Arg(200);
BENCHMARK(BM_ReadTree)->Arg(10)->Arg(200);

} // namespace

int main(int argc, char** argv)
{
    // Objects copy the settings' defaults: keep the settings manager out of the user's home.
    char home[] = "/tmp/varnetta-bench-XXXXXX";
    // mkdtemp replaces the X characters in place, so home then names the new folder. The variables
    // must be set before a benchmark creates its first object.
    if (mkdtemp(home)) {
        setenv("HOME", home, 1);
        setenv("XDG_DATA_HOME", home, 1);
        setenv("XDG_CONFIG_HOME", home, 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The manager goes before the folder that its settings paths point into.
    AppSettingManager::DeleteInstance();
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, so cleanup cannot change
    // the exit code.
    std::filesystem::remove_all(home, ignored);
    return 0;
}
