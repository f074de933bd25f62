// The commands of the menus and the toolbar that the window runs itself: display toggles, zoom and unit, and
// the object commands, which post their notification for the canvas. The document commands run through
// DocumentCommands; the database, option and help commands that need no dialog of their own are in
// MainUIControllerRoads.cpp, those with the small option dialogs in MainUIControllerOptions.cpp; the rest are
// bound here and do nothing until their dialogs exist.
#include "app/shell/MainUIController.h"

#include "app/editors/PropertyDialogRoad.h"

#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukFilePanel.h"
#include "app/base/TukNotificationCenter.h"
#include "app/base/TukNotificationNames.h"
#include "app/canvas/TUKLabelViewController.h"
#include "app/print/RecordSelectDLG.h"
#include "app/panes/NavigationPane.h"
#include "app/shell/CoreLink.h"
#include "app/shell/DocumentCommands.h"
#include "app/shell/MainMenuLayout.h"
#include "app/shell/ToolbarItemView.h"
#include "app/shell/tukAppDelegate.h"

#include <QAction>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>

namespace {

// Turns menu and toolbar choices into document commands, changes of the delegate's state, and
// notifications. Object commands change nothing themselves: postInteger and postCreate pack a
// number under a key, and its meaning is settled by agreement with the observers, so a code
// changed here must change there too. Display, zoom and unit commands store the new value in the
// delegate before they apply or announce it. Helpers such as idList wrap object ids into the
// variant list that a notification carries as its object.
QVariantList idList(const QList<QByteArray>& ids)
{
    QVariantList list;
    for (const QByteArray& id : ids)
        list << id;
    return list;
}

} // namespace

void MainUIController::postInteger(const char* name, const char* key, int value)
{
    postActionNotificationWithInteger(value, QString::fromLatin1(key), QString::fromLatin1(name));
}

// A negative illustType, the default, leaves its key out. AddPicture thus posts object type 2
// alone, while AddLine posts object type 4 with illustType 1.
void MainUIController::postCreate(int objectType, int illustType)
{
    QVariantMap info{{QString::fromLatin1(TukNoteKey::objectType), objectType}};
    if (illustType >= 0)
        info.insert(QString::fromLatin1(TukNoteKey::illustType), illustType);
    postActionNotificationWithUserInfo(info, QString::fromLatin1(kObjectCreateNotification));
}

// Commands of the document, database, option and help roads.
void MainUIController::labelNew() { DocumentCommands::shared().requestNewLabel(); }
// Both slots of a pair run the same document command, so a change to one belongs in the other as
// well.
void MainUIController::requestNewLabel() { DocumentCommands::shared().requestNewLabel(); }
void MainUIController::labelOpen() { DocumentCommands::shared().requestOpenLabel(); }
void MainUIController::requestOpenLabel() { DocumentCommands::shared().requestOpenLabel(); }
void MainUIController::labelSave() { DocumentCommands::shared().labelSave(); }
void MainUIController::requestSaveLabel() { DocumentCommands::shared().labelSave(); }
void MainUIController::labelSaveAs() { DocumentCommands::shared().labelSaveAs(); }
void MainUIController::templateApply() { DocumentCommands::shared().showUseTemplateDialog(); }
void MainUIController::requestUseTemplate() { DocumentCommands::shared().showUseTemplateDialog(); }
void MainUIController::LabelProperty() { DocumentCommands::shared().showLabelPropertyDialog(); }
void MainUIController::requestPropertyLabel() { DocumentCommands::shared().showLabelPropertyDialog(); }
void MainUIController::LabelPrint() { DocumentCommands::shared().showPrintDialog({}); }
void MainUIController::requestPrint() { DocumentCommands::shared().showPrintDialog({}); }
// Prints from a chosen text file: the editor is closed, the panel offers txt and csv files, and
// the record dialog opens with the path a moment later.
void MainUIController::LabelPrintFiles()
{
    endTextEditing();
    TukPanelRequest request;
    request.kind = TukPanelRequest::Open;
    request.directory = TukComFunc::getPanelStartFolder(true);
    request.fileTypes = {QStringLiteral("txt"), QStringLiteral("csv")};
    const TukPanelAnswer answer = TukFilePanel::run(request);
    // A result other than 1, an empty list or an empty first path ends the command quietly.
    // Further paths are ignored.
    if (answer.result != 1 || answer.paths.isEmpty() || answer.paths.first().isEmpty())
        return;
    // After the panel has gone, so the record dialog is the only window in front.
    const QString path = answer.paths.first();
    // The path is captured by value because the panel's answer is gone when the timer fires. With
    // this object as context, the call is dropped if the controller is destroyed within the 300
    // ms.
    QTimer::singleShot(300, this, [path] {
        RecordSelectDLG dialog;
        dialog.show(path);
    });
}
void MainUIController::showObjectProperty()
{
    // Closes the editor before the selection is read, so the dialog opens on objects that are no
    // longer being edited.
    endTextEditing();
    if (labelViewController != nullptr)
        PropertyDialogRoad::showObjectProperty(labelViewController->selectedObjectUUID());
}

