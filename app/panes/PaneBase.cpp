// The managers are copied, never owned: they outlive the main window.
#include "app/panes/PaneBase.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"

#include <QLabel>

// Creates the title label and connects a pane to the shared services in two stages: awakeFromNib
// sets the bundle before asking for the texts, and initControls later fetches the managers if the
// application services exist.
PaneBase::PaneBase(QWidget* parent)
    : QWidget(parent)
    , mTitle(new QLabel(this))
{
    mTitle->setObjectName(QStringLiteral("title"));
}

void PaneBase::awakeFromNib()
{
    mNSBundle = &TukBundle::mainBundle();
    setControlString();
}

void PaneBase::initControls()
{
    if (TukAppServices* app = TukAppServices::instance()) {
        mDBManage = app->mDBManage();
        mLabelManage = app->mLabelManage();
        mSettingManage = app->mSettingManage();
        mUILabelManage = app->mUILabelManage();
    }
}
