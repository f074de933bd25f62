// The navigation pane of the main window: the recent labels, formats and label types.
// It holds its place in the window; its content is built by the panes subsystem.
#pragma once

#include <QWidget>

class NavigationPane : public QWidget {
    Q_OBJECT

public:
    explicit NavigationPane(QWidget* parent = nullptr);

    void initControls();
    void updateNavigationView();
    void terminate();
};
