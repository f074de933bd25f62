// The editor's format commands and their undoable steps: characters over the selection or typing attributes
// at the caret (and the object's own attributes when the change touches the start), placements, field insertion.
#include "app/canvas/TukTextViewController.h"

#include "app/base/TukComFunc.h"
#include "app/base/TukFontManager.h"
#include "app/canvas/TUKUndoManager.h"
#include "app/canvas/text/AttributedDatabase.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "core/label/TextProperty.h"

#include <memory>

namespace {

// Hands a name to one of the font name setters, chosen by member pointer, so the same conversion
// serves both the family and the full name.
void setPropertyName(TextProperty& property, void (FontGroup::*setter)(char* const&), const QString& name)
{
    // The converted bytes stay in a named local because data points into their buffer, which has
    // to be alive while the setter runs.
    QByteArray bytes = TukComFunc::getLPTSTRFromNSString(name);
    char* data = bytes.data();
    (property.*setter)(data);
}

} // namespace

// Runs one character command. With a selection, a changed copy of the text replaces the working
// text, and the object's attributes follow when the selection starts at 0. With no selection,
// atCaret does the whole job. A selection of {0, 3} changes characters and object, {2, 3} changes
// characters alone, and {0, 0} reaches atCaret with atStart true.
void TukTextViewController::applyCharacterCommand(
    const std::function<void(TukAttributedString&, TukRange)>& overSelection,
    const std::function<void(TukRange)>& propertyAtStart, const std::function<void(bool atStart)>& atCaret)
{
    if (mTextView == nullptr)
        return;
    const TukRange r = selectedRange();
    // Opened before the branches, so that the property restore, the text replacement and the caret
    // steps recorded below all belong to one step of the history.
    TukUndoGroup step(mUndoManager);
    if (r.length > 0) {
        // The change is made on a copy because doApplyText records mText as the state to go back
        // to; editing mText in place would lose the old text.
        TukAttributedString copy = mText;
        overSelection(copy, r);
        if (r.location == 0 && mProperty != nullptr) {
            // The object's own attributes change with the text's start: an undo brings both back.
            registerUndo([this, before = std::make_shared<const TextProperty>(*mProperty)] {
                // The snapshot is taken when the step is registered, before propertyAtStart writes
                // to the object. It is held by a shared pointer because std::function needs a
                // copyable callable.
                doRestoreProperty(before);
            });
            // Runs while mText still holds the old text. The bold and italic command relies on
            // this, as it works out the new style from mText itself.
            propertyAtStart(r);
        }
        doApplyText(copy);
        // doApplyText rebuilds the storage and does not set a selection itself, so the range read
        // at the start is put back before the attributes are reported.
        setSelectedRange(r);
        // Reported from here because doApplyText posts only during an undo or redo.
        didUndoPostChangeFont();
    } else {
        atCaret(r.location == 0);
    }
}

// Swaps the whole property with a saved one. The present state is recorded first, so each run
// leaves the way back to what it replaced, and undo and redo can alternate through this one
// function.
void TukTextViewController::doRestoreProperty(const std::shared_ptr<const TextProperty>& saved)
{
    if (mProperty == nullptr || saved == nullptr)
        return;
    registerUndo([this, now = std::make_shared<const TextProperty>(*mProperty)] { doRestoreProperty(now); });
    *mProperty = *saved;
}

void TukTextViewController::applyFontName(const QString& name)
{
    // The toolbar names a face, the menus a family: the object stores the family.
    const auto face = TukFontManager::fontWithName(name, 1);
    // When no face is found, the given name is itself taken as the family.
    const QString family = face ? face->family : name;
    // The selected characters get the name as it was given, while the object gets the family. At
    // the caret the current bold and italic traits are carried into the new family; if no face is
    // found there, neither the typing font nor the object changes.
    applyCharacterCommand(
        [&](TukAttributedString& t, TukRange r) { AttributedFont::applyFontName(t, name, r); },
        [&](TukRange) { setPropertyName(*mProperty, &FontGroup::setFontName, family); },
        [&](bool atStart) {
            const bool bold = TukFontManager::isBoldFontName(mFontFullName);
            const bool italic = TukFontManager::isItalicFontName(mFontFullName);
            const auto font = TukFontManager::fontWithFontName(family, 1, bold, italic);
            if (!font)
                return;
            doSetCurrentFontFullName(font->postScriptName);
            if (atStart && mProperty != nullptr)
                doApplyFontName(family, font->postScriptName);
        });
}

