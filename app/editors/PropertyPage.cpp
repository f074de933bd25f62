// Pages share the program's one bundle for their texts.
#include "app/editors/PropertyPage.h"

#include "app/shell/TukBundle.h"

PropertyPage::PropertyPage(QWidget* parent)
    : QWidget(parent)
    , mNSBundle(&TukBundle::mainBundle())
{
}

