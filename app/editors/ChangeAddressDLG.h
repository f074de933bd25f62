// The create-or-change dialog of a return-address object: the return-address page alone. A new object (no
// view yet) is written directly; an object on the canvas changes through its view's undoable setters.
#pragma once

#include "app/base/SubDialogBase.h"
#include "app/editors/AddressPropertyView.h"

class LabelObject;
class QWidget;
class TUKAddressObjectView;

class ChangeAddressDLG : public SubDialogBase, public AddressPropertyDelegate {
    Q_OBJECT

public:
    ChangeAddressDLG();

    // createMode 1: a new object, not on the canvas, with no view. True when the dialog ended with OK.
    bool show(int createMode, LabelObject* object, TUKAddressObjectView* view);

    void setControlString() override;
    void initControls() override;
    void setControlValues() override;
    void okButtonAddressEnabled(bool enabled) override;

    AddressPropertyView* addressView() const { return mAddressView; }

public slots:
    void ok() override;

private:
    // The base's forms without this dialog's arguments are not for callers.
    using SubDialogBase::show;
    void writeNewObject();
    void writeThroughView();

    AddressPropertyView* mAddressView = nullptr;
    QWidget* addressBaseView = nullptr;
    LabelObject* mObject = nullptr;
    bool mCreateMode = false;
    TUKAddressObjectView* mAddressObjectView = nullptr;
};