// Edit.
void MainUIController::requestUndoEdit()
{
    // Sent as an action, so an open text editor can undo its own typing; this object's undo slot
    // is the end of the chain and steps the window's history.
    TukComFunc::sendAction("undo", this);
    // The step may have changed what the object menus allow. Outside text editing the current
    // selection is then posted again for the canvas side; inside the editor the object selection
    // is left alone.
    setMenubarState_Object();
    if (!isTextEditing())
        TukNotificationCenter::post(kObjectSelectionNotification, idList(selection()));
}

// Mirrors requestUndoEdit; the two should stay in step.
void MainUIController::requestRedoEdit()
{
    TukComFunc::sendAction("redo", this);
    setMenubarState_Object();
    if (!isTextEditing())
        TukNotificationCenter::post(kObjectSelectionNotification, idList(selection()));
}

// QUndoStack does nothing when there is no step to undo, so this needs no check of its own.
void MainUIController::undo()
{
    mUndoStack->undo();
}

void MainUIController::redo()
{
    mUndoStack->redo();
}

void MainUIController::requestCutEdit()
{
    // This class has a slot named undo and one named redo but none for cut, copy or paste, so
    // these three actions need another receiver.
    TukComFunc::sendAction("cut", this);
}

void MainUIController::requestCopyEdit()
{
    TukComFunc::sendAction("copy", this);
}

void MainUIController::requestPasteEdit()
{
    TukComFunc::sendAction("paste", this);
}

// Unlike cut and copy, this is posted as an edit code and not sent as an action.
void MainUIController::editDelete()
{
    postInteger(kObjectEditNotification, TukNoteKey::edit, 7);
}

// Display. The delegate's flag is the item's state before the choice.
void MainUIController::displayToolbar(QAction* sender)
{
    tukAppDelegate* app = tukAppDelegate::instance();
    if (app == nullptr)
        return;
    // The label toolbar's flag alone decides, and both toolbars take the result. With the label
    // toolbar shown and the format toolbar hidden, the command hides both.
    const bool show = !app->mShowLabelToolBar();
    app->setMShowLabelToolBar(show);
    app->setMShowFormatToolBar(show);
    if (sender != nullptr)
        sender->setChecked(show);
    mToolbar->setVisible(show);
    // Applies the format toolbar's flag to its host; the main toolbar is set to the same state
    // again, which changes nothing.
    showHideToolBar();
}

void MainUIController::displayNavigation(QAction* sender)
{
    if (tukAppDelegate* app = tukAppDelegate::instance()) {
        // The flag is flipped first because showAView reads it to decide whether the host is
        // shown.
        app->setMShowNavigationPane(!app->mShowNavigationPane());
        // The mark is set from the flag and does not rely on the item's own toggle, so the two
        // agree even when the command came from elsewhere. A null sender is allowed.
        if (sender != nullptr)
            sender->setChecked(app->mShowNavigationPane());
        showAView();
    }
}

void MainUIController::displaySide(QAction* sender)
{
    if (tukAppDelegate* app = tukAppDelegate::instance()) {
        app->setMShowSidePane(!app->mShowSidePane());
        if (sender != nullptr)
            sender->setChecked(app->mShowSidePane());
        showFView();
    }
}

// A real toggle, unlike the handler of kHuxShowDatabasePaneNotification, which opens the pane and
// leaves an open one open.
void MainUIController::displayDatabase(QAction* sender)
{
    if (tukAppDelegate* app = tukAppDelegate::instance()) {
        app->setMShowDatabasePane(!app->mShowDatabasePane());
        if (sender != nullptr)
            sender->setChecked(app->mShowDatabasePane());
        showDView();
    }
}

// The window has no widget to show or hide for this. The flag is changed before the notification
// goes out, so an observer that reads it finds the new state.
void MainUIController::displayRuler(QAction* sender)
{
    if (tukAppDelegate* app = tukAppDelegate::instance()) {
        app->setMShowRuler(!app->mShowRuler());
        if (sender != nullptr)
            sender->setChecked(app->mShowRuler());
        setMenubarState();
        TukNotificationCenter::post(kShowRulerNotification);
    }
}

// Works like displayRuler, with its own flag and notification.
void MainUIController::displayOutline(QAction* sender)
{
    if (tukAppDelegate* app = tukAppDelegate::instance()) {
        app->setMShowOutline(!app->mShowOutline());
        if (sender != nullptr)
            sender->setChecked(app->mShowOutline());
        setMenubarState();
        TukNotificationCenter::post(kShowOutLineNotification);
    }
}

