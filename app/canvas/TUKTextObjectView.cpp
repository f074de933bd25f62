// The text object view: property bridge, text refresh, merge fields and their drop, serial numbers, the fit
// warning, the postal barcode band and the swaps of old labels; the undoable setters are in TUKUndoSetter.cpp.
#include "app/canvas/TUKTextObjectView.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/base/TukUIAlert.h"
#include "app/base/TukUIFitStringAlert.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKUndoManager.h"
#include "app/canvas/TukOutputMode.h"
#include "app/canvas/TukTextViewController.h"
#include "app/canvas/text/AttributedDraw.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/database/Database.h"
#include "core/database/DatabaseManager.h"
#include "core/label/Label.h"
#include "core/label/TextLabelObject.h"
#include "core/settings/AppSettingManager.h"

#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cstring>

namespace {

// A barcode image larger than this is not a postal band: refused rather than allocated.
constexpr unsigned long kMaxBandImageBytes = 64ul * 1024 * 1024;

// The label's base resolution: the fallback for a barcode image that does not say its own.
double labelResolution()
{
    Label* label = TukLabelDocument::currentLabel();
    const int r = label != nullptr ? static_cast<int>(label->getBaseResolution()) : 72;
    // The result is above zero with or without a label, because pointsPerPixel and svgHeightPoints
    // both divide by it. Resolutions of zero or less count as 72.
    return r > 0 ? r : 72;
}

// Points per pixel of the kit's bitmap, from the resolution it records.
double pointsPerPixel(const QImage& image)
{
    // Dots per metre times 0.0254 gives dots per inch. A bitmap that records 11811 dots per metre
    // comes out at about 300 dpi, so one pixel is 0.24 points and 100 pixels are 24 points. A
    // value below 1 dpi counts as not recorded, and the label's resolution takes its place.
    const double dpi = image.dotsPerMeterY() * 0.0254;
    return 72.0 / (dpi >= 1 ? dpi : labelResolution());
}

// The vector form's height in points, from its height in millimetres.
double svgHeightPoints(const QByteArray& svg, const QSvgRenderer& renderer)
{
    // Only the height attribute of the svg element itself counts, and only when it is given in mm.
    // The search covers the first 512 bytes, so a large image is not converted to a string just to
    // read its head.
    static const QRegularExpression height(QStringLiteral("<svg[^>]*\\sheight=\"([0-9.]+)mm\""));
    const QRegularExpressionMatch m = height.match(QString::fromUtf8(svg.left(512)));
    bool ok = false;
    const double mm = m.hasMatch() ? m.captured(1).toDouble(&ok) : 0;
    // A height of 25.4mm gives 72 points. If the attribute is missing, not in mm or zero, the view
    // box height is read as dots at the label's resolution: 300 units on a 300 dpi label are also
    // 72 points.
    if (ok && mm > 0)
        return mm / 25.4 * 72.0;
    return renderer.viewBoxF().height() * 72.0 / labelResolution();
}

const DatabaseTable* screenTable()
{
    // The screen shows records of the first table only. With no manager or no table the result is
    // null, which callers must test.
    DatabaseManager* manager = TukAppServices::databaseManager();
    return manager != nullptr && manager->getTableCount() > 0 ? manager->getTableAtIndex(0) : nullptr;
}

// The serial number replaces text through the shared replace helper, taking the replaced characters' format.
struct SerialText {
    // The two methods below are the interface that TukComFunc::replaceAttrString works through, so
    // their names and parameter order have to match what that helper calls.
    TukAttributedString text;
    QString string() const { return text.string(); }
    void replaceCharactersInRange(qsizetype start, qsizetype length, const QString& with)
    {
        // The attributes are read at the first replaced character before the replacement takes
        // place; afterwards that position belongs to the new text. The number may be longer or
        // shorter than the text it replaces.
        const TukAttributedString number(with, text.attributesAt(static_cast<int>(start)));
        text.replaceCharacters({static_cast<int>(start), static_cast<int>(length)}, number);
    }
};

QString stringOf(const char* text)
{
    return TukComFunc::getNSStringFromLPTSTR(text);
}

void setString(TextProperty* property, void (FontGroup::*setter)(char* const&), const QString& value)
{
    // The bytes stay in a local so that the pointer taken from them holds for the whole setter
    // call; it is invalid once this function returns. A null array is handed on as a null pointer,
    // not as an empty string.
    QByteArray bytes = TukComFunc::getLPTSTRFromNSString(value);
    char* data = bytes.isNull() ? nullptr : bytes.data();
    (property->*setter)(data);
}

} // namespace

TUKTextObjectView::TUKTextObjectView(TextLabelObject* object)
    : TUKTextBaseView(object)
{
    // Virtual calls made from this constructor stop at this class's versions, so a subclass's
    // override of the refresh would not run here. The font names are completed first, so the
    // refresh already finds them in the property.
    defaultFontSettings();
    updataImageWithScale(1.0);
}

TUKTextObjectView::~TUKTextObjectView() = default;

