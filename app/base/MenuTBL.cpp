// The row count comes from the size alone, so a table is never read past the size its caller gave.
#include "app/base/MenuTBL.h"

#include "app/base/TukBundle.h"

#include <QComboBox>

// tableSize is in bytes, not rows. The division rounds down, so an incomplete row at the end is
// not counted.
std::uint64_t MenuTBL::getMenuCount(const MenuTBLRow* /*table*/, std::uint64_t tableSize)
{
    return tableSize / sizeof(MenuTBLRow);
}

// The first row with the code that is not marked skip wins; a later duplicate is not reached.
QString MenuTBL::getMenuKeyStr(std::int32_t code, const MenuTBLRow* table, std::uint64_t tableSize)
{
    if (table == nullptr)
        return QString();
    const std::uint64_t count = getMenuCount(table, tableSize);
    for (std::uint64_t i = 0; i < count; ++i)
        if (table[i].key == static_cast<std::int64_t>(code) && table[i].skip == 0)
            return QString::fromUtf8(table[i].text);
    return QString();
}

// index counts from 1 and includes skipped rows. On false, both outputs keep their content.
bool MenuTBL::getMenuKeyStrFromIndex(std::int32_t index, const MenuTBLRow* table, std::uint64_t tableSize,
    QString* keyStr, std::int64_t* returnValue)
{
    if (table == nullptr || index < 1 || static_cast<std::uint64_t>(index) > getMenuCount(table, tableSize))
        return false;
    const MenuTBLRow& row = table[index - 1];
    if (row.skip != 0)
        return false;
    if (keyStr != nullptr)
        *keyStr = QString::fromUtf8(row.text);
    if (returnValue != nullptr)
        *returnValue = row.key;
    return true;
}

// The popup is emptied first, so a null table leaves it empty: each row is then refused.
void MenuTBL::fillPopup(QComboBox* popup, const MenuTBLRow* table, std::uint64_t tableSize, const TukBundle* bundle)
{
    if (popup == nullptr)
        return;
    const TukBundle& b = bundle != nullptr ? *bundle : TukBundle::mainBundle();
    popup->clear();
    const std::uint64_t count = getMenuCount(table, tableSize);
    // The second bound keeps the cast to a 32-bit index from overflowing.
    for (std::uint64_t i = 1; i <= count && i <= static_cast<std::uint64_t>(INT32_MAX); ++i) {
        QString key;
        std::int64_t code = 0;
        // Skipped rows add no entry, so a popup position may differ from the table index; read the
        // code from the item's data instead.
        if (getMenuKeyStrFromIndex(static_cast<std::int32_t>(i), table, tableSize, &key, &code))
            popup->addItem(b.localizedString(key), QVariant::fromValue<qlonglong>(code));
    }
}