// The text must be one that the zoom table of terminateMainUI knows, because an unknown text would
// not be stored at quit. A new step therefore needs an entry there and in the list of showMainUI.
void MainUIController::setZoom(const char* zoom)
{
    const QString text = QString::fromLatin1(zoom);
    if (tukAppDelegate* app = tukAppDelegate::instance())
        app->setMZoom(text);
    postActionNotificationWithString(text, QString::fromLatin1(TukNoteKey::zoom),
        QString::fromLatin1(kObjectZoomNotification));
    setMenubarState();
}

void MainUIController::zoomAuto() { setZoom("Auto"); }
void MainUIController::zoom200() { setZoom("200"); }
void MainUIController::zoom150() { setZoom("150"); }
void MainUIController::zoom100() { setZoom("100"); }
void MainUIController::zoom75() { setZoom("75"); }
void MainUIController::zoom50() { setZoom("50"); }
void MainUIController::zoom25() { setZoom("25"); }

// Takes 1 from changeMM and 2 from changeINCH. For 2 the delegate must currently hold 1; if it
// holds 2 already, the command ends after refreshing the menu, and no observer is troubled.
void MainUIController::setUnit(int unit)
{
    tukAppDelegate* app = tukAppDelegate::instance();
    if (app == nullptr)
        return;
    // Only a change from the other unit acts; the item's own check toggle is put back.
    if (app->mUnit() != (unit == 1 ? 2 : 1)) {
        setMenubarState();
        return;
    }
    // The delegate and the core each keep the unit. Both are set before the panes are refreshed,
    // so that nothing redraws with one of them still on the old unit.
    app->setMUnit(unit);
    app->core().setUnitOnDisplay(unit);
    setMenubarState();
    // The pointer is null after terminateMainUI has deleted the pane.
    if (mNavigationPane != nullptr)
        mNavigationPane->updateNavigationView();
    TukNotificationCenter::post(kHuxUpdateSideViewNotification);
    TukNotificationCenter::post(kChangeUnitNotification);
}

void MainUIController::changeMM() { setUnit(1); }
void MainUIController::changeINCH() { setUnit(2); }

// Text placement of the selection or the editor.
void MainUIController::configurationLeft() { postInteger(kObjextFontAttributesNotification, TukNoteKey::fontPosition, 101); }
void MainUIController::configurationCenter() { postInteger(kObjextFontAttributesNotification, TukNoteKey::fontPosition, 102); }
void MainUIController::configurationRight() { postInteger(kObjextFontAttributesNotification, TukNoteKey::fontPosition, 103); }
void MainUIController::configurationTop() { postInteger(kObjextFontAttributesNotification, TukNoteKey::fontPosition, 201); }
void MainUIController::configurationBottom() { postInteger(kObjextFontAttributesNotification, TukNoteKey::fontPosition, 203); }
// Sends 202, the code between the 201 of configurationTop and the 203 of configurationBottom. It
// belongs to that group and not to the 101 to 103 sent for left, center and right.
void MainUIController::configurationLeftCenter() { postInteger(kObjextFontAttributesNotification, TukNoteKey::fontPosition, 202); }

// New objects: the menu's commands, then the toolbar's, which first close the text editor.
void MainUIController::AddTextFormat() { postCreate(1); }
void MainUIController::AddPicture() { postCreate(2); }
void MainUIController::AddBarcode() { postCreate(3); }
void MainUIController::AddFrame() { postCreate(5); }
void MainUIController::AddDateAndTime() { postCreate(6); }
void MainUIController::AddReturnAddress() { postCreate(7); }
// The three shapes share object type 4 and differ in illustType: 2 here, 3 for AddOblong and 1 for
// AddLine.
void MainUIController::AddSquare() { postCreate(4, 2); }
void MainUIController::AddOblong() { postCreate(4, 3); }
void MainUIController::AddLine() { postCreate(4, 1); }

// The codes are those of the menu's commands above and must stay equal to them; requestDeco, for
// instance, is the counterpart of AddFrame, both with 5.
void MainUIController::requestText() { endTextEditing(); postCreate(1); }
void MainUIController::requestPicture() { endTextEditing(); postCreate(2); }
void MainUIController::requestBarcode() { endTextEditing(); postCreate(3); }
void MainUIController::requestDeco() { endTextEditing(); postCreate(5); }
void MainUIController::requestDateTime() { endTextEditing(); postCreate(6); }
void MainUIController::requestAddress() { endTextEditing(); postCreate(7); }