QRectF TUKTextObjectView::editingFrame() const
{
    // The text area of the frame: turned upright at a quarter turn, the postal band left out.
    const double b = isBarcodeConnectDataBase() ? (imageHeight() > 0 ? imageHeight() : 28 * zoomScale()) : 0;
    // At a quarter turn the area stays centred on the frame and gives up the band from its height.
    // With a turned rectangle 200 by 100 and a band of 28, the area is 200 by 72 and starts 36
    // above the centre. Without a band image, 28 is scaled by the zoom, so 56 at zoom 2.
    const QRectF turned = turnedRect(frame(), rotated());
    QRectF area = turned;
    if (rotated() == 90 || rotated() == 270)
        area = QRectF(turned.center().x() - turned.width() / 2, turned.center().y() - (turned.height() - b) / 2,
            turned.width(), turned.height() - b);
    else if (b > 0)
        area = QRectF(turned.x(), turned.y() + (typedProperty()->getPostalBarcodePosition() == BARCODEDISP_ABOVE ? b : 0),
            turned.width(), turned.height() - b);
    return area.adjusted(-kEditTextFrameWidth, -kEditTextFrameHeight, kEditTextFrameWidth, kEditTextFrameHeight);
}

void TUKTextObjectView::showText(QWidget* host)
{
    // An editor that is already showing is kept, since a new one would drop the words typed so
    // far.
    if (isActivedText() || host == nullptr)
        return;
    mTextViewController = std::make_unique<TukTextViewController>(editingFrame(), textData(), typedProperty());
    // This copy must be taken before the editor can change the property. recordEditedFormat
    // compares nothing with it but restores it, so that the undoable setters have the right old
    // values to record.
    if (const TextProperty* p = typedProperty())
        mEditStartProperty = std::make_unique<TextProperty>(*p);
    mTextViewController->setRootGroup(rootGroupView());
    const TextProperty* p = typedProperty();
    mTextViewController->setIsFit(p != nullptr && p->getTextOverflow() == TEXTOVERFLOW_FIT);
    // The two warning flags travel into the editor here and come back in hideText. A warning given
    // during the edit thus counts as given for the object.
    mTextViewController->setIsDidFitAlertMessage(mIsDidFitAlertMessage);
    mTextViewController->setIsDidFitAlertSound(mIsDidFitAlertSound);
    mTextViewController->setZoomScale(zoomScale());
    setDrawFrameStyle(3);
    mTextViewController->show(host);
    setNeedsDisplay(true);
}

void TUKTextObjectView::showText()
{
    // The root group's own canvas comes first, and the application's label view is used only when
    // there is none. If neither exists, no editor opens.
    if (TUKRootGroupObjectView* root = rootGroupView(); root != nullptr && root->canvasWidget() != nullptr) {
        showText(root->canvasWidget());
        return;
    }
    const TukAppServices* app = TukAppServices::instance();
    TUKLabelViewController* canvas = app != nullptr ? app->mLabelViewController() : nullptr;
    if (canvas != nullptr && canvas->labelMainView() != nullptr)
        showText(canvas->labelMainView());
}

void TUKTextObjectView::setFrame(const QRectF& rect)
{
    TUKTextBaseView::setFrame(rect);
    // The base class has stored the new frame by now, which matters because editingFrame computes
    // from frame(), not from the rectangle passed in.
    if (isActivedText())
        mTextViewController->moveView(editingFrame());
}

void TUKTextObjectView::hideText()
{
    if (mTextViewController == nullptr)
        return;
    // The text is taken at its unzoomed size, since the core object stores sizes that do not
    // depend on the zoom, and it is taken before the editor is hidden.
    const TukAttributedString edited = mTextViewController->nonZoomTextString();
    mTextViewController->hide();
    // An editor opened and closed without a change leaves the document as it was.
    if (mTextViewController->isEdited()) {
        // The whole edit, text and the object's own format, is one step of the window's history.
        TukUndoGroup step(rootGroupView() != nullptr ? rootGroupView()->rootUndoManager() : nullptr);
        // This refresh is registered both first and last in the group. Undo runs the entries
        // backwards, so this first one runs last and reads the property once its old values are
        // back. On redo the one at the end plays that part. With only one of them, the view's
        // fields would be stale after one of the two directions.
        refreshFontAttrsUndoable();
        // Three cases: text left in the editor is written back; an editor emptied of former text
        // clears the core; and if there was no text before or after, no text change is recorded.
        if (!edited.isEmpty())
            doSetEditTextSettingToView(edited);
        else if (textData() && !textData()->isEmpty())
            doSetEditTextSettingToView(std::nullopt);
        recordEditedFormat();
        refreshFontAttrsUndoable();
    }
    setTextData(updataText());
    mIsDidFitAlertMessage = mTextViewController->isDidFitAlertMessage();
    mIsDidFitAlertSound = mTextViewController->isDidFitAlertSound();
    setDrawFrameStyle(0);
    const TukAppServices* app = TukAppServices::instance();
    if (app != nullptr)
        setSelectDBRecord(app->mSelectRecordIndex());
    // The editor has to be gone before the fit check below, because checkFitAndShowAleart returns
    // at once while an editor is active.
    mTextViewController.reset();
    mEditStartProperty.reset();
    if (isFit())
        checkFitAndShowAleart(zoomScale());
    setNeedsDisplay(true);
}

