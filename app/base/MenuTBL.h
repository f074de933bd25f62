// Lookups over the constant tables that fill the popup menus: a stored code paired with the key of its text.
// A table is an array of 24-byte rows {key: int64, text: pointer, skip: int64}; callers pass its size in bytes.
#pragma once

#include <QString>

#include <cstdint>

class QComboBox;
class TukBundle;

struct MenuTBLRow {
    std::int64_t key;  // the code stored in the model
    const char* text;  // localisation key, or a literal text where no translation exists
    std::int64_t skip; // 0 in use; any other value hides the row
};
static_assert(sizeof(MenuTBLRow) == 24, "menu table rows are 24 bytes");

class MenuTBL {
public:
    static std::uint64_t getMenuCount(const MenuTBLRow* table, std::uint64_t tableSize);
    // The text of the first row in use whose key is the code; a null string when there is none.
    static QString getMenuKeyStr(std::int32_t code, const MenuTBLRow* table, std::uint64_t tableSize);
    // The row at a 1-based position; false, outputs untouched, when out of range or skipped.
    static bool getMenuKeyStrFromIndex(std::int32_t index, const MenuTBLRow* table, std::uint64_t tableSize,
        QString* keyStr, std::int64_t* returnValue);
    // Fills a popup in table order: every row in use, titled with its localised text (the text itself where
    // it has none), its code as the item's data.
    static void fillPopup(QComboBox* popup, const MenuTBLRow* table, std::uint64_t tableSize,
        const TukBundle* bundle = nullptr);
};
