// Pages share the program's one bundle for their texts.
#include "app/editors/PropertyPage.h"

#include "app/shell/TukBundle.h"
#include "app/shell/tukAppDelegate.h"

PropertyPage::PropertyPage(QWidget* parent)
    : QWidget(parent)
    , mNSBundle(&TukBundle::mainBundle())
{
}


AppSettingManager* PropertyPage::appSettings()
{
    tukAppDelegate* app = tukAppDelegate::instance();
    return app != nullptr ? app->mSettingManage() : nullptr;
}
