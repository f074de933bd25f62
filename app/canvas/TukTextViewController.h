// TukTextViewController: the in-place editor over one text object: the working text at scale 1, the mount
// and text widget placed over the object, and the one function every change of text passes through.
#pragma once

#include "app/canvas/TukTextView.h"
#include "app/canvas/text/TukAttributedString.h"

#include <QFrame>
#include <QPointer>
#include <QRectF>

#include <optional>


class QWidget;
class TextProperty;
class TUKRootGroupObjectView;


// The editor frame is the text area grown by this on each side, and the mount by as much again.
inline constexpr double kEditTextFrameWidth = 2.0;
inline constexpr double kEditTextFrameHeight = 2.0;

class TukTextViewController {
public:
    TukTextViewController(const QRectF& frame, const std::optional<TukAttributedString>& text, TextProperty* property);
    ~TukTextViewController();
    TukTextViewController(const TukTextViewController&) = delete;
    TukTextViewController& operator=(const TukTextViewController&) = delete;

    void setRootGroup(TUKRootGroupObjectView* root) { mRootGroup = root; }
    void setZoomScale(double scale) { mZoomScale = scale; }
    void setIsFit(bool on) { mIsFit = on; }
    bool isDidFitAlertMessage() const { return mIsDidFitAlertMessage; }
    void setIsDidFitAlertMessage(bool on) { mIsDidFitAlertMessage = on; }
    bool isDidFitAlertSound() const { return mIsDidFitAlertSound; }
    void setIsDidFitAlertSound(bool on) { mIsDidFitAlertSound = on; }

    // Builds the mount over the editing frame inside host (the canvas widget) and gives the text the focus.
    void show(QWidget* host);
    void hide();
    bool isShowed() const;
    TukTextView* textView() const { return mTextView; }
    QFrame* mountTextView() const { return mMount; }

    // The working text at scale 1.
    const TukAttributedString& text() const { return mText; }
    TukAttributedString nonZoomTextString() const { return mText; }
    int countFieldID() const;

    // The one change function: tabs become spaces, the label's 22 fields are enforced with the alert, the
    // typing attributes go with the new text and the working text follows. The text to insert, or none: refused.
    std::optional<QString> shouldChangeText(int start, int length, const QString& text);
    void textDidChange() {}

private:
    // The attributes new text takes: those of the character before the change, or the object's own.
    TukTextAttributes typingAttributes(int at) const;

    QRectF mFrame;
    TextProperty* mProperty = nullptr;
    TukAttributedString mText;
    QPointer<QFrame> mMount;
    QPointer<TukTextView> mTextView;
    TUKRootGroupObjectView* mRootGroup = nullptr;
    double mZoomScale = 1.0;
    bool mIsFit = false;
    bool mIsDidFitAlertMessage = false;
    bool mIsDidFitAlertSound = false;
};