void TukTextViewController::applyFontSize(double size)
{
    // The object takes a whole number: with 10.5 the characters and the typing size are given
    // 10.5, while the property receives 10.
    applyCharacterCommand(
        [&](TukAttributedString& t, TukRange r) { AttributedFont::applyFontSize(t, size, r); },
        [&](TukRange) { mProperty->setFontSize(static_cast<unsigned short>(size)); },
        [&](bool atStart) {
            doSetCurrentFontSize(size);
            if (atStart && mProperty != nullptr)
                doApplyFontFontSize(size);
        });
}

// The bold flag picks which trait is changed and on is its new state; the other trait is left as
// it is.
void TukTextViewController::applyBoldItalic(bool bold, bool on)
{
    applyCharacterCommand(
        [&](TukAttributedString& t, TukRange r) {
            if (bold)
                AttributedFont::applyFontBold(t, on, r);
            else
                AttributedFont::applyFontItalic(t, on, r);
        },
        [&](TukRange r) {
            // The style the changed text reports for the selection; the value for mixed faces stays out.
            TukAttributedString copy = mText;
            // The change is repeated on a private copy because the text already changed by the
            // first callback is not passed here and mText is not replaced yet.
            if (bold)
                AttributedFont::applyFontBold(copy, on, r);
            else
                AttributedFont::applyFontItalic(copy, on, r);
            const int style = AttributedTukString::getFontStyleInRange(copy, r);
            if (style >= 0 && style <= 3)
                mProperty->setFontStyle(static_cast<FONTSTYLE>(style));
        },
        [&](bool atStart) {
            // Only the asked trait is replaced. With a bold italic typing face, turning italic off
            // gives newBold true and newItalic false.
            const bool wasBold = TukFontManager::isBoldFontName(mFontFullName);
            const bool wasItalic = TukFontManager::isItalicFontName(mFontFullName);
            const bool newBold = bold ? on : wasBold;
            const bool newItalic = bold ? wasItalic : on;
            // A face is taken only if both of its traits match the request; otherwise the typing
            // font stays as it was.
            if (const auto typing = TukFontManager::fontWithName(mFontFullName, 1)) {
                // Within the family: the face with the asked traits.
                if (const auto font = TukFontManager::fontWithFontName(typing->family, 1, newBold, newItalic))
                    if (font->bold == newBold && font->italic == newItalic)
                        doSetCurrentFontFullName(font->postScriptName);
            }
            // Italic counts 1 and bold 2, so plain is 0 and bold italic is 3, the same 0 to 3
            // range accepted for a selection above.
            if (atStart && mProperty != nullptr)
                doApplyFontStyle((newItalic ? 1 : 0) + (newBold ? 2 : 0));
        });
}

void TukTextViewController::applyFontBold(bool on)
{
    applyBoldItalic(true, on);
}

void TukTextViewController::applyFontItalic(bool on)
{
    applyBoldItalic(false, on);
}

// One value holds the decoration, so shadow, hollow and frame exclude each other: turning the
// frame on after the shadow replaces 1 with 3, and turning any of them off gives 0.
void TukTextViewController::applyCharDeco(int deco)
{
    applyCharacterCommand(
        [&](TukAttributedString& t, TukRange r) { AttributedFont::applyFontCharDeco(t, deco, r); },
        [&](TukRange) { mProperty->setCharDeco(static_cast<CHARDECO>(deco)); },
        [&](bool atStart) {
            doSetCurrentFontCharDeco(deco);
            if (atStart && mProperty != nullptr)
                doApplyFontCharDeco(deco);
        });
}

// Single and double underline share one value, 1 or 2, so choosing one replaces the other and 0
// removes both.
void TukTextViewController::applyUnderLine(int style)
{
    applyCharacterCommand(
        [&](TukAttributedString& t, TukRange r) { AttributedFont::applyFontUnderStyle(t, style, r); },
        [&](TukRange) { mProperty->setUnderline(static_cast<UNDERLINE>(style)); },
        [&](bool atStart) {
            doSetCurrentFontUnderLine(style);
            if (atStart && mProperty != nullptr)
                doApplyFontUnderLine(style);
            postChangeFontNotification(true);
        });
}

// Works as the underline command does, but on its own value, so a text can carry an underline and
// a cancel line together.
void TukTextViewController::applyCancelLine(int style)
{
    applyCharacterCommand(
        [&](TukAttributedString& t, TukRange r) { AttributedFont::applyFontCancelStyle(t, style, r); },
        [&](TukRange) { mProperty->setCancelLine(static_cast<CANCELLINE>(style)); },
        [&](bool atStart) {
            doSetCurrentFontCancelLine(style);
            if (atStart && mProperty != nullptr)
                doApplyFontCancelLine(style);
            postChangeFontNotification(true);
        });
}

