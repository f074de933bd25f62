// A small list of menu entries (three texts, a value, an enabled flag), addressed from 1.
// Results: 0 success, -50 bad argument, -108 out of memory.
#pragma once

#include <QList>
#include <QString>

namespace KMenu {

struct MenuEntry {
    QString string1;
    QString string2;
    QString string3;
    int value = 0;
    bool enable = false;
};

using MenuData = QList<MenuEntry>;

int NewMenuData(MenuData** data);
int AddMenuData(MenuData* data, const QString* string1, const QString* string2, const QString* string3, int value,
    unsigned char enable);
int GetMenuData(const MenuData* data, QString* string1, QString* string2, QString* string3, int* value,
    unsigned char* enable, int index);
int DisposeMenuData(MenuData** data);

} // namespace KMenu