void TUKTextObjectView::refreshFontAttrsUndoable()
{
    // The method registers itself as its own inverse. When undo calls it, it registers again,
    // which gives redo its entry, and so on for each further step.
    registerUndo([this] { refreshFontAttrsUndoable(); });
    setFontAttrsToView();
}

void TUKTextObjectView::recordEditedFormat()
{
    TextProperty* p = typedProperty();
    if (p == nullptr || mEditStartProperty == nullptr)
        return;
    // Back to how the editor found it, then forward through the undoable setters.
    const TextProperty now(*p);
    // The setUndo methods record the property's current value as the old one, but the editor has
    // already changed it. So the start values are put back with plain setters first. For a font
    // size of 12 edited to 18, the property returns to 12, then setUndoFontSize(18) records 12 and
    // writes 18. A field added to the editor's format needs a line in both halves.
    const TextProperty& before = *mEditStartProperty;
    setString(p, &FontGroup::setFontName, stringOf(before.getFontName()));
    setString(p, &FontGroup::setFullFontName, stringOf(before.getFullFontName()));
    p->setFontStyle(before.getFontStyle());
    p->setFontSize(before.getFontSize());
    p->setCharDeco(before.getCharDeco());
    p->setUnderline(before.getUnderline());
    p->setCancelLine(before.getCancelLine());
    p->setReversed(before.getReversed());
    p->setPlacementH(before.getPlacementH());
    p->setPlacementV(before.getPlacementV());
    setUndoFontName(stringOf(now.getFontName()));
    setUndoFullFontName(stringOf(now.getFullFontName()));
    setUndoFontStyle(now.getFontStyle());
    setUndoFontSize(now.getFontSize());
    setUndoCharDeco(now.getCharDeco());
    setUndoUnderline(now.getUnderline());
    setUndoCancelLine(now.getCancelLine());
    setUndoReversed(now.getReversed());
    setUndoPlacementH(now.getPlacementH());
    setUndoPlacementV(now.getPlacementV());
}

bool TUKTextObjectView::isActivedText() const
{
    return mTextViewController != nullptr && mTextViewController->isShowed();
}

void TUKTextObjectView::doSetEditTextSettingToView(const std::optional<TukAttributedString>& text)
{
    if (object() == nullptr)
        return;
    // The old text comes from the core object rather than from textData(), so undo restores what
    // was stored. It is held by value in the lambda, and the call made on undo registers the
    // opposite change for redo.
    const std::optional<TukAttributedString> old = updataText();
    registerUndo([this, old] { doSetEditTextSettingToView(old); });
    TUKString& core = *typedObject()->getAttributeTextRef();
    std::unique_ptr<TUKString> converted = text && !text->isEmpty() ? AttributedTukString::copyTUKString(*text) : nullptr;
    // No text, empty text and a failed conversion all leave the core text empty. In
    // setTextWithNString, by contrast, a failed conversion keeps the stored text.
    core = converted != nullptr ? *converted : TUKString();
    setFontAttrsToView();
    // The view's text is converted back from the core instead of being taken from the argument, so
    // the view shows what the core really holds.
    setTextData(updataText());
    setNeedsDisplay(true);
}

TextLabelObject* TUKTextObjectView::typedObject() const
{
    // The cast relies on the constructor, which accepts nothing but a TextLabelObject. A null
    // object gives a null pointer, so callers that may run without an object have to test for it.
    return static_cast<TextLabelObject*>(object());
}

TextProperty* TUKTextObjectView::typedProperty() const
{
    return object() != nullptr ? typedObject()->getProperty() : nullptr;
}

// Property bridge.

void TUKTextObjectView::defaultFontSettings()
{
    // The names are completed in the property itself before the view copies them, so both sides
    // start out with the same font.
    if (TextProperty* p = typedProperty())
        completeFontNames(*p);
    setFontAttrsToView();
}

void TUKTextObjectView::setFontAttrsToView()
{
    TextProperty* p = typedProperty();
    if (p == nullptr)
        return;
    setFontName(stringOf(p->getFontName()));
    setFontSize(p->getFontSize());
    setFontStyleToView(p->getFontStyle());
    setFontCharDeco(p->getCharDeco());
    setFontUnderLine(p->getUnderline());
    setFontCancelLine(p->getCancelLine());
    setFontReversal(p->getReversed() != 0);
    setFontPlacementH(p->getPlacementH());
    setFontPlacementV(p->getPlacementV());
}

void TUKTextObjectView::setFontAttrsToProperty()
{
    TextProperty* p = typedProperty();
    if (p == nullptr)
        return;
    writeFontGroup(*p);
    // The full name is looked up from the family with the bold and italic flags. The size of 1.0
    // has no bearing on it, as only the name is used. If no such font is found, this step leaves
    // the full name alone.
    if (const auto font = TukComFunc::fontWithFontName(fontName(), 1.0, fontBold(), fontItalic()))
        setString(p, &FontGroup::setFullFontName, font->postScriptName);
    p->setCharDeco(static_cast<CHARDECO>(fontCharDeco()));
    p->setUnderline(static_cast<UNDERLINE>(fontUnderLine()));
    p->setCancelLine(static_cast<CANCELLINE>(fontCancelLine()));
    p->setReversed(fontReversal() ? 1 : 0);
    p->setPlacementH(static_cast<FONTPLACE_H>(fontPlacementH()));
    p->setPlacementV(static_cast<FONTPLACE_V>(fontPlacementV()));
}

