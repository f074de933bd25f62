// Deleting a user database template; the built-in templates are never listed.
#pragma once

#include "app/base/SubDialogBase.h"

#include <QStringList>

// Declares a SubDialogBase dialog that offers names in a list widget and overrides the base's
// build, text, fill and OK steps; the accessors return the dialog's own widget pointers, and the
// title and list pointers start out null.
class QLabel;
class QListWidget;

class DelDBTemplateDLG : public SubDialogBase {
    Q_OBJECT

public:
    DelDBTemplateDLG();

    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    QListWidget* tableList() const { return mTableList; }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }

public slots:
    void ok() override;
    void enableDisable();

protected:
    void buildUi() override;

private:
    void makeDBTemplateList();

    QLabel* mTitle = nullptr;
    QListWidget* mTableList = nullptr;
    QStringList mNameArray;
    QStringList mPathArray;
};
