// An object the current label does not hold yet shows the user's default barcode settings.
#include "app/editors/EditBarcodeTextDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukDocumentState.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukObjectIDData.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKUndoManager.h"
#include "app/editors/BarcodePropertyDLG.h"
#include "app/editors/BarcodePropertyView.h"
#include "core/base/ObjectType.h"
#include "core/label/BarcodeLabelObject.h"
#include "core/label/BarcodeProperty.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

// Puts one barcode page in a dialog and carries its values to a single barcode object. show()
// stores the object and the optional view, which setControlValues() and ok() then read. The page
// is filled by object ID through the current document, not from the object pointer. ok() first
// lets the page check its data length, then writes either through the view inside an undo group or
// straight into the record with writeRecord().
EditBarcodeTextDLG::EditBarcodeTextDLG()
{
    sWindow->setObjectName(QStringLiteral("editBarcodeTextDialog"));
    auto* layout = new QVBoxLayout(sWindow);
    barcodeBaseView = new QWidget(sWindow);
    barcodeBaseView->setObjectName(QStringLiteral("barcodeBaseView"));
    auto* base = new QVBoxLayout(barcodeBaseView);
    base->setContentsMargins(0, 0, 0, 0);
    mBarcodeView = new BarcodePropertyView(barcodeBaseView);
    base->addWidget(mBarcodeView);
    layout->addWidget(barcodeBaseView);
    addDialogButtonRow(sWindow, layout, &okButton, &cancelButton);
    awakeFromNib();
}

void EditBarcodeTextDLG::setControlString()
{
    // Until the constructor has created the buttons there is nothing to caption, so an earlier
    // call returns here.
    if (okButton == nullptr)
        return;
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_EDITBARCODETEXT"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
}

bool EditBarcodeTextDLG::show(BarcodeLabelObject* object, TUKBarcodeObjectView* view)
{
    // Both members must be set before the base runs the dialog, since filling the page and ok()
    // depend on them.
    mObjectBarcode = object;
    mBarcodeObjectView = view;
    return SubDialogBase::show();
}

void EditBarcodeTextDLG::initControls()
{
    mBarcodeView->initControls();
}

void EditBarcodeTextDLG::setControlValues()
{
    TukLabelDocument* manager = TukLabelDocument::current();
    // Without an object the ID stays empty, which leads to the default settings below.
    const QByteArray id = mObjectBarcode != nullptr ? objectIDToData(mObjectBarcode->getObjectID()) : QByteArray();
    if (!id.isEmpty() && manager != nullptr && manager->getObjectFromUUID(id) != nullptr)
        mBarcodeView->setControlValues({id});
    else
        mBarcodeView->setDefaultValue(OBJECTTYPE_BARCODE);
}

void EditBarcodeTextDLG::ok()
{
    // A failed check returns before anything is written and before the base ok() runs.
    if (!mBarcodeView->checkDataLength())
        return;
    if (mObjectBarcode != nullptr) {
        if (mBarcodeObjectView != nullptr) {
            // The group lasts to the end of this block, so the setters that applyBarcodeTo() calls
            // fall inside it.
            TukUndoGroup step(mBarcodeObjectView->undoManager());
            BarcodePropertyDLG::applyBarcodeTo(*mBarcodeView, *mBarcodeObjectView);
        } else {
            writeRecord();
            // An object of the label changed without an undo step still makes the label unsaved.
            TukLabelDocument* manager = TukLabelDocument::current();
            // An object that the document does not hold yet fails this lookup and marks nothing.
            if (manager != nullptr && manager->getObjectFromUUID(objectIDToData(mObjectBarcode->getObjectID())))
                TukDocumentState::markChangedWithoutUndo();
        }
    }
    SubDialogBase::ok();
}

void EditBarcodeTextDLG::writeRecord()
{
    BarcodeProperty* property = mObjectBarcode->getProperty();
    if (property == nullptr)
        return;
    const BarcodePropertyView& page = *mBarcodeView;
    property->setBarcodeType(static_cast<BARCODETYPE>(page.barcodeType()));
    property->setBarHeight(page.barHeight());
    // This array owns the bytes handed to setText(), so it must stay in scope across that call.
    QByteArray text = TukComFunc::getLPTSTRFromNSString(page.getBarcodeDataText());
    char* data = text.data();
    property->setText(data);
    property->setBarWidthRatio(static_cast<BARCODERATIO>(page.barWidthRatio()));
    // The page's "no field" entry becomes an empty name, and an empty name is passed on as a null
    // pointer.
    QByteArray name = page.addFieldName() == BarcodePropertyView::noFieldName() ? QByteArray()
                                                                                : page.addFieldName().toUtf8();
    char* nameData = name.isEmpty() ? nullptr : name.data();
    property->setAddFieldName(nameData);
    property->setReadableText(static_cast<unsigned char>(page.readableText() & 0xFF));
    property->setBarcodeMode(page.modeValue());
    property->setBarcodeSecurity(page.securityValue());
}
