// LabelDocumentSettings: the registration point of the settings manager for the label documents.
#include "core/label/LabelDocumentSettings.h"

namespace {
LabelDocumentSettings* sSettings = nullptr;
}

LabelDocumentSettings* LabelDocumentSettings::GetInstance()
{
    return sSettings;
}

void LabelDocumentSettings::setInstance(LabelDocumentSettings* settings)
{
    sSettings = settings;
}
