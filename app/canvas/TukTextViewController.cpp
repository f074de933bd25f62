// The in-place editor: working text, showing and hiding the mount, and the change function.
#include "app/canvas/TukTextViewController.h"

#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TukTextView.h"
#include "app/canvas/text/AttributedDatabase.h"
#include "app/canvas/text/AttributedFont.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/canvas/text/TukFontManager.h"
#include "app/dialogs/TukUIAlert.h"
#include "app/shell/TukBundle.h"
#include "app/shell/TukComFunc.h"
#include "core/label/TextProperty.h"

#include <QFrame>

TukTextViewController::TukTextViewController(const QRectF& frame, const std::optional<TukAttributedString>& text,
    TextProperty* property)
    : mFrame(frame)
    , mProperty(property)
    , mText(text.value_or(TukAttributedString()))
{
}

TukTextViewController::~TukTextViewController()
{
    hide();
}

void TukTextViewController::show(QWidget* host)
{
    if (host == nullptr || mMount != nullptr)
        return;
    mMount = new QFrame(host);
    mMount->setGeometry(QRectF(mFrame.x() - kEditTextFrameWidth, mFrame.y() - kEditTextFrameHeight,
        mFrame.width() + 2 * kEditTextFrameWidth, mFrame.height() + 2 * kEditTextFrameHeight)
                            .toRect());
    mTextView = new TukTextView(this, mMount);
    mTextView->setGeometry(mMount->rect().adjusted(2, 2, -2, -2));
    const TukTextAttributes start = typingAttributes(0);
    if (start.font)
        mTextView->setFont(start.font->withSize(start.font->pointSize * mZoomScale).toQFont());
    mTextView->setPlainText(mText.string());
    mMount->show();
    mTextView->setFocus();
}

void TukTextViewController::hide()
{
    if (mMount != nullptr)
        delete mMount.data();
    mMount = nullptr;
    mTextView = nullptr;
}

bool TukTextViewController::isShowed() const
{
    return mTextView != nullptr;
}

int TukTextViewController::countFieldID() const
{
    return AttributedTukString::countFieldID(mText);
}

TukTextAttributes TukTextViewController::typingAttributes(int at) const
{
    if (!mText.isEmpty())
        return mText.attributesAt(std::clamp(at - 1, 0, mText.length() - 1));
    TukAttributedString probe(QStringLiteral(" "));
    const QString full = mProperty != nullptr ? TukComFunc::getNSStringFromLPTSTR(mProperty->getFullFontName()) : QString();
    AttributedFont::applyFontFullName(probe, full.isEmpty() ? TukFontManager::userFontOfSize(12).postScriptName : full);
    AttributedFont::applyFontSize(probe, mProperty != nullptr ? mProperty->getFontSize() : 12);
    if (mProperty != nullptr)
        AttributedFont::applyStyleAttributed(probe, mProperty->getCharDeco(), mProperty->getUnderline(),
            mProperty->getCancelLine(), mProperty->getPlacementH(), mProperty->getPlacementV(),
            mProperty->getReversed() != 0);
    return probe.attributesAt(0);
}

std::optional<QString> TukTextViewController::shouldChangeText(int start, int length, const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const TukAttributedString inserted(s, typingAttributes(start));
    const int fields = AttributedTukString::countFieldID(inserted);
    const std::int64_t onLabel = mRootGroup != nullptr ? mRootGroup->countFieldIDRecursive() : countFieldID();
    if (fields > 0 && fields + onLabel > 22) {
        TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_MAXFIELD", 0);
        return std::nullopt;
    }
    TukAttributedString copy = mText;
    const TukRange range = copy.clipped({start, length});
    copy.replaceCharacters(range, inserted);
    mText = copy;
    return s;
}
