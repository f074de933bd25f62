// TukTextViewController: the in-place editor over one text object: the working text at scale 1 and the typing
// attributes, the mount and text widget placed over the object, the one function every change of text passes
// through, the format commands with their undoable steps on the editor's own history, fit while typing, and
// the attribute report to the format toolbar.
#pragma once

#include "app/canvas/TukTextView.h"
#include "app/canvas/text/TukAttributedString.h"

#include <QPointer>
#include <QRectF>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QUndoStack;
class QWidget;
class TextProperty;
class TUKRootGroupObjectView;
class TUKUndoManager;

// The editor frame is the text area grown by this on each side, and the mount by as much again.
inline constexpr double kEditTextFrameWidth = 2.0;
inline constexpr double kEditTextFrameHeight = 2.0;

class TukTextViewController {
public:
    TukTextViewController(const QRectF& frame, const std::optional<TukAttributedString>& text, TextProperty* property);
    ~TukTextViewController();
    TukTextViewController(const TukTextViewController&) = delete;
    TukTextViewController& operator=(const TukTextViewController&) = delete;

    TUKRootGroupObjectView* rootGroup() const { return mRootGroup; }
    void setRootGroup(TUKRootGroupObjectView* root) { mRootGroup = root; }
    double zoomScale() const { return mZoomScale; }
    void setZoomScale(double scale) { mZoomScale = scale; }
    bool isFit() const { return mIsFit; }
    void setIsFit(bool on) { mIsFit = on; }
    bool isDidFitAlertMessage() const { return mIsDidFitAlertMessage; }
    void setIsDidFitAlertMessage(bool on) { mIsDidFitAlertMessage = on; }
    bool isDidFitAlertSound() const { return mIsDidFitAlertSound; }
    void setIsDidFitAlertSound(bool on) { mIsDidFitAlertSound = on; }

    // Typing attributes: what the next typed text takes.
    const QString& fontFullName() const { return mFontFullName; }
    double fontSize() const { return mFontSize; }
    int fontStyle() const { return mFontStyle; }
    int fontCharDeco() const { return mFontCharDeco; }
    int fontUnderLine() const { return mFontUnderLine; }
    int fontCancelLine() const { return mFontCancelLine; }
    bool fontReversed() const { return mFontReversed; }
    int fontPlacementH() const { return mFontPlacementH; }
    int fontPlacementV() const { return mFontPlacementV; }

    // Builds the mount over the editing frame inside host (the canvas widget) and gives the text the focus.
    void show(QWidget* host);
    // Removes the views; the editor's history goes with them.
    void hide();
    bool isShowed() const;
    // A new editing frame while editing: the mount is placed as show places it.
    void moveView(const QRectF& frame);
    TukTextView* textView() const { return mTextView; }
    QWidget* mountTextView() const { return mMount; }
    TukRange selectedRange() const;
    void setSelectedRange(TukRange range);

    // The working text at scale 1.
    const TukAttributedString& text() const { return mText; }
    // The edited text at scale 1 as shown: fitted sizes included, the vertical placement over all of it.
    TukAttributedString nonZoomTextString() const;
    int countFieldID() const;
    // Inserts one merge field at the selection (no limit here: the callers check it).
    void addFieldID(QChar field);

    // The one change function: tabs become spaces, the label's 22 fields are enforced with the alert, the
    // typing attributes go with the new text and the working text follows. The text to insert, or none: refused.
    std::optional<QString> shouldChangeText(int start, int length, const QString& text);
    // After an accepted change: the storage rebuilt from the working text, fitted (beep, then message, once).
    void textDidChange();
    void textViewDidChangeSelection() { updateToolBarPostNotification(); }
    // Reads the typing attributes at the caret and posts the attributes in caret or selection form.
    void updateToolBarPostNotification();
    // The two forms of "ObjectTextSelectionNotification"'s attributes.
    QVariantMap caretAttributes() const;
    QVariantMap selectionAttributes() const;

