// The property dialog of pictures: the picture page, the image-adjustment page and the placement page.
#pragma once

#include "app/editors/PropertyDialogBase.h"

class PicturePropertyView;
class PictureSettingView;

class PicturePropertyDLG : public PropertyDialogBase {
    Q_OBJECT

public:
    PicturePropertyDLG();
    PicturePropertyView* pictureView() const { return mPictureView; }
    PictureSettingView* settingView() const { return mSettingView; }

protected:
    bool acceptsView(const TUKObjectView& view) const override;
    void applyToView(TUKObjectView& view, LabelObject& object) override;
    void loadDefaults() override;

private:
    PicturePropertyView* mPictureView = nullptr;
    PictureSettingView* mSettingView = nullptr;
};