QString TUKTextObjectView::settingFullFontName() const
{
    const TextProperty* p = typedProperty();
    return p != nullptr ? stringOf(p->getFullFontName()) : QString();
}

void TUKTextObjectView::didApplyFontDataTukString(const TUKString& text)
{
    if (object() == nullptr)
        return;
    *typedObject()->getAttributeTextRef() = text;
    // The copy runs from the view to the property, the opposite of setFontAttrsToView. The view's
    // fields must therefore hold the newly applied format before this method is called; otherwise
    // old values overwrite the property.
    setFontAttrsToProperty();
    if (isFit())
        checkFitAndShowAleart(zoomScale());
}

int TUKTextObjectView::changePropertySetting(double scale)
{
    // The property is the source here: its values go into the view's fields before the refresh, so
    // changes made to the property directly take effect.
    setFontAttrsToView();
    return updataImageWithScale(scale);
}

// Refresh.

int TUKTextObjectView::updataImageWithScale(double scale)
{
    // The refresh must come before the isFit() test, because it is updataBarcode that updates that
    // flag from the property. The scale passed in affects only the fit check; the band image is
    // made at zoomScale().
    const int result = updataBarcode(true, true, scale);
    if (isFit())
        checkFitAndShowAleart(scale);
    return result;
}

int TUKTextObjectView::updataBarcode(bool barcode, bool text, double)
{
    int result = kTukUpdateOK;
    if (barcode)
        result = updateBarcodeImageWithScale(zoomScale());
    if (text) {
        // A job remakes every object for every label, but its copy of the label never changes: the stored text is
        // converted again only when it differs from the one converted last.
        const TUKString* stored = object() != nullptr ? typedObject()->getAttributeTextRef() : nullptr;
        // Outside a job the text is converted on each call. An empty stored text gives no text
        // data, so it goes through the conversion path every time, but updataText returns early
        // for it.
        if (!isPrinting() || stored == nullptr || !textData().has_value() || !mPrintedFrom.has_value()
            || !(*mPrintedFrom == *stored)) {
            setTextData(updataText());
            // A full copy of the stored text is kept rather than a pointer, since a pointer would
            // compare the text with itself and miss a change.
            if (isPrinting() && stored != nullptr)
                mPrintedFrom = *stored;
        }
        const TextProperty* p = typedProperty();
        setIsFit(p != nullptr && p->getTextOverflow() == TEXTOVERFLOW_FIT);
    }
    return result;
}

std::optional<TukAttributedString> TUKTextObjectView::updataText() const
{
    if (object() == nullptr)
        return std::nullopt;
    const TUKString& core = *typedObject()->getAttributeTextRef();
    // An empty core text is reported as no value rather than as an empty string, and callers such
    // as paint and the fit check take that to mean there is nothing to do.
    if (core.getStringsLength() == 0)
        return std::nullopt;
    return AttributedTukString::stringWithTukString(core);
}

void TUKTextObjectView::setTextWithNString(const TukAttributedString& text)
{
    setTextData(text);
    if (object() != nullptr) {
        TUKString& core = *typedObject()->getAttributeTextRef();
        if (!text.isEmpty()) {
            if (std::unique_ptr<TUKString> converted = AttributedTukString::copyTUKString(text))
                core = *converted;
        } else if (core.getStringsLength() != 0) {
            core = TUKString();
        }
    }
    // Outside a print job this refresh converts the core text again and replaces the text data set
    // above. If the conversion to the core failed, the view therefore returns to the text that was
    // stored before.
    updataImageWithScale(1.0);
}

// Merge fields.

std::int64_t TUKTextObjectView::countDataBaseFieldID() const
{
    // While the editor is open the stored text lags behind what is being typed, so the fields are
    // counted in the editor. addDBField depends on this for its limit.
    if (isActivedText())
        return mTextViewController->countFieldID();
    const auto text = getTextWithNString();
    return text ? AttributedTukString::countFieldID(*text) : 0;
}

bool TUKTextObjectView::isConnectDataBase() const
{
    return countDataBaseFieldID() > 0 || isBarcodeConnectDataBase();
}

bool TUKTextObjectView::addDBField(std::int64_t fieldID, std::int64_t record)
{
    // The open editor holds the words being typed and writes them back when it closes.
    if (!isActivedText())
        return TUKObjectView::addDBField(fieldID, record);
    setSelectDBRecord(record);
    // The limit is checked before the insert: with 22 fields in the text, one more is refused with
    // an alert. The record chosen above stays selected even then.
    if (countDataBaseFieldID() >= maxDataBaseFieldID()) {
        TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_MAXFIELD", 0);
        return false;
    }
    // The field ID is itself the character code of the placeholder, so it must fit in 16 bits;
    // higher bits are cut off by the cast.
    mTextViewController->addFieldID(QChar(static_cast<char16_t>(fieldID)));
    return true;
}

bool TUKTextObjectView::draggingEntered(const QMimeData* data) const
{
    const TUKRootGroupObjectView* root = rootGroupView();
    // Without a root group the count is 0, which passes the test below, so the view's own
    // selection state then decides.
    const qsizetype selected = root != nullptr ? root->countSelectedObjectViews() : 0;
    return viewSelected() && selected <= 1 && data != nullptr && data->hasText();
}

