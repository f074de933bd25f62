// Pages share the program's one bundle for their texts.
#include "app/editors/PropertyPage.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/controls/TukFilterTextField.h"

#include <QComboBox>

#include <algorithm>

// Gives property pages their shared helpers: the text bundle, access to the application's
// settings, and the checking of typed numbers and pop-up codes.
PropertyPage::PropertyPage(QWidget* parent)
    : QWidget(parent)
    , mNSBundle(&TukBundle::mainBundle())
{
}

AppSettingManager* PropertyPage::appSettings()
{
    TukAppServices* app = TukAppServices::instance();
    return app != nullptr ? app->mSettingManage() : nullptr;
}

void PropertyPage::selectByData(QComboBox* popup, int code)
{
    popup->setCurrentIndex(popup->findData(code));
}

bool PropertyPage::clampTypedNumber(TukFilterTextField* field, long long min, long long max, long long* value)
{
    if (field->text().isEmpty())
        return false;
    const long long typed = field->getIntValue();
    const long long v = std::clamp(typed, min, max);
    // With a range of 1 to 99, a typed 150 becomes 99 in the field and in the result, while 50
    // leaves the text and cursor alone.
    if (v != typed) {
        field->setText(QString::number(v));
        field->selectAll();
    }
    *value = v;
    return true;
}
