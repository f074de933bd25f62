// Every notification name of the program and the keys of their payloads, letter for letter.
// Object identifiers travel as 16-byte QByteArrays holding a tagTUKObjectID; lists as QVariantList.
#pragma once

// Commands heard by the canvas controller.
inline constexpr const char* kObjectCreateNotification = "CreateBottunDidPushNotification"; // "objectType", "illustType"
inline constexpr const char* kObjectUpdateNotification = "UpdateBottunDidPushNotification"; // "objectID": list of ids
inline constexpr const char* kObjectSelectionNotification = "ObjectSelectionNotification";   // object: list of ids or none
inline constexpr const char* kObjectOrderPositionNotification = "ObjectOrderPositionNotification"; // "order" or none
inline constexpr const char* kObjectMovePositionNotification = "ObjectMovePositionNotification";   // "position"
inline constexpr const char* kObjectAlignmentNotification = "ObjectAlignmentNotification";         // "alignment"
inline constexpr const char* kObjectRotateNotification = "ObjectRotateNotification";               // "rotate"
inline constexpr const char* kObjectGroupNotification = "ObjectGroupNotification";                 // "group"
inline constexpr const char* kObjectEditNotification = "ObjectEditNotification";                   // "edit"
inline constexpr const char* kObjextFontAttributesNotification = "ObjextFontAttributesNotification"; // one font key
inline constexpr const char* kObjectFieldIDNotification = "ObjectFieldIDNotification"; // "fieldID", optional "objectID"
inline constexpr const char* kObjectZoomNotification = "ObjectZoomNotification";       // "zoom"
inline constexpr const char* kShowRulerNotification = "ShowRulerNotification";
inline constexpr const char* kShowOutLineNotification = "ShowOutLineNotification";
inline constexpr const char* kChangeUnitNotification = "ChangeUnitNotification";
inline constexpr const char* kLabelNewNotification = "LabelNewNotification";
inline constexpr const char* kLabelLoadNotification = "LabelLoadNotification";
inline constexpr const char* kLabelUpdateNotification = "LabelUpdateNotification";
inline constexpr const char* kLabelPrintNotification = "LabelPrintNotification"; // print keys below
inline constexpr const char* kSelectDidCancelNotification = "SelectDidCancelNotification";
inline constexpr const char* kSelectDidFinishNotification = "SelectDidFinishNotification"; // "selectRect": QRectF

// Events posted by the canvas.
inline constexpr const char* kObjectViewDidCreateNotification = "ObjectViewDidCreateNotification"; // "objectType"
inline constexpr const char* kObjectViewDidSelectedNotification = "ObjectViewDidSelectedNotification"; // object + "objectType"
inline constexpr const char* kObjectViewDidDeleteNotification = "ObjectViewDidDeleteNotification";
inline constexpr const char* kObjectTextSelectionNotification = "ObjectTextSelectionNotification"; // object: attributes

// Names of the shell, the panes and the dialogs.
inline constexpr const char* kHuxDidShowNotification = "HuxDidShowNotification"; // object: the main window controller
inline constexpr const char* kHuxChangeDBRecodeNotification = "HuxChangeDBRecodeNotification"; // "DBSelectIndex"
inline constexpr const char* kHuxShowPropertyNotification = "HuxShowPropertyNotification";   // object: list of ids
inline constexpr const char* kHuxShowChangeDlgNotification = "HuxShowChangeDlgNotification"; // object: list of ids
inline constexpr const char* kHuxWindowTitleNotification = "HuxWindowTitleNotification";
inline constexpr const char* kHuxShowDatabasePaneNotification = "HuxShowDatabasePaneNotification";
inline constexpr const char* kHuxUpdateDatabaseNotification = "HuxUpdateDatabaseNotification"; // object: poster; "SelectRecode"
inline constexpr const char* kHuxReDrawTableNotification = "HuxReDrawTableNotification"; // object: main window; "object"
inline constexpr const char* kHuxReDrawHeaderNotification = "HuxReDrawHeaderNotification";
inline constexpr const char* kHuxUpdateNavigationViewNotification = "HuxUpdateNavigationViewNotification";
inline constexpr const char* kHuxChangeRecentNotification = "HuxChangeRecentNotification"; // object: "mode", "index"
inline constexpr const char* kHuxUpdateSideViewNotification = "HuxUpdateSideViewNotification"; // optional "objectID"

// Payload keys and their fixed text values.
namespace TukNoteKey {
inline constexpr const char* objectType = "objectType";
inline constexpr const char* illustType = "illustType";
inline constexpr const char* objectID = "objectID";
inline constexpr const char* order = "order";
inline constexpr const char* position = "position";
inline constexpr const char* alignment = "alignment";
inline constexpr const char* rotate = "rotate";
inline constexpr const char* group = "group";
inline constexpr const char* edit = "edit";
inline constexpr const char* fontPosition = "fontPosition";
inline constexpr const char* fontSize = "fontSize";
inline constexpr const char* fontBold = "fontBold";
inline constexpr const char* fontItalic = "fontItalic";
inline constexpr const char* fontDecoCharShadow = "fontDecoCharShadow";
inline constexpr const char* fontDecoCharHollow = "fontDecoCharHollow";
inline constexpr const char* fontDecoCharFrame = "fontDecoCharFrame";
inline constexpr const char* fontUnderLine = "fontUnderLine";
inline constexpr const char* fontDobleUnderLine = "fontDobleUnderLine";
inline constexpr const char* fontCancelLine = "fontCancelLine";
inline constexpr const char* fontDobleCancelLine = "fontDobleCancelLine";
inline constexpr const char* fontReversal = "fontReversal";
inline constexpr const char* fieldID = "fieldID";
inline constexpr const char* zoom = "zoom";
inline constexpr const char* PrinterURI = "PrinterURI";
inline constexpr const char* LabelMadeType = "LabelMadeType";
inline constexpr const char* PrintCopies = "PrintCopies";
inline constexpr const char* PrintMargin = "PrintMargin";
inline constexpr const char* PrintDensity = "PrintDensity";
inline constexpr const char* PrintMode = "PrintMode";
inline constexpr const char* PrintFilePath = "PrintFilePath";
inline constexpr const char* RecordDataArray = "RecordDataArray";
inline constexpr const char* DBSelectIndex = "DBSelectIndex";
inline constexpr const char* selectRect = "selectRect";
inline constexpr const char* SelectRecode = "SelectRecode";
inline constexpr const char* object = "object"; // "selectDB", "importDB", "recordsManagement", "DBTemplate"
inline constexpr const char* mode = "mode";     // "MODE_ADD" or "MODE_DEL"
inline constexpr const char* index = "index";
// Text attributes at the caret.
inline constexpr const char* TUKFontSize = "TUKFontSize";
inline constexpr const char* TUKTextCharDeco = "TUKTextCharDeco";
inline constexpr const char* TUKTextReverse = "TUKTextReverse";
inline constexpr const char* TUKTextPlacementH = "TUKTextPlacementH";
inline constexpr const char* TUKTextPlacementV = "TUKTextPlacementV";
inline constexpr const char* UnderlineStyle = "NSUnderline";
inline constexpr const char* StrikethroughStyle = "NSStrikethrough";
inline constexpr const char* Font = "NSFont";
} // namespace TukNoteKey
