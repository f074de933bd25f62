// Choosing the database template a new database is made from: the built-in ones first, then the user's.
#pragma once

#include "app/base/SubDialogBase.h"

class QComboBox;
class QLabel;

class SelDBTemplateDLG : public SubDialogBase {
    Q_OBJECT

public:
    SelDBTemplateDLG();

    void setControlString() override;
    void setControlValues() override;

    QComboBox* templateDBPopup() const { return mTemplateDBPopup; }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }

public slots:
    void ok() override;

protected:
    void buildUi() override;

private:
    QLabel* mTitle = nullptr;
    // Each entry carries its template file's path.
    QComboBox* mTemplateDBPopup = nullptr;
};
