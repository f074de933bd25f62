// Saving the current label as a label template: a name (an existing one is overwritten after a question), one of
// the 65 icons, the limit of 99 templates, and the template put first in the recent formats.
#pragma once

#include "app/base/SubDialogBase.h"

#include <QStringList>

class QLabel;
class TemplateLabelMatrix;
class TukTemplateNameComboBox;

class SaveTemplateLabelDLG : public SubDialogBase {
    Q_OBJECT

public:
    static constexpr int kMaxTemplates = 99;

    SaveTemplateLabelDLG();

    bool show() override;
    void setControlString() override;
    void initControls() override;

    TukTemplateNameComboBox* templateComboBox() const { return mTemplateComboBox; }
    TemplateLabelMatrix* iconMatrix() const { return mIconMatrix; }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }

public slots:
    void ok() override;
    void enableDisable();
    void templateDidChange();

protected:
    void buildUi() override;

private:
    void makeTemplateLabelComboBox();
    void makeTemplateIconMatrix();
    bool saveTemplate(const QString& name, const QString& iconFile);

    QLabel* mTemplateTitle = nullptr;
    TukTemplateNameComboBox* mTemplateComboBox = nullptr;
    QLabel* mIconTitle = nullptr;
    TemplateLabelMatrix* mIconMatrix = nullptr;
    QStringList mImageArray;
    QString oldString;
};
