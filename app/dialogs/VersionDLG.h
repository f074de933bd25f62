// The version box: the program's short version, from the information table of the installed tree.
#pragma once

#include "app/base/SubDialogBase.h"

class QLabel;

class VersionDLG : public SubDialogBase {
    Q_OBJECT

public:
    VersionDLG();

    bool show() override;
    void setControlString() override;

    QLabel* versionText() const { return mVersionText; }

protected:
    void buildUi() override;

private:
    QLabel* mVersionText = nullptr;
};
