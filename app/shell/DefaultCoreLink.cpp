// Each call goes to the core singleton that owns it; a part this build does not hold answers "absent".
#include "app/shell/DefaultCoreLink.h"

#include "app/shell/UILabelManager.h"

bool DefaultCoreLink::createDatabaseManager()
{
    return false;
}

bool DefaultCoreLink::createLabelManager()
{
    return false;
}

bool DefaultCoreLink::createSettingManager()
{
    return false;
}

int DefaultCoreLink::unitOnDisplay() const
{
    return 0;
}

int DefaultCoreLink::langID() const
{
    return 1;
}

int DefaultCoreLink::labelMade() const
{
    return 0xFFFF;
}

void DefaultCoreLink::setLabelMade(int /*region*/)
{
}

TUKSTATUS DefaultCoreLink::loadGeneralDatabase(const QByteArray& /*path*/)
{
    return TUK_ERR_NODATABASE;
}

bool DefaultCoreLink::hasLabelTypes() const
{
    return false;
}

void DefaultCoreLink::makeUntitledLabel(const QString& /*name*/)
{
}

void DefaultCoreLink::initBarcodeLibrary()
{
}

UILabelManager* DefaultCoreLink::uiLabelManager() const
{
    return UILabelManager::sharedManager();
}

std::optional<QString> DefaultCoreLink::currentLabelName() const
{
    const DocumentLink& link = UILabelManager::sharedManager()->link();
    return link.hasLabel() ? std::optional<QString>(link.labelName()) : std::nullopt;
}

bool DefaultCoreLink::checkAndSaveLabelAndDB()
{
    return UILabelManager::sharedManager()->checkAndSaveLabelAndDB();
}

void DefaultCoreLink::deleteSettingManager()
{
}

void DefaultCoreLink::deleteDatabaseManager()
{
}

void DefaultCoreLink::deleteLabelManager()
{
}

void DefaultCoreLink::deInitBarcodeLibrary()
{
}

void DefaultCoreLink::terminateUILabelManager()
{
    UILabelManager::terminate();
}
