// The postal-barcode page of text objects: the merge field that feeds the barcode, its kind and position, and
// the Intelligent Mail numbers. The field travels as its stored ID ("NONE", "FLD01" .. "FLD22") in the popup's
// item data, never as a translated title.
#pragma once

#include "app/editors/PropertyPage.h"

#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class uIntTextField;

class TextPropertyView : public PropertyPage {
    Q_OBJECT

public:
    static constexpr unsigned kMaxMailerID = 999999;
    static constexpr unsigned kMaxSerialNo = 999999999;
    // The kind whose Intelligent Mail numbers the page edits.
    static constexpr int kIntelligentMail = 12;

    explicit TextPropertyView(QWidget* parent = nullptr);

    void setControlString() override;
    void initControls() override;
    void setControlValues(const QList<QByteArray>& uuids) override;
    void setControlValue() override;
    void setFactoryValue(int kind) override;
    void setDefaultValue(int kind) override;
    void setDefaultProperty(int kind) override;
    void enableDisable();

    // "NONE" for no field, else the field's ID.
    const QString& mPostalCode() const { return mPostalCode_; }
    int mBarcodeCountry() const { return mBarcodeCountry_; }
    int mBarcodePosition() const { return mBarcodePosition_; }
    unsigned mMailerID() const { return mMailerID_; }
    unsigned mSerialNo() const { return mSerialNo_; }
    int mBarcodeID() const { return mBarcodeID_; }
    int mServiceType() const { return mServiceType_; }
    void setMPostalCode(const QString& v) { mPostalCode_ = v; }
    void setMBarcodeCountry(int v) { mBarcodeCountry_ = v; }
    void setMBarcodePosition(int v) { mBarcodePosition_ = v; }
    void setMMailerID(unsigned v) { mMailerID_ = v; }
    void setMSerialNo(unsigned v) { mSerialNo_ = v; }
    void setMBarcodeID(int v) { mBarcodeID_ = v; }
    void setMServiceType(int v) { mServiceType_ = v; }

    // The host's OK for one text object: the seven values through the view's undoable setters.
    template <class View> void applyTo(View& view) const;

public slots:
    void requestPostalCodePopup(int index);
    void requestCountryPopup(int index);
    void requestBarcodePopup(int index);
    void requestBarcodeIDPopup(int index);
    void requestServiceTypePopup(int index);
    void requestMailerIDEText();
    void requestSerialNoEText();

private:
    void loadFrom(const class TextProperty* property);

    QGroupBox* postCodeGroup = nullptr;
    QLabel* postalCodeTitle = nullptr;
    QComboBox* postalCodePopup = nullptr;
    QLabel* countryTitle = nullptr;
    QComboBox* countryPopup = nullptr;
    QLabel* barcodeTitle = nullptr;
    QComboBox* barcodePopup = nullptr;
    QGroupBox* tradingCodeGroup = nullptr;
    QLabel* mailerIDTitle = nullptr;
    uIntTextField* mailerIDEText = nullptr;
    QLabel* serialNoTitle = nullptr;
    uIntTextField* serialNoEText = nullptr;
    QLabel* barcodeIDTitle = nullptr;
    QComboBox* barcodeIDPopup = nullptr;
    QLabel* serviceTypeTitle = nullptr;
    QComboBox* serviceTypePopup = nullptr;

    QString mPostalCode_ = QStringLiteral("FLD01");
    int mBarcodeCountry_ = 8;
    int mBarcodePosition_ = 0;
    unsigned mMailerID_ = 0;
    unsigned mSerialNo_ = 0;
    int mBarcodeID_ = 0;
    int mServiceType_ = 700;
    bool mSeveral = false;
};

template <class View> void TextPropertyView::applyTo(View& view) const
{
    view.setUndoPostalCodeFieldID(mPostalCode_);
    view.setUndoBarcodeCountry(mBarcodeCountry_);
    view.setUndoPostalBarcodePosition(mBarcodePosition_);
    view.setUndoMailerID(mMailerID_);
    view.setUndoSerialNumber(mSerialNo_);
    view.setUndoBarcodeIdentifier(mBarcodeID_);
    view.setUndoServiceType(mServiceType_);
}
