// Deleting one label template's file after a question.
#pragma once

#include "app/dialogs/TemplateLabelListDLG.h"

class DelTemlpateLabelDLG : public TemplateLabelListDLG {
    Q_OBJECT

public:
    DelTemlpateLabelDLG();
    void setControlString() override;

public slots:
    void ok() override;
};
