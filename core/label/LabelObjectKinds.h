// Every leaf kind of label object, for the factory and the record reader.
#pragma once

#include "core/label/AddressLabelObject.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/DateTimeLabelObject.h"
#include "core/label/FrameLabelObject.h"
#include "core/label/IllustLabelObject.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/TextLabelObject.h"
