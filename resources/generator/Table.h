// Readable source tables of the resources: one record per line, fields separated by "|", "#" comments.
#pragma once

#include <string>
#include <vector>

namespace resgen {

struct TableRow {
    int line = 0; // 1-based, for messages
    std::vector<std::string> fields;
};

// The rows of a table; blank lines and lines starting with "#" are left out, fields are trimmed.
// False with a message when the file cannot be read.
bool readTable(std::string const& path, std::vector<TableRow>& rows, std::string& error);

// Splits text at every separator and trims each part.
std::vector<std::string> splitTrimmed(std::string const& text, char separator);

// A whole decimal number (sign allowed) within [low, high].
bool parseNumber(std::string const& text, long low, long high, long& value);

} // namespace resgen
