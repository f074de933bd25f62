// The property dialog of return-address objects: the return-address page and the placement page.
#pragma once

#include "app/editors/AddressPropertyView.h"
#include "app/editors/PropertyDialogBase.h"

class AddressProperty;
class TUKAddressObjectView;

class AddressPropertyDLG : public PropertyDialogBase, public AddressPropertyDelegate {
    Q_OBJECT

public:
    AddressPropertyDLG();

    void initControls() override;
    void okButtonAddressEnabled(bool enabled) override;
    AddressPropertyView* addressView() const { return mAddressView; }

    // The PostScript name of the face the property's family, size and style make; empty when none is installed.
    static QString fullFontName(AddressProperty& property);
    // Writes fullFontName of the view's property through its undoable setter.
    static void setFullFontName(TUKAddressObjectView& view);

public slots:
    void ok() override;

protected:
    bool acceptsView(const TUKObjectView& view) const override;
    void applyToView(TUKObjectView& view, LabelObject& object) override;
    void loadDefaults() override;

private:
    // Several objects: each text keeps its own faces, bold and italic, and takes what the page changed.
    void applyFormatToText(TUKAddressObjectView& view);

    AddressPropertyView* mAddressView = nullptr;
};
