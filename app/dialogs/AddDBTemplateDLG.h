// Saving the current database's fields as a user database template under a name.
#pragma once

#include "app/base/SubDialogBase.h"

class QLabel;
class charTextField;

class AddDBTemplateDLG : public SubDialogBase {
    Q_OBJECT

public:
    // Templates listed at most (the built-in ones count) and the longest name.
    static constexpr int kMaxTemplates = 99;
    static constexpr int kMaxNameLength = 64;

    AddDBTemplateDLG();

    void setControlString() override;
    void initControls() override;

    charTextField* templateDBName() const { return mTemplateDBName; }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }

public slots:
    void ok() override;
    void controlTextDidChange();

protected:
    void buildUi() override;

private:
    bool listIsFull() const;

    QLabel* mTitle = nullptr;
    charTextField* mTemplateDBName = nullptr;
};
