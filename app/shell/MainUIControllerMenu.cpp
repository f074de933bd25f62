// The menu bar: titles and commands bound by tag once at start, the Display and rotation check marks, and the
// enabling rules. A menu is validated as it opens; after it closes its items are enabled again so that their
// shortcuts reach the command, which asks the rule once more before it runs. Nothing is cached.
#include "app/shell/MainUIController.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/print/TukPrintEntry.h"
#include "app/shell/CoreLink.h"
#include "app/shell/MainMenuLayout.h"
#include "app/shell/TukMenubarTable.h"
#include "app/shell/tukAppDelegate.h"

#include "core/base/ObjectType.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

namespace {

// Set on a menu or item once its signals are connected. The titles can then be set again without a
// second connection, which would run a command twice for one click.
constexpr const char* kBoundProperty = "tukBound";

// Looks only at the given list, not into submenus, and returns the first match or null.
QAction* itemWithTag(const QList<QAction*>& items, int tag)
{
    for (QAction* a : items)
        if (MainMenuLayout::tag(a) == tag)
            return a;
    return nullptr;
}

// Searches depth first. An item is tested before its own submenu, so a heading wins over an equal
// tag below it.
QAction* findTag(const QList<QAction*>& items, int tag)
{
    for (QAction* a : items) {
        if (MainMenuLayout::tag(a) == tag)
            return a;
        if (a->menu() != nullptr)
            if (QAction* found = findTag(a->menu()->actions(), tag))
                return found;
    }
    return nullptr;
}

// The submenu of the item `itemTag` in the heading `headingTag`; null when the menu bar has none.
QMenu* submenu(QMenuBar* bar, int headingTag, int itemTag)
{
    QAction* heading = itemWithTag(bar->actions(), headingTag);
    if (heading == nullptr || heading->menu() == nullptr)
        return nullptr;
    QAction* item = itemWithTag(heading->menu()->actions(), itemTag);
    return item != nullptr ? item->menu() : nullptr;
}

// A null menu or an absent tag is ignored, so callers can pass the result of a lookup without
// testing it.
void mark(QMenu* menu, int tag, bool on)
{
    if (menu == nullptr)
        return;
    if (QAction* a = itemWithTag(menu->actions(), tag))
        a->setChecked(on);
}

// Compares the text, not the pointers. An item without an action name matches nothing.
bool is(const char* action, const char* name)
{
    return action != nullptr && qstrcmp(action, name) == 0;
}

bool isAny(const char* action, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (is(action, n))
            return true;
    return false;
}

// Null when there is no application delegate, so each caller tests it before use.
CoreLink* core()
{
    tukAppDelegate* app = tukAppDelegate::instance();
    return app != nullptr ? &app->core() : nullptr;
}

} // namespace

void MainUIController::setMenubar(QMenuBar* menuBar)
{
    if (menuBar == nullptr)
        return;
    // The bar's own items are its headings.
    for (QAction* a : menuBar->actions()) {
        const int t = MainMenuLayout::tag(a);
        if (t >= 101 && t <= 108)
            setMenuTitle(a);
        if (a->menu() != nullptr)
            setMenubar(a->menu());
    }
}

// Walks the menu and, by recursion, its submenus. Titles are set on every call, while the signals
// are connected only on the first.
void MainUIController::setMenubar(QMenu* menu)
{
    if (menu == nullptr)
        return;
    for (QAction* a : menu->actions()) {
        const int t = MainMenuLayout::tag(a);
        // Tags 101 to 108 are headings and 122 to 127 get a text but no command. For example, 125
        // is only named, while 221 is named and bound.
        if (t >= 101 && t <= 108) {
            setMenuTitle(a);
        } else if (t <= 121 || t > 127) {
            setMenuItemTitle(a);
            setMenuItemAction(a);
        } else {
            setMenuItemTitle(a);
        }
        if (a->menu() != nullptr)
            setMenubar(a->menu());
    }
    if (!menu->property(kBoundProperty).toBool()) {
        menu->setProperty(kBoundProperty, true);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(menu); });
        connect(menu, &QMenu::aboutToHide, this, [this, menu] { enableMenuForShortcuts(menu); });
    }
}

