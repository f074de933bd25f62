// The one registered label-type source of the process.
#include "core/labeltype/LabelTypeSource.h"

namespace {
LabelTypeSource* gLabelTypeSource = nullptr;
}

LabelTypeSource* LabelTypeSource::GetInstance()
{
    return gLabelTypeSource;
}

void LabelTypeSource::setInstance(LabelTypeSource* source)
{
    gLabelTypeSource = source;
}
