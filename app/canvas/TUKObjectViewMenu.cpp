// The context menu of an object on the canvas: the common items every kind has, each kind's own first item and
// change dialog, and the enabling for the current selection. Items are kept by their localisation keys, never
// found again by a translated title.
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/base/TukObjectIDData.h"
#include "app/canvas/TUKAddressObjectView.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKFrameObjectView.h"
#include "app/canvas/TUKObjectDialogs.h"
#include "app/canvas/TUKObjectView.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "core/base/ObjectType.h"
#include "core/label/PictureProperty.h"

#include <QAction>
#include <QMenu>
#include <QVariantList>
#include <QVariantMap>

namespace {

// Builds an object's context menu, sets which entries are enabled and turns a chosen entry into an
// effect. makeMenuForEvent is the way in: it settles the selection, builds the menu on first use
// through the virtual addObjectMenuItem, enables everything and then disables by rule. The list
// mMenuActions joins building and enabling, since it pairs each key with its action. The common
// commands change no object here but post notifications, while the address, barcode, frame and
// picture items run a dialog and refresh the view themselves.
void postWithNumber(const char* name, const char* key, int value)
{
    QVariantMap info;
    info.insert(QString::fromLatin1(key), value);
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), QVariant(), info);
}

} // namespace

void TUKObjectView::makeMenu()
{
    // The list holds bare pointers to actions owned by the old menu, so it is emptied before that
    // menu is replaced and destroyed.
    mMenuActions.clear();
    mMenu = std::make_unique<QMenu>();
    mMenu->setObjectName(QStringLiteral("popupMenu"));
    mMenu->setTitle(QStringLiteral("popupMenu"));
    addObjectMenuItem();
}

// Kinds without an item of their own (date and time, shapes, groups) have just the common ones.
void TUKObjectView::addObjectMenuItem()
{
    // Overrides put their own item and a separator in first and then call this version, so the
    // order of calls is the order on screen.
    addCommonMenuItem();
    mMenu->addSeparator();
    addPropertyMenuItem();
}

void TUKObjectView::addCommonMenuItem()
{
    // The handlers capture this. That holds because the view owns the menu through mMenu, so the
    // actions do not outlive the view.
    makeMenuItem("RIGHT_CLICK_MENU_CUT", [this] { menuCut(); });
    makeMenuItem("RIGHT_CLICK_MENU_COPY", [this] { menuCopy(); });
    makeMenuItem("RIGHT_CLICK_MENU_PASTE", [this] { menuPaste(); });
    makeMenuItem("RIGHT_CLICK_MENU_DELETE", [this] { menuDelete(); });
    mMenu->addSeparator();
    makeSubMenuItem("RIGHT_CLICK_MENU_LAYER",
        {{"RIGHT_CLICK_MENU_LAYER_FRONT", [this] { menuOrderToFront(); }},
            {"RIGHT_CLICK_MENU_LAYER_BACK", [this] { menuOrderToBack(); }},
            {"RIGHT_CLICK_MENU_LAYER_FOREFRONT", [this] { menuOrderMostToFront(); }},
            {"RIGHT_CLICK_MENU_LAYER_BACKEND", [this] { menuOrderMostToBack(); }}});
    makeSubMenuItem("MENU_GROUPS_TITLE",
        {{"RIGHT_CLICK_MENU_GROUP", [this] { menuGrouping(); }},
            {"RIGHT_CLICK_MENU_UNGROUP", [this] { menuUnGrouping(); }}});
}

void TUKObjectView::addPropertyMenuItem()
{
    makeMenuItem("RIGHT_CLICK_MENU_PROPATY", [this] { menuPropety(); });
}

QAction* TUKObjectView::makeMenuItem(const char* key, std::function<void()> action)
{
    QAction* item = mMenu->addAction(TukLocalizedString(key));
    // The item is also the context of the connection, so the handler goes away together with the
    // action.
    QObject::connect(item, &QAction::triggered, item, [action] { action(); });
    // An entry left out of this list could not be found by key, and menuAllEnable would not switch
    // it on again.
    mMenuActions.append({QByteArray(key), item});
    return item;
}

void TUKObjectView::makeSubMenuItem(const char* titleKey,
    const QList<std::pair<const char*, std::function<void()>>>& items)
{
    QMenu* sub = mMenu->addMenu(TukLocalizedString(titleKey));
    sub->setObjectName(QStringLiteral("popupSubMenue"));
    // The submenu's own title is registered too, so a whole submenu can be enabled or disabled by
    // its key like a plain item.
    mMenuActions.append({QByteArray(titleKey), sub->menuAction()});
    for (const auto& [key, action] : items) {
        QAction* item = sub->addAction(TukLocalizedString(key));
        // The handler is copied into the connection because items is only borrowed: the callers
        // pass a temporary list that is gone when the user clicks.
        QObject::connect(item, &QAction::triggered, item, [fn = action] { fn(); });
        mMenuActions.append({QByteArray(key), item});
    }
}

QAction* TUKObjectView::menuAction(const char* key) const
{
    // Compares the text of the keys, not their addresses, and returns the first match.
    for (const auto& [k, action] : mMenuActions)
        if (k == key)
            return action;
    return nullptr;
}

