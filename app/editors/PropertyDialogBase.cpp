// OK opens one undo group around every setter it calls, so a whole dialog is undone in one step.
#include "app/editors/PropertyDialogBase.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukAppServices.h"
#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/canvas/TUKUndoManager.h"
#include "app/editors/CommonPropertyView.h"
#include "app/editors/PropertyPage.h"
#include "core/base/Serializer.h"
#include "core/label/LabelObject.h"

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// Builds a tabbed dialog frame, fills its pages from a list of object identifiers and, on OK,
// writes them back object by object. show() drives the run: it resets the result, lets the pages
// load, runs the window and returns the flag that ok() sets. ok() finds the document's object and
// the canvas view for an identifier and hands both to the subclass's applyToView(), which can use
// applyPlacement() for position and rotation. The controller comes from
// propertyDialogController(), where the pointer below, when set, wins over the application's; it
// is borrowed, so it must be reset to null before its controller goes away.
TUKLabelViewController* gController = nullptr;

// The object's stored record, to tell whether an OK changed it; a record that cannot be written never compares
// equal, so such an OK counts as a change.
QByteArray recordOf(LabelObject& object)
{
    // The buffer doubles from 4096 bytes up to 64 MiB until the record fits, so a failed write is
    // simply tried again with more room.
    for (qsizetype n = 4096; n <= (qsizetype(64) << 20); n *= 2) {
        QByteArray bytes(n, '\0');
        void* buffer = bytes.data();
        Serializer writer(buffer, static_cast<unsigned long>(n), 1);
        unsigned int written = 0;
        if (object.serialize(writer) == TUK_OK && writer.getPosition(written) == TUK_OK)
            return bytes.left(static_cast<qsizetype>(written));
    }
    // The counter makes two failures differ: "unreadable 1" before and "unreadable 2" after never
    // match.
    static quint64 unreadable = 0;
    return QByteArray("unreadable ") + QByteArray::number(++unreadable);
}

} // namespace

TUKLabelViewController* propertyDialogController()
{
    if (gController != nullptr)
        return gController;
    TukAppServices* app = TukAppServices::instance();
    return app != nullptr ? app->mLabelViewController() : nullptr;
}

void setPropertyDialogController(TUKLabelViewController* controller)
{
    gController = controller;
}

PropertyDialogBase::PropertyDialogBase(const char* titleKey)
    : mTitleKey(titleKey)
{
    // Runs before a subclass's constructor body, so that body can already call addPage() on an
    // existing tab widget.
    buildFrame();
}

void PropertyDialogBase::buildFrame()
{
    sWindow->setObjectName(QStringLiteral("propertyDialog"));
    auto* layout = new QVBoxLayout(sWindow);
    mTabView = new QTabWidget(sWindow);
    mTabView->setObjectName(QStringLiteral("tabView"));
    layout->addWidget(mTabView);
    addDialogButtonRow(sWindow, layout, &okButton, &cancelButton);
    // Default stands apart, at the left end of the shared button row.
    defaultButton = new QPushButton(sWindow);
    defaultButton->setObjectName(QStringLiteral("defaultButton"));
    defaultButton->setAutoDefault(false);
    // Relies on the shared button row being the last item just added to the layout; anything
    // appended between the two calls would make this cast wrong.
    static_cast<QBoxLayout*>(layout->itemAt(layout->count() - 1)->layout())->insertWidget(0, defaultButton);
    awakeFromNib();
}

void PropertyDialogBase::addPage(PropertyPage* page, const char* tabKey)
{
    // Position i in this list must stay tab i, because setControlString() relabels the tabs by
    // list index. The tab widget takes ownership of the page; the list only borrows it.
    mPages.append({page, tabKey});
    const int index = mTabView->addTab(page, TukLocalizedString(tabKey));
    mTabView->widget(index)->setProperty("tabIdentifier", QString::number(index + 1));
}

void PropertyDialogBase::addCommonPage()
{
    mCommonView = new CommonPropertyView;
    addPage(mCommonView, TUK_KEY("STR_PROPATY_PLACETAB"));
}

