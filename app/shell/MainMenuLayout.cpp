// Menus in the desktop's order: the application menu first (About, window hiding, Quit), then Label, Edit,
// Display, Format, Object, Database, Option and Help. The Format heading (104) keeps its own title.
#include "app/shell/MainMenuLayout.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/shell/tukAppDelegate.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace MainMenuLayout {

namespace {

// Builds the menu bar as a tree of QActions that carry their tag, target and action name in these
// dynamic properties, so other code can identify an item without relying on its title. The add
// helpers create the entries in display order and mark items and submenus for the controller.
// setStandard then looks up entries already added, changes their target and connects them to a
// handler. The public readers tag, target and action turn the properties back into values and
// accept a null item.
constexpr const char* kTagProperty = "tukTag";
constexpr const char* kTargetProperty = "tukTarget";
constexpr const char* kActionProperty = "tukAction";

struct Item {
    int tag; // 0 for a separator
    // The defaults let a table row be as short as {121}. Rows are filled by position, so a check
    // item without a shortcut needs the empty middle value, as in {221, {}, true}.
    QKeySequence shortcut = {};
    bool checkable = false;
};

void setTag(QAction* a, int t)
{
    a->setProperty(kTagProperty, t);
}

QAction* addItem(QMenu* menu, const Item& item)
{
    // A separator gets no properties at all, so tag() reads 0 for it as well.
    if (item.tag == 0)
        return menu->addSeparator();
    auto* a = new QAction(menu);
    setTag(a, item.tag);
    // The starting value for every item; setStandard overwrites it for the few answered elsewhere.
    a->setProperty(kTargetProperty, static_cast<int>(Target::Controller));
    a->setShortcut(item.shortcut);
    a->setCheckable(item.checkable);
    // Shortcuts work while any part of the main window has the focus.
    a->setShortcutContext(Qt::WindowShortcut);
    menu->addAction(a);
    return a;
}

QMenu* addSubmenu(QMenu* parent, int tag)
{
    auto* sub = new QMenu(parent);
    // The tag sits on the submenu's own entry in its parent, so tag() works on submenus just as on
    // plain items.
    setTag(sub->menuAction(), tag);
    sub->menuAction()->setProperty(kTargetProperty, static_cast<int>(Target::Controller));
    parent->addMenu(sub);
    return sub;
}

void addItems(QMenu* menu, std::initializer_list<Item> items)
{
    for (const Item& i : items)
        addItem(menu, i);
}

QMenu* addHeading(QMenuBar* bar, int tag, const QString& title = QString())
{
    auto* menu = new QMenu(title, bar);
    // No target is stored for a heading; target() then reads 0, which is Controller.
    setTag(menu->menuAction(), tag);
    bar->addMenu(menu);
    return menu;
}

// Items whose action comes from here rather than from the controller.
void setStandard(QMenu* menu, int tag, Target target, const char* action)
{
    // Searches only the menu's direct entries, not its submenus, and does nothing when the tag is
    // absent. Items must therefore be added before this is called.
    for (QAction* a : menu->actions())
        if (MainMenuLayout::tag(a) == tag) {
            a->setProperty(kTargetProperty, static_cast<int>(target));
            setAction(a, action);
            // The pointer is captured, not the text, so the name must outlive the item; string
            // literals do. With the item as context, the connection ends when it is deleted.
            QObject::connect(a, &QAction::triggered, a, [a, target, action] {
                if (target == Target::FirstResponder) {
                    TukComFunc::sendAction(action, a);
                    return;
                }
                // Taken before any window is minimized, since that can change the active window.
                // It is null when none of the program's windows is active, and then no window is
                // spared below.
                QWidget* main = QApplication::activeWindow();
                if (qstrcmp(action, "hide") == 0) {
                    // Hidden windows are skipped because showMinimized would bring them up as
                    // minimized ones.
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible() && w->isWindow())
                            w->showMinimized();
                } else if (qstrcmp(action, "hideOtherApplications") == 0) {
                    // The desktop lets no program hide others; the program's other windows step aside.
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w != main && w->isVisible() && w->isWindow())
                            w->showMinimized();
                } else if (qstrcmp(action, "unhideAllApplications") == 0) {
                    // Only minimized windows are touched; showNormal on a maximized one would
                    // shrink it.
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isMinimized())
                            w->showNormal();
                } else if (qstrcmp(action, "terminate") == 0) {
                    // Without a delegate there is no one to ask, so the program exits at once;
                    // otherwise a false answer keeps it running.
                    tukAppDelegate* app = tukAppDelegate::instance();
                    // exit, not quit: quit would close the main window, whose close asks the save question again.
                    if (app == nullptr || app->applicationShouldTerminate())
                        QCoreApplication::exit(0);
                }
            });
        }
}

} // namespace

int tag(const QAction* item)
{
    // 0 stands for a null item, a separator, or the application heading, which is built with tag
    // 0.
    return item != nullptr ? item->property(kTagProperty).toInt() : 0;
}

Target target(const QAction* item)
{
    // A missing property converts to 0, so Controller must stay the first enumerator to remain the
    // default.
    return item != nullptr ? static_cast<Target>(item->property(kTargetProperty).toInt()) : Target::Controller;
}

const char* action(const QAction* item)
{
    if (item == nullptr)
        return nullptr;
    const QVariant v = item->property(kActionProperty);
    // The names are static texts of the tables; the property holds their address.
    return v.isValid() ? static_cast<const char*>(v.value<void*>()) : nullptr;
}

