// A line never keeps an aspect ratio; rectangles and ellipses take the flag unless it was left mixed.
#include "app/editors/GraphicPropertyDLG.h"

#include "app/base/TukBundle.h"
#include "app/canvas/TUKIllustObjectView.h"
#include "app/editors/GraphicPropertyView.h"
#include "core/base/ObjectType.h"
#include "core/label/PropertyTypes.h"

// Builds the dialog for drawn shapes from one shape page and the common page, and carries the
// page's values to a view through its undoable setters. The type tested in acceptsView is the one
// applyToView casts to without a check, so the two must change together. A value the page holds as
// mixed is not written, so the shape keeps its own.
GraphicPropertyDLG::GraphicPropertyDLG()
    : PropertyDialogBase(TUK_KEY("STR_CAP_ILLUST_PROPERTY"))
{
    mGraphicView = new GraphicPropertyView;
    addPage(mGraphicView, TUK_KEY("STR_PROPATY_SETTAB"));
    addCommonPage();
    setControlString();
}

bool GraphicPropertyDLG::acceptsView(const TUKObjectView& view) const
{
    return dynamic_cast<const TUKIllustObjectView*>(&view) != nullptr;
}

void GraphicPropertyDLG::applyToView(TUKObjectView& view, LabelObject&)
{
    auto& shape = static_cast<TUKIllustObjectView&>(view);
    // Zero is skipped like kMixed: a popup item without data reads as 0.
    if (mGraphicView->lineType() != GraphicPropertyView::kMixed && mGraphicView->lineType() != 0)
        shape.setUndoLineType(mGraphicView->lineType());
    if (mGraphicView->lineThickness() != GraphicPropertyView::kMixed && mGraphicView->lineThickness() != 0)
        shape.setUndoLineBold(mGraphicView->lineThickness());
    // The view's own type decides, since one selection can hold lines and other shapes.
    if (shape.itemType() == 1)
        shape.setUndoFixAspectRatio(0);
    else if (mGraphicView->sameAspectRatio() != -1)
        shape.setUndoFixAspectRatio(static_cast<unsigned char>(mGraphicView->sameAspectRatio()));
    applyPlacement(view);
}

void GraphicPropertyDLG::loadDefaults()
{
    mGraphicView->setDefaultValue(OBJECTTYPE_ILLUST);
}