void PropertyDialogBase::setControlString()
{
    if (mTabView == nullptr)
        return;
    sWindow->setWindowTitle(TukLocalizedString(mTitleKey));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
    defaultButton->setText(TukLocalizedString("STR_DEFAULT"));
    for (qsizetype i = 0; i < mPages.size(); ++i)
        mTabView->setTabText(static_cast<int>(i), TukLocalizedString(mPages[i].second));
}

bool PropertyDialogBase::show(int mode, const QList<QByteArray>& uuidArray)
{
    mSelOK = false;
    mDefaultMode = mode;
    mUUIDArray = uuidArray;
    setControlString();
    // Must precede setControlValues(): a page's initControls() may put starting values into its
    // fields, as the serial page does with 1, and would overwrite loaded ones.
    initControls();
    setControlValues();
    setupWindow();
    runWindow();
    return mSelOK;
}

void PropertyDialogBase::initControls()
{
    for (const auto& [page, key] : mPages)
        page->initControls();
    if (mUUIDArray.size() > 1)
        defaultButton->setEnabled(false);
}

void PropertyDialogBase::setControlValues()
{
    // The placement page last: it reads the label's area once the others are filled.
    for (const auto& [page, key] : mPages)
        if (page != mCommonView)
            page->setControlValues(mUUIDArray);
    if (mCommonView != nullptr)
        mCommonView->setControlValues(mUUIDArray);
}

void PropertyDialogBase::defaultButtonPushed()
{
    loadDefaults();
}

void PropertyDialogBase::ok()
{
    mSelOK = true;
    // A changed position is taken from its text fields once, before any view is written.
    if (mCommonView != nullptr && mCommonView->mPositonChange()) {
        mCommonView->getHorizonFromEText();
        mCommonView->getVerticalFromEText();
    }
    TUKLabelViewController* controller = propertyDialogController();
    TukLabelDocument* manager = TukLabelDocument::current();
    if (controller != nullptr && manager != nullptr) {
        QList<QByteArray> before;
        QList<QByteArray> after;
        TUKUndoManager* undo = controller->undoManager();
        const int stepsBefore = undo != nullptr ? undo->stack()->index() : 0;
        {
            // The inner scope destroys the group before the undo index is read again below.
            TukUndoGroup step(undo);
            for (const QByteArray& id : mUUIDArray) {
                LabelObject* object = manager->getObjectFromUUID(id);
                if (object == nullptr)
                    continue;
                // Skipped objects enter neither list, so before and after stay aligned; if all are
                // skipped, both are empty and compare equal.
                const TUKObjectViewPtr view = controller->objectViewAtUUID(id);
                if (view == nullptr || !acceptsView(*view))
                    continue;
                // Captures by reference, so each call reads the state of that moment. Frame and
                // rotation are added to the record so that a change seen only in the view counts
                // too.
                const auto state = [&] {
                    const QRectF f = view->frame();
                    return recordOf(*object) + QByteArray::number(f.x()) + ' ' + QByteArray::number(f.y()) + ' '
                        + QByteArray::number(f.width()) + ' ' + QByteArray::number(f.height()) + ' '
                        + QByteArray::number(view->rotated());
                };
                before << state();
                applyToView(*view, *object);
                after << state();
            }
        }
        // The setters record whatever they are given; an OK that left every object as it was is no user change.
        const bool unchanged = before == after;
        // Drops a step only if exactly one was added: from index 4 to 5 it goes, but if the index
        // is still 4 the user's earlier step must stay.
        if (undo != nullptr && unchanged && undo->stack()->index() == stepsBefore + 1)
            undo->dropLastStep();
    }
    SubDialogBase::ok();
}

void PropertyDialogBase::applyPlacement(TUKObjectView& view)
{
    if (mCommonView == nullptr)
        return;
    // One typed position given to several objects would stack them on the same point.
    if (mUUIDArray.size() == 1 && mCommonView->mPositonChange()) {
        const QPointF p = mCommonView->corePosition();
        view.setUndoPositionX(static_cast<float>(p.x()), static_cast<float>(p.y()), mCommonView->mRotate());
    }
    // A rotation shown mixed and left untouched keeps each object's own.
    if (mCommonView->isRotateChosen() && view.rotated() != mCommonView->mRotate())
        view.setUndoObjectRotate(mCommonView->mRotate());
}
