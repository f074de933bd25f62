// The date and time view: the stamp's moment (kept, current or the user's), its text and its drawing.
#include "app/canvas/TUKDateTimeObjectView.h"

#include "app/base/TukComFunc.h"
#include "core/label/DateTimeLabelObject.h"

namespace {

// Takes the clock once, so the five fields belong to the same reading and cannot straddle a minute
// change.
void fillNow(DateTimeValue& value)
{
    TukDateRecord now;
    TukComFunc::getNowDate(&now);
    value.setDateTimeValue(static_cast<unsigned short>(now.year), static_cast<unsigned short>(now.month),
        static_cast<unsigned short>(now.day), static_cast<unsigned short>(now.hour),
        static_cast<unsigned short>(now.minute));
}

// All five fields at zero mean that no moment is stored yet. Midnight on 1 January 2024 is not
// mistaken for this, because its year, month and day are nonzero.
bool isZero(const DateTimeValue& v)
{
    return v.getYear() == 0 && v.getMonth() == 0 && v.getDay() == 0 && v.getHour() == 0 && v.getMinute() == 0;
}

} // namespace

TUKDateTimeObjectView::TUKDateTimeObjectView(DateTimeLabelObject* object)
    : TUKTextBaseView(object)
{
    setIsFit(true);
    if (DateTimeProperty* p = typedProperty()) {
        // A new stamp keeps the moment it was made; a print-time stamp always shows now.
        DateTimeValue& setting = *p->getSettingDateTimeRef();
        // A first-time stamp that already holds a moment is left alone, so building another view
        // for the same object does not restamp it. The user's own date is not touched here.
        if ((p->getDateTimeSetting() == DATETIMESETTING_FIRST && isZero(setting))
            || p->getDateTimeSetting() == DATETIMESETTING_NOW)
            fillNow(setting);
    }
    // Font names are completed before the text is made, since the refresh copies the property's
    // fonts into the view.
    defaultFontSettings();
    updataImageWithScale(1.0);
}

DateTimeLabelObject* TUKDateTimeObjectView::typedObject() const
{
    return static_cast<DateTimeLabelObject*>(object());
}

DateTimeProperty* TUKDateTimeObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}

void TUKDateTimeObjectView::defaultFontSettings()
{
    if (DateTimeProperty* p = typedProperty())
        completeFontNames(*p);
    setFontAttrsToView();
}

void TUKDateTimeObjectView::setFontAttrsToView()
{
    const DateTimeProperty* p = typedProperty();
    if (p == nullptr)
        return;
    setFontName(TukComFunc::getNSStringFromLPTSTR(p->getFontName()));
    setFontSize(p->getFontSize());
    setFontStyleToView(p->getFontStyle());
    setFontPlacementH(p->getPlacementH());
    setFontPlacementV(p->getPlacementV());
}

// The reverse of setFontAttrsToView; a font attribute added to one needs adding to the other, or
// the next refresh overwrites the view's value with the property's.
void TUKDateTimeObjectView::setFontAttrsToProperty()
{
    DateTimeProperty* p = typedProperty();
    if (p == nullptr)
        return;
    writeFontGroup(*p);
    p->setPlacementH(static_cast<FONTPLACE_H>(fontPlacementH()));
    p->setPlacementV(static_cast<FONTPLACE_V>(fontPlacementV()));
}

int TUKDateTimeObjectView::updataImageWithScale(double)
{
    // Cleared first, so each early return below leaves no text from an earlier refresh.
    setTextData(std::nullopt);
    DateTimeProperty* p = typedProperty();
    if (p == nullptr)
        return -1;
    const DateTimeValue* value = nullptr;
    switch (p->getDateTimeSetting()) {
    case DATETIMESETTING_FIRST:
        value = p->getSettingDateTimeRef();
        break;
    case DATETIMESETTING_NOW:
        // Writes into the property itself, so refreshing a print-time stamp changes the object's
        // stored moment.
        fillNow(*p->getSettingDateTimeRef());
        value = p->getSettingDateTimeRef();
        break;
    case DATETIMESETTING_USER:
        value = p->getUserDateTimeRef();
        break;
    default:
        return -1;
    }
    const QString text = TukComFunc::getDateTimeString(p->getDateTimeFormat(), p->getDispDateFormat(),
        value->getYear(), value->getMonth(), value->getDay(), value->getHour(), value->getMinute());
    // An empty result counts as success, with the text left unset.
    if (text.isEmpty())
        return kTukUpdateOK;
    setTextData(TukAttributedString(text));
    setFontAttrsToView();
    return kTukUpdateOK;
}

// Draws the text of the last refresh without reading the clock. The rectangle is the size at scale
// 1; the zoom is passed separately.
void TUKDateTimeObjectView::paint(QPainter& painter, TukDrawTarget)
{
    const QSizeF size = coreSize(1.0);
    drawTextWithScale(painter, QRectF(0, 0, size.width(), size.height()), zoomScale());
}
