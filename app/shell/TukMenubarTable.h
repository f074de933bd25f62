// The menu bar's two tables: headings and items by tag, with the localisation key and, for the program's own
// commands, the name of the main window controller's slot that runs them.
#pragma once

#include <cstdint>

struct TukMenubarRow {
    std::int64_t tag;
    const char* key;
    const char* action; // slot of MainUIController; null for none
};

class TukMenubarTable {
public:
    // Each answers the first row with the tag; null when there is none (or, for the action, the row has none).
    const char* menuberStringKey(std::int64_t tag) const;
    const char* menuberItemStringKey(std::int64_t tag) const;
    const char* menuberItemAction(std::int64_t tag) const;

    static const TukMenubarRow* menuRows(int* count);
    static const TukMenubarRow* itemRows(int* count);
};