void TukTextViewController::applyFontReversal(bool on)
{
    applyCharacterCommand(
        [&](TukAttributedString& t, TukRange r) { AttributedFont::applyFontReversed(t, on, r); },
        [&](TukRange) { mProperty->setReversed(on ? 1 : 0); },
        [&](bool atStart) {
            doSetCurrentFontReversal(on);
            if (atStart && mProperty != nullptr)
                doApplyFontReversal(on);
            postChangeFontNotification(true);
        });
}

// Horizontal placement belongs to whole paragraphs, so it goes to the widget's paragraph range and
// not to the bare selection. That is why this command does not go through applyCharacterCommand.
void TukTextViewController::applyFontPlacementH(int placement)
{
    if (mTextView == nullptr)
        return;
    TukUndoGroup step(mUndoManager);
    const TukRange paragraphs = mTextView->paragraphRange();
    TukAttributedString copy = mText;
    if (paragraphs.length > 0)
        AttributedFont::applyFontPlaceH(copy, placement, paragraphs);
    // With a bare caret the typing placement changes too, so that text typed next agrees with its
    // paragraph.
    if (selectedRange().length == 0)
        doSetCurrentFontPlacementH(placement);
    if (mProperty != nullptr)
        mProperty->setPlacementH(static_cast<FONTPLACE_H>(placement));
    if (paragraphs.length > 0)
        doApplyTextWithPlacementH(copy, paragraphs);
    // An empty text has no characters to carry a placement, so the widget's own alignment is set
    // instead. The selection is then empty as well, so mFontPlacementH already holds the new
    // value.
    if (mText.isEmpty())
        doApplyFontPlacementH(mFontPlacementH);
}

// Takes no account of the selection: vertical placement is one value for the whole text.
void TukTextViewController::applyFontPlacementV(int placement)
{
    TukUndoGroup step(mUndoManager);
    doApplyTextPlacemetV(placement);
}

void TukTextViewController::addFieldID(QChar field)
{
    if (mTextView == nullptr)
        return;
    // The field is a single character. It takes the typing attributes first and is then marked as
    // a field, which sets it apart from the same character typed as text.
    TukAttributedString one{QString(field)};
    applyCurrentFontAttr(one);
    AttributedFont::applyFontFieldID(one, true);
    const TukRange r = selectedRange();
    TukAttributedString copy = mText;
    if (copy.isEmpty()) {
        copy.append(one);
    } else {
        // The field replaces the selection: with "abcd" and {1, 2} selected, "bc" is removed, the
        // field goes in at 1 between "a" and "d", and the caret ends at 2.
        copy.deleteCharacters(copy.clipped(r));
        if (r.location <= copy.length())
            copy.insert(one, r.location);
    }
    TukUndoGroup step(mUndoManager);
    doApplyText(copy);
    // Set after doApplyText, which rebuilds the storage; the caret lands just behind the one
    // inserted character.
    setSelectedRange({r.location + 1, 0});
}

// Undoable steps.