// The shapes share one toolbar item, so it first takes on the icon, the tooltip and the menu mark
// of the chosen shape; the creation itself is left to the menu's command.
void MainUIController::requestIllustObjSquare(QAction* sender)
{
    setGraphicToolbarItemIcon(toolbarImageNamed(QStringLiteral("Square")));
    setGraphicToolbarItemTooltip(TukLocalizedString("TOOLTIP_GRAPHIC_RECT"));
    setGraphicToolbarItemMenuState(sender);
    AddSquare();
}

void MainUIController::requestIllustObjEllipse(QAction* sender)
{
    setGraphicToolbarItemIcon(toolbarImageNamed(QStringLiteral("Ellipse")));
    setGraphicToolbarItemTooltip(TukLocalizedString("TOOLTIP_GRAPHIC_OVAL"));
    setGraphicToolbarItemMenuState(sender);
    // The ellipse is created by AddOblong, so it goes out as object type 4 with illustType 3.
    AddOblong();
}

void MainUIController::requestIllustObjLine(QAction* sender)
{
    setGraphicToolbarItemIcon(toolbarImageNamed(QStringLiteral("Line")));
    setGraphicToolbarItemTooltip(TukLocalizedString("TOOLTIP_GRAPHIC_LINE"));
    setGraphicToolbarItemMenuState(sender);
    AddLine();
}

// Codes 1 and 2 stand for front and back, 3 and 4 for the same two directions in the Most
// commands.
void MainUIController::orderToFront() { postInteger(kObjectOrderPositionNotification, TukNoteKey::order, 1); }
void MainUIController::orderToBack() { postInteger(kObjectOrderPositionNotification, TukNoteKey::order, 2); }
void MainUIController::orderMostToFront() { postInteger(kObjectOrderPositionNotification, TukNoteKey::order, 3); }
void MainUIController::orderMostToBack() { postInteger(kObjectOrderPositionNotification, TukNoteKey::order, 4); }

// Codes 0 to 2 run from top to bottom and 3 to 5 from left to right, with the centers at 1 and 4.
void MainUIController::positionTop() { postInteger(kObjectMovePositionNotification, TukNoteKey::position, 0); }
void MainUIController::positionVerticalCenter() { postInteger(kObjectMovePositionNotification, TukNoteKey::position, 1); }
void MainUIController::positionBottom() { postInteger(kObjectMovePositionNotification, TukNoteKey::position, 2); }
void MainUIController::positionLeft() { postInteger(kObjectMovePositionNotification, TukNoteKey::position, 3); }
void MainUIController::positionHorizonalCenter() { postInteger(kObjectMovePositionNotification, TukNoteKey::position, 4); }
void MainUIController::positionRight() { postInteger(kObjectMovePositionNotification, TukNoteKey::position, 5); }

// Uses the numbers of the position commands for the same sides: 0, 2, 3 and 5. The center codes 1
// and 4 have no alignment command here.
void MainUIController::alignmentTop() { postInteger(kObjectAlignmentNotification, TukNoteKey::alignment, 0); }
void MainUIController::alignmentBottom() { postInteger(kObjectAlignmentNotification, TukNoteKey::alignment, 2); }
void MainUIController::alignmentLeft() { postInteger(kObjectAlignmentNotification, TukNoteKey::alignment, 3); }
void MainUIController::alignmentRight() { postInteger(kObjectAlignmentNotification, TukNoteKey::alignment, 5); }

// The menu rules are asked again after 100 ms and not at once. The timer is bound to this object,
// so it does not fire into a destroyed controller.
void MainUIController::rotate(int degrees)
{
    postInteger(kObjectRotateNotification, TukNoteKey::rotate, degrees);
    // The canvas has turned the objects by then.
    QTimer::singleShot(100, this, [this] { setMenubarState_Object(); });
}

void MainUIController::rotation0() { rotate(0); }
void MainUIController::rotation90() { rotate(90); }
void MainUIController::rotation180() { rotate(180); }
void MainUIController::rotation270() { rotate(270); }

// One notification serves both commands: 1 groups the objects and 0 takes the group apart.
void MainUIController::grouping() { postInteger(kObjectGroupNotification, TukNoteKey::group, 1); }
void MainUIController::deGrouping() { postInteger(kObjectGroupNotification, TukNoteKey::group, 0); }

// Maps the menu tag to a field code in two runs. Tags 421 to 433 give 61600 to 61612, and tags 434
// to 442 give 61614 to 61622; 434, for example, gives 61614 + 434 - 434. The code 61613 between
// the runs is left out, so one formula cannot cover both.
void MainUIController::insertField(QAction* sender)
{
    const int tag = MainMenuLayout::tag(sender);
    int code = 0;
    if (tag >= 421 && tag <= 433)
        code = 61600 + tag - 421;
    else if (tag >= 434 && tag <= 442)
        code = 61614 + tag - 434;
    // Posted for a tag outside both runs too, then with the code 0.
    postInteger(kObjectFieldIDNotification, TukNoteKey::fieldID, code);
}
