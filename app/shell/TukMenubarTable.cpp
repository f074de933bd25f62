// The rows in menu order of the tags; lookups take the first row whose tag matches.
#include "app/shell/TukMenubarTable.h"

#include "app/base/TukBundle.h"

#include <iterator>

namespace {

// Holds the menu bar's headings and items as two constant tables and answers questions about them
// by tag. The three lookups share find(), each on one table only, so a heading's tag is unknown to
// the item lookups and the reverse. menuRows() and itemRows() hand out the tables themselves for
// callers that walk through all rows. Nothing here changes at run time, so the pointers given out
// stay valid for the whole run and must not be freed.
const TukMenubarRow MENUBAR_MENU[] = {
    {101, TUK_KEY("MENU_LABEL_TITLE"), nullptr},
    {102, TUK_KEY("MENU_EDIT_TITLE"), nullptr},
    {103, TUK_KEY("MENU_DISPLAY_TITLE"), nullptr},
    {105, TUK_KEY("MENU_OBJECT_TITLE"), nullptr},
    {106, TUK_KEY("MENU_DATABASE_TITLE"), nullptr},
    {107, TUK_KEY("MENU_OPTION_TITLE"), nullptr},
    {108, TUK_KEY("MENU_HELP_TITLE"), nullptr},
};

// Tags are unique in this table, keys and actions are not: 121 and 274 share both the key and the
// slot of the about command. Tags 421 to 442 all name insertField, so the action alone does not
// tell which field was chosen; the tag less 420 is the number in the key, as 421 gives 01 and 442
// gives 22. Actions are plain strings that the compiler does not check against any slot, so a
// spelling such as showDafaultSetting or optionRestor must change on both sides or not at all. A
// null action marks a row that names no slot here, such as 205 or 227.
const TukMenubarRow MENUBAR_ITEM[] = {
    {121, TUK_KEY("MENU_ABOUT_TITLE"), "showVersion"},
    {124, TUK_KEY("MENU_HIDEAPP_TITLE"), nullptr},
    {125, TUK_KEY("MENU_HIDEOTHERS_TITLE"), nullptr},
    {126, TUK_KEY("MENU_SHOWALL_TITLE"), nullptr},
    {127, TUK_KEY("MENU_QUITAPP_TITLE"), nullptr},
    {201, TUK_KEY("MENU_NEW_TITLE"), "labelNew"},
    {202, TUK_KEY("MENU_OPEN_TITLE"), "labelOpen"},
    {203, TUK_KEY("MENU_SAVE_TITLE"), "labelSave"},
    {204, TUK_KEY("MENU_SAVEAS_TITLE"), "labelSaveAs"},
    {205, TUK_KEY("MENU_TEMPLATE_TITLE"), nullptr},
    {206, TUK_KEY("MENU_PROPERTY_TITLE"), "LabelProperty"},
    {207, TUK_KEY("MENU_PRINT_TITLE"), "LabelPrint"},
    {208, TUK_KEY("MENU_PRINTFILES_TITLE"), "LabelPrintFiles"},
    {211, TUK_KEY("MENU_UNDO_TITLE"), "requestUndoEdit"},
    {212, TUK_KEY("MENU_REDO_TITLE"), "requestRedoEdit"},
    {213, TUK_KEY("MENU_CUT_TITLE"), nullptr},
    {214, TUK_KEY("MENU_COPY_TITLE"), nullptr},
    {215, TUK_KEY("MENU_PASTE_TITLE"), nullptr},
    {216, TUK_KEY("MENU_SELECTALL_TITLE"), nullptr},
    {217, TUK_KEY("MENU_DELETE_TITLE"), "editDelete"},
    {221, TUK_KEY("MENU_TOOLBAR_TITLE"), "displayToolbar"},
    {222, TUK_KEY("MENU_NAVIGATIONPANE_TITLE"), "displayNavigation"},
    {223, TUK_KEY("MENU_SIDEPANE_TITLE"), "displaySide"},
    {224, TUK_KEY("MENU_DATABASEPANE_TITLE"), "displayDatabase"},
    {225, TUK_KEY("MENU_RULER_TITLE"), "displayRuler"},
    {226, TUK_KEY("MENU_OUTLINE_TITLE"), "displayOutline"},
    {227, TUK_KEY("MENU_ZOOM_TITLE"), nullptr},
    {228, TUK_KEY("MENU_MM_INCH_TITLE"), nullptr},
    {241, TUK_KEY("MENU_ADD_TITLE"), nullptr},
    {242, TUK_KEY("MENU_OBJPROPERTY_TITLE"), "showObjectProperty"},
    {243, TUK_KEY("MENU_DEFAULTSETTING_TITLE"), "showDafaultSetting"},
    {244, TUK_KEY("MENU_ORDER_TITLE"), nullptr},
    {245, TUK_KEY("MENU_POSITION_TITLE"), nullptr},
    {246, TUK_KEY("MENU_ALIGNMENT_TITLE"), nullptr},
    {247, TUK_KEY("MENU_ROTATION_TITLE"), nullptr},
    {248, TUK_KEY("MENU_GROUPS_TITLE"), nullptr},
    {249, TUK_KEY("MENU_INSERTFIELD_TITLE"), nullptr},
    {251, TUK_KEY("MENU_CREATEDB_TITLE"), "createDatabase"},
    {252, TUK_KEY("MENU_SELECTDB_TITLE"), "selectDatabase"},
    {253, TUK_KEY("MENU_SAVINGDB_TITLE"), "saveDatabase"},
    {254, TUK_KEY("MENU_SAVEASDB_TITLE"), "saveAsDatabase"},
    {255, TUK_KEY("MENU_DBTEMPLATE_TITLE"), nullptr},
    {256, TUK_KEY("MENU_INPORT_TITLE"), "importDatabase"},
    {257, TUK_KEY("MENU_EXPORT_TITLE"), "exportDatabase"},
    {258, TUK_KEY("MENU_RECORDSMANAGEMENT_TITLE"), "recordsManagement"},
    {260, TUK_KEY("MENU_SEARCH_TITLE"), "searchDatabase"},
    {261, TUK_KEY("MENU_SETTING_TITLE"), "optionSetting"},
    {262, TUK_KEY("MENU_RESTOR_TITLE"), "optionRestor"},
    {263, TUK_KEY("MENU_BACKUP_TITLE"), "optionBackup"},
    {264, TUK_KEY("MENU_ADDLABELTYPE_TITLE"), "optionAddLabelType"},
    {271, TUK_KEY("MENU_HELPTOPICS_TITLE"), "helpTopics"},
    {272, TUK_KEY("MENU_ORDERLABEL_TITLE"), "helpOrderLabel"},
    {273, TUK_KEY("MENU_WEBSITE_TITLE"), "helpWEBSite"},
    {274, TUK_KEY("MENU_ABOUT_TITLE"), "showVersion"},
    {301, TUK_KEY("MENU_TEMPLATE_APPLY_TITLE"), "templateApply"},
    {302, TUK_KEY("MENU_TEMPLATE_SAVE_TITLE"), "templateSave"},
    {303, TUK_KEY("MENU_TEMPLATE_DELETE_TITLE"), "templateDelete"},
    {321, TUK_KEY("MENU_CONFIGU_LEFT_TITLE"), "configurationLeft"},
    {322, TUK_KEY("MENU_CONFIGU_CENTER_TITLE"), "configurationCenter"},
    {323, TUK_KEY("MENU_CONFIGU_RIGHT_TITLE"), "configurationRight"},
    {324, TUK_KEY("MENU_CONFIGU_TOP_TITLE"), "configurationTop"},
    {325, TUK_KEY("MENU_CONFIGU_BOTTOM_TITLE"), "configurationBottom"},
    {326, TUK_KEY("MENU_CONFIGU_LEFTCENTER_TITLE"), "configurationLeftCenter"},
    {331, TUK_KEY("MENU_ZOOM_AUTO_TITLE"), "zoomAuto"},
    {332, TUK_KEY("MENU_ZOOM_200_TITLE"), "zoom200"},
    {333, TUK_KEY("MENU_ZOOM_150_TITLE"), "zoom150"},
    {334, TUK_KEY("MENU_ZOOM_100_TITLE"), "zoom100"},
    {335, TUK_KEY("MENU_ZOOM_75_TITLE"), "zoom75"},
    {336, TUK_KEY("MENU_ZOOM_50_TITLE"), "zoom50"},
    {337, TUK_KEY("MENU_ZOOM_25_TITLE"), "zoom25"},
    {340, TUK_KEY("MENU_MM_TITLE"), "changeMM"},
    {341, TUK_KEY("MENU_INCH_TITLE"), "changeINCH"},
    {342, TUK_KEY("MENU_ADD_TEXTFORMAT_TITLE"), "AddTextFormat"},
    {343, TUK_KEY("MENU_ADD_PICTURE_TITLE"), "AddPicture"},
    {344, TUK_KEY("MENU_ADD_BARCODE_TITLE"), "AddBarcode"},
    {345, TUK_KEY("MENU_ADD_FIGURE_TITLE"), nullptr},
    {346, TUK_KEY("MENU_ADD_FRAME_TITLE"), "AddFrame"},
    {347, TUK_KEY("MENU_ADD_DATETIME_TITLE"), "AddDateAndTime"},
    {348, TUK_KEY("MENU_ADD_RETURNADDRESS_TITLE"), "AddReturnAddress"},
    {351, TUK_KEY("MENU_ADD_SQUARE_TITLE"), "AddSquare"},
    {352, TUK_KEY("MENU_ADD_OBLONG_TITLE"), "AddOblong"},
    {353, TUK_KEY("MENU_ADD_LINE_TITLE"), "AddLine"},
    {371, TUK_KEY("MENU_FRONT_TITLE"), "orderToFront"},
    {372, TUK_KEY("MENU_BACK_TITLE"), "orderToBack"},
    {373, TUK_KEY("MENU_MOSTFRONT_TITLE"), "orderMostToFront"},
    {374, TUK_KEY("MENU_MOSTBACK_TITLE"), "orderMostToBack"},
    {381, TUK_KEY("MENU_TOP_TITLE"), "positionTop"},
    {382, TUK_KEY("MENU_VERTICALCENTER_TITLE"), "positionVerticalCenter"},
    {383, TUK_KEY("MENU_BOTTOM_TITLE"), "positionBottom"},
    {384, TUK_KEY("MENU_LEFT_TITLE"), "positionLeft"},
    {385, TUK_KEY("MENU_HORIZONALCENTER_TITLE"), "positionHorizonalCenter"},
    {386, TUK_KEY("MENU_RIGHT_TITLE"), "positionRight"},
    {391, TUK_KEY("MENU_ALI_TOP_TITLE"), "alignmentTop"},
    {392, TUK_KEY("MENU_ALI_BOTTOM_TITLE"), "alignmentBottom"},
    {393, TUK_KEY("MENU_ALI_LEFT_TITLE"), "alignmentLeft"},
    {394, TUK_KEY("MENU_ALI_RIGHT_TITLE"), "alignmentRight"},
    {401, TUK_KEY("MENU_ROTAT0_TITLE"), "rotation0"},
    {402, TUK_KEY("MENU_ROTAT90_TITLE"), "rotation90"},
    {403, TUK_KEY("MENU_ROTAT180_TITLE"), "rotation180"},
    {404, TUK_KEY("MENU_ROTAT270_TITLE"), "rotation270"},
    {411, TUK_KEY("MENU_GROUPING_TITLE"), "grouping"},
    {412, TUK_KEY("MENU_DEGROUPING_TITLE"), "deGrouping"},
    {421, TUK_KEY("MENU_INSERTFIELD01"), "insertField"},
    {422, TUK_KEY("MENU_INSERTFIELD02"), "insertField"},
    {423, TUK_KEY("MENU_INSERTFIELD03"), "insertField"},
    {424, TUK_KEY("MENU_INSERTFIELD04"), "insertField"},
    {425, TUK_KEY("MENU_INSERTFIELD05"), "insertField"},
    {426, TUK_KEY("MENU_INSERTFIELD06"), "insertField"},
    {427, TUK_KEY("MENU_INSERTFIELD07"), "insertField"},
    {428, TUK_KEY("MENU_INSERTFIELD08"), "insertField"},
    {429, TUK_KEY("MENU_INSERTFIELD09"), "insertField"},
    {430, TUK_KEY("MENU_INSERTFIELD10"), "insertField"},
    {431, TUK_KEY("MENU_INSERTFIELD11"), "insertField"},
    {432, TUK_KEY("MENU_INSERTFIELD12"), "insertField"},
    {433, TUK_KEY("MENU_INSERTFIELD13"), "insertField"},
    {434, TUK_KEY("MENU_INSERTFIELD14"), "insertField"},
    {435, TUK_KEY("MENU_INSERTFIELD15"), "insertField"},
    {436, TUK_KEY("MENU_INSERTFIELD16"), "insertField"},
    {437, TUK_KEY("MENU_INSERTFIELD17"), "insertField"},
    {438, TUK_KEY("MENU_INSERTFIELD18"), "insertField"},
    {439, TUK_KEY("MENU_INSERTFIELD19"), "insertField"},
    {440, TUK_KEY("MENU_INSERTFIELD20"), "insertField"},
    {441, TUK_KEY("MENU_INSERTFIELD21"), "insertField"},
    {442, TUK_KEY("MENU_INSERTFIELD22"), "insertField"},
    {451, TUK_KEY("MENU_DBTEMPLATE_REGISTRATION"), "databaseTemplateRegistration"},
    {452, TUK_KEY("MENU_DBTEMPLATE_DELETE"), "databaseTemplateDelete"},
    {453, TUK_KEY("MENU_EDITFIELDNAME_TITLE"), "editFieldName"},
};
// Stops the build when a heading is added or lost without this number being changed as well. Tag
// 104 is not used, so the tags 101 to 108 make seven rows, not eight.
static_assert(std::size(MENUBAR_MENU) == 7);
// The same guard for the items. A new row needs a tag of its own, because find() would never reach
// a second row with the same tag.
static_assert(std::size(MENUBAR_ITEM) == 127);

// A plain scan from the top, so the rows need not be sorted for it to work. The count is passed
// separately because an array given as a pointer no longer knows its length. The answer points
// into the table; null means that no row has the tag.
const TukMenubarRow* find(const TukMenubarRow* rows, std::size_t count, std::int64_t tag)
{
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i].tag == tag)
            return &rows[i];
    return nullptr;
}

} // namespace

