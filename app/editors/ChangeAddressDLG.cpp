// The name an object shows is written only when the user chose one; a new object takes what the page shows.
#include "app/editors/ChangeAddressDLG.h"

#include "app/base/DialogButtons.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukObjectIDData.h"
#include "app/canvas/TUKAddressObjectView.h"
#include "app/canvas/TUKUndoManager.h"
#include "app/canvas/text/AttributedTukString.h"
#include "app/editors/AddressPropertyDLG.h"
#include "core/label/AddressProperty.h"
#include "core/label/LabelObject.h"
#include "core/text/TUKString.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

// Edits the return address, its text and its font through one embedded page, and writes the result
// to a label object at OK. show() stores the object and view, setControlValues loads the page from
// them, and the page switches the OK button through the delegate call. At OK the page saves itself
// first; then the values go through the view's undoable setters, or straight into the object's
// property when there is no view. On both routes an empty font name, a mixed style or placement
// and a size of 0 mean "no single value" and leave the object's own value alone.
ChangeAddressDLG::ChangeAddressDLG()
{
    sWindow->setObjectName(QStringLiteral("changeAddressDialog"));
    auto* layout = new QVBoxLayout(sWindow);
    addressBaseView = new QWidget(sWindow);
    addressBaseView->setObjectName(QStringLiteral("addressBaseView"));
    auto* base = new QVBoxLayout(addressBaseView);
    base->setContentsMargins(0, 0, 0, 0);
    mAddressView = new AddressPropertyView(addressBaseView);
    base->addWidget(mAddressView);
    layout->addWidget(addressBaseView);
    addDialogButtonRow(sWindow, layout, &okButton, &cancelButton);
    awakeFromNib();
}

void ChangeAddressDLG::setControlString()
{
    if (okButton == nullptr)
        return;
    sWindow->setWindowTitle(TukLocalizedString("STR_CAP_EDITADDRESS"));
    okButton->setText(TukLocalizedString("STR_OK"));
    cancelButton->setText(TukLocalizedString("STR_CANCEL"));
}

// The arguments are stored before the base runs the dialog, because setControlValues and ok read
// them from the members. Both pointers are borrowed and must stay valid until this returns. Any
// non-zero createMode counts as a new object.
bool ChangeAddressDLG::show(int createMode, LabelObject* object, TUKAddressObjectView* view)
{
    mCreateMode = createMode != 0;
    mObject = object;
    mAddressObjectView = view;
    return SubDialogBase::show();
}

void ChangeAddressDLG::initControls()
{
    // The delegate and modes are set before the page's own initControls, so whatever it reports
    // during setup already reaches this dialog.
    mAddressView->setMDelegate(this);
    mAddressView->setMAddressNoneErr(true);
    mAddressView->setMDefaultMode(false);
    mAddressView->initControls();
}

void ChangeAddressDLG::setControlValues()
{
    // An existing object hands the page its ID in a one-element list. A new object, or none, gives
    // an empty list, so the page has nothing to load from.
    if (!mCreateMode && mObject != nullptr)
        mAddressView->setControlValues({objectIDToData(mObject->getObjectID())});
    else
        mAddressView->setControlValues({});
}

void ChangeAddressDLG::okButtonAddressEnabled(bool enabled)
{
    okButton->setEnabled(enabled);
}

void ChangeAddressDLG::ok()
{
    mSelOK = true;
    // When the page refuses to save, the object has not been touched and the base's ok is not
    // reached, so the user can correct the entry.
    if (!mAddressView->saveAddressAndText())
        return;
    if (mObject != nullptr) {
        // The view, not mCreateMode, picks the route; mCreateMode only decides what
        // setControlValues loads.
        if (mAddressObjectView != nullptr)
            writeThroughView();
        else
            writeNewObject();
    }
    SubDialogBase::ok();
}

void ChangeAddressDLG::writeThroughView()
{
    TUKAddressObjectView& view = *mAddressObjectView;
    const AddressPropertyView& page = *mAddressView;
    // Lives to the end of the method, so the setters below fall into one undo group.
    TukUndoGroup step(view.undoManager());
    if (page.mSelAddress() && page.addressChosen())
        view.setUndoReturnAddress(*page.mSelAddress());
    // Address and text are tested apart: choosing an address writes the name, while the text is
    // written only if it was touched. Changing just the font therefore leaves both as they were.
    if (page.textTouched())
        if (const std::optional<TukAttributedString> text = mAddressView->getAttributedString()) {
            const std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(*text);
            view.setUndoReturnAddressText(core.get());
        }
    if (!page.mFontName().isEmpty())
        view.setUndoFontName(page.mFontName());
    if (page.mFontStyle() != AddressPropertyView::kMixed)
        view.setUndoFontStyle(page.mFontStyle());
    if (page.mFontSize() != 0)
        view.setUndoFontSize(page.mFontSize());
    if (page.mFontPlaceH() != AddressPropertyView::kMixed)
        view.setUndoPlacementH(page.mFontPlaceH());
    // Vertical placement has no condition: it becomes top on every OK, here and in writeNewObject.
    view.setUndoPlacementV(FONTPLACE_V_TOP);
    // The full font name depends on family and style, so it is renewed after both are set, and
    // only when one of them was written.
    if (!page.mFontName().isEmpty() || page.mFontStyle() != AddressPropertyView::kMixed)
        AddressPropertyDLG::setFullFontName(view);
}

void ChangeAddressDLG::writeNewObject()
{
    // An object whose property is of another kind is left unchanged.
    auto* property = dynamic_cast<AddressProperty*>(mObject->getProperty());
    if (property == nullptr)
        return;
    const AddressPropertyView& page = *mAddressView;
    // Unlike writeThroughView, this asks neither addressChosen nor textTouched: a new object takes
    // the page's address, and its text with it.
    if (const std::optional<QString> name = page.mSelAddress()) {
        ReturnAddress* address = property->getReturnAddressRef();
        // The array is a named local because the setter takes a mutable char pointer into it; a
        // temporary would be gone before the call. The font names below follow the same pattern.
        QByteArray bytes = TukComFunc::getLPTSTRFromNSString(*name);
        char* data = bytes.data();
        address->setReturnAddress(data);
        if (const std::optional<TukAttributedString> text = mAddressView->getAttributedString())
            if (const std::unique_ptr<TUKString> core = AttributedTukString::copyTUKString(*text))
                *address->getReturnAddressTextRef() = *core;
    }
    if (!page.mFontName().isEmpty()) {
        QByteArray font = TukComFunc::getLPTSTRFromNSString(page.mFontName());
        char* data = font.data();
        property->setFontName(data);
    }
    if (page.mFontStyle() != AddressPropertyView::kMixed)
        property->setFontStyle(static_cast<FONTSTYLE>(page.mFontStyle()));
    if (page.mFontSize() != 0)
        property->setFontSize(page.mFontSize());
    if (page.mFontPlaceH() != AddressPropertyView::kMixed)
        property->setPlacementH(static_cast<FONTPLACE_H>(page.mFontPlaceH()));
    property->setPlacementV(FONTPLACE_V_TOP);
    // Built from the property itself, so it must follow the font name and style set above.
    QByteArray full = TukComFunc::getLPTSTRFromNSString(AddressPropertyDLG::fullFontName(*property));
    if (!full.isEmpty()) {
        char* data = full.data();
        property->setFullFontName(data);
    }
}
