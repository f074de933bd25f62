// The in-place editor: showing and placing the mount, the change function, fit while typing, the typing
// attributes and the attribute report, and the editor's own history.
#include "app/canvas/TukTextViewController.h"

#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukUIAlert.h"
#include "app/base/TukUIFitStringAlert.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextBaseView.h"
#include "app/canvas/TUKUndoManager.h"
#include "app/canvas/TukTextView.h"
#include "app/canvas/text/AttributedDatabase.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/label/TextProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QUndoStack>

namespace {

// Anything other than 102 and 103, including an unset value, falls back to left.
Qt::Alignment alignmentForPlacement(int placement)
{
    return placement == 103 ? Qt::AlignRight : placement == 102 ? Qt::AlignHCenter : Qt::AlignLeft;
}

} // namespace

// Only the state is set up here; the widgets exist from show to hide. Both text and property may
// be absent: without a text the editor starts empty, and without a property the defaults of the
// members stand.
TukTextViewController::TukTextViewController(const QRectF& frame, const std::optional<TukAttributedString>& text,
    TextProperty* property)
    : mFrame(frame)
    , mProperty(property)
    , mText(text.value_or(TukAttributedString()))
    , mUndoStack(std::make_unique<QUndoStack>())
{
    mUndoManager = TUKUndoManager::forStack(mUndoStack.get());
    if (mProperty != nullptr)
        mFontPlacementV = mProperty->getPlacementV();
}

TukTextViewController::~TukTextViewController()
{
    hide();
}

// The frame less its margins, where mountRect is the frame plus the same margins. With margins of
// 4 and 3, a frame at (10, 10) of 100 x 50 gives a text area at (14, 13) of 92 x 44 and a mount at
// (6, 7) of 108 x 56.
QRectF TukTextViewController::textArea() const
{
    return mFrame.adjusted(kEditTextFrameWidth, kEditTextFrameHeight, -kEditTextFrameWidth, -kEditTextFrameHeight);
}

QRect TukTextViewController::mountRect() const
{
    return QRectF(mFrame.x() - kEditTextFrameWidth, mFrame.y() - kEditTextFrameHeight,
        mFrame.width() + 2 * kEditTextFrameWidth, mFrame.height() + 2 * kEditTextFrameHeight)
        .toRect();
}

// Builds the widgets, fills them and then reports the attributes. A second call while the editor
// is shown does nothing. The host is the mount's parent and the mount the text view's, so deleting
// the mount takes both away.
void TukTextViewController::show(QWidget* host)
{
    if (host == nullptr || mMount != nullptr)
        return;
    mMount = new MountTextView(host);
    mMount->setGeometry(mountRect());
    mTextView = new TukTextView(this, mMount);
    mTextView->setRootGroup(mRootGroup);
    // Zoom and wrap width are set before rebuildStorage, so the first layout already uses them.
    mTextView->setZoomScale(mZoomScale);
    mTextView->setLayoutWidth(textArea().width());
    // The font of an empty text, so the caret has the object's height.
    if (mProperty != nullptr && mProperty->getFontSize() * mZoomScale > 0) {
        const QString full = TukComFunc::getNSStringFromLPTSTR(mProperty->getFullFontName());
        if (const auto font = TukFontManager::fontWithName(full, mProperty->getFontSize() * mZoomScale))
            mTextView->document()->setDefaultFont(font->toQFont());
    }
    if (mText.isEmpty() && mProperty != nullptr)
        mTextView->setAlignment(alignmentForPlacement(mProperty->getPlacementH()));
    rebuildStorage();
    mTextView->setSelectedRange({0, 0});
    // Has to precede placeVertically, which reads mFontPlacementV to find the offset.
    if (!mText.isEmpty())
        mFontPlacementV = AttributedTukString::getPlacementVInRange(mText, {0, 1});
    placeVertically();
    mMount->show();
    mTextView->show();
    mTextView->setFocus(Qt::OtherFocusReason);
    updateToolBarPostNotification();
}

