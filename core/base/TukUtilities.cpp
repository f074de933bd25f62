// Version comparison and the core's key=value defaults file, replaced atomically on every change.
#include "core/base/TukUtilities.h"

#include "core/base/ObjectID.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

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
    char const* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::filesystem::path(config) / "Varnetta";
    char const* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".config" / "Varnetta";
    return {};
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

std::map<std::string, std::string> loadStore(std::filesystem::path const& file)
{
    std::map<std::string, std::string> entries;
    std::ifstream in(file, std::ios::binary);
    std::string line, key, value;
    while (std::getline(in, line)) {
        if (parseLine(line, key, value) && !key.empty())
            entries[key] = value;
    }
    return entries;
}

bool writeAll(int fd, std::string const& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Temporary file in the same folder, checked writes, fsync, checked close, rename over the target.
bool saveStore(std::filesystem::path const& folder, std::filesystem::path const& file,
               std::map<std::string, std::string> const& entries)
{
    std::string data;
    for (auto const& [key, value] : entries)
        data += escape(key, true) + "=" + escape(value, false) + "\n";

    // A fresh unique name, created with 0666 so the file takes the umask's mode.
    std::string temporary = (folder / (".core.conf." + objectIDToString(generateObjectID()))).string();
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, data) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok)
        ok = std::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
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
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return;
    std::filesystem::path file = folder / "core.conf";
    auto entries = loadStore(file);
    entries[key] = value;
    saveStore(folder, file, entries);
}