bool TUKTextObjectView::performDragOperation(const QMimeData* data)
{
    if (!viewSelected())
        return false;
    if (data == nullptr || !data->hasText())
        return true;
    const QString text = data->text();
    // Text of another length is taken as handled but changes nothing. Length is counted in UTF-16
    // units, so one character outside the basic plane counts as two and is ignored as well.
    if (text.size() != 1)
        return true;
    QVariantMap info;
    // The drop does not insert anything itself. It posts the character code with the object's ID,
    // and whoever observes the notification does the insert. A dropped U+F001 is sent as field ID
    // 61441.
    info.insert(QString::fromLatin1(TukNoteKey::fieldID), static_cast<int>(text.at(0).unicode()));
    info.insert(QString::fromLatin1(TukNoteKey::objectID), objectIDToData(objectID()));
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectFieldIDNotification),
        QVariant(), info);
    return true;
}

void TUKTextObjectView::setViewSelected(bool selected)
{
    // The editor is closed first, so its text is written back before the base class handles the
    // deselection.
    if (!selected && isActivedText())
        hideText();
    mAcceptsDrops = selected;
    TUKTextBaseView::setViewSelected(selected);
}

// Serial numbers.

bool TUKTextObjectView::isEnableSerial() const
{
    const TextProperty* p = typedProperty();
    return p != nullptr && p->getSerialization() == 1;
}

TukAttributedString TUKTextObjectView::shouldDrawConvetString(const TukAttributedString& text) const
{
    const TextProperty* p = typedProperty();
    if (text.isEmpty() || !isEnableSerial())
        return text;
    // The digit count is a least width, not a limit. With four digits, 7 becomes 0007 while 12345
    // stays 12345. Without zero filling the digit count is not used.
    const QString number = p->getDumpZero() == 1
        ? QStringLiteral("%1").arg(p->getStartNumber(), static_cast<int>(p->getDigit()), 10, QLatin1Char('0'))
        : QString::number(p->getStartNumber());
    // The number goes into a copy made for drawing. The stored text keeps the replace string,
    // which is why the next label can show another number.
    const std::optional<SerialText> replaced =
        TukComFunc::replaceAttrString(SerialText{text}, stringOf(p->getReplaceString()), number);
    return replaced ? replaced->text : text;
}

void TUKTextObjectView::backupSerialNumber(TukSerialSnapshots& snapshots)
{
    // The start number itself is counted up during a run, so it is saved here under the object's
    // ID and restoreSerialNumber finds it by the same ID. An object with no entry keeps its
    // current number.
    if (isEnableSerial())
        snapshots.append({typedProperty()->getStartNumber(), objectID()});
}

void TUKTextObjectView::restoreSerialNumber(const TukSerialSnapshots& snapshots, bool)
{
    if (!isEnableSerial())
        return;
    if (const TukSerialSnapshot* entry = tukFindSerialSnapshot(snapshots, objectID()))
        typedProperty()->setStartNumber(entry->startNumber);
}

bool TUKTextObjectView::printsSerialNumber() const
{
    if (!isEnableSerial() || !textData())
        return false;
    const QString replace = stringOf(typedProperty()->getReplaceString());
    // The test for an empty replace string is needed because contains() is true for an empty
    // string, and numbers would be used up without being printed.
    return !replace.isEmpty() && textData()->string().contains(replace);
}

void TUKTextObjectView::countUpSerialNumberAtCount(std::int64_t count, bool)
{
    // A number that is not printed is not used up.
    if (!printsSerialNumber())
        return;
    TextProperty* p = typedProperty();
    p->setStartNumber(tukSerialCountUp(p->getStartNumber(), count, p->getIncrement()));
}

// Fit warning.

void TUKTextObjectView::checkFitAndShowAleart(double scale)
{
    // Printing and editing never warn: the text is not laid out for nothing on every page.
    if (isActivedText() || isPrinting())
        return;
    // Nothing to draw means nothing can overflow, so the flags stay untouched and a later text can
    // still give the warning.
    const std::optional<TukAttributedString> s = makeDrawStringWithTextData(scale);
    if (!s)
        return;
    const QRectF rect = turnedRect(frame(), rotated());
    if (!AttributedFont::isFontSizeOverRect(*s, rect))
        return;
    AppSettingManager* settings = TukAppServices::settingManager();
    const tagTUKSettingDialogInfo* info = settings != nullptr ? settings->getSettingDialogInfo() : nullptr;
    // Each flag is set on the first overflow whether or not the settings let the beep or the
    // message through. From then on the object stays quiet until the flag is cleared through its
    // setter.
    if (info != nullptr && info->isEnableFitAlertSound != 0 && !mIsDidFitAlertSound)
        TukUIFitStringAlert::sharedInstance()->sendBeepMessage();
    mIsDidFitAlertSound = true;
    if (info != nullptr && info->isEnableFitAlertMsg != 0 && !mIsDidFitAlertMessage)
        TukUIFitStringAlert::sharedInstance()->sendMessage();
    mIsDidFitAlertMessage = true;
}

// Postal barcode.