// May be called when nothing is shown, as the destructor does after an earlier hide; then only the
// history is cleared.
void TukTextViewController::hide()
{
    // The edit's steps go with the editor: the window's history gets the whole edit from the object view.
    if (mUndoStack != nullptr)
        mUndoStack->clear();
    // The host is read from the mount, so this has to happen before the mount is deleted.
    QWidget* host = mMount != nullptr ? mMount->parentWidget() : nullptr;
    if (mMount != nullptr)
        delete mMount.data();
    mMount = nullptr;
    // The text view went with its parent. Clearing the pointer is what makes isShowed false and
    // turns later calls, such as moveView, into no-ops.
    mTextView = nullptr;
    if (host != nullptr)
        host->setFocus(Qt::OtherFocusReason);
}

bool TukTextViewController::isShowed() const
{
    return mTextView != nullptr;
}

// Without a shown editor the frame is not even stored. Otherwise the order matters: the width
// follows from the new frame, the rebuild fits the text to the new area, and the vertical placing
// measures the rebuilt text.
void TukTextViewController::moveView(const QRectF& frame)
{
    if (mTextView == nullptr)
        return;
    mFrame = frame;
    mMount->setGeometry(mountRect());
    mTextView->setLayoutWidth(textArea().width());
    rebuildStorage();
    placeVertically();
}

// An empty range at 0 stands for a hidden editor, so callers cannot tell it from a caret at the
// start.
TukRange TukTextViewController::selectedRange() const
{
    return mTextView != nullptr ? mTextView->selectedRange() : TukRange{};
}

void TukTextViewController::setSelectedRange(TukRange range)
{
    if (mTextView != nullptr)
        mTextView->setSelectedRange(range);
}

// Derives what is shown from the working text without changing it: scale by the zoom, restyle the
// fields, then shrink if the text must fit. The fit comes last because it has to measure the sizes
// and field fonts that will really be drawn. over becomes true only when the text was shrunk.
TukAttributedString TukTextViewController::displayText(bool* over) const
{
    TukAttributedString copy = mText;
    AttributedFont::applyFontScale(copy, mZoomScale);
    AttributedDatabase::changeCustomFontWithFieldData(copy);
    if (over != nullptr)
        *over = false;
    if (mIsFit && !copy.isEmpty()) {
        // The canvas's own fit test over the same area, so what fits here fits there and in print.
        const QRectF area(QPointF(0, 0), textArea().size());
        if (AttributedFont::isFontSizeOverRect(copy, area)) {
            AttributedFont::smallFontSizeInRect(copy, area, 1.0, 0.1);
            if (over != nullptr)
                *over = true;
        }
    }
    return copy;
}

void TukTextViewController::rebuildStorage()
{
    if (mTextView != nullptr)
        mTextView->replaceTextStorage(displayText());
}

// Needs the rebuilt storage, since the offset depends on the height of the text. An empty text has
// no lines to measure, so the default font's point size, set in show, stands in for its height.
void TukTextViewController::placeVertically()
{
    if (mTextView == nullptr || mMount == nullptr)
        return;
    const QRectF area = textArea();
    const TukAttributedString& shown = mTextView->storage();
    const double h = shown.isEmpty() ? mTextView->document()->defaultFont().pointSizeF()
                                     : AttributedTukString::stringHeightWithWidth(shown, area.width());
    const double offset = TUKTextBaseView::verticalOffset(mFontPlacementV, 0, area.height(), h);
    // The widget starts where the canvas draws the text; the mount clips what runs past its bottom.
    const QPointF inMount = area.topLeft() - QPointF(mountRect().topLeft()) + QPointF(0, offset);
    // The widget is at least as tall as the area and grows with the text: in an area 44 high, text
    // of 20 gives 44 plus the margin and text of 60 gives 60 plus the margin. The widget itself
    // therefore does not cut the text short.
    const double height = std::max(area.height(), h) + kEditTextFrameHeight;
    mTextView->setGeometry(QRectF(inMount, QSizeF(area.width() + kEditTextFrameWidth, height)).toRect());
}

