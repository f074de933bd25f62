// One installed instance, main thread only.
#include "app/base/TukAppServices.h"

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

void TukAppServices::install(TukAppServices* services)
{
    gServices = services;
}

TukAppServices::~TukAppServices()
{
    if (gServices == this)
        gServices = nullptr;
}