// The text goes to the submenu the item opens, not to the item. A tag without a key keeps its
// present title.
void MainUIController::setMenuTitle(QAction* item)
{
    if (item == nullptr || item->menu() == nullptr)
        return;
    if (const char* key = TukMenubarTable().menuberStringKey(MainMenuLayout::tag(item)))
        item->menu()->setTitle(TukLocalizedString(key));
}

void MainUIController::setMenuItemTitle(QAction* item)
{
    if (item == nullptr)
        return;
    if (const char* key = TukMenubarTable().menuberItemStringKey(MainMenuLayout::tag(item)))
        item->setText(TukLocalizedString(key));
}

void MainUIController::setMenuItemAction(QAction* item)
{
    if (item == nullptr)
        return;
    const char* action = TukMenubarTable().menuberItemAction(MainMenuLayout::tag(item));
    if (action == nullptr)
        return;
    // The action name is stored on the item because performMenuItem reads it from there when the
    // item is triggered. It is renewed on each call, outside the guard for the connection.
    MainMenuLayout::setAction(item, action);
    if (!item->property(kBoundProperty).toBool()) {
        item->setProperty(kBoundProperty, true);
        connect(item, &QAction::triggered, this, [this, item] { performMenuItem(item); });
    }
}

// Asks the rule again because a closed menu leaves its items enabled. Qt toggles a checkable item
// before it emits triggered, so a refused command must flip the mark back; setChecked does not
// emit triggered, so this cannot start the command again.
void MainUIController::performMenuItem(QAction* item)
{
    if (!validateMenuItem(item)) {
        // A shortcut reached a command that the rules forbid now: undo the check box's own toggle.
        if (item->isCheckable())
            item->setChecked(!item->isChecked());
        return;
    }
    TukComFunc::performAction(this, MainMenuLayout::action(item), item);
}

// Items with another target or no action name are passed over. The standard edit items get their
// state as a side effect inside validateMenuItem.
void MainUIController::validateMenu(QMenu* menu)
{
    for (QAction* a : menu->actions())
        if (MainMenuLayout::target(a) == MainMenuLayout::Target::Controller && MainMenuLayout::action(a) != nullptr)
            a->setEnabled(validateMenuItem(a));
}

// A disabled QAction does not react to its shortcut, so the state from the last opening would
// otherwise block the keys. The target is not tested here, so the edit items are enabled again
// too.
void MainUIController::enableMenuForShortcuts(QMenu* menu)
{
    for (QAction* a : menu->actions())
        if (MainMenuLayout::action(a) != nullptr)
            a->setEnabled(true);
}

// The menu bar must already be set, as it is used without a test.
QAction* MainUIController::menuItemWithTag(int tag) const
{
    return findTag(mMenuBar->actions(), tag);
}

void MainUIController::setMenubarState()
{
    tukAppDelegate* app = tukAppDelegate::instance();
    if (app == nullptr)
        return;
    QAction* display = itemWithTag(mMenuBar->actions(), 103);
    if (display != nullptr && display->menu() != nullptr) {
        // The order of the flags is the order of the tags: the first belongs to 221 and the last
        // to 226. A new flag must keep this pairing and the loop's count.
        const bool flags[] = {app->mShowLabelToolBar(), app->mShowNavigationPane(), app->mShowSidePane(),
            app->mShowDatabasePane(), app->mShowRuler(), app->mShowOutline()};
        for (int i = 0; i < 6; ++i)
            mark(display->menu(), 221 + i, flags[i]);
    }
    if (QMenu* zoom = submenu(mMenuBar, 103, 227)) {
        // All seven marks are cleared first, so that exactly one zoom item can be checked
        // afterwards.
        for (int t = 331; t <= 337; ++t)
            mark(zoom, t, false);
        int tag = 334;
        if (app->mZoom() == QLatin1String("Auto")) {
            tag = 331;
        } else {
            // "150" gives tag 333. A text that is no number becomes 0 and, like any size not
            // listed, marks 334.
            switch (app->mZoom().toInt()) {
            case 25: tag = 337; break;
            case 50: tag = 336; break;
            case 75: tag = 335; break;
            case 150: tag = 333; break;
            case 200: tag = 332; break;
            default: tag = 334; break;
            }
        }
        mark(zoom, tag, true);
    }
    if (QMenu* unit = submenu(mMenuBar, 103, 228)) {
        // The two marks exclude each other: unit 1 checks 340 and any other value checks 341.
        mark(unit, 340, app->mUnit() == 1);
        mark(unit, 341, app->mUnit() != 1);
    }
}

