// The field-name dialog: the names of the 22 fields of the current database and whether each is shown as a
// column of the database pane; written into the field header of table 0 at OK.
#pragma once

#include "app/base/SubDialogBase.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;

class EditFieldNameDLG : public SubDialogBase {
    Q_OBJECT

public:
    EditFieldNameDLG();

    bool show() override;
    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    QCheckBox* check(int field) const { return checkMatrix.value(field - 1); }
    QLineEdit* text(int field) const { return textArray.value(field - 1); }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }

public slots:
    void ok() override;

protected:
    void buildUi() override;

private:
    void loadFieldNames();
    void showFieldName();
    void setCheckBox();
    bool hasTable() const;

    QList<QCheckBox*> checkMatrix;
    QLabel* displayText = nullptr;
    QList<QLineEdit*> textArray;
    QStringList mFieldNameArray;
};
