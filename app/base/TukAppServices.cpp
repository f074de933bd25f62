// One installed instance, main thread only.
#include "app/base/TukAppServices.h"

#include "core/database/DatabaseManager.h"
#include "core/label/LabelManager.h"
#include "core/settings/AppSettingManager.h"

namespace {
TukAppServices* gServices = nullptr;
} // namespace

TukAppServices* TukAppServices::instance()
{
    return gServices;
}

std::int64_t TukAppServices::selectedRecord()
{
    return gServices != nullptr ? gServices->mSelectRecordIndex() : -1;
}

// Without installed services (a room run on its own over the core, as tests do) the core's own managers serve.
DatabaseManager* TukAppServices::databaseManager()
{
    return gServices != nullptr ? gServices->mDBManage() : DatabaseManager::GetInstance();
}

LabelManager* TukAppServices::labelManager()
{
    return gServices != nullptr ? gServices->mLabelManage() : LabelManager::GetInstance();
}

AppSettingManager* TukAppServices::settingManager()
{
    return gServices != nullptr ? gServices->mSettingManage() : AppSettingManager::GetInstance();
}

void TukAppServices::install(TukAppServices* services)
{
    gServices = services;
}

TukAppServices::~TukAppServices()
{
    if (gServices == this)
        gServices = nullptr;
}