bool TUKTextObjectView::isBarcodeConnectDataBase() const
{
    const TextProperty* p = typedProperty();
    if (p == nullptr || p->getPostalCodeFieldID() == nullptr)
        return false;
    return std::strcmp(p->getPostalCodeFieldID(), "NONE") != 0 && p->getBarcodeCountry() != BARCODECOUNTRY_NONE
        && p->getPostalBarcodePosition() != BARCODEDISP_NONE;
}

int TUKTextObjectView::updateBarcodeImageWithScale(double scale)
{
    if (!isBarcodeConnectDataBase())
        return kTukUpdateOK;
    const TUKRootGroupObjectView* root = rootGroupView();
    // In print mode 3 a default text takes its band from the first record of the separate file
    // print table, whatever record was selected. The root group is read without a null test, so a
    // printing view must belong to one.
    const bool fileLine = isPrinting() && root->printMode() == 3 && isDefaultText();
    if (fileLine)
        setSelectDBRecord(0);
    const std::int64_t record = selectDBRecord();
    // The old image is dropped before anything can fail. A failed update then leaves no image, and
    // the former record's barcode is not drawn for the new one.
    mImageData = QImage();
    mImageRep.reset();
    mImageRepHeight = 0;
    if (record < 0)
        return kTukUpdateBarcodeFailed;

    const DatabaseTable* table = nullptr;
    float imageScale = static_cast<float>(scale);
    float reduction = 0;
    // The screen gets a bitmap made at the zoom scale from the first table. Print gets the vector
    // form at scale 1, with a bar edge reduction that depends on the printer's resolution.
    // mIsPostscript also tells imageHeight and the drawing code which of the two images to read.
    if (!isPrinting()) {
        table = screenTable();
        mIsPostscript = false;
    } else {
        table = firstTable(fileLine ? root->filePrintDataBase() : root->printDataBase());
        mIsPostscript = true;
        imageScale = 1.0f;
        reduction = tukBarEdgeReductionMm(root->printerResolution());
    }
    // Records count from 0, so a table of five accepts 0 to 4.
    if (table == nullptr || record >= static_cast<std::int64_t>(table->recordCount()))
        return kTukUpdateBarcodeFailed;

    auto* core = const_cast<DatabaseTable*>(table);
    auto position = static_cast<unsigned int>(record);
    unsigned long size = 0;
    void* none = nullptr;
    const unsigned char form = mIsPostscript ? 1 : 0;
    // The image is fetched in two calls. This one passes a null buffer and only learns the size;
    // the one below fills a buffer of that size. Both must get the same form, record, scale and
    // reduction, or the size may not fit the data.
    if (typedObject()->image(form, core, position, none, size, imageScale, reduction) != TUK_OK || size == 0
        || size > kMaxBandImageBytes)
        return kTukUpdateBarcodeFailed;
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    void* buffer = bytes.data();
    if (typedObject()->image(form, core, position, buffer, size, imageScale, reduction) != TUK_OK)
        return kTukUpdateBarcodeFailed;
    if (mIsPostscript) {
        std::unique_ptr<QSvgRenderer> renderer =
            TukComFunc::allocImageRepBySVGData(bytes.constData(), static_cast<long>(bytes.size()));
        if (renderer != nullptr) {
            mImageRepHeight = svgHeightPoints(bytes, *renderer);
            mImageRep = std::move(renderer);
        }
    } else {
        mImageData = QImage::fromData(bytes, "PNG");
    }
    return kTukUpdateOK;
}

double TUKTextObjectView::imageHeight() const
{
    if (mIsPostscript)
        return mImageRep != nullptr ? mImageRepHeight : 0;
    // The bitmap was made at the zoom scale, so this height includes the zoom: 200 pixels at 144
    // dpi are 100 points. The vector height above is at scale 1. Zero means there is no image.
    return mImageData.isNull() ? 0 : mImageData.height() * pointsPerPixel(mImageData);
}

double TUKTextObjectView::bandHeight(double scale) const
{
    const double h = imageHeight();
    // Dividing takes the zoom back out: a band 56 high made at zoom 2 is 28. The scale passed must
    // be the one the image was made for.
    return h > 0 && scale > 0 ? h / scale : 28.0;
}

QRectF TUKTextObjectView::textRect() const
{
    const QSizeF size = coreSize(1.0);
    const double w = size.width();
    const double h = size.height();
    const TextProperty* p = typedProperty();
    if (!postalBandShown())
        return {0, 0, w, h};
    // The vector form was made at scale 1 and the bitmap at the zoom, so each is divided by its
    // own scale.
    const double b = bandHeight(mIsPostscript ? 1.0 : zoomScale());
    const bool quarter = rotated() == 90 || rotated() == 270;
    // The rectangle is in the unturned coordinates of the view, so at a quarter turn the band
    // takes width instead of height. For an object 200 by 100 with a band of 28 above, the text
    // gets (0, 28, 200, 72) upright and (28, 0, 172, 100) at 90 degrees.
    if (p->getPostalBarcodePosition() == BARCODEDISP_ABOVE)
        return quarter ? QRectF(b, 0, w - b, h) : QRectF(0, b, w, h - b);
    return quarter ? QRectF(0, 0, w - b, h) : QRectF(0, 0, w, h - b);
}

