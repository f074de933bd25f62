// Version comparison and the core's key=value defaults file, replaced atomically on every change.
#include "core/base/TukUtilities.h"

#include "core/files/AtomicFile.h"
#include "core/files/HomeFolders.h"
#include "core/files/FileSystem.h"
#include "core/files/FileReason.h"
#include "core/files/LinkRule.h"
#include "core/files/RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#ifndef VARNETTA_VERSION
#error "VARNETTA_VERSION must be defined by the build"
#endif

namespace {

// Reads up to four numbers the way "%d.%d.%d.%d" does: each needs the "." before it.
void parseVersion(std::string const& text, long (&parts)[4])
{
    char const* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        parts[i] = 0;
    }
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.')
                return;
            ++p;
        }
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(p, &end, 10);
        if (end == p)
            return;
        if (value > INT_MAX)
            value = INT_MAX;
        if (value < INT_MIN)
            value = INT_MIN;
        parts[i] = value;
        p = end;
    }
}

std::filesystem::path storeFolder()
{
    const std::string config = HomeFolders::configHome();
    if (config.empty())
        return {};
    return std::filesystem::path(config) / "Varnetta";
}

std::string escape(std::string const& text, bool isKey)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '=':
            out += isKey ? "\\=" : "=";
            break;
        default: out += c;
        }
    }
    return out;
}

// Splits one stored line at its first unescaped "="; false for a line without one.
bool parseLine(std::string const& line, std::string& key, std::string& value)
{
    key.clear();
    value.clear();
    std::string* target = &key;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            char n = line[++i];
            *target += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else if (c == '=' && target == &key) {
            target = &value;
        } else {
            *target += c;
        }
    }
    return target == &value;
}

std::mutex& registryUnreadLock()
{
    static std::mutex lock;
    return lock;
}

RegistryUnread& registryUnread()
{
    static RegistryUnread unread;
    return unread;
}

// read is false when the store is there but did not read; its first such failure is kept to be told.
std::map<std::string, std::string> loadStore(std::filesystem::path const& file, bool* read = nullptr)
{
    std::map<std::string, std::string> entries;
    std::string text;
    FileReason why;
    if (read != nullptr)
        *read = true;
    // A link of another user is replaced at the next save: what it names must not pass into the store.
    if (LinkRule::replacesLink(file.string())) {
        text.clear();
    } else if (!RegularFile::readWhole(file.c_str(), 1 << 20, text, &why)) {
        text.clear();
        if (why.known() && why.error() != ENOENT) {
            if (read != nullptr)
                *read = false;
            const std::lock_guard<std::mutex> hold(registryUnreadLock());
            if (registryUnread().path.empty())
                registryUnread() = RegistryUnread{file.string(), why.error()};
        }
    }
    std::istringstream in(text);
    std::string line, key, value;
    while (std::getline(in, line)) {
        if (parseLine(line, key, value) && !key.empty())
            entries[key] = value;
    }
    return entries;
}

// Through the atomic-write helper: the old store survives every failure.
bool saveStore(std::filesystem::path const& file, std::map<std::string, std::string> const& entries)
{
    std::string data;
    for (auto const& [key, value] : entries)
        data += escape(key, true) + "=" + escape(value, false) + "\n";
    return AtomicFile::writeWhole(file.c_str(), data.data(), data.size()) == TUK_OK;
}

} // namespace

int compareVersion(std::string a, std::string b)
{
    if (a.empty() || b.empty())
        return -1;
    long pa[4], pb[4];
    parseVersion(a, pa);
    parseVersion(b, pb);
    for (int i = 0; i < 4; ++i) {
        if (pa[i] > pb[i])
            return 1;
        if (pa[i] < pb[i])
            return -1;
    }
    return 0;
}

std::string getCurrentAppVersion()
{
    return VARNETTA_VERSION;
}

std::string getRegistoryValue(std::string key, unsigned long* length)
{
    if (key.empty())
        return {};
    std::filesystem::path folder = storeFolder();
    if (folder.empty())
        return {};
    auto entries = loadStore(folder / "core.conf");
    auto found = entries.find(key);
    if (found == entries.end() || found->second.empty())
        return {};
    if (length != nullptr)
        *length = found->second.size();
    return found->second;
}

void setRegistoryValue(std::string key, std::string value)
{
    if (key.empty() || value.empty())
        return;
    std::filesystem::path folder = storeFolder();
    if (folder.empty())
        return;
    // Made by the link rule: no folder is made, nor the store written, through another user's link.
    if (!FileSystem::openFolder(folder.string(), true))
        return;
    std::filesystem::path file = folder / "core.conf";
    bool read = true;
    auto entries = loadStore(file, &read);
    if (!read)
        return; // what the store holds was not read: it stays as it is
    entries[key] = value;
    if (!saveStore(file, entries))
        return; // the store keeps its old value: the next start sees the version it saw before

}

RegistryUnread takeRegistryReadFailure()
{
    const std::lock_guard<std::mutex> hold(registryUnreadLock());
    return std::exchange(registryUnread(), RegistryUnread{});
}