// Starts from the shown storage, not from mText, so sizes shrunk to fit are part of the result.
// The zoom is then taken out again: 18 points at a zoom of 1.5 become 12.
TukAttributedString TukTextViewController::nonZoomTextString() const
{
    TukAttributedString copy = mTextView != nullptr ? mTextView->storage() : displayText();
    if (!copy.isEmpty()) {
        AttributedFont::applyFontPlaceV(copy, mFontPlacementV);
        // A zoom of zero or less leaves the sizes alone instead of dividing by it.
        AttributedFont::applyFontScale(copy, mZoomScale > 0 ? 1.0 / mZoomScale : 1.0);
    }
    return copy;
}

int TukTextViewController::countFieldID() const
{
    return AttributedTukString::countFieldID(mText);
}

// Every registered change marks the edit as changed, even when there is no undo manager to keep
// the step.
void TukTextViewController::registerUndo(std::function<void()> inverse)
{
    mIsEdited = true;
    if (mUndoManager != nullptr)
        mUndoManager->registerUndo(this, std::move(inverse));
}

void TukTextViewController::undo()
{
    if (mUndoManager != nullptr)
        mUndoManager->undo();
}

void TukTextViewController::redo()
{
    if (mUndoManager != nullptr)
        mUndoManager->redo();
}

// Typing.

std::optional<QString> TukTextViewController::shouldChangeText(int start, int length, const QString& text)
{
    // On acceptance this changes mText at once, while the widget shows the old text until
    // textDidChange. The result is the text as inserted, which can be shorter than the proposal;
    // nullopt means refused, with mText and the history as they were.
    QString s = text;
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // One kind of line break, so the editor's paragraphs and the canvas's are the same.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Comes after the pairs: done first, it would make two breaks of every CR LF and so an extra
    // empty paragraph.
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    TukAttributedString inserted(s);
    const int fields = AttributedTukString::countFieldID(inserted);
    // With a root group the limit is for the whole label, otherwise for this text alone. With 20
    // fields there, 2 more are accepted and 3 are refused; text without a field passes whatever
    // the count.
    const std::int64_t onLabel = mRootGroup != nullptr ? mRootGroup->countFieldIDRecursive() : countFieldID();
    if (fields > 0 && fields + onLabel > 22) {
        TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_MAXFIELD", 0);
        return std::nullopt;
    }
    // Nothing to insert and nothing to remove would only leave an empty step in the history.
    if (s.isEmpty() && length == 0)
        return std::nullopt;
    // New text brings no attributes, so it is given those kept for the caret before it joins the
    // working text.
    applyCurrentFontAttr(inserted);
    TukAttributedString copy = mText;
    const TukRange range = copy.clipped({start, length});
    // The step holds copies of the old text and selection, so it has to be registered before mText
    // is replaced below.
    registerUndo([this, old = mText, selection = selectedRange()] { doReplaceText(old, selection); });
    copy.replaceCharacters(range, inserted);
    mText = copy;
    return s;
}

// Second half of a change: shouldChangeText has already updated mText, and this brings the widget
// into line, warning first if the text had to be shrunk.
void TukTextViewController::textDidChange()
{
    if (mTextView == nullptr)
        return;
    bool over = false;
    const TukAttributedString shown = displayText(&over);
    if (over) {
        // Beep first, then the message; each once for this object.
        AppSettingManager* manager = TukAppServices::settingManager();
        const tagTUKSettingDialogInfo* settings = manager != nullptr ? manager->getSettingDialogInfo() : nullptr;
        if (settings != nullptr && settings->isEnableFitAlertSound == 1 && !mIsDidFitAlertSound)
            TukUIFitStringAlert::sharedInstance()->beepAlert();
        // Set even when the sound is switched off, so switching it on during this edit gives no
        // late beep; the message flag below works the same way.
        mIsDidFitAlertSound = true;
        if (settings != nullptr && settings->isEnableFitAlertMsg == 1 && !mIsDidFitAlertMessage)
            TukUIFitStringAlert::sharedInstance()->showAlert();
        mIsDidFitAlertMessage = true;
    }
    // Asked again because the editor may have been hidden while the alert was up.
    if (mTextView == nullptr)
        return;
    mTextView->replaceTextStorage(shown);
    // The new text can have another height, which changes the offset and the height of the widget.
    placeVertically();
}

