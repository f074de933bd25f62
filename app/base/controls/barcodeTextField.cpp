// The label's merge fields count whether or not a database is open, so a label never holds more than 22.
#include "app/base/controls/barcodeTextField.h"

#include "app/base/TukBundle.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/TukUIAlert.h"
#include "core/label/Label.h"

// Checks the merge fields in each change against the barcode's limit and the label's, and shows an
// alert when it refuses. The label's count comes from the supplied function, or else from the
// current label.
barcodeTextField::barcodeTextField(QWidget* parent)
    : TukFilterTextField(parent)
{
}

int barcodeTextField::labelFieldCount() const
{
    if (mLabelFieldCount)
        return mLabelFieldCount();
    const Label* label = TukLabelDocument::currentLabel();
    return label != nullptr ? label->dbConnectedObjectCount() : 0;
}

bool barcodeTextField::acceptChange(qsizetype, qsizetype, const QString& replacement)
{
    const qsizetype added = countFieldCharacters(replacement);
    // Plain text and deletions pass at once, without asking for the label's count.
    if (added == 0)
        return true;
    const qsizetype inField = added + countFieldCharacters(text());
    // With 2 fields in the text and 1 added, inField is 3; a label count of 19 makes 22 and
    // passes, 20 is refused.
    if (inField <= kMaxFieldsPerBarcode && inField + labelFieldCount() <= kMaxFieldsPerLabel)
        return true;
    TukUIAlert::showCriticalAlertFromKey(&TukBundle::mainBundle(), "MESS_CHECK", "MESS_ERR_MAXFIELD", 0);
    return false;
}
