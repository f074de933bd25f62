// The main toolbar: twenty icon items in three groups and the Help button, each shown by a ToolbarItemView.
// Cut, copy, paste, undo and redo are enabled by a 0.1-second poll; the others are always enabled.
#include "app/shell/MainUIController.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/shell/ToolbarItemView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QWidgetAction>

namespace {

// One toolbar position. A row with a null identifier is a separator, and a row with an identifier
// but a null action gets a pop-up menu instead of a command. The action is the name of a command
// as text, looked up when the item is used, so renaming a command means changing its row as well.
struct ToolbarRow {
    const char* identifier;
    const char* label; // label and palette label; fixed texts
    const char* image;
    const char* toolTipKey;
    const char* action;
};

// The row order is the order on screen. Identifiers must be unique, because findRow returns the
// first match, and several are repeated as literals further down: "CutEdit", "CopyEdit",
// "PasteEdit", "UndoEdit" and "RedoEdit" in validateToolbarItem, and "Graphic" in the setters at
// the end.
const ToolbarRow kToolbarRows[] = {
    {"NewLabel", "New...", "newLabel", TUK_KEY("TOOLTIP_NEWLABEL"), "requestNewLabel"},
    {"OpenLabel", "Open...", "openLabel", TUK_KEY("TOOLTIP_OPENLABEL"), "requestOpenLabel"},
    {"SaveLabel", "Save...", "saveLabel", TUK_KEY("TOOLTIP_SAVELABEL"), "requestSaveLabel"},
    {"UseTempLabel", "Tmp...", "useTmp", TUK_KEY("TOOLTIP_APPTEMPLATE"), "requestUseTemplate"},
    {"PropertyLabel", "PropertyLabel", "propertyLabel", TUK_KEY("TOOLTIP_LABELPROPERTY"), "requestPropertyLabel"},
    {"PrintLabel", "Print", "print", TUK_KEY("TOOLTIP_PRINT"), "requestPrint"},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {"CutEdit", "Cut...", "cutEdit", TUK_KEY("TOOLTIP_CUT"), "requestCutEdit"},
    {"CopyEdit", "Copy...", "copyEdit", TUK_KEY("TOOLTIP_COPY"), "requestCopyEdit"},
    {"PasteEdit", "Paste...", "pasteEdit", TUK_KEY("TOOLTIP_PASTE"), "requestPasteEdit"},
    {"UndoEdit", "Undo...", "undoEdit", TUK_KEY("TOOLTIP_UNDO"), "requestUndoEdit"},
    {"RedoEdit", "Redo...", "redoEdit", TUK_KEY("TOOLTIP_REDO"), "requestRedoEdit"},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Text", "Add Text", "textObj", TUK_KEY("TOOLTIP_TEXT"), "requestText"},
    {"Picture", "Add Picture", "pictureObj", TUK_KEY("TOOLTIP_PICTURE"), "requestPicture"},
    {"Barcode", "Add Barcode", "barcodeObj", TUK_KEY("TOOLTIP_BARCODE"), "requestBarcode"},
    {"Graphic", "Add Graphic", "Square", TUK_KEY("TOOLTIP_GRAPHIC_RECT"), nullptr},
    {"Deco", "Add Deco", "decoFrameObj", TUK_KEY("TOOLTIP_FRAME"), "requestDeco"},
    {"DateTime", "Add DateTime", "dateTimeObj", TUK_KEY("TOOLTIP_DATETIME"), "requestDateTime"},
    {"Address", "Add Address", "addressObj", TUK_KEY("TOOLTIP_ADDRESS"), "requestAddress"},
    {"Database", "Add Database", "addDatabase", TUK_KEY("TOOLTIP_DATABASE"), "requestDatabase"},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {"Help", "Show Help", "help", TUK_KEY("TOOLTIP_WEBSITE"), "requestHelp"},
};

const ToolbarRow* findRow(const QString& identifier)
{
    // Separator rows are skipped before the comparison, as their identifier is null. Looking up
    // kSeparatorItemIdentifier therefore finds no row.
    for (const ToolbarRow& r : kToolbarRows)
        if (r.identifier != nullptr && identifier == QLatin1String(r.identifier))
            return &r;
    return nullptr;
}

// Dynamic property names set on the actions. toolbarItem and validateToolbarItem recognise an item
// by the first one, so an action added without it cannot be found by identifier.
constexpr const char* kIdentifierProperty = "tukToolbarIdentifier";
constexpr const char* kPaletteLabelProperty = "tukPaletteLabel";

} // namespace

