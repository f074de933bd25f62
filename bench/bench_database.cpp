// Record database throughput: CSV import, save, load, CSV export and a search with no hit on
// generated 22-field x 80-character CSV files of 2500, 5000 and 9999 records. Each case reports
// bytes per second and the process's peak resident memory (maxrss, which only grows: run one
// filter at a time for a clean per-case peak).
#include "core/database/DatabaseManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {

std::string folder()
{
    static std::string dir = [] {
        std::string t = (std::filesystem::temp_directory_path() / "benchdb.XXXXXX").string();
        char* made = ::mkdtemp(t.data());
        return std::string(made != nullptr ? made : ".");
    }();
    return dir;
}

// A cell of exactly 80 characters; the rich variant has multi-byte UTF-8, quotes and commas.
std::string cell(int r, int f, bool rich)
{
    std::string s = rich ? "Zoë \"Ω\", 日本 r" : "Record r";
    s += std::to_string(r) + " f" + std::to_string(f) + " ";
    std::size_t chars = 0;
    for (unsigned char c : s)
        chars += (c & 0xC0) != 0x80;
    while (chars < 80) {
        s.push_back(static_cast<char>('a' + (chars % 26)));
        ++chars;
    }
    return s;
}

// Path of the generated CSV for (records, rich); made once.
const std::string& csvFile(int records, bool rich)
{
    static std::map<std::pair<int, bool>, std::string> made;
    auto key = std::make_pair(records, rich);
    auto it = made.find(key);
    if (it != made.end())
        return it->second;
    std::string path = folder() + "/in_" + std::to_string(records) + (rich ? "_rich" : "") + ".csv";
    std::ofstream out(path, std::ios::binary);
    for (int r = 0; r < records; ++r) {
        for (int f = 0; f < 22; ++f) {
            std::string c = cell(r, f, rich);
            std::string q;
            for (char ch : c) {
                q.push_back(ch);
                if (ch == '"')
                    q.push_back('"');
            }
            out << (f ? "," : "") << '"' << q << '"';
        }
        out << "\r\n";
    }
    out.close();
    return made.emplace(key, path).first->second;
}

double peakMB()
{
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void finish(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["peak_MB"] = peakMB();
    state.counters["records"] = static_cast<double>(state.range(0));
}

Database* imported(int records, bool rich)
{
    static std::map<std::pair<int, bool>, Database*> dbs;
    auto key = std::make_pair(records, rich);
    if (!dbs.count(key)) {
        auto* db = new Database("bench");
        CHARCODE code = CHARCODE_DEFAULT;
        DatabaseManager::GetInstance()->importDB(csvFile(records, rich).c_str(), DATABASEEXTTYPE_COMMA, &code, db);
        DatabaseTable* t = db->getDatabaseTableAtIndex(0);
        for (unsigned int r = 0; t && r < t->recordCount(); ++r)
            t->getRecord(static_cast<int>(r))->setChecked(1);
        dbs[key] = db;
    }
    return dbs[key];
}

void BM_Import(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool rich = state.range(1) != 0;
    const std::string& path = csvFile(n, rich);
    DatabaseManager* mgr = DatabaseManager::GetInstance();
    for (auto _ : state) {
        Database db;
        CHARCODE code = CHARCODE_DEFAULT;
        if (mgr->importDB(path.c_str(), DATABASEEXTTYPE_COMMA, &code, &db) != 0)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(db.getDatabaseTableAtIndex(0));
    }
    finish(state, std::filesystem::file_size(path));
}

void BM_Save(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Database* db = imported(n, state.range(1) != 0);
    const std::string path = folder() + "/save.vqdb";
    for (auto _ : state) {
        if (DatabaseManager::GetInstance()->save(path.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA, *db) != 0)
            state.SkipWithError("save failed");
    }
    finish(state, std::filesystem::file_size(path));
}

void BM_Load(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Database* db = imported(n, state.range(1) != 0);
    const std::string path = folder() + "/load_" + std::to_string(n) + ".vqdb";
    DatabaseManager::GetInstance()->save(path.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA, *db);
    for (auto _ : state) {
        Database target;
        if (DatabaseManager::GetInstance()->load(path.c_str(), &target) != 0)
            state.SkipWithError("load failed");
    }
    finish(state, std::filesystem::file_size(path));
}

void BM_ExportCsv(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Database* db = imported(n, state.range(1) != 0);
    const std::string path = folder() + "/export.csv";
    for (auto _ : state) {
        if (DatabaseManager::GetInstance()->exportDBforUTF8(path.c_str(), db, 1) != 0)
            state.SkipWithError("export failed");
    }
    finish(state, std::filesystem::file_size(path));
}

void BM_SearchNoHit(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Database* db = imported(n, state.range(1) != 0);
    const DatabaseTable* t = db->getDatabaseTableAtIndex(0);
    for (auto _ : state) {
        int pos = 0;
        unsigned int field = 0;
        benchmark::DoNotOptimize(t->serchCell(0, 1, "no such text", SEARCHTYPE_CONTAIN, 0, &pos, &field));
    }
    finish(state, std::filesystem::file_size(csvFile(n, state.range(1) != 0)));
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int rich : {0, 1})
        for (int n : {2500, 5000, 9999})
            b->Args({n, rich});
    b->ArgNames({"records", "rich"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Import)->Apply(sizes);
BENCHMARK(BM_Save)->Apply(sizes);
BENCHMARK(BM_Load)->Apply(sizes);
BENCHMARK(BM_ExportCsv)->Apply(sizes);
BENCHMARK(BM_SearchNoHit)->Apply(sizes);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder());
    return 0;
}