void TUKObjectView::setEnableMenuItem(bool enabled, const char* key)
{
    // A key this kind of object has no entry for is ignored, so callers need not know which items
    // the menu holds.
    if (QAction* action = menuAction(key))
        action->setEnabled(enabled);
}

// Clears what the last opening disabled. The menu is kept between openings, so without this an
// entry once greyed out would stay grey.
void TUKObjectView::menuAllEnable()
{
    for (const auto& entry : std::as_const(mMenuActions))
        entry.second->setEnabled(true);
}

QMenu* TUKObjectView::makeMenuForEvent()
{
    TUKRootGroupObjectView* root = mRootGroup;
    // A click on an unselected view makes it the selection first. A member of a group is left
    // alone, as is a view without a root.
    if (!viewSelected() && !mIsGrouped && root != nullptr) {
        root->allObjectViewsResetSelect();
        setViewSelected(true);
    }
    // A view that is still unselected gets no menu, so the caller must be ready for null.
    if (!viewSelected())
        return nullptr;
    if (mMenu == nullptr)
        makeMenu();
    // From here on the rules below only disable, so their order does not matter but this reset has
    // to come before them.
    menuAllEnable();
    const QList<TUKObjectViewPtr> selected = root != nullptr ? root->selectedObjectViews() : QList<TUKObjectViewPtr>();
    // With several views selected, mixed tells whether one differs in kind from this view. Two
    // barcodes give false and keep the barcode and property items; a barcode and a text give true
    // and lose both.
    if (selected.size() > 1) {
        bool mixed = false;
        for (const TUKObjectViewPtr& view : selected)
            mixed = mixed || view->objectType() != objectType();
        disableObjectMenuItem(true, mixed);
        if (mixed)
            setEnableMenuItem(false, "RIGHT_CLICK_MENU_PROPATY");
    }
    bool paste = false;
    // While a text is being edited, paste depends on a string being on the pasteboard, otherwise
    // on copied objects.
    if (isPasteBoard())
        paste = TukComFunc::pasteboardHas(isEditTextActived() ? kTukPboardTypeString : kTukPboardTypeObjectData);
    setEnableMenuItem(paste, "RIGHT_CLICK_MENU_PASTE");
    if (root != nullptr && !selected.isEmpty()) {
        // Index 0 is the back-most view, and the selection comes in list order, so checking its
        // first and last entries is enough. With five views and indexes 1 and 2 selected all four
        // layer items stay on; with 0 and 2 the two backward ones go off.
        if (root->indexAtObjectView(selected.first().get()) == 0) {
            setEnableMenuItem(false, "RIGHT_CLICK_MENU_LAYER_BACK");
            setEnableMenuItem(false, "RIGHT_CLICK_MENU_LAYER_BACKEND");
        }
        if (root->indexAtObjectView(selected.last().get()) == root->countObjectViews() - 1) {
            setEnableMenuItem(false, "RIGHT_CLICK_MENU_LAYER_FRONT");
            setEnableMenuItem(false, "RIGHT_CLICK_MENU_LAYER_FOREFRONT");
        }
    }
    if (selected.size() <= 1)
        setEnableMenuItem(false, "RIGHT_CLICK_MENU_GROUP");
    // This looks at the clicked view, not at the whole selection.
    if (objectType() != OBJECTTYPE_GROUP)
        setEnableMenuItem(false, "RIGHT_CLICK_MENU_UNGROUP");
    return mMenu.get();
}

void TUKObjectView::menuCut()
{
    // The edit numbers are shared with TUKRootGroupObjectView, whose postEdit sends 3, 4 and 5 for
    // the same commands and 6 for select all. Change them in both places.
    postWithNumber(kObjectEditNotification, TukNoteKey::edit, 3);
}

void TUKObjectView::menuCopy()
{
    postWithNumber(kObjectEditNotification, TukNoteKey::edit, 4);
}

void TUKObjectView::menuPaste()
{
    postWithNumber(kObjectEditNotification, TukNoteKey::edit, 5);
}

void TUKObjectView::menuDelete()
{
    postWithNumber(kObjectEditNotification, TukNoteKey::edit, 7);
}

void TUKObjectView::menuOrderToFront()
{
    postWithNumber(kObjectOrderPositionNotification, TukNoteKey::order, 1);
}

void TUKObjectView::menuOrderToBack()
{
    postWithNumber(kObjectOrderPositionNotification, TukNoteKey::order, 2);
}

void TUKObjectView::menuOrderMostToFront()
{
    postWithNumber(kObjectOrderPositionNotification, TukNoteKey::order, 3);
}

void TUKObjectView::menuOrderMostToBack()
{
    postWithNumber(kObjectOrderPositionNotification, TukNoteKey::order, 4);
}

void TUKObjectView::menuGrouping()
{
    postWithNumber(kObjectGroupNotification, TukNoteKey::group, 1);
}

void TUKObjectView::menuUnGrouping()
{
    postWithNumber(kObjectGroupNotification, TukNoteKey::group, 0);
}