const char* const MainUIController::kSeparatorItemIdentifier = "NSToolbarSeparatorItem";

// Null has two meanings here: the identifier is unknown, or the item has no command of its own, as
// with "Graphic".
const char* MainUIController::toolbarItemAction(const QString& identifier)
{
    const ToolbarRow* row = findRow(identifier);
    return row != nullptr ? row->action : nullptr;
}

QStringList MainUIController::toolbarDefaultItemIdentifiers()
{
    QStringList list;
    // Each separator row yields the same shared identifier. The seventh entry, for example, is
    // "NSToolbarSeparatorItem", between "PrintLabel" and "CutEdit", so entries are not unique and
    // a separator cannot be told from another by its name.
    for (const ToolbarRow& r : kToolbarRows)
        list << QString::fromLatin1(r.identifier != nullptr ? r.identifier : kSeparatorItemIdentifier);
    return list;
}

QStringList MainUIController::toolbarAllowedItemIdentifiers()
{
    return toolbarDefaultItemIdentifiers();
}

void MainUIController::buildToolbar()
{
    mToolbar->setMovable(false);
    mToolbar->setFloatable(false);
    mToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    mToolbar->setIconSize(QSize(32, 32));
    mToolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    window()->addToolBar(Qt::TopToolBarArea, mToolbar);
    for (const QString& identifier : toolbarDefaultItemIdentifiers()) {
        if (identifier == QLatin1String(kSeparatorItemIdentifier)) {
            // Separators carry the identifier property too, which is why toolbarItem has to
            // exclude them explicitly.
            mToolbar->addSeparator()->setProperty(kIdentifierProperty, identifier);
            continue;
        }
        if (QAction* item = toolbarItemForItemIdentifier(identifier))
            mToolbar->addAction(item);
    }
}

// Builds a new item on each call and does not add it to the toolbar; buildToolbar does that. An
// unknown identifier gives null. For "Graphic" the call also points mAddGraphicView and
// mAddGraphicPop at the newly built view and menu.
QAction* MainUIController::toolbarItemForItemIdentifier(const QString& identifier)
{
    const ToolbarRow* row = findRow(identifier);
    if (row == nullptr)
        return nullptr;
    auto* view = new ToolbarItemView(QRect(0, 0, 32, 32));
    const QString label = QString::fromLatin1(row->label);
    // An ordinary item: the view is given the command name itself, because
    // toolbarItemWithIdentifier does not connect the action it receives when the content is a
    // widget.
    if (row->action != nullptr) {
        view->setAction(row->action);
        view->setInImage(toolbarImageNamed(QString::fromLatin1(row->image)));
        return toolbarItemWithIdentifier(identifier, label, label, TukLocalizedString(row->toolTipKey), true, view,
            row->action, nullptr);
    }
    // "Graphic": the view opens the pop-up of the three drawn shapes.
    mAddGraphicView = view;
    mAddGraphicPop = new QMenu(window());
    const struct {
        const char* key;
        const char* image;
        void (MainUIController::*action)(QAction*);
    } shapes[] = {
        {TUK_KEY("MENU_ADD_SQUARE_TITLE"), "Square", &MainUIController::requestIllustObjSquare},
        {TUK_KEY("MENU_ADD_OBLONG_TITLE"), "Ellipse", &MainUIController::requestIllustObjEllipse},
        {TUK_KEY("MENU_ADD_LINE_TITLE"), "Line", &MainUIController::requestIllustObjLine},
    };
    // The member pointer is copied into the lambda as f, since the shapes array is local and gone
    // by the time an entry is triggered. The entries are checkable but share no exclusive group,
    // so setGraphicToolbarItemMenuState has to clear the others by hand.
    for (const auto& s : shapes) {
        QAction* a = mAddGraphicPop->addAction(QIcon(QPixmap::fromImage(toolbarImageNamed(QString::fromLatin1(s.image)))),
            TukLocalizedString(s.key));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a, f = s.action] { (this->*f)(a); });
    }
    mAddGraphicView->setPopupMenu(mAddGraphicPop);
    mAddGraphicView->setInImage(toolbarImageNamed(QStringLiteral("Square")));
    return toolbarItemWithIdentifier(identifier, label, label, TukLocalizedString(row->toolTipKey), true,
        mAddGraphicView, nullptr, mAddGraphicPop);
}

