// A fresh dialog for every request: none keeps the state of an earlier object.
#include "app/editors/ObjectChangeDialogs.h"

#include "app/editors/ChangeAddressDLG.h"
#include "app/editors/ChangePictureDLG.h"
#include "app/editors/DecoFrameDLG.h"
#include "app/editors/EditBarcodeTextDLG.h"

// Runs the matching editor dialog for a barcode, frame, picture or address and returns what its
// show call returns. The dialogs are locals, destroyed on return, so no pointer to one may be kept
// past the call.
bool ObjectChangeDialogs::changeBarcode(BarcodeLabelObject* object, TUKBarcodeObjectView* view)
{
    EditBarcodeTextDLG dialog;
    return dialog.show(object, view);
}

bool ObjectChangeDialogs::changeFrame(FrameLabelObject* frame, TUKFrameObjectView* view)
{
    DecoFrameDLG dialog;
    return dialog.show(frame, view);
}

bool ObjectChangeDialogs::changePicture(PictureLabelObject* object, TUKPictureObjectView* view)
{
    ChangePictureDLG dialog;
    return dialog.show(object, view);
}

// The create mode is passed on as it came, without being checked here.
bool ObjectChangeDialogs::changeAddress(int createMode, LabelObject* object, TUKAddressObjectView* view)
{
    ChangeAddressDLG dialog;
    return dialog.show(createMode, object, view);
}
