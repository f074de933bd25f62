// The return-address view: the address's attributed text, the font bridge and the drawing.
#include "app/canvas/TUKAddressObjectView.h"

#include "app/base/TukComFunc.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/label/AddressLabelObject.h"

// Carries a return address between its record and the text view. On construction the font names
// are completed in the record and copied to the view, then the address text is taken over; edits
// go back through didApplyFontDataTukString(), which stores the text and then the fonts. The
// record stays the source that the view is refreshed from.
TUKAddressObjectView::TUKAddressObjectView(AddressLabelObject* object)
    : TUKTextBaseView(object)
{
    setIsFit(true);
    defaultFontSettings();
    updataImageWithScale(1.0);
}

AddressLabelObject* TUKAddressObjectView::typedObject() const
{
    // The cast is unchecked; it holds because the constructor takes only an AddressLabelObject.
    return static_cast<AddressLabelObject*>(object());
}

AddressProperty* TUKAddressObjectView::typedProperty() const
{
    // Null without an object, so callers test this one pointer before they touch the record.
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}

void TUKAddressObjectView::defaultFontSettings()
{
    if (AddressProperty* p = typedProperty())
        completeFontNames(*p);
    // Runs after the names are completed, since it reads them back from the record.
    setFontAttrsToView();
}

void TUKAddressObjectView::setFontAttrsToView()
{
    const AddressProperty* p = typedProperty();
    if (p == nullptr)
        return;
    setFontName(TukComFunc::getNSStringFromLPTSTR(p->getFontName()));
    setFontSize(p->getFontSize());
    setFontStyleToView(p->getFontStyle());
}

void TUKAddressObjectView::setFontAttrsToProperty()
{
    AddressProperty* p = typedProperty();
    if (p == nullptr)
        return;
    writeFontGroup(*p);
    p->setPlacementH(static_cast<FONTPLACE_H>(fontPlacementH()));
    p->setPlacementV(static_cast<FONTPLACE_V>(fontPlacementV()));
}

void TUKAddressObjectView::didApplyFontDataTukString(const TUKString& text)
{
    if (AddressProperty* p = typedProperty())
        *p->getReturnAddressRef()->getReturnAddressTextRef() = text;
    setFontAttrsToProperty();
}

int TUKAddressObjectView::updataImageWithScale(double)
{
    AddressProperty* p = typedProperty();
    const TUKString* text = p != nullptr ? p->getReturnAddressRef()->getReturnAddressTextRef() : nullptr;
    // A missing or empty address is not an error, so the result is still OK.
    if (text == nullptr || text->getStringsLength() == 0)
        return kTukUpdateOK;
    setTextData(AttributedTukString::stringWithTukString(*text));
    return kTukUpdateOK;
}

void TUKAddressObjectView::paint(QPainter& painter, TukDrawTarget)
{
    // The box is measured at scale 1 and the zoom passed separately, so the text data need not be
    // remade when the zoom changes.
    const QSizeF size = coreSize(1.0);
    drawTextWithScale(painter, QRectF(0, 0, size.width(), size.height()), zoomScale());
}