#define TUK_EDITOR_CARET_STEP(Name, Type, field)                                                                   \
    void TukTextViewController::doSetCurrent##Name(Type value)                                                     \
    {                                                                                                              \
        registerUndo([this, old = field] { doSetCurrent##Name(old); });                                            \
        field = value;                                                                                             \
        postChangeFontNotification(true);                                                                          \
    }

// Each of these steps copies the old typing value into its inverse, stores the new one and posts
// the caret form. The copy is by value, so the font name stays valid in the history although the
// parameter is a reference. The text and the object are not touched.
TUK_EDITOR_CARET_STEP(FontFullName, const QString&, mFontFullName)
TUK_EDITOR_CARET_STEP(FontSize, double, mFontSize)
TUK_EDITOR_CARET_STEP(FontCharDeco, int, mFontCharDeco)
TUK_EDITOR_CARET_STEP(FontUnderLine, int, mFontUnderLine)
TUK_EDITOR_CARET_STEP(FontCancelLine, int, mFontCancelLine)
TUK_EDITOR_CARET_STEP(FontReversal, bool, mFontReversed)
TUK_EDITOR_CARET_STEP(FontPlacementH, int, mFontPlacementH)

#undef TUK_EDITOR_CARET_STEP

void TukTextViewController::doApplyFontName(const QString& name, const QString& fullFontName)
{
    if (mProperty == nullptr)
        return;
    // Both names are read as QString copies before either setter runs, so one undo brings back the
    // matching pair of family and full name.
    registerUndo([this, oldName = TukComFunc::getNSStringFromLPTSTR(mProperty->getFontName()),
                     oldFull = TukComFunc::getNSStringFromLPTSTR(mProperty->getFullFontName())] {
        doApplyFontName(oldName, oldFull);
    });
    setPropertyName(*mProperty, &FontGroup::setFontName, name);
    setPropertyName(*mProperty, &FontGroup::setFullFontName, fullFontName);
    postChangeFontNotification(true);
}

void TukTextViewController::doApplyFontFontSize(double size)
{
    if (mProperty == nullptr)
        return;
    // The stored size is widened to double so that the inverse can go through this same function.
    registerUndo([this, old = static_cast<double>(mProperty->getFontSize())] { doApplyFontFontSize(old); });
    mProperty->setFontSize(static_cast<unsigned short>(size));
    postChangeFontNotification(true);
}

// Defines a step that changes one attribute of the object. The getter is read before the setter
// runs, so going from 0 to 2 records a call with 0. Without an object it returns early, and
// nothing is recorded or posted.
#define TUK_EDITOR_PROPERTY_STEP(Name, Type, getter, setter, Core)                                                 \
    void TukTextViewController::doApply##Name(Type value)                                                          \
    {                                                                                                              \
        if (mProperty == nullptr)                                                                                  \
            return;                                                                                                \
        registerUndo([this, old = static_cast<Type>(mProperty->getter())] { doApply##Name(old); });                \
        mProperty->setter(static_cast<Core>(value));                                                               \
        postChangeFontNotification(true);                                                                          \
    }

TUK_EDITOR_PROPERTY_STEP(FontStyle, int, getFontStyle, setFontStyle, FONTSTYLE)
TUK_EDITOR_PROPERTY_STEP(FontCharDeco, int, getCharDeco, setCharDeco, CHARDECO)
TUK_EDITOR_PROPERTY_STEP(FontUnderLine, int, getUnderline, setUnderline, UNDERLINE)
TUK_EDITOR_PROPERTY_STEP(FontCancelLine, int, getCancelLine, setCancelLine, CANCELLINE)

#undef TUK_EDITOR_PROPERTY_STEP

void TukTextViewController::doApplyFontReversal(bool on)
{
    if (mProperty == nullptr)
        return;
    // The stored number is turned into a bool for the inverse and written back as 1 or 0.
    registerUndo([this, old = mProperty->getReversed() != 0] { doApplyFontReversal(old); });
    mProperty->setReversed(on ? 1 : 0);
    postChangeFontNotification(true);
}

// Changes only the alignment of the text widget, not the working text or the object;
// applyFontPlacementH uses it for an empty text.
void TukTextViewController::doApplyFontPlacementH(int placement)
{
    if (mTextView == nullptr)
        return;
    // The old placement is read back from the widget: right is 103, centred is 102, and whatever
    // else it reports counts as 101.
    const int old = (mTextView->alignment() & Qt::AlignRight) ? 103 : (mTextView->alignment() & Qt::AlignHCenter) ? 102 : 101;
    registerUndo([this, old] { doApplyFontPlacementH(old); });
    mTextView->setAlignment(placement == 103 ? Qt::AlignRight : placement == 102 ? Qt::AlignHCenter : Qt::AlignLeft);
    postChangeFontNotification(true);
}

// Replaces the whole working text, keeping the old one for the inverse. mText has to be set before
// rebuildStorage, which makes the shown text from it.
void TukTextViewController::doApplyText(const TukAttributedString& text)
{
    registerUndo([this, old = mText] { doApplyText(old); });
    mText = text;
    rebuildStorage();
    placeVertically();
    // In a normal command the caller restores the selection and then reports. In an undo or redo
    // that caller is not running, so the report is made here.
    if (mUndoManager != nullptr && mUndoManager->isUndoingOrRedoing())
        didUndoPostChangeFont();
}

void TukTextViewController::doApplyTextWithPlacementH(const TukAttributedString& text, TukRange range)
{
    registerUndo([this, old = mText, range] { doApplyTextWithPlacementH(old, range); });
    mText = text;
    rebuildStorage();
    placeVertically();
    // Posted on every run, unlike in doApplyText, because applyFontPlacementH makes no report of
    // its own after this call.
    didUndoPostChangeFont();
}

void TukTextViewController::doApplyTextPlacemetV(int placement)
{
    registerUndo([this, old = mFontPlacementV] { doApplyTextPlacemetV(old); });
    mFontPlacementV = placement;
    // With no characters to style, the placement is kept in mFontPlacementV and, if there is one,
    // in the object.
    if (!mText.isEmpty())
        AttributedFont::applyFontPlaceV(mText, placement);
    if (mProperty != nullptr)
        mProperty->setPlacementV(static_cast<FONTPLACE_V>(placement));
    // mText was changed in place, so the storage made from it has to be rebuilt before the widget
    // is placed for the new value.
    rebuildStorage();
    placeVertically();
    didUndoPostChangeFont();
}
