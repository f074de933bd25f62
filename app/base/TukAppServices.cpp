// One installed instance, main thread only.
#include "app/base/TukAppServices.h"

namespace {
TukAppServices* gServices = nullptr;
} // namespace

TukAppServices* TukAppServices::instance()
{
    return gServices;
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
