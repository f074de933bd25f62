// The date-and-time page: where the date comes from (when set, when printed, or typed), what is printed (date,
// time or both) and the order of the date's parts, with a live sample. Typed numbers are kept to real dates.
#pragma once

#include "app/editors/PropertyPage.h"

class DateTimeView;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class uIntTextField;

class DateTimePropertyView : public PropertyPage {
    Q_OBJECT

public:
    static constexpr int kMixed = 0xFFFF;

    explicit DateTimePropertyView(QWidget* parent = nullptr);

    void setControlString() override;
    void initControls() override;
    void setControlValues(const QList<QByteArray>& uuids) override;
    void setControlValue() override;
    void setFactoryValue(int kind) override;
    void setDefaultValue(int kind) override;
    void setDefaultProperty(int kind) override;

    int mSettingMode() const { return mSettingMode_; }
    int mFormatType() const { return mFormatType_; }
    int mDateFormType() const { return mDateFormType_; }
    int mYear() const { return mYear_; }
    int mMonth() const { return mMonth_; }
    int mDay() const { return mDay_; }
    int mHour() const { return mHour_; }
    int mMinute() const { return mMinute_; }
    void setMSettingMode(int v) { mSettingMode_ = v; }
    void setMFormatType(int v) { mFormatType_ = v; }
    void setMDateFormType(int v) { mDateFormType_ = v; }

    // Days of the month in the Gregorian calendar; 31 for any month number but 2, 4, 6, 9 and 11.
    static int getNumberOfDaysYear(int year, int month);
    // Whether OK may be pressed: a typed date needs all five numbers.
    bool isComplete() const;
    DateTimeView* sampleView() const { return mSampleView; }

signals:
    void okButtonDateTimeEnabled(bool enabled);

public slots:
    void requestDateTimeRadio(int tag);
    void requestYearEText();
    void requestMonthEText();
    void requestDayEText();
    void requestHourEText();
    void requestMinuteEText();
    void requestFormatRadio(int tag);
    void requestDateFormPopup(int index);

private:
    void getNowDateTime();
    void settingDateTime();
    void drawDateTime();
    void checkEditTextField();
    void showNumbers();
    // A day that the year or month made impossible becomes the month's last day; the day last typed or
    // loaded comes back when the month has it again, so typing a year digit by digit loses no day.
    void fitDayToMonth();
    void loadFrom(class DateTimeProperty* property);
    static void clearSelection(QButtonGroup* group);

    QGroupBox* dateTimeGroup = nullptr;
    QButtonGroup* dateTimeRadioButton = nullptr;
    QLabel* yearTitle = nullptr;
    uIntTextField* yearEText = nullptr;
    QLabel* monthTitle = nullptr;
    uIntTextField* monthEText = nullptr;
    QLabel* dayTitle = nullptr;
    uIntTextField* dayEText = nullptr;
    QLabel* timeTitle = nullptr;
    uIntTextField* hourEText = nullptr;
    uIntTextField* minuteEText = nullptr;
    QGroupBox* formatGroup = nullptr;
    QButtonGroup* formatRadioButton = nullptr;
    QLabel* dateFormTitle = nullptr;
    QComboBox* dateFormPopup = nullptr;
    QGroupBox* sampleGroup = nullptr;
    DateTimeView* mSampleView = nullptr;

    int mSettingMode_ = 1;
    int mFormatType_ = 1;
    int mDateFormType_ = 1;
    int mYear_ = 1970;
    int mMonth_ = 1;
    int mDay_ = 1;
    int mHour_ = 1;
    int mMinute_ = 1;
    int mWantedDay = 1;
    bool mSeveral = false;
};
