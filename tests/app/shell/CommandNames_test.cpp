// Commands that a table names by slot (the menu bar, the toolbar, the paper's pop-up menu, the Edit menu's
// standard actions) must each name a slot of their target that takes what the table sends: nothing checks a
// name when the program runs, and a misspelt one would make its command do nothing, silently.
#include "app/base/TukComFunc.h"
#include "app/canvas/TUKLabelMainView.h"
#include "app/shell/MainUIController.h"
#include "app/shell/TukMenubarTable.h"

#include <QAction>
#include <QMetaMethod>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NamedCommand {
    std::string where;
    const char* name;
    const QMetaObject* target;
    const QMetaObject* sender; // null: sent without a sender
};

std::vector<NamedCommand> namedCommands()
{
    const QMetaObject* controller = &MainUIController::staticMetaObject;
    const QMetaObject* item = &QAction::staticMetaObject;
    std::vector<NamedCommand> named;
    int count = 0;
    const TukMenubarRow* rows = TukMenubarTable::itemRows(&count);
    for (int i = 0; i < count; ++i)
        if (rows[i].action != nullptr)
            named.push_back({"menu item " + std::to_string(rows[i].tag), rows[i].action, controller, item});
    for (const QString& identifier : MainUIController::toolbarDefaultItemIdentifiers())
        if (const char* action = MainUIController::toolbarItemAction(identifier))
            named.push_back({"toolbar item " + identifier.toStdString(), action, controller, item});
    for (const char* action : TUKLabelMainView::kPopupCommands)
        named.push_back({"the paper's pop-up menu", action, controller, nullptr});
    // The Edit menu's standard actions go down the focus chain; on the canvas the main view takes them.
    for (const char* action : {"cut", "copy", "paste", "selectAll"})
        named.push_back({"Edit menu, on the canvas", action, &TUKLabelMainView::staticMetaObject, item});
    return named;
}

} // namespace

TEST(CommandNames, EveryNamedCommandIsASlotOfItsTargetTakingWhatIsSent)
{
    const std::vector<NamedCommand> named = namedCommands();
    ASSERT_GT(named.size(), 100u) << "the tables were not read";
    for (const NamedCommand& c : named) {
        const int index = TukComFunc::actionSlotIndex(c.target, c.name, c.sender);
        EXPECT_GE(index, 0) << c.where << ": " << c.name << " is not a slot of " << c.target->className()
                            << " that takes nothing or its sender";
    }
}

// The check above is only as good as the lookup it shares with the running program.
TEST(CommandNames, TheLookupRefusesWhatWouldNotRun)
{
    const QMetaObject* controller = &MainUIController::staticMetaObject;
    const QMetaObject* item = &QAction::staticMetaObject;
    const QMetaObject* plainObject = &QObject::staticMetaObject;
    const struct {
        const char* name;
        const QMetaObject* sender;
        bool found;
        const char* why;
    } cases[] = {
        {"requestNewLabel", item, true, "a command slot, sent by its menu item"},
        {"requestNewLabel", nullptr, true, "the same, sent without a sender"},
        {"requestNewLabell", item, false, "a misspelt name"},
        {"requestnewlabel", item, false, "names are case-sensitive"},
        {"requestNewLabel()", item, false, "a signature is not a name"},
        {"destroyed", item, false, "a signal is not a command"},
        {"", item, false, "no name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TukComFunc::actionSlotIndex(controller, c.name, c.sender) >= 0, c.found) << c.name << ": " << c.why;
    // A slot whose parameter is a menu item does not take a sender of another type.
    bool takesAnItem = false;
    for (int i = controller->methodOffset(); i < controller->methodCount(); ++i) {
        const QMetaMethod m = controller->method(i);
        if (m.methodType() != QMetaMethod::Slot || m.parameterCount() != 1 || m.parameterMetaType(0).metaObject() != item)
            continue;
        if (controller->indexOfMethod(m.name() + "()") >= 0)
            continue;
        takesAnItem = true;
        EXPECT_LT(TukComFunc::actionSlotIndex(controller, m.name().constData(), plainObject), 0) << m.name().constData();
        EXPECT_GE(TukComFunc::actionSlotIndex(controller, m.name().constData(), item), 0) << m.name().constData();
        break;
    }
    EXPECT_TRUE(takesAnItem) << "no command slot takes its menu item";
}
