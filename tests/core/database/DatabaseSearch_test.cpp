// The folder search: which files it reads, its hit lines, cancelling between files, and searches running at once.
#include "core/database/DatabaseManager.h"
#include "core/database/DatabaseSearch.h"

#include "DbTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <mutex>

namespace {

// Saves small databases into a temporary folder and searches that folder in two ways. The walk
// helper gathers the hits of one call and returns them sorted. DatabaseSearch objects report
// through two callbacks instead, one per hit and one at the end, so those tests guard the results
// with a mutex and wait on promises. The file hook is static and outlives a test, so TearDown
// clears it.
class DatabaseSearchTest : public ::testing::Test {
protected:
    void SetUp() override { mgr = DatabaseManager::GetInstance(); }
    void TearDown() override { DatabaseSearch::setFileHook({}); }

    // A database named name whose record r (from 0) holds cells[r] in fields 1, 2, ...
    void save(const std::string& relative, const char* name, const std::vector<std::vector<std::string>>& cells)
    {
        const std::filesystem::path path = std::filesystem::path(tmp.path()) / relative;
        std::filesystem::create_directories(path.parent_path());
        Database database(name);
        DatabaseTable table;
        TableField field;
        // Field 2 alone gets a name, so a hit there prints City, while a hit in field 5 prints an
        // empty name between its colons.
        field.setFieldNameAtFieldIndex("City", 2);
        table.setField(&field);
        for (const auto& record : cells) {
            TableRecord row;
            for (std::size_t f = 0; f < record.size(); ++f)
                row.setCellAtFieldIndex(record[f].c_str(), static_cast<unsigned int>(f + 1));
            table.appendRecord(std::move(row));
        }
        database.insertTableAtIndex(std::move(table), 0);
        // ASSERT leaves only this helper, not the test that called it; a failed save is recorded
        // and the test goes on.
        ASSERT_EQ(mgr->save(path.c_str(), "1.0.0", DATABASEEXTTYPE_COMMA, database), 0u);
    }

    std::vector<DatabaseSearchHit> walk(const std::string& text)
    {
        std::vector<DatabaseSearchHit> hits;
        const std::atomic<bool> cancel(false);
        EXPECT_TRUE(DatabaseSearch::walk(tmp.path(), text, cancel, [&](DatabaseSearchHit hit) { hits.push_back(hit); }));
        // Directory iteration has no fixed order, so the hits are sorted by path before tests
        // index them.
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.relativePath < b.relativePath; });
        return hits;
    }

    TempFolder tmp;
    DatabaseManager* mgr = nullptr;
};

TEST_F(DatabaseSearchTest, ReadsOnlyPlainDatabaseFilesBelowTheFolder)
{
    // York is the whole of field 2 and the start of field 5 in record 3, so one file gives one hit
    // with two lines.
    const std::vector<std::vector<std::string>> rows = {{"x"}, {"y"}, {"Leeds", "York", "a", "b", "Yorkshire"}};
    save("a.vqdb", "A", rows);
    // This file, B.VQDB and other.txt hold the same rows as a.vqdb, so reading one of them would
    // raise the count above 2.
    save(".h.vqdb", "Hidden", rows);
    save("B.VQDB", "Upper", rows);
    save("sub/c.vqdb", "C", {{"York"}});
    save("other.txt", "Text", rows);
    std::filesystem::create_symlink(std::filesystem::path(tmp.path()) / "a.vqdb",
                                    std::filesystem::path(tmp.path()) / "link.vqdb");
    writeBytes(tmp.file("broken.vqdb"), "not a database");

    const std::vector<DatabaseSearchHit> hits = walk("York");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].relativePath, "a.vqdb");
    EXPECT_EQ(hits[0].databaseName, "A");
    EXPECT_EQ(hits[0].lines, (std::vector<std::string>{"3 : FLD02 : City : York", "3 : FLD05 :  : Yorkshire"}))
        << "fields 2 and 5 of record 3";
    EXPECT_EQ(hits[1].relativePath, "sub/c.vqdb");
    EXPECT_TRUE(walk("york").empty()) << "the comparison keeps letter case";

    std::vector<DatabaseSearchHit> none;
    const std::atomic<bool> cancel(false);
    EXPECT_TRUE(DatabaseSearch::walk(tmp.file("missing"), "York", cancel, [&](DatabaseSearchHit h) { none.push_back(h); }));
    EXPECT_TRUE(none.empty()) << "a folder that does not exist gives nothing";
}

TEST_F(DatabaseSearchTest, CancelStopsBeforeTheNextFile)
{
    save("0.vqdb", "Zero", {{"hit"}});
    const std::string bytes = readBytes(tmp.file("0.vqdb"));
    for (int n = 1; n < 2000; ++n)
        writeBytes(tmp.file(std::to_string(n) + ".vqdb"), bytes);

    std::promise<void> reached;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Holds the search at number 100 until the test lets it go, so the place of the cancel does
    // not depend on timing. The equality test matters: a promise may be set only once.
    DatabaseSearch::setFileHook([&reached, released](std::size_t number) {
        if (number == 100) {
            reached.set_value();
            released.wait();
        }
    });
    // Declared before the search, as are the counter and the promise, so they are destroyed after
    // it and its callbacks keep valid references.
    std::mutex lock;
    std::size_t delivered = 0;
    std::promise<bool> done;
    DatabaseSearch search(tmp.path(), "hit",
                          [&](DatabaseSearchHit) {
                              const std::lock_guard<std::mutex> held(lock);
                              ++delivered;
                          },
                          [&](bool cancelled) { done.set_value(cancelled); });
    search.start();
    reached.get_future().wait();
    // Cancel must come before the release; the other way round, the search could read more files
    // first.
    search.cancel();
    release.set_value();
    EXPECT_TRUE(done.get_future().get()) << "the search ends as cancelled";
    const std::lock_guard<std::mutex> held(lock);
    EXPECT_EQ(delivered, 100u) << "the files read before the cancel";
}

TEST_F(DatabaseSearchTest, SearchesRunAtOnce)
{
    // The text alpha matches field 1 of record 1 and the start of alphabet in field 2 of record 2,
    // so each file yields one hit with two lines.
    for (int n = 0; n < 40; ++n)
        save("db" + std::to_string(n) + ".vqdb", "D", {{"alpha", "beta"}, {"gamma", "alphabet"}});
    const std::vector<DatabaseSearchHit> expected = walk("alpha");
    ASSERT_EQ(expected.size(), 40u);

    std::vector<std::unique_ptr<DatabaseSearch>> searches;
    std::vector<std::vector<DatabaseSearchHit>> found(4);
    std::vector<std::promise<bool>> done(4);
    std::mutex lock;
    for (std::size_t i = 0; i < found.size(); ++i) {
        searches.push_back(std::make_unique<DatabaseSearch>(
            tmp.path(), "alpha",
            [&, i](DatabaseSearchHit hit) {
                const std::lock_guard<std::mutex> held(lock);
                found[i].push_back(std::move(hit));
            },
            [&, i](bool cancelled) { done[i].set_value(cancelled); }));
        searches.back()->start();
    }
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_FALSE(done[i].get_future().get());
        // Search i has ended, but others may still be adding hits under the same mutex.
        const std::lock_guard<std::mutex> held(lock);
        std::sort(found[i].begin(), found[i].end(),
                  [](const auto& a, const auto& b) { return a.relativePath < b.relativePath; });
        ASSERT_EQ(found[i].size(), expected.size());
        for (std::size_t h = 0; h < expected.size(); ++h)
            EXPECT_EQ(found[i][h].lines, expected[h].lines);
    }
}

}  // namespace
