// The canvas's object dialogs made of the editors' change dialogs, each run modally for one object.
#pragma once

#include "app/canvas/TUKObjectDialogs.h"

class ObjectChangeDialogs : public TUKObjectDialogs {
public:
    bool changeBarcode(BarcodeLabelObject* object, TUKBarcodeObjectView* view) override;
    bool changeFrame(FrameLabelObject* frame, TUKFrameObjectView* view) override;
    bool changePicture(PictureLabelObject* object, TUKPictureObjectView* view) override;
    bool changeAddress(int createMode, LabelObject* object, TUKAddressObjectView* view) override;
};
