// The main window's commands that save the current label as a template and delete a template (applying one runs
// through DocumentCommands), and the default settings of new objects.
#include "app/shell/MainUIController.h"

#include "app/dialogs/DefaultSettingDLG.h"
#include "app/dialogs/DelTemlpateLabelDLG.h"
#include "app/dialogs/SaveTemplateLabelDLG.h"
#include "app/panes/NavigationPane.h"

void MainUIController::templateSave()
{
    endCellEditing();
    endTextEditing();
    SaveTemplateLabelDLG dialog;
    if (dialog.show() && mNavigationPane != nullptr)
        mNavigationPane->updateNavigationView();
}

void MainUIController::templateDelete()
{
    endCellEditing();
    endTextEditing();
    DelTemlpateLabelDLG dialog;
    dialog.show();
}

void MainUIController::showDafaultSetting()
{
    DefaultSettingDLG dialog;
    dialog.show();
}
