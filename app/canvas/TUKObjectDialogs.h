// The dialogs that change an object's content (barcode data, frame, picture source, address) as the canvas asks
// for them: from an object's context menu and when a new object is drawn. The editors provide them and the shell
// installs them at start-up, so the canvas opens them without depending on the editors.
#pragma once

class BarcodeLabelObject;
class FrameLabelObject;
class LabelObject;
class PictureLabelObject;
class TUKAddressObjectView;
class TUKBarcodeObjectView;
class TUKFrameObjectView;
class TUKPictureObjectView;

class TUKObjectDialogs {
public:
    // The installed dialogs; null when there are none (then every dialog answers Cancel).
    static TUKObjectDialogs* installed();
    // Null removes them.
    static void install(TUKObjectDialogs* dialogs);

    virtual ~TUKObjectDialogs();

    // Each answers true when the dialog ended with OK. Without a view (a new object) the dialog writes the
    // object's record directly; with one it changes the object through the view's undoable setters.
    virtual bool changeBarcode(BarcodeLabelObject* object, TUKBarcodeObjectView* view) = 0;
    virtual bool changeFrame(FrameLabelObject* frame, TUKFrameObjectView* view) = 0;
    virtual bool changePicture(PictureLabelObject* object, TUKPictureObjectView* view) = 0;
    // createMode 1 for a new object, 0 for a change.
    virtual bool changeAddress(int createMode, LabelObject* object, TUKAddressObjectView* view) = 0;
};
