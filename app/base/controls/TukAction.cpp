// Sending goes through the same slot lookup as the menu's actions without a target.
#include "app/base/controls/TukAction.h"

#include "app/base/TukComFunc.h"

void TukAction::send(QObject* sender) const
{
    if (save_target != nullptr && !save_act.isEmpty())
        TukComFunc::performAction(save_target, save_act.constData(), sender);
}