// Used by the undo steps. It registers its own inverse first, with the text and selection it is
// about to replace, so every step back has a way forward again.
void TukTextViewController::doReplaceText(const TukAttributedString& text, TukRange selection)
{
    registerUndo([this, old = mText, before = selectedRange()] { doReplaceText(old, before); });
    mText = text;
    rebuildStorage();
    // Only after the rebuild, since the range is clamped to the length of the document at that
    // moment.
    setSelectedRange(selection);
    placeVertically();
    didUndoPostChangeFont();
}

// Typing attributes and the report.

void TukTextViewController::applyCurrentFontAttr(TukAttributedString& text) const
{
    // Works from the attributes last read by updateCurrentFontAttr. If no font is found for the
    // name, the text still gets the style attributes but no font from here.
    if (text.isEmpty())
        return;
    AttributedFont::applyStyleAttributed(text, mFontCharDeco, mFontUnderLine, mFontCancelLine, mFontPlacementH,
        mFontPlacementV, mFontReversed);
    if (const auto font = TukFontManager::fontWithName(mFontFullName, mFontSize))
        AttributedFont::applyFontAttributed(text, AttributedFont::kFontAll, {0, text.length()}, font->family,
            mFontSize, mZoomScale, font->bold, font->italic, false);
}

// Reads what newly typed text should look like: from the working text when there is any, else from
// the object's property. With neither, the values stay as they were.
void TukTextViewController::updateCurrentFontAttr(const TukAttributedString& text, TukRange selection)
{
    const int l = selection.location;
    if (!text.isEmpty()) {
        // Typing continues the unit before the caret: a caret at 5 reads unit 4. At 0 there is
        // none before it, so the clamp takes unit 0.
        const TukRange one{std::clamp(l - 1, 0, text.length() - 1), 1};
        mFontFullName = AttributedTukString::getFontFullNameInRange(text, one);
        mFontSize = AttributedTukString::getFontSizeInRange(text, one);
        mFontStyle = AttributedTukString::getFontStyleInRange(text, one);
        mFontCharDeco = AttributedTukString::getCharDecoInRange(text, one);
        mFontUnderLine = AttributedTukString::getUnderLineInRange(text, one);
        mFontCancelLine = AttributedTukString::getCancelLineInRange(text, one);
        mFontReversed = AttributedTukString::getReversedInRange(text, one);
        mFontPlacementH = AttributedTukString::getPlacementHInRange(text, one);
    } else if (mProperty != nullptr) {
        mFontStyle = mProperty->getFontStyle();
        const QString full = TukComFunc::getNSStringFromLPTSTR(mProperty->getFullFontName());
        // Style 1 is italic, 2 is bold and 3 is both.
        const bool bold = mFontStyle == 2 || mFontStyle == 3;
        const bool italic = mFontStyle == 1 || mFontStyle == 3;
        // The full name is tried first; if it is empty or unknown, the property's plain font name
        // is used instead.
        const auto font = full.isEmpty() ? std::nullopt : TukFontManager::fontWithFontName(full, 1, bold, italic);
        mFontFullName = font ? font->postScriptName : TukComFunc::getNSStringFromLPTSTR(mProperty->getFontName());
        mFontSize = mProperty->getFontSize();
        mFontCharDeco = mProperty->getCharDeco();
        mFontUnderLine = mProperty->getUnderline();
        mFontCancelLine = mProperty->getCancelLine();
        mFontReversed = mProperty->getReversed() != 0;
        mFontPlacementH = mProperty->getPlacementH();
    }
    // Taken from the property even when there is text, as placeVertically uses one vertical
    // placement for the whole text.
    if (mProperty != nullptr)
        mFontPlacementV = mProperty->getPlacementV();
}

