// Table reading for the resource generator.
#include "Table.h"

#include <cstdlib>
#include <fstream>

namespace resgen {

namespace {

// Reads the generator's text tables. readTable trims each line, skips blanks and comments, and has
// splitTrimmed cut the rest into fields; parseNumber then lets callers check numeric fields.
std::string trim(std::string const& text)
{
    std::size_t const first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    std::size_t const last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::vector<std::string> splitTrimmed(std::string const& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The result has at least one part: empty text gives one empty part, and "a||b" gives three
    // with the middle one empty.
    while (true) {
        std::size_t const end = text.find(separator, start);
        parts.push_back(trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

bool readTable(std::string const& path, std::vector<TableRow>& rows, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, so messages point at the line in the file.
        ++number;
        std::string const text = trim(line);
        if (text.empty() || text[0] == '#')
            continue;
        rows.push_back(TableRow{number, splitTrimmed(text, '|')});
    }
    return true;
}

// Trailing characters fail, as in "12x". Overflow is clamped by strtol and so falls outside any
// narrower range. value changes only on success.
bool parseNumber(std::string const& text, long low, long high, long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    long const parsed = std::strtol(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

} // namespace resgen
