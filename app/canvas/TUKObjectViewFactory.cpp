// Object view factory: kind code (and shape code for drawn shapes) to view class.
#include "app/canvas/TUKObjectViewFactory.h"

#include "app/canvas/TUKAddressObjectView.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKDateTimeObjectView.h"
#include "app/canvas/TUKFrameObjectView.h"
#include "app/canvas/TUKLineObjectView.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/canvas/TUKRectCircleObjectView.h"
#include "app/canvas/TUKRootGroupObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "core/label/AddressLabelObject.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/DateTimeLabelObject.h"
#include "core/label/FrameLabelObject.h"
#include "core/label/IllustLabelObject.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/TextLabelObject.h"

// Picks the view class by the object's type code and, for drawn shapes, by a second code read from
// the shape. The downcasts have no runtime check, so getType() must agree with the object's real
// class. Views are built with make_shared because TUKObjectView derives from
// enable_shared_from_this, whose shared_from_this needs a shared_ptr owner.
TUKObjectViewPtr TUKObjectViewFactory::createProductWithObject(LabelObject* object)
{
    if (object == nullptr)
        return nullptr;
    switch (object->getType()) {
    case OBJECTTYPE_TEXT:
        return std::make_shared<TUKTextObjectView>(static_cast<TextLabelObject*>(object));
    case OBJECTTYPE_PICTURE:
        return std::make_shared<TUKPictureObjectView>(static_cast<PictureLabelObject*>(object));
    case OBJECTTYPE_BARCODE:
        return std::make_shared<TUKBarcodeObjectView>(static_cast<BarcodeLabelObject*>(object));
    // The braces limit the scope of shape: without them the later case labels would jump past its
    // initialisation, which C++ rejects. Each inner branch returns, so nothing falls through to
    // the frame case.
    case OBJECTTYPE_ILLUST: {
        auto* shape = static_cast<IllustLabelObject*>(object);
        switch (shape->getIllustType()) {
        case 1:
            return std::make_shared<TUKLineObjectView>(shape);
        case 2:
        case 3:
            return std::make_shared<TUKRectCircleObjectView>(shape);
        // A shape code such as 0 or 4 gives null although the kind is known, so callers must test
        // the result for shapes too.
        default:
            return nullptr;
        }
    }
    case OBJECTTYPE_FRAME:
        return std::make_shared<TUKFrameObjectView>(static_cast<FrameLabelObject*>(object));
    case OBJECTTYPE_DATETIME:
        return std::make_shared<TUKDateTimeObjectView>(static_cast<DateTimeLabelObject*>(object));
    case OBJECTTYPE_ADDRESS:
        return std::make_shared<TUKAddressObjectView>(static_cast<AddressLabelObject*>(object));
    case OBJECTTYPE_ROOT:
    case OBJECTTYPE_GROUP:
        return std::make_shared<TUKRootGroupObjectView>(object);
    default:
        return nullptr;
    }
}