void TUKTextObjectView::paint(QPainter& painter, TukDrawTarget target)
{
    const double s = zoomScale();
    // A job moves from record to record, so the band is made again at each paint from the record
    // selected at that moment. On screen the image from the last refresh is used.
    if (isPrinting() && !isActivedText())
        updateBarcodeImageWithScale(s);
    const QSizeF size = coreSize(1.0);
    // The open editor shows the text upright, whatever the turn: the canvas leaves it to the editor, so a turned
    // copy never shows beside the one being edited.
    const bool editedHere = target == TukDrawTarget::Screen && isActivedText();
    if (textData() && !editedHere)
        drawTextWithScale(painter, textRect(), QRectF(0, 0, size.width(), size.height()), s);
    if (postalBandShown())
        drawBarcodeWithScale(painter, s);
}

bool TUKTextObjectView::postalBandShown() const
{
    // Unlike isBarcodeConnectDataBase, this does not ask for a country. A band with a field and a
    // position but no country still takes its space, and the screen shows it as the grey
    // placeholder.
    const TextProperty* p = typedProperty();
    return p != nullptr && p->getPostalCodeFieldID() != nullptr
        && std::strcmp(p->getPostalCodeFieldID(), "NONE") != 0 && p->getPostalBarcodePosition() != BARCODEDISP_NONE;
}

bool TUKTextObjectView::clipsOwnDrawing() const
{
    // The postal barcode is drawn beside the text and is not measured: the box's clip takes care of it.
    return TUKTextBaseView::clipsOwnDrawing() && !postalBandShown();
}

void TUKTextObjectView::drawBarcodeWithScale(QPainter& painter, double scale) const
{
    const QSizeF size = coreSize(1.0);
    const double ws = size.width() * scale;
    const double hs = size.height() * scale;
    const int rotate = rotated();
    const bool quarter = rotate == 90 || rotate == 270;
    // The transform lets the band be laid out as if the text were upright, u wide and v high. For
    // a box 200 by 100 at 90 degrees, u is 100 and v is 200; the upright corner (0, 0) lands at
    // (0, 100) and (100, 0) at (0, 0), so a band above runs up the left edge.
    QTransform upright;
    switch (rotate) {
    case 90:
        upright.translate(0, hs);
        upright.rotate(-90);
        break;
    case 180:
        upright.translate(ws, hs);
        upright.rotate(180);
        break;
    case 270:
        upright.translate(ws, 0);
        upright.rotate(90);
        break;
    default:
        break;
    }
    // The connection is tested as well because updateBarcodeImageWithScale returns before clearing
    // when no barcode is in use, so an earlier image may still be held.
    const bool hasImage = (mImageRep != nullptr || !mImageData.isNull()) && isBarcodeConnectDataBase();
    const double bh = hasImage ? imageHeight() : 28 * scale;
    const double u = quarter ? hs : ws;
    const double v = quarter ? ws : hs;
    const int position = typedProperty()->getPostalBarcodePosition();
    QRectF band;
    if (position == BARCODEDISP_ABOVE)
        band = QRectF(0, 0, u, bh);
    else if (position == BARCODEDISP_BELOW)
        band = QRectF(0, v - bh, u, bh);
    // Any position other than above or below leaves the band empty, and nothing is drawn.
    if (band.isEmpty())
        return;

    if (hasImage) {
        painter.save();
        painter.setTransform(upright, true);
        if (mIsPostscript && mImageRep != nullptr) {
            const QRectF box = mImageRep->viewBoxF();
            // One factor serves width and height, so the bars keep their proportions. A view box
            // of 1000 by 200 in a band 28 high gives 0.14 and a width of 140, which need not fill
            // the band.
            const double k = box.height() > 0 ? bh / box.height() : 1.0;
            mImageRep->render(&painter, QRectF(band.x(), band.y(), box.width() * k, bh));
        } else {
            const double k = pointsPerPixel(mImageData);
            painter.drawImage(QRectF(band.x(), band.y(), mImageData.width() * k, mImageData.height() * k), mImageData);
        }
        painter.restore();
        return;
    }
    // The placeholder is for the screen only; a label whose barcode could not be made prints
    // nothing in the band.
    if (isPrinting())
        return;
    painter.save();
    painter.setTransform(upright, true);
    painter.fillRect(band, QColor(224, 224, 224));
    // The painter is restored before the message is drawn, because the text drawing gets the turn
    // as a parameter and would otherwise be turned twice.
    painter.restore();
    const DatabaseTable* table = screenTable();
    // The message needs a record that could have given a barcode. With no table, an empty one or
    // no selected record, the grey band stands alone.
    if (table != nullptr && table->recordCount() > 0 && selectDBRecord() >= 0)
        drawErrorStringWithRect(painter, band, TukBundle::mainBundle().localizedString(QStringLiteral("STR_BARCODEERROR")),
            rotate);
}

