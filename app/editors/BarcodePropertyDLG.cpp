// OK stays open while the data is longer than the symbology allows; the data measured is what the control
// holds, inserted fields included.
#include "app/editors/BarcodePropertyDLG.h"

#include "app/base/TukBundle.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/editors/BarcodePropertyView.h"
#include "app/editors/FormatPropertyView.h"
#include "app/editors/SerialPropertyView.h"
#include "core/base/ObjectType.h"
#include "core/label/BarcodeProperty.h"

#include <QPushButton>

// Collects the barcode, format, placement and serial-number pages in one dialog and carries their
// values to the selected objects. ok() first runs the barcode page's length check and, for a
// single object, the serial page's text check; the base class's ok() follows when both pass.
// applyToView handles one object: barcode and serial values when a single one is selected, then
// placement and font in either case. The size of mUUIDArray decides between the two paths.
BarcodePropertyDLG::BarcodePropertyDLG()
    : PropertyDialogBase(TUK_KEY("STR_CAP_BARCODE_PROPERTY"))
{
    mBarcodeView = new BarcodePropertyView;
    addPage(mBarcodeView, TUK_KEY("STR_PROPATY_SETTAB"));
    mFormatView = new FormatPropertyView;
    mFormatView->showFontAndPlacementOnly();
    addPage(mFormatView, TUK_KEY("STR_PROPATY_FORMATTAB"));
    addCommonPage();
    mSerialView = new SerialPropertyView;
    addPage(mSerialView, TUK_KEY("STR_PROPATY_SERIALTAB"));
    setControlString();
}

void BarcodePropertyDLG::loadDefaults()
{
    mBarcodeView->setDefaultValue(OBJECTTYPE_BARCODE);
    mSerialView->setDefaultValue(OBJECTTYPE_BARCODE);
    mFormatView->setDefaultValue(OBJECTTYPE_BARCODE);
}

bool BarcodePropertyDLG::acceptsView(const TUKObjectView& view) const
{
    return dynamic_cast<const TUKBarcodeObjectView*>(&view) != nullptr;
}

void BarcodePropertyDLG::ok()
{
    if (!mBarcodeView->checkDataLength())
        return;
    // With several objects applyToView leaves the serial page out, so its text check is left out
    // too.
    if (mUUIDArray.size() == 1 && !mSerialView->checkReplaceText(mBarcodeView->getBarcodeDataText()))
        return;
    PropertyDialogBase::ok();
}

void BarcodePropertyDLG::applyBarcodeTo(const BarcodePropertyView& page, TUKBarcodeObjectView& view)
{
    view.setUndoBarcodeType(page.barcodeType());
    view.setUndoBarHeight(page.barHeight());
    view.setUndoText(page.getBarcodeDataText());
    view.setUndoBarWidthRatio(page.barWidthRatio());
    // The title shown for "no field" is translated text, so the object gets a null string in its
    // place.
    view.setUndoAddFieldName(page.addFieldName() == BarcodePropertyView::noFieldName() ? QString()
                                                                                     : page.addFieldName());
    view.setUndoReadableText(static_cast<unsigned char>(page.readableText() & 0xFF));
    view.setUndoBarcodeMode(page.modeValue());
    view.setUndoBarcodeSecurity(page.securityValue());
}

void BarcodePropertyDLG::applyToView(TUKObjectView& objectView, LabelObject&)
{
    // The cast holds for views that acceptsView lets through.
    auto& view = static_cast<TUKBarcodeObjectView&>(objectView);
    if (mUUIDArray.size() == 1) {
        applyBarcodeTo(*mBarcodeView, view);
        mSerialView->applyTo(view);
    }
    applyPlacement(view);
    const BarcodeProperty* property = view.typedProperty();
    // Read before applyFontTo, which may change the style. Without a property it is kMixed, so a
    // definite style on the page counts as new.
    const int oldStyle = property != nullptr ? property->getFontStyle() : FormatPropertyView::kMixed;
    mFormatView->applyFontTo(view);
    // A new style on the object's own family: the face is found again from the family and the style.
    if (mFormatView->mFontName().isNull() && mFormatView->mFontStyle() != FormatPropertyView::kMixed
        && mFormatView->mFontStyle() != oldStyle)
        view.setFullFontName();
}
