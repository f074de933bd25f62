// The work of reading one long row grows in proportion to its length, not with its square. Measured, at two sizes
// in one run, as the bytes the row splitter is handed (counted by the reader itself), never as time.
#include "core/database/DatabaseManager.h"
#include "core/database/DbStream.h"

#include "DbTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// UTF-16LE of ASCII text.
std::string wide(const std::string& ascii)
{
    std::string out;
    out.reserve(ascii.size() * 2);
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

struct Road {
    const char* why;
    std::function<std::string(std::size_t)> file; // the file with a long row of that many characters
    std::function<void(const std::string&)> read;
};

TEST(ReadGrowth, ALongRowCostsWorkInProportionToItsLength)
{
    TempFolder tmp;
    DatabaseManager* manager = DatabaseManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    auto import = [manager](const std::string& path) {
        Database db;
        CHARCODE code = CHARCODE_UTF8;
        (void)manager->importDB(path.c_str(), DATABASEEXTTYPE_COMMA, &code, &db, HUXLANGUAGEID_ENGLISH, 10001);
    };
    auto open = [manager](const std::string& path) {
        Database db;
        (void)manager->load(path.c_str(), &db);
    };
    const std::string header("TUK0\x10\0\0\0\x01\0\0\0\0\0\0\0", 16);
    const Road roads[] = {
        {"an import with one long unquoted cell", [](std::size_t n) { return "a," + std::string(n, 'x') + "\n"; },
            import},
        {"an import with one long quoted cell, never closed",
            [](std::size_t n) { return "\"" + std::string(n, 'x'); }, import},
        {"a database file with one long cell",
            [&header](std::size_t n) {
                return header + wide("1\r\nN\r\n1\r\n\"1\"\r\n\"F\"\r\n\"N\"\r\n\"" + std::string(n, 'x') + "\"");
            },
            open},
    };
    constexpr std::size_t kSmall = 2u << 20; // 16 pieces of the reader
    for (const Road& road : roads) {
        std::uint64_t work[2] = {};
        for (int k = 0; k < 2; ++k) {
            const std::string path = tmp.file("long");
            writeBytes(path, road.file(kSmall << k));
            const std::uint64_t before = dbstream::splitWork();
            road.read(path);
            work[k] = dbstream::splitWork() - before;
        }
        RecordProperty(std::string(road.why) + ": bytes split at 2 and 4 MB",
            std::to_string(work[0]) + " / " + std::to_string(work[1]));
        EXPECT_LE(work[0], 4 * kSmall) << road.why << ": each byte is split a bounded number of times";
        EXPECT_LE(static_cast<double>(work[1]), 2.3 * static_cast<double>(work[0]))
            << road.why << ": doubling the row must about double the work, not quadruple it";
    }
}

} // namespace