void TUKTextObjectView::drawErrorStringWithRect(QPainter& painter, const QRectF& band, const QString& message,
    int rotate) const
{
    TukTextAttributes attributes;
    const double size = 12 * zoomScale();
    attributes.font = TukFontManager::userFontOfSize(size);
    attributes.fontSize = static_cast<float>(size);
    attributes.alignment = Qt::AlignHCenter;
    TukAttributedString text(message, attributes);
    if (text.isEmpty())
        return;
    const QSizeF bounds = coreSize(zoomScale());
    // Width and height change places at a quarter turn, so the area matches the upright layout in
    // which the band was computed.
    const QRectF area = (rotate == 90 || rotate == 270) ? QRectF(0, 0, bounds.height(), bounds.width())
                                                        : QRectF(0, 0, bounds.width(), bounds.height());
    if (AttributedFont::isFontSizeOverRect(text, band))
        AttributedFont::smallFontSizeInRect(text, band, 1.0, 0.1);
    const double height = AttributedTukString::stringHeightWithWidth(text, band.width());
    // The message is centred in the band: a band 56 high at 144 with text 16 high gives 164. Text
    // taller than a band at the top would start above the object, so the offset is held at 0.
    double offset = band.y() + (band.height() - height) / 2;
    if (offset <= 0)
        offset = 0;
    painter.save();
    AttributedDraw::drawTextStringRect(text, painter, area, rotate, offset);
    painter.restore();
}

// Labels stored at base resolution 96.

void TUKTextObjectView::swapFieldIDCode(TextLabelObject* object)
{
    if (object == nullptr)
        return;
    TUKString& core = *object->getAttributeTextRef();
    if (core.getStringsLength() == 0)
        return;
    std::optional<TukAttributedString> text = AttributedTukString::stringWithTukString(core);
    if (!text || text->isEmpty())
        return;
    bool changed = false;
    // One index walks both the converted text and the core's attributes. That works because each
    // replacement is one character for one, so the positions stay aligned, and the core is not
    // changed until the loop is done.
    for (int i = 0; i < text->length() && i < core.getAttributeCount(); ++i) {
        if (core.getAtteibute(i, nullptr).getIsCharactor() != 1)
            continue;
        // Setting the top four bits turns code 0x0005 into 0xF005. A code that already has them
        // stays as it is, so a second run gives the same text.
        const QChar field(static_cast<char16_t>(text->characterAt(i).unicode() | 0xF000));
        text->replaceCharacters({i, 1}, TukAttributedString(QString(field), text->attributesAt(i)));
        changed = true;
    }
    // Text without such codes is not written back, which spares it a needless conversion to and
    // from the core form.
    if (!changed)
        return;
    if (std::unique_ptr<TUKString> converted = AttributedTukString::copyTUKString(*text))
        core = *converted;
}

void TUKTextObjectView::swapFontName(TextLabelObject* object)
{
    TextProperty* p = object != nullptr ? object->getProperty() : nullptr;
    if (p == nullptr)
        return;
    // The fallback stands in for both names when the stored font is not installed. A name that is
    // null stays null, since each block below runs only for a name that is set.
    const QString fallback = TukFontManager::userFontOfSize(1.0).postScriptName;
    if (p->getFontName() != nullptr) {
        const auto font = TukFontManager::fontWithName(stringOf(p->getFontName()), 1.0);
        setString(p, &FontGroup::setFontName, font ? font->family : fallback);
    }
    if (p->getFullFontName() != nullptr) {
        const auto font = TukFontManager::fontWithName(stringOf(p->getFullFontName()), 1.0);
        setString(p, &FontGroup::setFullFontName, font ? font->postScriptName : fallback);
    }
}

// Font commands: to the open editor, else to the whole text.

#define TUK_TEXT_EDITOR_COMMAND(Name, Type)                                                                        \
    void TUKTextObjectView::Name(Type value)                                                                       \
    {                                                                                                              \
        if (isActivedText())                                                                                       \
            mTextViewController->Name(value);                                                                      \
        else                                                                                                       \
            TUKTextBaseView::Name(value);                                                                          \
    }

// The macro pastes the same name into the editor call and the base class call, so a new command
// needs a method of that name and type in both. The base call is qualified because a plain one
// would be virtual and come back to this method without end.
TUK_TEXT_EDITOR_COMMAND(applyFontName, const QString&)
TUK_TEXT_EDITOR_COMMAND(applyFontSize, double)
TUK_TEXT_EDITOR_COMMAND(applyFontBold, bool)
TUK_TEXT_EDITOR_COMMAND(applyFontItalic, bool)
TUK_TEXT_EDITOR_COMMAND(applyFontDecoCharShadow, bool)
TUK_TEXT_EDITOR_COMMAND(applyFontDecoCharHollow, bool)
TUK_TEXT_EDITOR_COMMAND(applyFontDecoCharFrame, bool)
TUK_TEXT_EDITOR_COMMAND(applyFontUnderLine, bool)
TUK_TEXT_EDITOR_COMMAND(applyFontDobleUnderLine, bool)
TUK_TEXT_EDITOR_COMMAND(applyFontCancelLine, bool)
TUK_TEXT_EDITOR_COMMAND(applyFontDobleCancelLine, bool)
TUK_TEXT_EDITOR_COMMAND(applyFontReversal, bool)
TUK_TEXT_EDITOR_COMMAND(applyFontPlacementH, int)
TUK_TEXT_EDITOR_COMMAND(applyFontPlacementV, int)

#undef TUK_TEXT_EDITOR_COMMAND