    // Format commands: over the selection, or the typing attributes at a caret (and the object's own
    // attributes when at the start). Each is one step of the editor's history.
    void applyFontName(const QString& name);
    void applyFontSize(double size);
    void applyFontBold(bool on);
    void applyFontItalic(bool on);
    void applyFontDecoCharShadow(bool on) { applyCharDeco(on ? 1 : 0); }
    void applyFontDecoCharHollow(bool on) { applyCharDeco(on ? 2 : 0); }
    void applyFontDecoCharFrame(bool on) { applyCharDeco(on ? 3 : 0); }
    void applyFontUnderLine(bool on) { applyUnderLine(on ? 1 : 0); }
    void applyFontDobleUnderLine(bool on) { applyUnderLine(on ? 2 : 0); }
    void applyFontCancelLine(bool on) { applyCancelLine(on ? 1 : 0); }
    void applyFontDobleCancelLine(bool on) { applyCancelLine(on ? 2 : 0); }
    void applyFontReversal(bool on);
    void applyFontPlacementH(int placement);
    void applyFontPlacementV(int placement);

    // The editor's own history, dropped with the editor.
    TUKUndoManager* undoManager() const { return mUndoManager; }
    // Whether anything was changed while open (an edit undone back to the start counts).
    bool isEdited() const { return mIsEdited; }
    void undo();
    void redo();

    // Undoable steps: each records its inverse in the editor's history.
    void doSetCurrentFontFullName(const QString& name);
    void doSetCurrentFontSize(double size);
    void doSetCurrentFontCharDeco(int value);
    void doSetCurrentFontUnderLine(int value);
    void doSetCurrentFontCancelLine(int value);
    void doSetCurrentFontReversal(bool on);
    void doSetCurrentFontPlacementH(int value);
    void doApplyFontName(const QString& name, const QString& fullFontName);
    void doApplyFontFontSize(double size);
    void doApplyFontStyle(int style);
    void doApplyFontCharDeco(int value);
    void doApplyFontUnderLine(int value);
    void doApplyFontCancelLine(int value);
    void doApplyFontReversal(bool on);
    void doApplyFontPlacementH(int placement);
    void doApplyText(const TukAttributedString& text);
    void doApplyTextWithPlacementH(const TukAttributedString& text, TukRange range);
    void doApplyTextPlacemetV(int placement);
    // The object's own attributes as saved, recording the way back.
    void doRestoreProperty(const std::shared_ptr<const TextProperty>& saved);

private:
    // The object's text area (the editing frame less its margin), in the canvas's coordinates.
    QRectF textArea() const;
    QRect mountRect() const;
    // The storage made from the working text: zoomed, fields restyled, shrunk to fit when fit is on; over is
    // set when the text did not fit before shrinking.
    TukAttributedString displayText(bool* over = nullptr) const;
    void rebuildStorage();
    // Places the text widget in the mount for the vertical placement, as the canvas places the text.
    void placeVertically();
    // A typed or undone text change: restores the text and the selection, recording the way back.
    void doReplaceText(const TukAttributedString& text, TukRange selection);
    void applyCurrentFontAttr(TukAttributedString& text) const;
    void updateCurrentFontAttr(const TukAttributedString& text, TukRange selection);
    void postChangeFontNotification(bool caretForm) const;
    void didUndoPostChangeFont() const;
    TukRange getFontAttrRange() const;
    void registerUndo(std::function<void()> inverse);
    // The pattern of the character commands: over the selection (and the object's attributes at the start), or
    // at the caret.
    void applyCharacterCommand(const std::function<void(TukAttributedString&, TukRange)>& overSelection,
        const std::function<void(TukRange)>& propertyAtStart, const std::function<void(bool atStart)>& atCaret);
    void applyCharDeco(int deco);
    void applyUnderLine(int style);
    void applyCancelLine(int style);
    void applyBoldItalic(bool bold, bool on);

    QRectF mFrame;
    TextProperty* mProperty = nullptr;
    TukAttributedString mText;
    QPointer<QWidget> mMount;
    QPointer<TukTextView> mTextView;
    TUKRootGroupObjectView* mRootGroup = nullptr;
    double mZoomScale = 1.0;
    bool mIsFit = false;
    bool mIsDidFitAlertMessage = false;
    bool mIsDidFitAlertSound = false;
    QString mFontFullName;
    double mFontSize = 12;
    int mFontStyle = 0;
    int mFontCharDeco = 0;
    int mFontUnderLine = 0;
    int mFontCancelLine = 0;
    bool mFontReversed = false;
    int mFontPlacementH = 101;
    int mFontPlacementV = 201;
    std::unique_ptr<QUndoStack> mUndoStack;
    TUKUndoManager* mUndoManager = nullptr;
    bool mIsEdited = false;
};