void setAction(QAction* item, const char* action)
{
    // Only the address is stored, so pass a text that lives as long as the item. The const is cast
    // away to fit a void pointer, and action() puts it back.
    item->setProperty(kActionProperty, QVariant::fromValue(static_cast<void*>(const_cast<char*>(action))));
}

QMenuBar* buildMenuBar(QWidget* parent)
{
    auto* bar = new QMenuBar(parent);

    QMenu* app = addHeading(bar, 0, TukLocalizedString("STR_CAP_MAIN"));
    addItems(app, {{121}, {0}, {124}, {125}, {126}, {0},
                      {127, QKeySequence::Quit}});
    // Relies on Quit being the last entry added so far; an item appended before this line would
    // take the role instead.
    app->actions().last()->setMenuRole(QAction::QuitRole);
    setStandard(app, 124, Target::Application, "hide");
    setStandard(app, 125, Target::Application, "hideOtherApplications");
    setStandard(app, 126, Target::Application, "unhideAllApplications");
    setStandard(app, 127, Target::Application, "terminate");

    QMenu* label = addHeading(bar, 101);
    addItems(label, {{201, QKeySequence::New}, {202, QKeySequence::Open}, {0}, {203, QKeySequence::Save},
                        {204, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, {0}});
    // A submenu lands where the call is made, so the menu's rows are split into calls before and
    // after it.
    addItems(addSubmenu(label, 205), {{301}, {302}, {303}});
    addItems(label, {{0}, {206}, {0}, {207, QKeySequence::Print}, {208}});

    QMenu* edit = addHeading(bar, 102);
    addItems(edit, {{211, QKeySequence::Undo}, {212, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}, {0},
                       {213, QKeySequence::Cut}, {214, QKeySequence::Copy}, {215, QKeySequence::Paste},
                       {217, QKeySequence::Delete}, {0}, {216, QKeySequence::SelectAll}});
    // Only these four go to the focus widget; undo, redo and delete (211, 212, 217) stay with the
    // controller.
    setStandard(edit, 213, Target::FirstResponder, "cut");
    setStandard(edit, 214, Target::FirstResponder, "copy");
    setStandard(edit, 215, Target::FirstResponder, "paste");
    setStandard(edit, 216, Target::FirstResponder, "selectAll");

    QMenu* display = addHeading(bar, 103);
    addItems(display, {{221, {}, true}, {222, {}, true}, {223, {}, true}, {224, {}, true}, {0},
                          {225, {}, true}, {226, {}, true}, {0}});
    addItems(addSubmenu(display, 227), {{331, {}, true}, {0}, {332, {}, true}, {333, {}, true},
                                           {334, QKeySequence(Qt::CTRL | Qt::Key_0), true}, {335, {}, true},
                                           {336, {}, true}, {337, {}, true}});
    addItems(addSubmenu(display, 228), {{340, {}, true}, {341, {}, true}});

    QMenu* format = addHeading(bar, 104, TukLocalizedString("MENU_FORMAT_TITLE"));
    // Position follows the list, not the number: 326 is shown before 325.
    addItems(format, {{321}, {322}, {323}, {0}, {324}, {326}, {325}});

    QMenu* object = addHeading(bar, 105);
    // Kept in a variable because it holds a submenu of its own, 345, placed between 344 and 346.
    QMenu* add = addSubmenu(object, 241);
    addItems(add, {{342}, {343}, {344}});
    addItems(addSubmenu(add, 345), {{351}, {352}, {353}});
    addItems(add, {{346}, {347}, {348}});
    addItems(object, {{0}, {242, QKeySequence(Qt::CTRL | Qt::Key_I)}, {243}, {0}});
    addItems(addSubmenu(object, 244), {{371}, {372}, {373}, {374}});
    addItems(addSubmenu(object, 245), {{381}, {382}, {383}, {0}, {384}, {385}, {386}});
    addItems(addSubmenu(object, 246), {{391}, {392}, {393}, {394}});
    addItems(addSubmenu(object, 247), {{401, {}, true}, {402, {}, true}, {403, {}, true}, {404, {}, true}});
    addItems(addSubmenu(object, 248), {{411, QKeySequence(Qt::CTRL | Qt::Key_G)},
                                          {412, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)}});
    addItem(object, {0});
    QMenu* fields = addSubmenu(object, 249);
    // Gives tags 421 (n = 1) to 442 (n = 22). Raising the count past 30 would run into 451 in the
    // Database menu.
    for (int n = 1; n <= 22; ++n)
        addItem(fields, {420 + n});

    QMenu* database = addHeading(bar, 106);
    addItems(database, {{251}, {252}, {0}, {253}, {254}, {0}});
    addItems(addSubmenu(database, 255), {{451}, {452}});
    // 453 is a direct entry of this menu, although its number follows on from the submenu's 451
    // and 452.
    addItems(database, {{0}, {256}, {257}, {0}, {258}, {453}, {260, QKeySequence::Find}});

    QMenu* option = addHeading(bar, 107);
    addItems(option, {{261, QKeySequence::Preferences}, {0}, {263}, {262}, {0}, {264}});

    QMenu* help = addHeading(bar, 108);
    addItems(help, {{271, QKeySequence::HelpContents}, {272}, {273}, {0}, {274}});

    return bar;
}

} // namespace MainMenuLayout
