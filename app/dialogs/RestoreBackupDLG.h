// The choice of the parts of a backup package: label templates, database templates, return addresses,
// application settings and label types. In restore mode only the parts the package holds are offered.
#pragma once

#include "app/base/SubDialogBase.h"

#include <QString>

#include <cstdint>

class QCheckBox;

class RestoreBackupDLG : public SubDialogBase {
    Q_OBJECT

public:
    RestoreBackupDLG();

    // mode: 1 backup, 0 restore; path: the package (read in restore mode).
    bool show(int mode, const QString& filePath);
    void setControlString() override;
    void initControls() override;
    void setControlValues(const QString& filePath);
    void enableDisable();

    // 1 when the part is chosen.
    std::int8_t mTemplate() const { return mTemplate_; }
    std::int8_t mFieldList() const { return mFieldList_; }
    std::int8_t mAddress() const { return mAddress_; }
    std::int8_t mAppSetting() const { return mAppSetting_; }
    std::int8_t mLabelType() const { return mLabelType_; }
    void setMTemplate(std::int8_t v) { mTemplate_ = v; }
    void setMFieldList(std::int8_t v) { mFieldList_ = v; }
    void setMAddress(std::int8_t v) { mAddress_ = v; }
    void setMAppSetting(std::int8_t v) { mAppSetting_ = v; }
    void setMLabelType(std::int8_t v) { mLabelType_ = v; }
    // The BACKUPRESTOREFLAGS bits of the chosen parts.
    unsigned int flags() const;

    // The five boxes in flag order (1, 2, 4, 8, 16).
    QCheckBox* checkBox(int part) const { return mChecks[part]; }
    static constexpr int kPartCount = 5;

public slots:
    void ok() override;

protected:
    void buildUi() override;

private:
    // The base's forms without this dialog's arguments are not for callers.
    using SubDialogBase::show;
    using SubDialogBase::setControlValues;
    void requestCheck(int part);
    std::int8_t& choice(int part);

    QCheckBox* mChecks[kPartCount] = {};
    std::int8_t mBackUPMode = 0;
    std::int8_t mTemplate_ = 1;
    std::int8_t mFieldList_ = 1;
    std::int8_t mAddress_ = 1;
    std::int8_t mAppSetting_ = 1;
    std::int8_t mLabelType_ = 1;
};
