// The export-format dialog: the output format (CSV) and whether a title row with the field names is written.
// OK needs something to write: a checked record or the title row.
#pragma once

#include "app/base/SubDialogBase.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;

class ExportFormatDLG : public SubDialogBase {
    Q_OBJECT

public:
    ExportFormatDLG();

    bool show() override;
    void setControlString() override;
    void initControls() override;
    void setControlValues() override;

    // Results, meaningful after show answered true: 1 CSV, 2 text; 1 with a title row, 0 without.
    std::int32_t exportFormat() const { return mExportFormat; }
    std::uint16_t titleRow() const { return mTitleRow; }

    QComboBox* exportFormatPopup() const { return mExportFormatPopup; }
    QCheckBox* titleRowChk() const { return mTitleRowChk; }
    QPushButton* ok_() const { return okButton; }
    QPushButton* cancel_() const { return cancelButton; }

public slots:
    void ok() override;
    void titleCheck();

protected:
    void buildUi() override;

private:
    void makeExportFormatMenu();
    void setEnabledOKButton();
    bool isExportRecord() const;

    QLabel* mTitle = nullptr;
    QComboBox* mExportFormatPopup = nullptr;
    QCheckBox* mTitleRowChk = nullptr;
    std::int32_t mExportFormat = 1;
    std::uint16_t mTitleRow = 0;
};
