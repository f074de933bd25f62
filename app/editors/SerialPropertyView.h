// The serial-numbering page of text and barcode objects: the substitution text replaced at print time by a
// number from a start, grown by an increment, optionally zero-padded to a number of digits. It edits one
// object at a time: with several it is shown disabled.
#pragma once

#include "app/editors/PropertyPage.h"

#include <QString>

class QCheckBox;
class QLabel;
class charTextField;
class uIntTextField;

class SerialPropertyView : public PropertyPage {
    Q_OBJECT

public:
    static constexpr unsigned kMaxNumber = 99999;
    static constexpr unsigned kMaxDigit = 99;
    static constexpr int kMaxSubstitution = 10;

    explicit SerialPropertyView(QWidget* parent = nullptr);

    void setControlString() override;
    void initControls() override;
    void setControlValues(const QList<QByteArray>& uuids) override;
    void setControlValue() override;
    void setFactoryValue(int kind) override;
    void setDefaultValue(int kind) override;
    void setDefaultProperty(int kind) override;
    void enableDisable();

    // The values OK reads; the dialogs write them only for a single object.
    int mUseSerialization() const { return mUseSerialization_; }
    const QString& mStringReplace() const { return mStringReplace_; }
    unsigned mNumber() const { return mNumber_; }
    unsigned mIncrement() const { return mIncrement_; }
    int mCheckStartNumber() const { return mCheckStartNumber_; }
    int mForwardZero() const { return mForwardZero_; }
    unsigned mDigit() const { return mDigit_; }
    void setMUseSerialization(int v) { mUseSerialization_ = v; }
    void setMStringReplace(const QString& v) { mStringReplace_ = v; }
    void setMNumber(unsigned v) { mNumber_ = v; }
    void setMIncrement(unsigned v) { mIncrement_ = v; }
    void setMCheckStartNumber(int v) { mCheckStartNumber_ = v; }
    void setMForwardZero(int v) { mForwardZero_ = v; }
    void setMDigit(unsigned v) { mDigit_ = v; }

    // OK's check for one object whose text (a barcode's data) is text: with numbering on, the text to replace must
    // be typed and be in the text, or no number would ever print. False after an alert naming the field, with
    // the field focused.
    bool checkReplaceText(const QString& text);

    // The host's OK for one object: every field through the view's undoable setters (text and barcode views
    // have the same serial setters).
    template <class View> void applyTo(View& view) const;

public slots:
    void requestSerializeChk();
    void requestSubstitutionEText();
    void requestNumberEText();
    void requestIncEText();
    void requestAskStartNoChk();
    void requestAddZeroChk();
    void requestDigitEText();

private:
    template <class Record> void loadFrom(const Record* record);
    static void takeNumber(uIntTextField* field, unsigned max, unsigned* value);

    QCheckBox* serializeChk = nullptr;
    QLabel* substitutionTitle = nullptr;
    charTextField* substitutionEText = nullptr;
    QLabel* numberTitle = nullptr;
    uIntTextField* numberEText = nullptr;
    QLabel* incTitle = nullptr;
    uIntTextField* incEText = nullptr;
    QCheckBox* askStartfNoChk = nullptr;
    QCheckBox* addZeroChk = nullptr;
    QLabel* digitTitle = nullptr;
    uIntTextField* digitEText = nullptr;

    int mUseSerialization_ = 0;
    QString mStringReplace_;
    unsigned mNumber_ = 1;
    unsigned mIncrement_ = 1;
    int mCheckStartNumber_ = 0;
    int mForwardZero_ = 0;
    unsigned mDigit_ = 1;
};

template <class View> void SerialPropertyView::applyTo(View& view) const
{
    view.setUndoSerialization(static_cast<unsigned char>(mUseSerialization_));
    view.setUndoReplaceString(mStringReplace_);
    view.setUndoStartNumber(mNumber_);
    view.setUndoIncrement(mIncrement_);
    view.setUndoCheckStartNumber(static_cast<unsigned char>(mCheckStartNumber_));
    view.setUndoDumpZero(static_cast<unsigned char>(mForwardZero_));
    view.setUndoDigit(static_cast<unsigned short>(mDigit_));
}
