// The one registered label-type source of the process.
#include "core/labeltype/LabelTypeSource.h"

namespace {
LabelTypeSource* gSource = nullptr;
}

LabelTypeSource* LabelTypeSource::GetInstance()
{
    return gSource;
}

void LabelTypeSource::setInstance(LabelTypeSource* source)
{
    gSource = source;
}
