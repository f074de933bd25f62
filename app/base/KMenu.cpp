// The printer list of the print dialog is kept here between its filling and its popup.
#include "app/base/KMenu.h"

#include <new>

namespace KMenu {

int NewMenuData(MenuData** data)
{
    if (data == nullptr || *data != nullptr)
        return -50;
    *data = new (std::nothrow) MenuData;
    return *data == nullptr ? -108 : 0;
}

int AddMenuData(MenuData* data, const QString* string1, const QString* string2, const QString* string3, int value,
    unsigned char enable)
{
    if (data == nullptr || string1 == nullptr || string2 == nullptr || string3 == nullptr)
        return -50;
    data->append(MenuEntry{*string1, *string2, *string3, value, enable == 1});
    return 0;
}

int GetMenuData(const MenuData* data, QString* string1, QString* string2, QString* string3, int* value,
    unsigned char* enable, int index)
{
    // Outputs are cleared first; the enable byte keeps its content unless an entry sets it.
    if (string1 != nullptr)
        string1->clear();
    if (string2 != nullptr)
        string2->clear();
    if (string3 != nullptr)
        string3->clear();
    if (value != nullptr)
        *value = 0;
    if (data == nullptr)
        return -50;
    if (index < 1 || index > data->size())
        return 0;
    const MenuEntry& e = data->at(index - 1);
    if (string1 != nullptr)
        *string1 = e.string1;
    if (string2 != nullptr)
        *string2 = e.string2;
    if (string3 != nullptr)
        *string3 = e.string3;
    if (value != nullptr)
        *value = e.value;
    if (enable != nullptr)
        *enable = e.enable ? 1 : 0;
    return 0;
}

int DisposeMenuData(MenuData** data)
{
    if (data != nullptr) {
        delete *data;
        *data = nullptr;
    }
    return 0;
}

} // namespace KMenu
