// Every database read here is the search's own; the current database and the settings are never touched, so
// several searches may run at once.
#include "core/database/DatabaseSearch.h"

#include "core/database/DatabaseManager.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

// A function-local static is built on first use and in a thread-safe way, so the lock exists
// whichever thread asks first. Both reading and replacing the hook take it.
std::mutex& hookLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void(std::size_t)>& fileHook()
{
    static std::function<void(std::size_t)> hook;
    return hook;
}

// Copies the hook under the lock but calls it after the lock is released. A hook may therefore
// block for long, or call setFileHook itself, without a deadlock.
void runHook(std::size_t number)
{
    std::function<void(std::size_t)> hook;
    {
        const std::lock_guard<std::mutex> held(hookLock());
        hook = fileHook();
    }
    if (hook)
        hook(number);
}

}  // namespace

DatabaseSearch::DatabaseSearch(std::string folder, std::string text, HitHandler onHit, DoneHandler onDone)
    : mFolder(std::move(folder)),
      mText(std::move(text)),
      mOnHit(std::move(onHit)),
      mOnDone(std::move(onDone)),
      mCancel(std::make_shared<std::atomic<bool>>(false))
{
}

// The thread uses this object's members and handlers, so it has to be joined before they are
// destroyed. A handler must not destroy the search, since the thread would then be joining itself.
DatabaseSearch::~DatabaseSearch()
{
    cancel();
    if (mThread.joinable())
        mThread.join();
}

void DatabaseSearch::start()
{
    // A thread that has finished stays joinable until it is joined, so each object runs at most
    // one search.
    if (mThread.joinable())
        return;
    mThread = std::thread([this, cancel = mCancel] {
        const bool finished = walk(mFolder, mText, *cancel, [this, &cancel](DatabaseSearchHit hit) {
            // Cancelling can happen while a file is being read, after walk made its own check, so
            // the flag is tested again before the hit is handed on.
            if (!cancel->load() && mOnHit)
                mOnHit(std::move(hit));
        });
        if (mOnDone)
            mOnDone(!finished);
    });
}

void DatabaseSearch::cancel()
{
    mCancel->store(true);
}

void DatabaseSearch::setFileHook(std::function<void(std::size_t)> hook)
{
    const std::lock_guard<std::mutex> held(hookLock());
    fileHook() = std::move(hook);
}

bool DatabaseSearch::walk(const std::string& folder, const std::string& text, const std::atomic<bool>& cancel,
                          const HitHandler& onHit)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    std::size_t number = 0;
    // An error while opening or advancing ends the loop just like the end of the folder. The
    // result then still depends on the cancel flag alone.
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code kind;
        // is_regular_file follows links, so links have to be ruled out first.
        if (entry.is_symlink(kind) || !entry.is_regular_file(kind))
            continue;
        const std::string relative = entry.path().lexically_relative(folder).generic_string();
        // Only the start of the relative path is tested: ".old/a.vqdb" is skipped, "b/.old/a.vqdb"
        // is read.
        if (relative.empty() || relative[0] == '.' || entry.path().extension() != ".vqdb")
            continue;
        // The hook runs before the cancel check, so a cancel made during the hook keeps this file
        // from being read.
        runHook(number++);
        if (cancel.load())
            return false;
        DatabaseSearchHit hit;
        if (!searchFile(entry.path().string(), text, hit) || hit.lines.empty())
            continue;
        hit.relativePath = relative;
        onHit(std::move(hit));
    }
    return !cancel.load();
}

bool DatabaseSearch::searchFile(const std::string& path, const std::string& text, DatabaseSearchHit& hit)
{
    DatabaseManager* manager = DatabaseManager::GetInstance();
    Database* made = nullptr;
    if (manager == nullptr || manager->create(nullptr, &made) != TUK_OK || made == nullptr)
        return false;
    const std::unique_ptr<Database> database(made);
    if (manager->load(path.c_str(), database.get()) != TUK_OK)
        return false;
    const char* name = database->getDbName();
    hit.databaseName = name != nullptr ? name : "";
    const DatabaseTable* table = database->getDatabaseTableAtIndex(0);
    // A database without a table counts as loaded; its empty line list makes walk drop it.
    if (table == nullptr)
        return true;
    const TableField* fields = table->getField();
    for (unsigned int r = 0; r < table->recordCount(); ++r) {
        for (unsigned int f = 1; f <= TableField::kFieldCount; ++f) {
            const char* cell = table->getCell(static_cast<int>(r), f);
            if (cell == nullptr || cell[0] == '\0' ||
                DatabaseTable::serchCell(cell, text.c_str(), SEARCHTYPE_CONTAIN) != 1)
                continue;
            const char* fieldName = fields != nullptr ? fields->getFieldNameAtFieldIndex(f) : nullptr;
            char number[40];
            // Records are shown from 1: r = 0 with f = 3 gives "1 : FLD03 : ".
            std::snprintf(number, sizeof number, "%u : FLD%02u : ", r + 1, f);
            hit.lines.push_back(std::string(number) + (fieldName != nullptr ? fieldName : "") + " : " + cell);
        }
    }
    return true;
}
