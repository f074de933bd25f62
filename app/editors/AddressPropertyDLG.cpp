// One object takes the page's name (when chosen) and text; several keep their own texts and only take the
// font, style, size and placement that were changed, character by character.
#include "app/editors/AddressPropertyDLG.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/canvas/TUKAddressObjectView.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/base/ObjectType.h"
#include "core/label/AddressProperty.h"
#include "core/text/TUKString.h"

#include <QPushButton>
#include <QTabWidget>

// Joins the return-address page to the common placement page and writes the page's choices to the
// chosen address objects through their undoable setters. ok() has the page commit its list of
// names first and goes on to the base class if that succeeds. applyToView then writes to one view:
// a single object can take the page's name and text, while for several applyFormatToText reworks
// each object's own text. Mixed, zero or empty values on the page mean that the objects differ or
// nothing was set, and they are mostly skipped so that each object keeps its own.
AddressPropertyDLG::AddressPropertyDLG()
    : PropertyDialogBase(TUK_KEY("STR_CAP_ADDRESS_PROPERTY"))
{
    mAddressView = new AddressPropertyView;
    addPage(mAddressView, TUK_KEY("STR_PROPATY_SETTAB"));
    addCommonPage();
    setControlString();
}

void AddressPropertyDLG::initControls()
{
    // The page gets its delegate and mode before the base class sets up, because its OK handling
    // calls the delegate and setControlValue branches on the mode.
    mAddressView->setMDelegate(this);
    mAddressView->setMDefaultMode(mDefaultMode != 0);
    PropertyDialogBase::initControls();
}

void AddressPropertyDLG::okButtonAddressEnabled(bool enabled)
{
    okButton->setEnabled(enabled);
}

void AddressPropertyDLG::loadDefaults()
{
    mAddressView->setDefaultValue(OBJECTTYPE_ADDRESS);
}

bool AddressPropertyDLG::acceptsView(const TUKObjectView& view) const
{
    return dynamic_cast<const TUKAddressObjectView*>(&view) != nullptr;
}

void AddressPropertyDLG::ok()
{
    // The list of names is committed first; a taken name keeps the dialog open with nothing written.
    if (!mAddressView->saveAddressAndText()) {
        mSelOK = true;
        return;
    }
    PropertyDialogBase::ok();
}

QString AddressPropertyDLG::fullFontName(AddressProperty& property)
{
    const QString family = TukComFunc::getNSStringFromLPTSTR(property.getFontName());
    const int style = property.getFontStyle();
    const double size = property.getFontSize() > 0 ? property.getFontSize() : 12;
    // Style 1 is italic, 2 is bold and 3 is both, so 3 asks for bold (3 >= 2) and italic. When no
    // such face can be made, the code falls through to the plain face of the family.
    if (style >= 1 && style <= 3)
        if (const auto styled = TukComFunc::fontWithFontName(family, size, style >= 2, style == 1 || style == 3))
            return styled->postScriptName;
    const auto plain = TukFontManager::fontWithName(family, size);
    return plain ? plain->postScriptName : QString();
}

void AddressPropertyDLG::setFullFontName(TUKAddressObjectView& view)
{
    AddressProperty* property = view.typedProperty();
    if (property == nullptr)
        return;
    // An empty result means no face was found; the full name already stored is then left as it is.
    const QString name = fullFontName(*property);
    if (!name.isEmpty())
        view.setUndoFullFontName(name);
}

void AddressPropertyDLG::applyFormatToText(TUKAddressObjectView& view)
{
    AddressProperty* property = view.typedProperty();
    // An object without text has nothing to reformat, so its text setter is not called.
    if (property == nullptr || property->getReturnAddressRef()->getReturnAddressTextRef()->getStringsLength() == 0)
        return;
    std::optional<TukAttributedString> text
        = AttributedTukString::stringWithTukString(*property->getReturnAddressRef()->getReturnAddressTextRef());
    if (!text || text->isEmpty())
        return;
    const AddressPropertyView& page = *mAddressView;
    if (!page.mFontName().isEmpty()) {
        // Goes one character at a time because a new font name would otherwise flatten mixed bold
        // and italic. The style is read before the name is applied and put back after it: a
        // character of style 2 gets the new face and then bold on, italic off.
        for (int i = 0; i < text->length(); ++i) {
            const int style = AttributedTukString::getFontStyleInRange(*text, {i, 1});
            AttributedFont::applyFontName(*text, page.mFontName(), {i, 1});
            AttributedFont::applyFontBold(*text, style == 2 || style == 3, {i, 1});
            AttributedFont::applyFontItalic(*text, style == 1 || style == 3, {i, 1});
        }
    }
    // Comes after the loop, so a style chosen on the page wins over the styles the loop has just
    // restored.
    if (page.mFontStyle() != AddressPropertyView::kMixed) {
        const int style = page.mFontStyle();
        AttributedFont::applyFontBold(*text, style == 2 || style == 3);
        AttributedFont::applyFontItalic(*text, style == 1 || style == 3);
    }
    if (page.mFontSize() != 0)
        AttributedFont::applyFontSize(*text, page.mFontSize());
    if (page.mFontPlaceH() != 0 && page.mFontPlaceH() != AddressPropertyView::kMixed)
        AttributedFont::applyFontPlaceH(*text, page.mFontPlaceH());
    const std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(*text);
    view.setUndoReturnAddressText(core.get());
}

void AddressPropertyDLG::applyToView(TUKObjectView& objectView, LabelObject&)
{
    // The cast is unchecked and relies on the view being of the kind acceptsView tests for.
    auto& view = static_cast<TUKAddressObjectView&>(objectView);
    const AddressPropertyView& page = *mAddressView;
    if (mUUIDArray.size() == 1) {
        // The name is written if the user chose one on the page; otherwise the object keeps the
        // name it has.
        if (page.mSelAddress() && page.addressChosen())
            view.setUndoReturnAddress(*page.mSelAddress());
        // An untouched text is not written back, and an empty one comes back as nullopt and is
        // skipped too.
        if (page.textTouched())
            if (const std::optional<TukAttributedString> text = mAddressView->getAttributedString()) {
                const std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(*text);
                view.setUndoReturnAddressText(core.get());
            }
    } else {
        applyFormatToText(view);
    }
    // The full font name depends on family and style, so a change of size or placement alone does
    // not call for a new one.
    const bool faceChanged = !page.mFontName().isEmpty() || page.mFontStyle() != AddressPropertyView::kMixed;
    if (!page.mFontName().isEmpty())
        view.setUndoFontName(page.mFontName());
    if (page.mFontStyle() != AddressPropertyView::kMixed)
        view.setUndoFontStyle(page.mFontStyle());
    if (page.mFontSize() != 0)
        view.setUndoFontSize(page.mFontSize());
    if (page.mFontPlaceH() != AddressPropertyView::kMixed)
        view.setUndoPlacementH(page.mFontPlaceH());
    view.setUndoPlacementV(FONTPLACE_V_TOP);
    // Derived after the new name and style are in, so the full name names the face the object now has.
    if (faceChanged)
        setFullFontName(view);
    applyPlacement(view);
}
