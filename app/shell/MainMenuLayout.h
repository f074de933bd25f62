// The menu bar's structure: menus and items with their tags, order, shortcuts, check-box behaviour and the
// actions of the standard items. Titles and the program's commands are given by the main window controller.
#pragma once

class QAction;
class QMenuBar;
class QObject;
class QWidget;

namespace MainMenuLayout {

// Who answers an item: the main window controller, the focus widget (cut, copy, paste, select all) or the
// application (hide, show, quit).
enum class Target { Controller, FirstResponder, Application };

QMenuBar* buildMenuBar(QWidget* parent);

int tag(const QAction* item);
Target target(const QAction* item);
// The action the item runs: a controller slot, a first-responder action or an application action.
const char* action(const QAction* item);
void setAction(QAction* item, const char* action);

} // namespace MainMenuLayout
