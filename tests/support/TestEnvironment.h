// Test helpers shared by the suites: a fresh private folder, and environment variables put back
// as they were when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace testenv {

// A new folder made by mkdtemp in the system temporary folder; empty when none could be made.
inline std::string makeTempFolder(const char* prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Remembers the named variables and puts them back (set or unset) in restore() or when destroyed.
class SavedEnvironment {
public:
    SavedEnvironment() = default;
    explicit SavedEnvironment(std::initializer_list<const char*> names) { save(names); }
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;
    ~SavedEnvironment() { restore(); }

    void save(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const char* old = std::getenv(name);
            mSaved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        }
    }

    void restore()
    {
        for (const auto& [name, value] : mSaved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        mSaved.clear();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

} // namespace testenv