// Checks the rotation shared by the selected objects. The marks are cleared before anything can
// return, so an empty selection shows none.
void MainUIController::setMenubarState_Object()
{
    QMenu* rotation = submenu(mMenuBar, 105, 247);
    if (rotation == nullptr)
        return;
    for (int t = 401; t <= 404; ++t)
        mark(rotation, t, false);
    CoreLink* link = core();
    if (link == nullptr)
        return;
    std::optional<int> first;
    for (const QByteArray& id : selection()) {
        // Ids the core does not find are skipped and do not count as a differing rotation.
        const std::optional<CoreLink::ObjectInfo> object = link->objectFromUUID(id);
        if (!object)
            continue;
        if (!first) {
            first = object->rotation;
            // The first object found decides the mark: 90 gives 402, 180 gives 403, 270 gives 404,
            // and anything else gives 401.
            const int tag = object->rotation == 90 ? 402 : object->rotation == 180 ? 403
                : object->rotation == 270                                          ? 404
                                                                                   : 401;
            mark(rotation, tag, true);
        } else if (object->rotation != *first) {
            // One differing object removes the mark for good, since only the first object sets
            // one. Rotations 90, 0, 90 mark 402, clear it at the second object and leave it clear.
            for (int t = 401; t <= 404; ++t)
                mark(rotation, t, false);
        }
    }
}

// Without a canvas the list is empty, so the rules built on it need no test of their own.
QList<QByteArray> MainUIController::selection() const
{
    return labelViewController != nullptr ? labelViewController->selectedObjectUUID() : QList<QByteArray>();
}

bool MainUIController::isSelectObj() const
{
    return !selection().isEmpty();
}

bool MainUIController::isMultiSelectObj() const
{
    return selection().size() > 1;
}

// True when all selected objects are of one kind. An id that is not found counts as kind -1, so a
// found and an unfound object together give false.
bool MainUIController::isProperty() const
{
    const QList<QByteArray> ids = selection();
    CoreLink* link = core();
    if (ids.isEmpty() || link == nullptr)
        return false;
    std::optional<int> kind;
    for (const QByteArray& id : ids) {
        const std::optional<CoreLink::ObjectInfo> object = link->objectFromUUID(id);
        const int k = object ? object->kind : -1;
        if (kind && *kind != k)
            return false;
        kind = k;
    }
    return true;
}

// One group anywhere in the selection is enough; the other objects may be of any kind.
bool MainUIController::isGroupingObj() const
{
    CoreLink* link = core();
    if (link == nullptr)
        return false;
    for (const QByteArray& id : selection()) {
        const std::optional<CoreLink::ObjectInfo> object = link->objectFromUUID(id);
        if (object && object->kind == OBJECTTYPE_GROUP)
            return true;
    }
    return false;
}

bool MainUIController::isEmbetObject() const
{
    return labelViewController != nullptr && labelViewController->objectCount() > 0;
}

// Despite its name, this is true while the selection can still move forward. The last id in the
// list is taken as the front: with A, B, C, selecting A gives true, while C, or A and C together,
// gives false. An empty object list also gives true.
bool MainUIController::isMostFront() const
{
    const QList<QByteArray> ids = selection();
    CoreLink* link = core();
    if (ids.isEmpty() || link == nullptr)
        return false;
    const QList<QByteArray> objects = link->labelObjectIDs();
    return objects.isEmpty() || !ids.contains(objects.last());
}

// The mirror of isMostFront: true as long as the first id in the list is not selected.
bool MainUIController::isMostBack() const
{
    const QList<QByteArray> ids = selection();
    CoreLink* link = core();
    if (ids.isEmpty() || link == nullptr)
        return false;
    const QList<QByteArray> objects = link->labelObjectIDs();
    return objects.isEmpty() || !ids.contains(objects.first());
}

bool MainUIController::isTextEditing() const
{
    return labelViewController != nullptr && labelViewController->isEditTextActived();
}

