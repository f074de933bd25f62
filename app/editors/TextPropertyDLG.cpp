// A family change keeps each character's own bold and italic; a style, size or decoration left mixed keeps
// each character's own.
#include "app/editors/TextPropertyDLG.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukLabelDocument.h"
#include "app/canvas/TUKTextObjectView.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/editors/FormatPropertyView.h"
#include "app/editors/SerialPropertyView.h"
#include "app/editors/TextPropertyView.h"
#include "core/base/ObjectType.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TukProperty.h"
#include "core/text/TUKString.h"

#include <optional>

// Builds the pages for text objects and turns what they hold into undoable changes on a view. ok()
// runs the serial page's check when a single object is chosen, and the base class carries on only
// if that passes. applyToView() then sends each value through the view's setters and makes the
// matching change to a working copy of the text, which it writes back last. Format values left
// mixed are skipped in both places, so the object properties and the characters stay in step.
TextPropertyDLG::TextPropertyDLG()
    : PropertyDialogBase(TUK_KEY("STR_CAP_TEXT_PROPERTY"))
{
    mFormatView = new FormatPropertyView;
    addPage(mFormatView, TUK_KEY("STR_PROPATY_FORMATTAB"));
    addCommonPage();
    mSerialView = new SerialPropertyView;
    addPage(mSerialView, TUK_KEY("STR_PROPATY_SERIALTAB"));
    mTextView = new TextPropertyView;
    addPage(mTextView, TUK_KEY("STR_PROPATY_ZIPCODE"));
    setControlString();
}

// Returning before the base call is what stops the OK. With several objects the check is skipped,
// because applyToView() writes the serial values only for a single one. If the object is not found
// or has no text, the check runs against an empty string.
void TextPropertyDLG::ok()
{
    if (mUUIDArray.size() == 1) {
        QString text;
        const TukLabelDocument* document = TukLabelDocument::current();
        LabelObject* chosen = document != nullptr ? document->getObjectFromUUID(mUUIDArray.first()) : nullptr;
        auto* object = dynamic_cast<TextLabelObject*>(chosen);
        if (const TUKString* core = object != nullptr ? object->getAttributeTextRef() : nullptr)
            if (const std::optional<TukAttributedString> s = AttributedTukString::stringWithTukString(*core))
                text = s->string();
        if (!mSerialView->checkReplaceText(text))
            return;
    }
    PropertyDialogBase::ok();
}

// applyToView() casts its view without testing it, so it depends on views having passed this test.
bool TextPropertyDLG::acceptsView(const TUKObjectView& view) const
{
    return dynamic_cast<const TUKTextObjectView*>(&view) != nullptr;
}

void TextPropertyDLG::applyToView(TUKObjectView& view, LabelObject& object)
{
    auto& text = static_cast<TUKTextObjectView&>(view);
    TextProperty* property = static_cast<TextLabelObject&>(object).getProperty();
    // These two pages hold the values of one object; applied to several, they would give every
    // text the same postal and serial data.
    if (mUUIDArray.size() == 1) {
        mTextView->applyTo(text);
        mSerialView->applyTo(text);
    }
    // The working copy of the text; an empty text changes only the properties.
    std::optional<TukAttributedString> t;
    if (const TUKString* core = static_cast<TextLabelObject&>(object).getAttributeTextRef();
        core != nullptr && core->getStrings() != nullptr && core->getStrings()[0] != '\0')
        t = AttributedTukString::stringWithTukString(*core);
    applyPlacement(view);

    const FormatPropertyView& f = *mFormatView;
    constexpr int kMixed = FormatPropertyView::kMixed;
    if (f.mTextOver() != kMixed)
        text.setUndoTextOverflow(f.mTextOver());
    // A stored face that is not installed stays as it is unless the user picked a listed one.
    if (!f.mFontName().isNull() && f.isFontInstalled()) {
        text.setUndoFontName(f.mFontFamilyName());
        if (t)
            for (int i = 0; i < t->length(); ++i) {
                // The style is read before the family is changed and put back afterwards, one
                // character at a time. Codes are 1 for italic, 2 for bold and 3 for both: a
                // character with style 2 gets bold on and italic off again.
                const int style = AttributedTukString::getFontStyleInRange(*t, {i, 1});
                AttributedFont::applyFontName(*t, f.mFontFamilyName(), {i, 1});
                AttributedFont::applyFontBold(*t, style == 2 || style == 3, {i, 1});
                AttributedFont::applyFontItalic(*t, style == 1 || style == 3, {i, 1});
            }
    }
    // Comes after the family loop, so a style picked by the user replaces the one just restored
    // for each character. Style 0 clears both bold and italic.
    if (f.mFontStyle() != kMixed) {
        text.setUndoFontStyle(f.mFontStyle());
        if (t) {
            AttributedFont::applyFontBold(*t, f.mFontStyle() == 2 || f.mFontStyle() == 3);
            AttributedFont::applyFontItalic(*t, f.mFontStyle() == 1 || f.mFontStyle() == 3);
        }
    }
    // Size has its own skip value, 0, rather than kMixed.
    if (f.mFontSize() != 0) {
        text.setUndoFontSize(static_cast<unsigned short>(f.mFontSize()));
        if (t)
            AttributedFont::applyFontSize(*t, f.mFontSize());
    }
    if (property != nullptr) {
        // Built from the property and not from the page, since a mixed family, style or size has
        // no usable value there. It therefore has to follow those three setters.
        const QString full = FormatPropertyView::styledFullFontName(
            TukComFunc::getNSStringFromLPTSTR(property->getFontName()), property->getFontSize(), property->getFontStyle());
        if (!full.isNull())
            text.setUndoFullFontName(full);
    }
    if (f.mCharDeco() != kMixed) {
        text.setUndoCharDeco(f.mCharDeco());
        if (t)
            AttributedFont::applyFontCharDeco(*t, f.mCharDeco());
    }
    if (f.mUnderLine() != kMixed) {
        text.setUndoUnderline(f.mUnderLine());
        if (t)
            AttributedFont::applyFontUnderStyle(*t, f.mUnderLine());
    }
    if (f.mCancelLine() != kMixed) {
        text.setUndoCancelLine(f.mCancelLine());
        if (t)
            AttributedFont::applyFontCancelStyle(*t, f.mCancelLine());
    }
    if (f.mFontPlaceH() != kMixed) {
        text.setUndoPlacementH(f.mFontPlaceH());
        if (t)
            AttributedFont::applyFontPlaceH(*t, f.mFontPlaceH());
    }
    if (f.mFontPlaceV() != kMixed) {
        text.setUndoPlacementV(f.mFontPlaceV());
        if (t)
            AttributedFont::applyFontPlaceV(*t, f.mFontPlaceV());
    }
    if (f.mReversal() != -1) {
        text.setUndoReversed(static_cast<unsigned char>(f.mReversal()));
        if (t)
            AttributedFont::applyFontReversed(*t, f.mReversal() == 1);
    }
    // All edits go into one rewrite of the text at the end. If the conversion gives null, the
    // stored text is left alone; the converted string belongs to this block and is freed when it
    // ends.
    if (t) {
        const std::unique_ptr<TUKString> rewritten = AttributedTukString::copyTUKString(*t);
        if (rewritten != nullptr)
            text.setUndoAttributeText(rewritten.get());
    }
}

void TextPropertyDLG::loadDefaults()
{
    mTextView->setDefaultValue(OBJECTTYPE_TEXT);
    mSerialView->setDefaultValue(OBJECTTYPE_TEXT);
    mFormatView->setDefaultValue(OBJECTTYPE_TEXT);
}
