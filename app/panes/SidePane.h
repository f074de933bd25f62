// The side pane of the main window: the list of the label's objects.
// It holds its place in the window; its content is built by the panes subsystem.
#pragma once

#include <QWidget>

class TUKLabelViewController;

class SidePane : public QWidget {
    Q_OBJECT

public:
    explicit SidePane(QWidget* parent = nullptr);

    void setLabelController(TUKLabelViewController* controller) { mLabelController = controller; }
    void initControls();
    void terminate();

private:
    TUKLabelViewController* mLabelController = nullptr;
};