// The caret's values are reread before the report, because caretAttributes sends the stored ones
// and would otherwise describe the previous position.
void TukTextViewController::updateToolBarPostNotification()
{
    const TukRange selection = selectedRange();
    updateCurrentFontAttr(mText, selection);
    postChangeFontNotification(selection.length == 0);
}

// A caret at 5 gives {4, 1} and one at 0 gives {0, 1}. In an empty text that range lies past the
// end, so callers have to clip it or check for empty text first.
TukRange TukTextViewController::getFontAttrRange() const
{
    const TukRange selection = selectedRange();
    if (selection.length > 0)
        return selection;
    return {std::max(selection.location - 1, 0), 1};
}

QVariantMap TukTextViewController::caretAttributes() const
{
    // The cast cuts the size to a whole number: 10.5 is reported as 10.
    QVariantMap map{
        {QString::fromLatin1(TukNoteKey::TUKFontSize), static_cast<int>(mFontSize)},
        {QString::fromLatin1(TukNoteKey::TUKTextCharDeco), mFontCharDeco},
        {QString::fromLatin1(TukNoteKey::UnderlineStyle), mFontUnderLine},
        {QString::fromLatin1(TukNoteKey::StrikethroughStyle), mFontCancelLine},
        {QString::fromLatin1(TukNoteKey::TUKTextReverse), QVariant::fromValue<uchar>(mFontReversed ? 1 : 0)},
        {QString::fromLatin1(TukNoteKey::TUKTextPlacementH), mFontPlacementH},
        {QString::fromLatin1(TukNoteKey::TUKTextPlacementV), mFontPlacementV},
    };
    // An unknown font leaves the key out of the map, so a receiver has to cope without it.
    if (const auto font = TukFontManager::fontWithName(mFontFullName, mFontSize))
        map.insert(QString::fromLatin1(TukNoteKey::Font), QVariant::fromValue(*font));
    return map;
}

// Describes the text as shown, over the selection. An empty storage has no units to ask, so the
// caret's values answer for it.
QVariantMap TukTextViewController::selectionAttributes() const
{
    const TukAttributedString storage = mTextView != nullptr ? mTextView->storage() : displayText();
    if (storage.isEmpty())
        return caretAttributes();
    const TukRange r = storage.clipped(getFontAttrRange());
    QVariantMap map{
        {QString::fromLatin1(TukNoteKey::TUKFontSize), static_cast<int>(AttributedTukString::getFontSizeInRange(storage, r))},
        {QString::fromLatin1(TukNoteKey::TUKTextCharDeco), AttributedTukString::getCharDecoInRange(storage, r)},
        {QString::fromLatin1(TukNoteKey::UnderlineStyle), AttributedTukString::getUnderLineInRange(storage, r)},
        {QString::fromLatin1(TukNoteKey::StrikethroughStyle), AttributedTukString::getCancelLineInRange(storage, r)},
        {QString::fromLatin1(TukNoteKey::TUKTextReverse),
            QVariant::fromValue<uchar>(AttributedTukString::getReversedInRange(storage, r) ? 1 : 0)},
        {QString::fromLatin1(TukNoteKey::TUKTextPlacementH), AttributedTukString::getPlacementHInRange(storage, r)},
        {QString::fromLatin1(TukNoteKey::TUKTextPlacementV), AttributedTukString::getPlacementVInRange(storage, r)},
    };
    // A null name means there is no single font to report, and the map then has no font entry.
    const QString name = AttributedTukString::getFontFullNameInRange(storage, r);
    if (!name.isNull())
        if (const auto font = TukFontManager::fontWithName(name, 1))
            map.insert(QString::fromLatin1(TukNoteKey::Font), QVariant::fromValue(*font));
    return map;
}

void TukTextViewController::postChangeFontNotification(bool caretForm) const
{
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kObjectTextSelectionNotification),
        caretForm ? caretAttributes() : selectionAttributes());
}

// Chooses the form by the selection but does not reread the caret's values as
// updateToolBarPostNotification does.
void TukTextViewController::didUndoPostChangeFont() const
{
    postChangeFontNotification(selectedRange().length == 0);
}
