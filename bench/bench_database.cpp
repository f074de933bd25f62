// Record database throughput: CSV import, save, load, CSV export and a search with no hit on
// generated 22-field x 80-character CSV files of 2500, 5000 and 9999 records. Each case reports
// bytes per second, minor page faults per run and the process's peak resident memory (maxrss,
// which only grows: run one filter at a time for a clean per-case peak). The Fresh cases run one
// import or load in a new process of this program and report that process's faults and peak.
#include "core/database/DatabaseManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

long minorFaults()
{
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

// Minor page faults taken inside the timed loop, per run; counted from the loop's first run on.
struct FaultCount {
    long start = minorFaults();
};

void finish(benchmark::State& state, std::size_t bytes, const FaultCount& faults)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - faults.start),
                                                  benchmark::Counter::kAvgIterations);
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
    {
        // One run first: the first import of a size faults in the memory that later ones reuse.
        Database db;
        CHARCODE code = CHARCODE_DEFAULT;
        mgr->importDB(path.c_str(), DATABASEEXTTYPE_COMMA, &code, &db);
    }
    FaultCount faults;
    for (auto _ : state) {
        Database db;
        CHARCODE code = CHARCODE_DEFAULT;
        if (mgr->importDB(path.c_str(), DATABASEEXTTYPE_COMMA, &code, &db) != 0)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(db.getDatabaseTableAtIndex(0));
    }
    finish(state, std::filesystem::file_size(path), faults);
}

void BM_Save(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Database* db = imported(n, state.range(1) != 0);
    const std::string path = folder() + "/save.vqdb";
    FaultCount faults;
    for (auto _ : state) {
        if (DatabaseManager::GetInstance()->save(path.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA, *db) != 0)
            state.SkipWithError("save failed");
    }
    finish(state, std::filesystem::file_size(path), faults);
}

void BM_Load(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Database* db = imported(n, state.range(1) != 0);
    const std::string path = folder() + "/load_" + std::to_string(n) + ".vqdb";
    DatabaseManager::GetInstance()->save(path.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA, *db);
    {
        Database first;  // as for the import
        DatabaseManager::GetInstance()->load(path.c_str(), &first);
    }
    FaultCount faults;
    for (auto _ : state) {
        Database target;
        if (DatabaseManager::GetInstance()->load(path.c_str(), &target) != 0)
            state.SkipWithError("load failed");
    }
    finish(state, std::filesystem::file_size(path), faults);
}

void BM_ExportCsv(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Database* db = imported(n, state.range(1) != 0);
    const std::string path = folder() + "/export.csv";
    FaultCount faults;
    for (auto _ : state) {
        if (DatabaseManager::GetInstance()->exportDBforUTF8(path.c_str(), db, 1) != 0)
            state.SkipWithError("export failed");
    }
    finish(state, std::filesystem::file_size(path), faults);
}

void BM_SearchNoHit(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Database* db = imported(n, state.range(1) != 0);
    const DatabaseTable* t = db->getDatabaseTableAtIndex(0);
    FaultCount faults;
    for (auto _ : state) {
        int pos = 0;
        unsigned int field = 0;
        benchmark::DoNotOptimize(t->serchCell(0, 1, "no such text", SEARCHTYPE_CONTAIN, 0, &pos, &field));
    }
    finish(state, std::filesystem::file_size(csvFile(n, state.range(1) != 0)), faults);
}

// One import (kind 0) or load (kind 1) in a new process of this program: the faults and peak of a
// process that does nothing else, with its start-up. The child reports its own figures through a
// pipe, since the rusage of a spawned child carries the parent's peak across the exec.
void BM_Fresh(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const bool load = state.range(1) != 0;
    std::string path = csvFile(n, false);
    if (load) {
        path = folder() + "/fresh_" + std::to_string(n) + ".vqdb";
        DatabaseManager::GetInstance()->save(path.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA, *imported(n, false));
    }
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string mode = load ? "--load-once" : "--import-once";  // argv wants writable strings
    char* args[] = {self.data(), mode.data(), path.data(), nullptr};
    double faults = 0, peakKB = 0;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        ::posix_spawn_file_actions_addclose(&actions, fds[0]);
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, args, environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        char report[128] = {};
        std::size_t got = 0;
        for (ssize_t r; got + 1 < sizeof report && (r = ::read(fds[0], report + got, sizeof report - 1 - got)) > 0;)
            got += static_cast<std::size_t>(r);
        ::close(fds[0]);
        int status = 0;
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("child failed");
            return;
        }
        long childFaults = 0, childPeakKB = 0;
        if (std::sscanf(report, "%ld %ld", &childFaults, &childPeakKB) != 2) {
            state.SkipWithError("child sent no figures");
            return;
        }
        faults += static_cast<double>(childFaults);
        peakKB += static_cast<double>(childPeakKB);
    }
    const double runs = static_cast<double>(state.iterations());
    const double pageKB = static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1024.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    state.counters["faults"] = faults / runs;
    state.counters["peak_pages"] = peakKB / pageKB / runs;
    state.counters["faults_per_peak_page"] = faults / (peakKB / pageKB);
    state.counters["peak_MB"] = peakKB / 1024.0 / runs;
    state.SetLabel(load ? "load" : "import");
}

// The child's side of BM_Fresh: prints its minor faults and its peak resident kB (VmHWM).
int runOnce(const char* mode, const char* path)
{
    int failed = 0;
    {
        Database db;
        DatabaseManager* mgr = DatabaseManager::GetInstance();
        CHARCODE code = CHARCODE_DEFAULT;
        failed = std::strcmp(mode, "--import-once") == 0 ? mgr->importDB(path, DATABASEEXTTYPE_COMMA, &code, &db)
                                                         : mgr->load(path, &db);
    }
    long peakKB = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            peakKB = std::atol(line.c_str() + 6);
    std::printf("%ld %ld\n", minorFaults(), peakKB);
    return failed != 0 || peakKB == 0 ? 1 : 0;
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
BENCHMARK(BM_Fresh)->Args({9999, 0})->Args({9999, 1})->ArgNames({"records", "load"})->Iterations(3)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strncmp(argv[1], "--", 2) == 0 && std::strstr(argv[1], "-once") != nullptr)
        return runOnce(argv[1], argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder());
    return 0;
}
