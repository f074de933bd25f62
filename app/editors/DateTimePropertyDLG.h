// The property dialog of date-and-time objects: the date-and-time page, the format page (font, style, size and
// horizontal placement) and the placement page.
#pragma once

#include "app/editors/PropertyDialogBase.h"

class DateTimePropertyView;
class FormatPropertyView;

class DateTimePropertyDLG : public PropertyDialogBase {
    Q_OBJECT

public:
    DateTimePropertyDLG();
    DateTimePropertyView* dateTimeView() const { return mDateTimeView; }
    FormatPropertyView* formatView() const { return mFormatView; }

protected:
    bool acceptsView(const TUKObjectView& view) const override;
    void applyToView(TUKObjectView& view, LabelObject& object) override;
    void loadDefaults() override;

private:
    DateTimePropertyView* mDateTimeView = nullptr;
    FormatPropertyView* mFormatView = nullptr;
};