// Wraps the content in an action owned by the toolbar. A widget becomes the default widget of a
// QWidgetAction, which takes ownership of it; an image becomes the icon of a plain QAction. The
// identifier, texts, enabled state and optional menu are then set the same way for both.
QAction* MainUIController::toolbarItemWithIdentifier(const QString& identifier, const QString& label,
    const QString& paleteLabel, const QString& toolTip, bool enabled, const ToolbarItemContent& itemContent,
    const char* action, QMenu* menu)
{
    QAction* item = nullptr;
    if (QWidget* const* view = std::get_if<QWidget*>(&itemContent)) {
        auto* widgetItem = new QWidgetAction(mToolbar);
        widgetItem->setDefaultWidget(*view);
        (*view)->setToolTip(toolTip);
        item = widgetItem;
    } else {
        const QImage& image = std::get<QImage>(itemContent);
        // If masking gives a null image, the unmasked one is used, so the item does not end up
        // without an icon.
        const QImage masked = TukComFunc::getMaskingImagePink(image);
        item = new QAction(mToolbar);
        item->setIcon(QIcon(QPixmap::fromImage(masked.isNull() ? image : masked)));
        // The lambda keeps the bare pointer, so the action text must live as long as the item;
        // string literals such as those in kToolbarRows do.
        if (action != nullptr)
            connect(item, &QAction::triggered, this, [this, item, action] { TukComFunc::performAction(this, action, item); });
    }
    item->setProperty(kIdentifierProperty, identifier);
    item->setProperty(kPaletteLabelProperty, paleteLabel);
    item->setText(label);
    item->setToolTip(toolTip);
    item->setEnabled(enabled);
    if (menu != nullptr)
        item->setMenu(menu);
    return item;
}

// Searches the actions really on the toolbar, not the table, so it returns null for an item that
// has not been added yet and for the separator identifier.
QAction* MainUIController::toolbarItem(const QString& identifier) const
{
    for (QAction* a : mToolbar->actions())
        if (a->property(kIdentifierProperty).toString() == identifier && !a->isSeparator())
            return a;
    return nullptr;
}

// qobject_cast accepts null, so an unknown identifier, a plain image item and a widget of another
// type all end as null without separate tests.
ToolbarItemView* MainUIController::toolbarItemView(const QString& identifier) const
{
    auto* item = qobject_cast<QWidgetAction*>(toolbarItem(identifier));
    return item != nullptr ? qobject_cast<ToolbarItemView*>(item->defaultWidget()) : nullptr;
}

// Works out whether an item can be used now and passes the result to its view. Only cut, copy,
// paste, undo and redo are worked out; other items return true early and their view is left alone.
// A null item returns false.
bool MainUIController::validateToolbarItem(QAction* item)
{
    if (item == nullptr)
        return false;
    const QString identifier = item->property(kIdentifierProperty).toString();
    bool result = false;
    if (identifier == QLatin1String("CutEdit") || identifier == QLatin1String("CopyEdit")) {
        // An object must be selected in either case. While its text is being edited, a range of
        // characters must be selected too: a bare cursor has length 0 and disables both cut and
        // copy.
        result = isSelectObj();
        if (result && isTextEditing())
            result = labelViewController->selectedRangeActivedEditText().length != 0;
    } else if (identifier == QLatin1String("PasteEdit")) {
        // The clipboard must hold what the paste would insert: a string while text is being
        // edited, object data otherwise. With only text on the clipboard, paste is enabled inside
        // a text and disabled on the label.
        result = isPasteBoard()
            && TukComFunc::pasteboardHas(isTextEditing() ? kTukPboardTypeString : kTukPboardTypeObjectData);
    } else if (identifier == QLatin1String("UndoEdit")) {
        result = canUndoHere(false);
    } else if (identifier == QLatin1String("RedoEdit")) {
        result = canUndoHere(true);
    } else {
        return true;
    }
    auto* widgetItem = qobject_cast<QWidgetAction*>(item);
    // The view is set only when its state differs, so repeated checks with the same result do not
    // touch it.
    if (auto* view = widgetItem != nullptr ? qobject_cast<ToolbarItemView*>(widgetItem->defaultWidget()) : nullptr)
        if (view->getEnable() != result)
            view->setEnable(result);
    return result;
}

