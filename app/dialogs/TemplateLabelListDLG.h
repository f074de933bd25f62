// The list of label templates, each with its icon and name, that the apply and delete dialogs share; they differ
// in their captions and in what OK does.
#pragma once

#include "app/base/SubDialogBase.h"

#include <QStringList>

class QLabel;
class QStyledItemDelegate;
class QTableWidget;

class TemplateLabelListDLG : public SubDialogBase {
    Q_OBJECT

public:
    bool show() override;
    void initControls() override;

    QTableWidget* tableList() const { return mTableList; }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }
    int selectedRow() const;

public slots:
    void enableDisable();

protected:
    TemplateLabelListDLG(const char* objectName, QStyledItemDelegate* iconCell);
    void setCaptions(const char* titleKey);
    void makeTemplateLabelList();

    QLabel* mTitle = nullptr;
    QTableWidget* mTableList = nullptr;
    QStringList mNameArray;
    QStringList mPathArray;
    QStringList mImageArray;
};
