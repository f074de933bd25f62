// The undoable property setters of every kind: read the old value, record the same setter with it, write the new.
// Strings cross as UTF-8 held while the core copies them; a null QString is the core's null string.
#include "app/base/TukComFunc.h"
#include "app/canvas/TUKAddressObjectView.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKDateTimeObjectView.h"
#include "app/canvas/TUKFrameObjectView.h"
#include "app/canvas/TUKIllustObjectView.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "core/label/AddressLabelObject.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/DateTimeLabelObject.h"
#include "core/label/FrameLabelObject.h"
#include "core/label/IllustLabelObject.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TukProperty.h"

// Expands to one scalar setter; Name is pasted into setUndo, get and set, so the core record needs
// a matching get/set pair. Undo replays the setter, which records the value it replaces, and that
// registration becomes the redo: going from font size 10 to 12 records a call with 10, and undoing
// it reads 12, records a call with 12 and writes 10. The two casts bridge the view's int and the
// core's enum. A null record returns before anything is registered, and equal values are not
// filtered out. The recorded call holds a bare this, so it may run only while the view lives.
#define TUK_UNDO_SETTER(View, Name, ArgT, CoreT, recordExpr)                                                        \
    void View::setUndo##Name(ArgT value)                                                                            \
    {                                                                                                               \
        auto* record = recordExpr;                                                                                  \
        if (record == nullptr)                                                                                      \
            return;                                                                                                 \
        const ArgT old = static_cast<ArgT>(record->get##Name());                                                    \
        registerUndo([this, old] { setUndo##Name(old); });                                                          \
        record->set##Name(static_cast<CoreT>(value));                                                               \
    }

// The string form of the same pattern. The old text becomes a QString of its own before the write,
// so the recorded call does not depend on the core's buffer. Null needs its own test because
// data() on a null QByteArray points at an empty string, which would turn null into empty. The
// byte array is a named local so that text stays valid through the set call.
#define TUK_UNDO_STRING_SETTER(View, Name, recordExpr)                                                              \
    void View::setUndo##Name(const QString& value)                                                                  \
    {                                                                                                               \
        auto* record = recordExpr;                                                                                  \
        if (record == nullptr)                                                                                      \
            return;                                                                                                 \
        const QString old = TukComFunc::getNSStringFromLPTSTR(record->get##Name());                                 \
        registerUndo([this, old] { setUndo##Name(old); });                                                          \
        QByteArray bytes = TukComFunc::getLPTSTRFromNSString(value);                                                \
        char* text = bytes.isNull() ? nullptr : bytes.data();                                                       \
        record->set##Name(text);                                                                                    \
    }

// Each row defines one member function, so its argument type has to agree with the declaration in
// the view's header. The first type is what the view takes and the recorded call keeps, the second
// is what the core setter takes. typedProperty() is evaluated inside the setter on every call, so
// an undo looks the property up again and does not reuse an earlier pointer. Values that need more
// than a single get/set pair on the property have handwritten setters below the table.
TUK_UNDO_STRING_SETTER(TUKTextObjectView, PostalCodeFieldID, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, BarcodeCountry, int, BARCODECOUNTRY, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, PostalBarcodePosition, int, BARCODEDISP, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, MailerID, unsigned int, unsigned int, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, SerialNumber, unsigned int, unsigned int, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, BarcodeIdentifier, int, BARCODEID, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, ServiceType, int, BARCODESTID, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, Serialization, unsigned char, unsigned char, typedProperty())
TUK_UNDO_STRING_SETTER(TUKTextObjectView, ReplaceString, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, StartNumber, unsigned int, unsigned int, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, Increment, unsigned int, unsigned int, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, CheckStartNumber, unsigned char, unsigned char, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, DumpZero, unsigned char, unsigned char, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, Digit, unsigned short, unsigned short, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, TextOverflow, int, TEXTOVERFLOW, typedProperty())
TUK_UNDO_STRING_SETTER(TUKTextObjectView, FontName, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, FontStyle, int, FONTSTYLE, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, FontSize, unsigned short, unsigned short, typedProperty())
TUK_UNDO_STRING_SETTER(TUKTextObjectView, FullFontName, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, CharDeco, int, CHARDECO, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, Underline, int, UNDERLINE, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, CancelLine, int, CANCELLINE, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, PlacementH, int, FONTPLACE_H, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, PlacementV, int, FONTPLACE_V, typedProperty())
TUK_UNDO_SETTER(TUKTextObjectView, Reversed, unsigned char, unsigned char, typedProperty())

TUK_UNDO_SETTER(TUKPictureObjectView, Scale, int, IMAGESCALE, typedProperty())
TUK_UNDO_SETTER(TUKPictureObjectView, PictureFrame, int, PICTUREFRAME, typedProperty())
TUK_UNDO_SETTER(TUKPictureObjectView, PictureSizeTruck, unsigned char, unsigned char, typedProperty())
TUK_UNDO_SETTER(TUKPictureObjectView, OriginalBrightness, unsigned char, unsigned char, typedProperty())
TUK_UNDO_SETTER(TUKPictureObjectView, Brightness, short, short, typedProperty())
TUK_UNDO_SETTER(TUKPictureObjectView, OriginalContrast, unsigned char, unsigned char, typedProperty())
TUK_UNDO_SETTER(TUKPictureObjectView, Contrast, short, short, typedProperty())
TUK_UNDO_SETTER(TUKPictureObjectView, DitherType, int, DITHERTYPE, typedProperty())

TUK_UNDO_SETTER(TUKBarcodeObjectView, BarcodeType, int, BARCODETYPE, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, BarHeight, unsigned short, unsigned short, typedProperty())
TUK_UNDO_STRING_SETTER(TUKBarcodeObjectView, Text, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, BarWidthRatio, int, BARCODERATIO, typedProperty())
TUK_UNDO_STRING_SETTER(TUKBarcodeObjectView, AddFieldName, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, ReadableText, unsigned char, unsigned char, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, BarcodeMode, short, short, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, BarcodeSecurity, short, short, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, Serialization, unsigned char, unsigned char, typedProperty())
TUK_UNDO_STRING_SETTER(TUKBarcodeObjectView, ReplaceString, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, StartNumber, unsigned int, unsigned int, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, Increment, unsigned int, unsigned int, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, CheckStartNumber, unsigned char, unsigned char, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, DumpZero, unsigned char, unsigned char, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, Digit, unsigned short, unsigned short, typedProperty())
TUK_UNDO_STRING_SETTER(TUKBarcodeObjectView, FontName, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, FontStyle, int, FONTSTYLE, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, FontSize, unsigned short, unsigned short, typedProperty())
TUK_UNDO_STRING_SETTER(TUKBarcodeObjectView, FullFontName, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, PlacementH, int, FONTPLACE_H, typedProperty())
TUK_UNDO_SETTER(TUKBarcodeObjectView, PlacementV, int, FONTPLACE_V, typedProperty())

TUK_UNDO_SETTER(TUKIllustObjectView, LineType, int, LINETYPE, typedProperty())
TUK_UNDO_SETTER(TUKIllustObjectView, LineBold, int, LINEBOLD, typedProperty())
TUK_UNDO_SETTER(TUKIllustObjectView, FixAspectRatio, unsigned char, unsigned char, typedProperty())

TUK_UNDO_STRING_SETTER(TUKFrameObjectView, DecoFrameFile, typedProperty())
TUK_UNDO_SETTER(TUKFrameObjectView, FixAspectRatio, unsigned char, unsigned char, typedProperty())

TUK_UNDO_SETTER(TUKDateTimeObjectView, DateTimeFormat, int, DATETIMEFORMAT, typedProperty())
TUK_UNDO_SETTER(TUKDateTimeObjectView, DispDateFormat, int, DISPDATEFORMAT, typedProperty())
TUK_UNDO_STRING_SETTER(TUKDateTimeObjectView, FontName, typedProperty())
TUK_UNDO_SETTER(TUKDateTimeObjectView, FontStyle, int, FONTSTYLE, typedProperty())
TUK_UNDO_SETTER(TUKDateTimeObjectView, FontSize, unsigned short, unsigned short, typedProperty())
TUK_UNDO_STRING_SETTER(TUKDateTimeObjectView, FullFontName, typedProperty())
TUK_UNDO_SETTER(TUKDateTimeObjectView, PlacementH, int, FONTPLACE_H, typedProperty())
TUK_UNDO_SETTER(TUKDateTimeObjectView, PlacementV, int, FONTPLACE_V, typedProperty())

TUK_UNDO_STRING_SETTER(TUKAddressObjectView, FontName, typedProperty())
TUK_UNDO_SETTER(TUKAddressObjectView, FontStyle, int, FONTSTYLE, typedProperty())
TUK_UNDO_SETTER(TUKAddressObjectView, FontSize, unsigned short, unsigned short, typedProperty())
TUK_UNDO_STRING_SETTER(TUKAddressObjectView, FullFontName, typedProperty())
TUK_UNDO_SETTER(TUKAddressObjectView, PlacementH, int, FONTPLACE_H, typedProperty())
TUK_UNDO_SETTER(TUKAddressObjectView, PlacementV, int, FONTPLACE_V, typedProperty())

#undef TUK_UNDO_SETTER
#undef TUK_UNDO_STRING_SETTER

void TUKTextObjectView::setUndoAttributeText(const TUKString* text)
{
    // typedObject() is asked only when the view has an object; without one both pointers stay null
    // and no text is written.
    TextLabelObject* textObject = object() != nullptr ? typedObject() : nullptr;
    // This points at the string inside the core object, so assigning through it further down
    // changes the label's text in place.
    TUKString* current = textObject != nullptr ? textObject->getAttributeTextRef() : nullptr;
    // The copy has to be made before the assignment, which overwrites this same string. A shared
    // pointer fits because std::function needs a copyable callable and the manager copies a call
    // before running it; every copy then shares one saved text.
    auto old = current != nullptr ? std::make_shared<TUKString>(*current) : nullptr;
    registerUndo([this, old] { setUndoAttributeText(old.get()); });
    // A null text leaves the current content as it is, whereas setUndoReturnAddressText takes null
    // as a request to clear.
    if (current != nullptr && text != nullptr)
        *current = *text;
}

// Replaces the attributed return address text in place. Both early returns come before the
// registration, so a view without a property or without a text string records no undo call.
void TUKAddressObjectView::setUndoReturnAddressText(const TUKString* text)
{
    AddressProperty* property = typedProperty();
    if (property == nullptr)
        return;
    TUKString* current = property->getReturnAddressRef()->getReturnAddressTextRef();
    if (current == nullptr)
        return;
    // Saved before the assignment below overwrites the string that current points to.
    auto old = std::make_shared<TUKString>(*current);
    // The saved pointer is never null here because current was tested, so an undo writes the old
    // text back and does not fall into the clearing branch. For a caller, null assigns a
    // default-constructed TUKString.
    registerUndo([this, old] { setUndoReturnAddressText(old.get()); });
    *current = text != nullptr ? *text : TUKString();
}

// Sets the plain string of the return address, which sits one object below the property. The
// string macro tests just the final record, so giving it the nested lookup would dereference a
// null property before that test.
void TUKAddressObjectView::setUndoReturnAddress(const QString& name)
{
    AddressProperty* property = typedProperty();
    if (property == nullptr)
        return;
    ReturnAddress* address = property->getReturnAddressRef();
    // Converted to a QString before the setter runs, so the old name survives whatever the core
    // does with its own buffer.
    const QString old = TukComFunc::getNSStringFromLPTSTR(address->getReturnAddress());
    registerUndo([this, old] { setUndoReturnAddress(old); });
    // Must outlive the setReturnAddress call, since text points into it; a null name is passed on
    // as a null pointer and an empty one as an empty string.
    QByteArray bytes = TukComFunc::getLPTSTRFromNSString(name);
    char* text = bytes.isNull() ? nullptr : bytes.data();
    address->setReturnAddress(text);
}

// Changes the date setting and the value belonging to it as one undoable call. The display format
// is not written here; setUndoDispDateFormat handles that.
void TUKDateTimeObjectView::setUndoDateTimeSettingAndDispDateFormat(int setting, unsigned short year,
    unsigned short month, unsigned short day, unsigned short hour, unsigned short minute)
{
    DateTimeProperty* property = typedProperty();
    if (property == nullptr)
        return;
    // Maps a setting to the value it uses: FIRST and NOW share one stored value, USER has its own,
    // and any other setting yields null.
    auto valueFor = [property](int s) -> DateTimeValue* {
        if (s == DATETIMESETTING_FIRST || s == DATETIMESETTING_NOW)
            return property->getSettingDateTimeRef();
        if (s == DATETIMESETTING_USER)
            return property->getUserDateTimeRef();
        return nullptr;
    };
    const int oldSetting = property->getDateTimeSetting();
    const DateTimeValue* old = valueFor(oldSetting);
    // A current setting without a stored value cannot be recorded, so the method leaves before
    // registering or changing anything.
    if (old == nullptr)
        return;
    // The parts are copied out as plain numbers because old points into the property. Going from
    // FIRST to NOW, old and target are the same object, and the write at the end would otherwise
    // replace the values meant for undo.
    const unsigned short y = old->getYear();
    const unsigned short mo = old->getMonth();
    const unsigned short d = old->getDay();
    const unsigned short h = old->getHour();
    const unsigned short mi = old->getMinute();
    // The old setting travels with its own value. Going from USER at 9:30 to NOW at 10:45 records
    // USER with 9:30; undoing that first records NOW with 10:45 for the redo, then selects USER
    // and writes 9:30 into the user value.
    registerUndo([this, oldSetting, y, mo, d, h, mi] {
        setUndoDateTimeSettingAndDispDateFormat(oldSetting, y, mo, d, h, mi);
    });
    DateTimeValue* target = valueFor(setting);
    if (target == nullptr)
        return;
    // The old setting was read above, before this line replaces it; the new value then goes to the
    // storage that belongs to the new setting.
    property->setDateTimeSetting(static_cast<DATETIMESETTING>(setting));
    target->setDateTimeValue(year, month, day, hour, minute);
}

// Switches where the picture comes from and supplies the matching content: path is used for
// FILEREF and CLIPART, image for the other types, and the argument that does not apply is ignored.
void TUKPictureObjectView::setUndoSourceType(int sourceType, const QImage& image, const QString& path)
{
    PictureProperty* property = typedProperty();
    if (property == nullptr)
        return;
    PictureLabelObject* picture = typedObject();
    const int old = property->getSourceType();
    // What has to be saved depends on the old type, while the write below depends on the new one.
    // Going from an image to a file saves the image and writes a path; the undo then saves the
    // path and writes the image.
    if (old == SOURCETYPE_FILEREF || old == SOURCETYPE_CLIPART) {
        const QString oldPath = TukComFunc::getNSStringFromLPTSTR(picture->getImagePath());
        // The empty QImage is only a filler: on replay the old type leads to the path branch,
        // which does not look at it.
        registerUndo([this, old, oldPath] { setUndoSourceType(old, QImage(), oldPath); });
    } else {
        unsigned char* bytes = nullptr;
        unsigned int length = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        // The call serves as a check that the core holds picture data; the bytes and sizes it
        // returns are not used further, as pictureImage builds the image to keep.
        if (picture->getImageData(&bytes, length, width, height) == TUK_OK && bytes != nullptr) {
            const QImage oldImage = pictureImage(picture);
            if (oldImage.isNull())
                return; // the old picture cannot be kept for undo: change nothing
            // The image is captured by value and the path left empty, because on replay this old
            // type leads to setImage and not to the path branch.
            registerUndo([this, old, oldImage] { setUndoSourceType(old, oldImage, QString()); });
        }
    }
    // Comes after the old type and content have been read, so the recorded call describes the
    // picture as it was before the switch.
    property->setSourceType(static_cast<SOURCETYPE>(sourceType));
    // The same two types as in the saving branch must be tested here, or a recorded path would be
    // replayed as an image. A null path reaches the core as a null pointer.
    if (sourceType == SOURCETYPE_FILEREF || sourceType == SOURCETYPE_CLIPART) {
        QByteArray bytes = TukComFunc::getLPTSTRFromNSString(path);
        char* text = bytes.isNull() ? nullptr : bytes.data();
        picture->setImagePath(text);
    } else {
        setImage(picture, image, sourceType);
    }
}