// Searches the headings only: 101 gives the key of the label menu, while 201, an item, gives null.
const char* TukMenubarTable::menuberStringKey(std::int64_t tag) const
{
    const TukMenubarRow* row = find(MENUBAR_MENU, std::size(MENUBAR_MENU), tag);
    return row != nullptr ? row->key : nullptr;
}

// Searches the items only: 201 gives the key of the new command, while 101, a heading, gives null.
// Item keys are not unique, so a key cannot be turned back into one tag.
const char* TukMenubarTable::menuberItemStringKey(std::int64_t tag) const
{
    const TukMenubarRow* row = find(MENUBAR_ITEM, std::size(MENUBAR_ITEM), tag);
    return row != nullptr ? row->key : nullptr;
}

// Null has two meanings: the tag is unknown, or its row has no action. For 201 the answer is
// labelNew, for 205 it is null although the row exists; menuberItemStringKey() tells the two cases
// apart, since every item row has a key.
const char* TukMenubarTable::menuberItemAction(std::int64_t tag) const
{
    const TukMenubarRow* row = find(MENUBAR_ITEM, std::size(MENUBAR_ITEM), tag);
    return row != nullptr ? row->action : nullptr;
}

// The table has no closing row, so a caller that walks through it needs the count. A null count is
// allowed for a caller that wants only the address.
const TukMenubarRow* TukMenubarTable::menuRows(int* count)
{
    if (count != nullptr)
        *count = static_cast<int>(std::size(MENUBAR_MENU));
    return MENUBAR_MENU;
}

// Works as menuRows() does, with 127 as the count. The rows come in ascending order of tag, which
// is not one menu after another: the items of submenus, from 301 on, follow all those of the tags
// below 300.
const TukMenubarRow* TukMenubarTable::itemRows(int* count)
{
    if (count != nullptr)
        *count = static_cast<int>(std::size(MENUBAR_ITEM));
    return MENUBAR_ITEM;
}
