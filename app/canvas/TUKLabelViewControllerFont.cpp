// The canvas's format command: font keys from the format toolbar and the Format menu applied to every selected
// view that takes them, as one undo step.
#include "app/canvas/TUKLabelViewController.h"

#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKObjectViewFontProtocol.h"
#include "app/canvas/TUKUndoManager.h"

void TUKLabelViewController::selectedObjectChangeFontAttribute(const QVariantMap& attributes)
{
    if (mRootGroupView == nullptr)
        return;
    const QList<TUKObjectViewPtr> selected = mRootGroupView->selectedObjectViews();
    if (selected.isEmpty())
        return;
    // One command over several objects is still one step for Undo.
    TukUndoGroup group(undoManager());
    for (const TUKObjectViewPtr& view : selected)
        if (auto* fonts = dynamic_cast<TUKObjectViewFontProtocol*>(view.get()))
            TUKObjectViewFontProtocol::applyFontAttributes(*fonts, attributes);
}

void TUKLabelViewController::observeFontAttributes()
{
    TukNotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(kObjextFontAttributesNotification),
        [this](const TukNotification& note) { selectedObjectChangeFontAttribute(note.userInfo); });
}
