// Serializer string and fixed-width throughput over memory buffers (the path of every record and paste).
#include "core/base/Serializer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void BM_WriteReadStrings(benchmark::State& state)
{
    std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    text += "\xE3\x81\x82"; // one kana, so the text is not pure ASCII
    // Taken after the append, which may reallocate the string and leave an earlier pointer
    // dangling.
    char* source = text.data();
    unsigned long size = 4 + Serializer::getStringBytes(source);
    std::vector<unsigned char> buffer(size);
    void* data = buffer.data();
    for (auto _ : state) {
        // Writer and reader share one buffer, the third argument choosing writing (1) or reading
        // (0). Fresh serializers in each iteration keep no position from the last one.
        Serializer writer(data, size, 1);
        writer.write(source);
        Serializer reader(data, size, 0);
        char* back = nullptr;
        reader.read(back);
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(text.size()));
}
BENCHMARK(BM_WriteReadStrings)->Arg(16)->Arg(1024)->Arg(64 * 1024);

void BM_ReadIntegers(benchmark::State& state)
{
    // With all bytes 1, a four-byte int reads as 16843009 in either byte order. The 4096 of them
    // add up to 68988964864, which is why sum is a long long.
    std::vector<unsigned char> buffer(4 * 4096, 1);
    void* data = buffer.data();
    for (auto _ : state) {
        Serializer reader(data, buffer.size(), 0);
        int value = 0;
        long long sum = 0;
        // The failing read at the end of the buffer stops the loop, so no count is kept.
        while (reader.read(value) == TUK_OK)
            sum += value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(buffer.size()));
}
BENCHMARK(BM_ReadIntegers);

} // namespace

BENCHMARK_MAIN();
