// The common life of the object property dialogs: a tab per page, filled from the selected objects, and an OK
// that applies the pages through the object views' undoable setters as one undo step.
#pragma once

#include "app/base/SubDialogBase.h"
#include "app/canvas/TUKObjectView.h"

#include <QByteArray>
#include <QList>

#include <memory>

class CommonPropertyView;
class PropertyPage;
class QTabWidget;
class TUKLabelViewController;

class PropertyDialogBase : public SubDialogBase {
    Q_OBJECT

public:
    // titleKey: the window title's localisation key.
    explicit PropertyDialogBase(const char* titleKey);

    // Fills the pages from the objects, runs the dialog and answers whether it ended with OK; the identifiers
    // must stay alive while it runs.
    bool show(int mode, const QList<QByteArray>& uuidArray);

    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    QTabWidget* tabView() const { return mTabView; }
    CommonPropertyView* commonView() const { return mCommonView; }

public slots:
    void ok() override;
    void defaultButtonPushed() override;

protected:
    // Adds a page as the next tab ("1", "2", ...) under the tab label's key.
    void addPage(PropertyPage* page, const char* tabKey);
    // Adds the placement page as the next tab.
    void addCommonPage();
    // Writes the pages into one object's view; called once per identifier inside the OK's undo step.
    virtual void applyToView(TUKObjectView& view, LabelObject& object) = 0;
    // The Default button: the user's default settings into the pages that have them.
    virtual void loadDefaults() {}
    // Whether the view is of the kind this dialog edits.
    virtual bool acceptsView(const TUKObjectView& view) const = 0;
    // The placement page's position (one object only) and rotation into the view, as every dialog does.
    void applyPlacement(TUKObjectView& view);

    int mDefaultMode = 0;
    QList<QByteArray> mUUIDArray;

private:
    // The base's forms without this dialog's arguments are not for callers.
    using SubDialogBase::show;
    void buildFrame();

    const char* mTitleKey;
    QTabWidget* mTabView = nullptr;
    CommonPropertyView* mCommonView = nullptr;
    QList<std::pair<PropertyPage*, const char*>> mPages;
};

// The canvas controller the dialogs work on (the application's); tests may set their own.
TUKLabelViewController* propertyDialogController();
void setPropertyDialogController(TUKLabelViewController* controller);
