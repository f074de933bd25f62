// Opening a label template as a new, untitled current label and putting it first in the recent formats.
#pragma once

#include "app/dialogs/TemplateLabelListDLG.h"

class ApplyTemlpateLabelDLG : public TemplateLabelListDLG {
    Q_OBJECT

public:
    ApplyTemlpateLabelDLG();
    void setControlString() override;

public slots:
    void ok() override;
};
