// Every property record of labels and label objects, with the owned-string rule they share.
#pragma once

#include "core/base/OwnedString.h"
#include "core/label/AddressProperty.h"
#include "core/label/BarcodeProperty.h"
#include "core/label/CommonProperty.h"
#include "core/label/DateTimeProperty.h"
#include "core/label/DateTimeValue.h"
#include "core/label/DecoProperty.h"
#include "core/label/IllustProperty.h"
#include "core/label/LabelProperty.h"
#include "core/label/PictureProperty.h"
#include "core/label/ReturnAddress.h"
#include "core/label/TextProperty.h"