// If the editor offers no stack of its own, the answer falls back to the general undo history.
bool MainUIController::canUndoHere(bool redo) const
{
    // While a text is edited in place, Undo and Redo act on the editor's own history.
    if (isTextEditing())
        if (const QUndoStack* editor = labelViewController->activedEditUndoStack())
            return redo ? editor->canRedo() : editor->canUndo();
    return redo ? TukComFunc::canRedo() : TukComFunc::canUndo();
}

bool MainUIController::isSelectObjectSupportDataBase() const
{
    return labelViewController != nullptr && labelViewController->isSelectObjectSupportDataBase();
}

bool MainUIController::isPasteBoard() const
{
    return TukComFunc::pasteboardHasContent();
}

// More than a query: each call also renews the rotation marks and the enabled state of the edit
// items beside this one. While printing it returns false before touching either.
bool MainUIController::validateMenuItem(QAction* item)
{
    if (item == nullptr || TukPrintEntry::isPrinting())
        return false;
    setMenubarState_Object();

    // The standard edit items of the same menu follow the canvas's state.
    if (auto* menu = qobject_cast<QMenu*>(item->parent())) {
        // The neighbours are found through the item's parent, so an item whose parent is not a
        // menu skips this step.
        for (QAction* a : menu->actions()) {
            const char* action = MainMenuLayout::action(a);
            if (isAny(action, {"cut", "copy"})) {
                bool on = isSelectObj();
                // While a text is edited, a selected object is not enough: some characters must be
                // selected too. The controller is not null here, because isTextEditing has just
                // tested it.
                if (on && isTextEditing())
                    on = labelViewController->selectedRangeActivedEditText().length != 0;
                a->setEnabled(on);
            } else if (is(action, "paste")) {
                // The content must suit the place it would go to: a string while a text is edited,
                // object data otherwise. With only plain text on the pasteboard and no edit
                // running, Paste is off.
                a->setEnabled(isPasteBoard()
                    && TukComFunc::pasteboardHas(isTextEditing() ? kTukPboardTypeString : kTukPboardTypeObjectData));
            } else if (is(action, "selectAll")) {
                // Climbs from the focused widget through its parents to the canvas's root group.
                // With the focus outside that group, Select All stays off even if the label has
                // objects.
                bool onChain = false;
                if (QWidget* root = labelViewController != nullptr ? labelViewController->rootGroup() : nullptr)
                    for (QWidget* w = QApplication::focusWidget(); w != nullptr && !onChain; w = w->parentWidget())
                        onChain = w == root;
                a->setEnabled(isEmbetObject() && onChain);
            }
        }
    }

    // From here the rule is picked by action name, not by tag. A misspelled name would fall
    // through to the true at the end and leave its command enabled.
    const char* action = MainMenuLayout::action(item);
    if (is(action, "showObjectProperty"))
        return isProperty();
    if (isAny(action, {"orderToFront", "orderMostToFront"}))
        return isMostFront();
    if (isAny(action, {"orderToBack", "orderMostToBack"}))
        return isMostBack();
    // Positioning needs exactly one object, rotation at least one, and alignment or grouping two
    // or more.
    if (isAny(action, {"positionTop", "positionBottom", "positionVerticalCenter", "positionLeft", "positionRight",
            "positionHorizonalCenter"}))
        return selection().size() == 1;
    if (isAny(action, {"rotation0", "rotation90", "rotation180", "rotation270"}))
        return isSelectObj();
    if (isAny(action, {"alignmentTop", "alignmentBottom", "alignmentLeft", "alignmentRight", "grouping"}))
        return isMultiSelectObj();
    if (is(action, "deGrouping"))
        return isGroupingObj();
    if (is(action, "insertField"))
        return isSelectObjectSupportDataBase();
    if (isAny(action, {"saveDatabase", "saveAsDatabase", "exportDatabase", "recordsManagement", "editFieldName",
            "databaseTemplateRegistration"})) {
        // These commands need at least one database table, so no core or a count of 0 turns them
        // off.
        CoreLink* link = core();
        return link != nullptr && link->databaseTableCount() != 0;
    }
    if (is(action, "requestUndoEdit"))
        return canUndoHere(false);
    if (is(action, "requestRedoEdit"))
        return canUndoHere(true);
    if (is(action, "editDelete"))
        return isSelectObj();
    // Commands without a rule above are allowed whenever nothing is printing.
    return true;
}
