// The source is written for one picture only, embedded pictures as grey pixels flattened on white and stored
// bottom row first; every other value goes to each picture unless the page left it mixed.
#include "app/editors/PicturePropertyDLG.h"

#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/editors/PicturePropertyView.h"
#include "app/editors/PictureSettingView.h"
#include "core/base/ObjectType.h"
#include "core/label/PropertyTypes.h"

// Joins the picture page, the adjustment page and the common page in one dialog and writes their
// values to a picture view through undoable setters. Each value is tested against its own mixed
// sentinel, and these differ between the pages and even within one. acceptsView must keep
// admitting only the type that applyToView casts to.
PicturePropertyDLG::PicturePropertyDLG()
    : PropertyDialogBase(TUK_KEY("STR_CAP_IMAGE_PROPERTY"))
{
    mPictureView = new PicturePropertyView;
    addPage(mPictureView, TUK_KEY("STR_PROPATY_SETTAB"));
    mSettingView = new PictureSettingView;
    addPage(mSettingView, TUK_KEY("STR_PROPATY_GRAYSCALETAB"));
    addCommonPage();
    setControlString();
}

bool PicturePropertyDLG::acceptsView(const TUKObjectView& view) const
{
    return dynamic_cast<const TUKPictureObjectView*>(&view) != nullptr;
}

void PicturePropertyDLG::applyToView(TUKObjectView& view, LabelObject&)
{
    auto& picture = static_cast<TUKPictureObjectView&>(view);
    const PicturePropertyView& page = *mPictureView;
    if (page.imageScale() != PicturePropertyView::kMixed)
        picture.setUndoScale(page.imageScale());
    if (page.pictureFrame() != PicturePropertyView::kMixed)
        picture.setUndoPictureFrame(page.pictureFrame());
    if (page.pictureSizeTruck() != -1)
        picture.setUndoPictureSizeTruck(static_cast<unsigned char>(page.pictureSizeTruck()));
    // With several pictures selected, writing the page's single source would give them all the
    // same image.
    if (mUUIDArray.size() == 1) {
        const int kind = page.sourceType();
        // These two kinds are passed by path with an empty image; the others carry the image and
        // an empty path.
        if (kind == SOURCETYPE_FILEREF || kind == SOURCETYPE_CLIPART)
            picture.setUndoSourceType(kind, QImage(), page.sourcePath());
        else
            picture.setUndoSourceType(kind, TukLabelDocument::getFlipImage(page.sourceImage()), QString());
    }
    const PictureSettingView& adjust = *mSettingView;
    // The original-brightness flag and the level are separate values, as are those for contrast:
    // one can be written while the other is mixed and stays untouched.
    if (adjust.originBrightness() != -1)
        picture.setUndoOriginalBrightness(static_cast<unsigned char>(adjust.originBrightness()));
    if (adjust.brightness() != PictureSettingView::kMixedLevel)
        picture.setUndoBrightness(static_cast<short>(adjust.brightness()));
    if (adjust.originContrust() != -1)
        picture.setUndoOriginalContrast(static_cast<unsigned char>(adjust.originContrust()));
    if (adjust.contrust() != PictureSettingView::kMixedLevel)
        picture.setUndoContrast(static_cast<short>(adjust.contrust()));
    if (adjust.ditherType() != PictureSettingView::kMixedDither)
        picture.setUndoDitherType(adjust.ditherType());
    applyPlacement(view);
}

// Both picture pages load their defaults, since each holds only its own part of the values; the
// placement is not touched here.
void PicturePropertyDLG::loadDefaults()
{
    mPictureView->setDefaultValue(OBJECTTYPE_PICTURE);
    mSettingView->setDefaultValue(OBJECTTYPE_PICTURE);
}
