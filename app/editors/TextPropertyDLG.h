// The property dialog of text objects: format, placement, serial numbering and postal barcode. OK writes the
// object properties and rewrites the text, so the new format reaches every character.
#pragma once

#include "app/editors/PropertyDialogBase.h"

class FormatPropertyView;
class SerialPropertyView;
class TextPropertyView;

class TextPropertyDLG : public PropertyDialogBase {
    Q_OBJECT

public:
    TextPropertyDLG();
    FormatPropertyView* formatView() const { return mFormatView; }
    SerialPropertyView* serialView() const { return mSerialView; }
    TextPropertyView* textView() const { return mTextView; }

public slots:
    void ok() override;

protected:
    bool acceptsView(const TUKObjectView& view) const override;
    void applyToView(TUKObjectView& view, LabelObject& object) override;
    void loadDefaults() override;

private:
    FormatPropertyView* mFormatView = nullptr;
    SerialPropertyView* mSerialView = nullptr;
    TextPropertyView* mTextView = nullptr;
};
