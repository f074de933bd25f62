// Base of the main window's panes: the title field, the bundle and the manager pointers, and the three hooks
// the main window controller calls on every pane.
#pragma once

#include <QWidget>

class AppSettingManager;
class DatabaseManager;
class LabelManager;
class QLabel;
class TukBundle;
class TukLabelDocument;

class PaneBase : public QWidget {
    Q_OBJECT

public:
    explicit PaneBase(QWidget* parent = nullptr);

    // The pane's texts; a subclass that overrides it calls the base first.
    virtual void setControlString() {}
    // Takes the managers from the application delegate; a subclass calls the base first.
    virtual void initControls();
    virtual void terminate() {}

    QLabel* title() const { return mTitle; }

protected:
    // Subclasses call this once their widgets exist: the bundle, then the texts.
    void awakeFromNib();

    QLabel* mTitle = nullptr;
    // Null until initControls has run: every step that needs one does nothing before.
    DatabaseManager* mDBManage = nullptr;
    LabelManager* mLabelManage = nullptr;
    AppSettingManager* mSettingManage = nullptr;
    TukLabelDocument* mUILabelManage = nullptr;
    const TukBundle* mNSBundle = nullptr;
};
