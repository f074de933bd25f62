// One installed set, main thread only.
#include "app/canvas/TUKObjectDialogs.h"

namespace {
// Holds the set that installed() returns without owning it; a dying set clears the pointer only if
// it is the installed one.
TUKObjectDialogs* gDialogs = nullptr;
} // namespace

TUKObjectDialogs* TUKObjectDialogs::installed()
{
    return gDialogs;
}

void TUKObjectDialogs::install(TUKObjectDialogs* dialogs)
{
    gDialogs = dialogs;
}

TUKObjectDialogs::~TUKObjectDialogs()
{
    if (gDialogs == this)
        gDialogs = nullptr;
}