void MainUIController::validateVisibleItems()
{
    // The items of a hidden toolbar keep their last state until a check runs after it is shown
    // again.
    if (mToolbar->isHidden())
        return;
    for (QAction* a : mToolbar->actions())
        if (!a->isSeparator())
            validateToolbarItem(a);
}

// The edit items' state changes only with the undo history, the clipboard, the selection, the focus and the
// user's input, so those schedule one check; an idle window never wakes for it.
void MainUIController::runToolbarPolling()
{
    // A second call must not connect the signals or add the observers again, so an existing timer
    // ends it here.
    if (mPolingTimer != nullptr)
        return;
    mPolingTimer = new QTimer(this);
    mPolingTimer->setSingleShot(true);
    mPolingTimer->setInterval(0); // coalesces the changes of one event into one check
    connect(mPolingTimer, &QTimer::timeout, this, &MainUIController::validateVisibleItems);
    const auto schedule = [this] { scheduleToolbarValidation(); };
    // The timer is the context object of these connections and the key of the observers below.
    // That lets stopToolbarPolling end the connections by deleting the timer.
    connect(mUndoStack, &QUndoStack::indexChanged, mPolingTimer, schedule);
    connect(mUndoStack, &QUndoStack::cleanChanged, mPolingTimer, schedule);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, mPolingTimer, schedule);
    connect(qApp, &QApplication::focusChanged, mPolingTimer, schedule);
    for (const char* name : {kObjectSelectionNotification, kObjectTextSelectionNotification})
        TukNotificationCenter::defaultCenter().addObserver(mPolingTimer, QString::fromLatin1(name),
            [this](const TukNotification&) { scheduleToolbarValidation(); });
    // The canvas's own edits (text typed, its selection moved) come from the user's input.
    qApp->installEventFilter(this);
    // The first check is requested here, as none of the sources above may have fired yet.
    scheduleToolbarValidation();
}

// Undoes runToolbarPolling, and does nothing when it is not running. The observers are removed
// while the timer still exists, because it is their key. Setting the pointer to null turns later
// calls of scheduleToolbarValidation into no-ops and allows polling to start again.
void MainUIController::stopToolbarPolling()
{
    if (mPolingTimer == nullptr)
        return;
    qApp->removeEventFilter(this);
    TukNotificationCenter::defaultCenter().removeObserver(mPolingTimer);
    delete mPolingTimer;
    mPolingTimer = nullptr;
}

void MainUIController::scheduleToolbarValidation()
{
    // A check already pending covers this change as well: a mouse release that also changes the
    // selection still leads to one run of validateVisibleItems.
    if (mPolingTimer != nullptr && !mPolingTimer->isActive())
        mPolingTimer->start();
}

// Installed on the application, so it sees events for every object and must stay cheap. It runs
// before the event reaches its target; the check goes through the timer and so reads the state
// after the event was handled. The base class returns false, so no event is held back.
bool MainUIController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::WindowActivate:
        scheduleToolbarValidation();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Replaces the picture on the toolbar button only; the icons of the pop-up entries stay as they
// are. Does nothing if the item is not on the toolbar.
void MainUIController::setGraphicToolbarItemIcon(const QImage& image)
{
    if (ToolbarItemView* view = toolbarItemView(QStringLiteral("Graphic")))
        view->setInImage(image);
}

void MainUIController::setGraphicToolbarItemTooltip(const QString& toolTip)
{
    if (QAction* item = toolbarItem(QStringLiteral("Graphic"))) {
        // The tooltip is kept in two places, the action and the view that is shown for it, just as
        // toolbarItemWithIdentifier sets both at creation.
        item->setToolTip(toolTip);
        if (ToolbarItemView* view = toolbarItemView(QStringLiteral("Graphic")))
            view->setToolTip(toolTip);
    }
}

void MainUIController::setGraphicToolbarItemMenuState(QAction* chosen)
{
    if (chosen == nullptr)
        return;
    // QMenu::addAction makes the menu the parent of its entries, which is how the siblings are
    // found. An action with another parent is simply checked.
    if (auto* menu = qobject_cast<QMenu*>(chosen->parent()))
        for (QAction* a : menu->actions())
            a->setChecked(false);
    // Must come after the loop, which clears the chosen entry too. It also restores the mark when
    // the user picks the entry already checked, since that click toggles it off.
    chosen->setChecked(true);
}
