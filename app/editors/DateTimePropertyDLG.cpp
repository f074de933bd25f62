// The date is written for one object only; font and placement go to every object, each keeping what was mixed.
#include "app/editors/DateTimePropertyDLG.h"

#include "app/base/TukBundle.h"
#include "app/canvas/TUKDateTimeObjectView.h"
#include "app/editors/DateTimePropertyView.h"
#include "app/editors/FormatPropertyView.h"
#include "core/base/ObjectType.h"
#include "core/label/TukProperty.h"

#include <QPushButton>

// Creates the pages before setControlString, so that they exist when the captions are set.
DateTimePropertyDLG::DateTimePropertyDLG()
    : PropertyDialogBase(TUK_KEY("STR_CAP_DATETIME_PROPERTY"))
{
    mDateTimeView = new DateTimePropertyView;
    addPage(mDateTimeView, TUK_KEY("STR_PROPATY_SETTAB"));
    mFormatView = new FormatPropertyView;
    mFormatView->showFontAndPlacementOnly();
    addPage(mFormatView, TUK_KEY("STR_PROPATY_FORMATTAB"));
    addCommonPage();
    // The OK button follows the page's completeness check: it goes off while a needed number field
    // is empty and comes back once all are filled.
    connect(mDateTimeView, &DateTimePropertyView::okButtonDateTimeEnabled, okButton, &QPushButton::setEnabled);
    setControlString();
}

bool DateTimePropertyDLG::acceptsView(const TUKObjectView& view) const
{
    // applyToView casts statically to this type, so it must be given only views that pass this
    // test.
    return dynamic_cast<const TUKDateTimeObjectView*>(&view) != nullptr;
}

void DateTimePropertyDLG::applyToView(TUKObjectView& view, LabelObject&)
{
    auto& dateTime = static_cast<TUKDateTimeObjectView&>(view);
    // With several objects the date page is disabled and shows just the first one's values;
    // writing them would overwrite the others' dates.
    if (mUUIDArray.size() == 1) {
        dateTime.setUndoDateTimeFormat(mDateTimeView->mFormatType());
        dateTime.setUndoDispDateFormat(mDateTimeView->mDateFormType());
        dateTime.setUndoDateTimeSettingAndDispDateFormat(mDateTimeView->mSettingMode(),
            static_cast<unsigned short>(mDateTimeView->mYear()), static_cast<unsigned short>(mDateTimeView->mMonth()),
            static_cast<unsigned short>(mDateTimeView->mDay()), static_cast<unsigned short>(mDateTimeView->mHour()),
            static_cast<unsigned short>(mDateTimeView->mMinute()));
    }
    applyPlacement(view);
    mFormatView->applyFontTo(dateTime);
}

void DateTimePropertyDLG::loadDefaults()
{
    // The date page is skipped for several objects, matching applyToView, while the format
    // defaults load for any number.
    if (mUUIDArray.size() == 1)
        mDateTimeView->setDefaultValue(OBJECTTYPE_DATETIME);
    mFormatView->setDefaultValue(OBJECTTYPE_DATETIME);
}