void TUKObjectView::menuPropety()
{
    // Without a root there is no selection to ask for, so nothing is posted.
    if (mRootGroup == nullptr)
        return;
    QVariantList ids;
    for (const TUKObjectViewPtr& view : mRootGroup->selectedObjectViews())
        ids.append(objectIDToData(view->objectID()));
    // The IDs of the whole selection travel as the notification's second argument, not in the info
    // map that postWithNumber fills.
    if (!ids.isEmpty())
        TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kHuxShowPropertyNotification),
            ids);
}

// Default for kinds without a dialog of their own: it posts a list holding just this object's ID,
// whatever else is selected.
void TUKObjectView::menuChangeDialog()
{
    TukNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kHuxShowChangeDlgNotification),
        QVariantList{objectIDToData(objectID())});
}

// Text.

void TUKTextObjectView::addObjectMenuItem()
{
    makeMenuItem("RIGHT_CLICK_MENU_TEXT", [this] { menuActiveText(); });
    menu()->addSeparator();
    TUKObjectView::addObjectMenuItem();
}

void TUKTextObjectView::disableObjectMenuItem(bool severalSelected, bool)
{
    if (severalSelected)
        setEnableMenuItem(false, "RIGHT_CLICK_MENU_TEXT");
}

void TUKTextObjectView::menuActiveText()
{
    // The editor hook of the object view, whichever kind of text overrides it.
    TUKObjectView& view = *this;
    // A text whose editor is already open is left as it is, so choosing the item again does not
    // start a second edit.
    if (!isActivedText())
        view.showText();
}

// Return address.

void TUKAddressObjectView::addObjectMenuItem()
{
    makeMenuItem("RIGHT_CLICK_MENU_ADDRESS", [this] { menuChangeDialog(); });
    menu()->addSeparator();
    TUKObjectView::addObjectMenuItem();
}

void TUKAddressObjectView::disableObjectMenuItem(bool severalSelected, bool)
{
    if (severalSelected)
        setEnableMenuItem(false, "RIGHT_CLICK_MENU_ADDRESS");
}

void TUKAddressObjectView::menuChangeDialog()
{
    // Without installed dialogs the item does nothing. The view is refreshed only when the dialog
    // reports a change.
    TUKObjectDialogs* dialogs = TUKObjectDialogs::installed();
    if (dialogs != nullptr && dialogs->changeAddress(0, object(), this))
        doUpdate();
}

// Barcode.

void TUKBarcodeObjectView::addObjectMenuItem()
{
    makeMenuItem("RIGHT_CLICK_MENU_BARCODE", [this] { menuChangeDialog(); });
    menu()->addSeparator();
    TUKObjectView::addObjectMenuItem();
}

void TUKBarcodeObjectView::disableObjectMenuItem(bool, bool isDiffObject)
{
    // Unlike the other kinds, this one goes by the difference in kind and not by the number
    // selected: several barcodes keep the item, though the dialog is still given this view's
    // object alone.
    if (isDiffObject)
        setEnableMenuItem(false, "RIGHT_CLICK_MENU_BARCODE");
}

void TUKBarcodeObjectView::menuChangeDialog()
{
    TUKObjectDialogs* dialogs = TUKObjectDialogs::installed();
    if (dialogs != nullptr && dialogs->changeBarcode(typedObject(), this))
        doUpdate();
}

// Decorative frame.

void TUKFrameObjectView::addObjectMenuItem()
{
    makeMenuItem("RIGHT_CLICK_MENU_FRAME", [this] { menuChangeDialog(); });
    menu()->addSeparator();
    TUKObjectView::addObjectMenuItem();
}

void TUKFrameObjectView::disableObjectMenuItem(bool severalSelected, bool)
{
    if (severalSelected)
        setEnableMenuItem(false, "RIGHT_CLICK_MENU_FRAME");
}

void TUKFrameObjectView::menuChangeDialog()
{
    TUKObjectDialogs* dialogs = TUKObjectDialogs::installed();
    if (dialogs != nullptr && dialogs->changeFrame(typedObject(), this))
        doUpdate();
}

// Picture.

void TUKPictureObjectView::addObjectMenuItem()
{
    makeMenuItem("RIGHT_CLICK_MENU_PICTURE", [this] { menuChangeDialog(); });
    menu()->addSeparator();
    TUKObjectView::addObjectMenuItem();
}

void TUKPictureObjectView::disableObjectMenuItem(bool severalSelected, bool)
{
    if (severalSelected)
        setEnableMenuItem(false, "RIGHT_CLICK_MENU_PICTURE");
}

void TUKPictureObjectView::menuChangeDialog()
{
    TUKObjectDialogs* dialogs = TUKObjectDialogs::installed();
    if (dialogs == nullptr || !dialogs->changePicture(typedObject(), this))
        return;
    // The source may have changed: a picture that cannot be made now says so once.
    const PictureProperty* property = typedProperty();
    // The image made here is thrown away; the load serves as a test and leaves the file name and
    // refusal that showImageError reports. On failure doUpdate is skipped.
    if (property == nullptr || allocImageFromSource(property->getSourceType()).isNull()) {
        showImageError();
        return;
    }
    doUpdate();
}
