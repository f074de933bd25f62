// The barcode page: symbology, bar height, the data text with its merge fields (shown red in "ZEDudu"), the
// wide-to-narrow ratio, the readable-text switch and the mode and security levels of the symbologies that have
// them. It keeps the edited values; the barcode dialogs and the default-settings dialog apply them.
#pragma once

#include "app/editors/PropertyPage.h"

#include <QString>

#include <functional>
#include <optional>

class BarcodeProperty;
class BarcodeTextView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class barcodeTextField;
class myStepper;
class sIntTextField;

class BarcodePropertyView : public PropertyPage {
    Q_OBJECT

public:
    static constexpr int kMaxFieldsPerBarcode = 3;
    static constexpr int kMaxFieldsPerLabel = 22;

    // What one symbology gets on the page.
    struct Symbology {
        int code;
        bool multiLine;  // the two-dimensional codes take several lines and no bar height
        int ratioMenu;   // 0 fixed by the symbology, 1 BARRATIO_A_MENU, 2 BARRATIO_B_MENU
        bool readable;   // offers the human-readable text
        int maxChar;     // longest data, 0 for no limit
        int modeShown;   // 0 mode and security hidden, 1 security shown disabled, 2 both editable
        short modeMin, modeMax, modeDefault;
        short securityMin, securityMax, securityDefault;
    };
    // The row of a symbology code; nothing for an unknown code.
    static const Symbology* symbology(int code);
    // The security range and default for a symbology at a mode (DataMatrix's depend on its mode).
    static void securityRange(int code, int mode, short* min, short* max, short* def);

    explicit BarcodePropertyView(QWidget* parent = nullptr);
    ~BarcodePropertyView() override;

    void setControlString() override;
    void initControls() override;
    void setControlValues(const QList<QByteArray>& uuids) override;
    void setControlValue() override;
    void setDefaultValue(int kind) override;
    void setFactoryValue(int kind) override;
    void setDefaultProperty(int kind) override;

    // The longest data the chosen symbology allows; 0 for no limit and when no symbology is chosen.
    int getMaxChar() const;
    // What the data control in use holds now, inserted fields included.
    QString getBarcodeDataText() const;
    // The OK check of both barcode dialogs: false, after the alert, while the data in the control has more
    // characters than the symbology allows (a merge field counts one).
    bool checkDataLength() const;
    // The localised title of the field menu's first item, which stands for no field.
    static QString noFieldName();

    int barcodeType() const { return mBarcodeType; }
    unsigned short barHeight() const { return mBarHeight; }
    const QString& barcodeText() const { return mBarcodeText; }
    int barWidthRatio() const { return mBarWidthRatio; }
    const QString& addFieldName() const { return mAddFieldName; }
    int readableText() const { return mReadableText; }
    short modeValue() const { return mModeValue; }
    short securityValue() const { return mSecurityValue; }
    int oldDBFieldLinkCount() const { return mOldDBFieldLinkCount; }
    void setBarcodeType(int v) { mBarcodeType = v; }
    void setBarHeight(unsigned short v) { mBarHeight = v; }
    void setBarcodeText(const QString& v) { mBarcodeText = v; }
    void setBarWidthRatio(int v) { mBarWidthRatio = v; }
    void setAddFieldName(const QString& v) { mAddFieldName = v; }
    void setReadableText(int v) { mReadableText = v; }
    void setModeValue(short v) { mModeValue = v; }
    void setSecurityValue(short v) { mSecurityValue = v; }

    // Merge fields of the label outside the edited barcode, counted on the canvas; a count set here stands for
    // the whole label's, the edited barcode's stored fields included.
    int fieldsElsewhere() const;
    void setLabelFieldCount(std::function<int()> count) { mLabelFieldCount = std::move(count); }
    // Whether `added` more merge fields fit into the data in use; shows the alert when they do not.
    bool acceptFields(int added) const;

public slots:
    void requestBarcodePopup(int index);
    void requestBarHeightPopup(int index);
    void requestBarWidthRatioPopup(int index);
    void requestInsertFieldPopup(int index);
    void requestReadableTextChk();
    void requestModeEText();
    void requestModeStepper();
    void requestSecurityEText();
    void requestSecurityStepper();
    void requestBarcodeAEText();
    void textDidChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void showHideControls();
    void changeFieldIDText();
    void setStepperRanges();
    void setModeControls();
    void loadRecord(const BarcodeProperty* record);
    bool isMultiLine() const;
    int countDataBaseFieldID() const;
    // A typed mode or security value brought into its range; nothing for an empty or unfinished field.
    static std::optional<int> typedValue(sIntTextField* field, int min, int max);
    void selectTag(QComboBox* popup, int tag);

    QLabel* barcodeTitle = nullptr;
    QComboBox* barcodePopup = nullptr;
    QLabel* barHeightTitle = nullptr;
    QComboBox* barHeightPopup = nullptr;
    QLabel* barcodeTextTitle = nullptr;
    barcodeTextField* barcodeTextA = nullptr;
    BarcodeTextView* barcodeTextB = nullptr;
    QLabel* barWidthRatioTitle = nullptr;
    QComboBox* barWidthRatioPopup = nullptr;
    QLabel* insertFieldTitle = nullptr;
    QComboBox* insertFieldPopup = nullptr;
    QGroupBox* readableTextGroup = nullptr;
    QCheckBox* readableTextChk = nullptr;
    QLabel* modeTitle = nullptr;
    sIntTextField* modeEText = nullptr;
    myStepper* modeStepper = nullptr;
    QLabel* securityTitle = nullptr;
    sIntTextField* securityEText = nullptr;
    myStepper* securityStepper = nullptr;

    int mBarcodeType = 2;
    unsigned short mBarHeight = 28;
    QString mBarcodeText;
    int mBarWidthRatio = 2;
    QString mAddFieldName;
    int mReadableText = 1;
    short mModeValue = 0;
    short mSecurityValue = 0;
    int mOldDBFieldLinkCount = 0;
    // The barcode the page was filled from; its stored fields are the ones in the data control.
    QByteArray mEditedID;
    bool mReadOnly = false;

    // The selection the single-line field had when it lost the focus; start -1 for none.
    int mFieldSelStart = -1;
    int mFieldSelLength = 0;
    // Set while the page itself changes the data, so the change is not taken as the user's.
    bool mRestyling = false;
    std::function<int()> mLabelFieldCount;
};
