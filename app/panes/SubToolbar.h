// The format toolbar of the main window: font, size, zoom and decoration controls for the selection.
// It holds its place in the window; its controls are built by the panes subsystem.
#pragma once

#include <QWidget>

class TUKLabelViewController;

class SubToolbar : public QWidget {
    Q_OBJECT

public:
    explicit SubToolbar(QWidget* parent = nullptr);

    void setLabelController(TUKLabelViewController* controller) { mLabelController = controller; }
    void initControls();
    // Enables the format controls for the current selection; the main window passes no sender.
    void enableDisableItems(QObject* sender);
    void terminate();

    QSize sizeHint() const override;

private:
    TUKLabelViewController* mLabelController = nullptr;
};
