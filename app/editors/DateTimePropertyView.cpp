// The five numbers are the date itself: they are clamped as typed and formatted as they stand, never passed
// through a clock or a time zone.
#include "app/editors/DateTimePropertyView.h"

#include "app/base/MenuTBL.h"
#include "app/base/PopupMenuTables.h"
#include "app/base/TukBundle.h"
#include "app/base/TukComFunc.h"
#include "app/base/TukLabelDocument.h"
#include "app/base/controls/uIntTextField.h"
#include "app/editors/DateTimeView.h"
#include "core/base/ObjectType.h"
#include "core/label/DateTimeLabelObject.h"
#include "core/label/TukProperty.h"
#include "core/settings/AppSettingManager.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

uIntTextField* numberField(QWidget* parent, const char* name, int width)
{
    auto* field = new uIntTextField(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setFixedWidth(width);
    return field;
}

// Puts three radio buttons with ids 1 to 3 into the box. The ids are the very values kept in
// mSettingMode_ and mFormatType_, so a clicked id can be stored as it is. The buttons get their
// text later, in initControls.
QButtonGroup* dateTimeRadioColumn(QGroupBox* box, const char* prefix)
{
    auto* group = new QButtonGroup(box);
    // Becomes the layout of the box itself; the constructor fetches it again to append further
    // rows below the buttons.
    auto* column = new QVBoxLayout(box);
    for (int tag = 1; tag <= 3; ++tag) {
        auto* cell = new QRadioButton(box);
        cell->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(prefix)).arg(tag));
        group->addButton(cell, tag);
        column->addWidget(cell);
    }
    return group;
}

} // namespace

// Builds the three boxes and connects the controls. It sets titles only: the radio texts and the
// entries of the date-order popup come from initControls, which therefore has to run before a date
// order can be selected.
DateTimePropertyView::DateTimePropertyView(QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(QStringLiteral("dateTimeView"));
    dateTimeGroup = new QGroupBox(this);
    dateTimeGroup->setObjectName(QStringLiteral("dateTimeGroup"));
    dateTimeRadioButton = dateTimeRadioColumn(dateTimeGroup, "dateTimeRadio");
    auto* entries = new QGridLayout;
    yearTitle = new QLabel(this);
    yearEText = numberField(this, "yearEText", 64);
    monthTitle = new QLabel(this);
    monthEText = numberField(this, "monthEText", 40);
    dayTitle = new QLabel(this);
    dayEText = numberField(this, "dayEText", 40);
    timeTitle = new QLabel(this);
    hourEText = numberField(this, "hourEText", 40);
    minuteEText = numberField(this, "minuteEText", 40);
    auto* date = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(yearEText), static_cast<QWidget*>(monthTitle),
             static_cast<QWidget*>(monthEText), static_cast<QWidget*>(dayTitle), static_cast<QWidget*>(dayEText)})
        date->addWidget(w);
    date->addStretch(1);
    entries->addWidget(yearTitle, 0, 0);
    entries->addLayout(date, 0, 1);
    entries->addWidget(timeTitle, 1, 0);
    auto* time = new QHBoxLayout;
    time->addWidget(hourEText);
    time->addWidget(new QLabel(QStringLiteral(":"), this));
    time->addWidget(minuteEText);
    time->addStretch(1);
    entries->addLayout(time, 1, 1);
    // The cast holds because dateTimeRadioColumn installed a QVBoxLayout on this box; changing the
    // layout type there would break it here and for formatGroup below.
    static_cast<QVBoxLayout*>(dateTimeGroup->layout())->addLayout(entries);

    formatGroup = new QGroupBox(this);
    formatGroup->setObjectName(QStringLiteral("formatGroup"));
    formatRadioButton = dateTimeRadioColumn(formatGroup, "formatRadio");
    dateFormTitle = new QLabel(this);
    dateFormPopup = new QComboBox(this);
    dateFormPopup->setObjectName(QStringLiteral("dateFormPopup"));
    auto* order = new QHBoxLayout;
    order->addWidget(dateFormTitle);
    order->addWidget(dateFormPopup);
    order->addStretch(1);
    static_cast<QVBoxLayout*>(formatGroup->layout())->addLayout(order);

    sampleGroup = new QGroupBox(this);
    sampleGroup->setObjectName(QStringLiteral("dateTimeSampleGroup"));
    mSampleView = new DateTimeView(sampleGroup);
    auto* sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->addWidget(mSampleView);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dateTimeGroup);
    layout->addWidget(formatGroup);
    layout->addWidget(sampleGroup);
    layout->addStretch(1);

    connect(dateTimeRadioButton, &QButtonGroup::idClicked, this, &DateTimePropertyView::requestDateTimeRadio);
    connect(formatRadioButton, &QButtonGroup::idClicked, this, &DateTimePropertyView::requestFormatRadio);
    // QComboBox emits activated for a user's choice only, so setting the index from code does not
    // call requestDateFormPopup.
    connect(dateFormPopup, &QComboBox::activated, this, &DateTimePropertyView::requestDateFormPopup);
    connect(yearEText, &uIntTextField::actionSent, this, &DateTimePropertyView::requestYearEText);
    connect(monthEText, &uIntTextField::actionSent, this, &DateTimePropertyView::requestMonthEText);
    connect(dayEText, &uIntTextField::actionSent, this, &DateTimePropertyView::requestDayEText);
    connect(hourEText, &uIntTextField::actionSent, this, &DateTimePropertyView::requestHourEText);
    connect(minuteEText, &uIntTextField::actionSent, this, &DateTimePropertyView::requestMinuteEText);
    setControlString();
}

void DateTimePropertyView::setControlString()
{
    dateTimeGroup->setTitle(TukLocalizedString("STR_DATETIMESET_TITLE"));
    formatGroup->setTitle(TukLocalizedString("STR_DATETIMEFORMAT_TITLE"));
    yearTitle->setText(TukLocalizedString("STR_YEAR_TITLE"));
    monthTitle->setText(TukLocalizedString("STR_MONTH_TITLE"));
    dayTitle->setText(TukLocalizedString("STR_DAY_TITLE"));
    timeTitle->setText(TukLocalizedString("STR_TIME_TITLE"));
    dateFormTitle->setText(TukLocalizedString("STR_DISP_FORMAT"));
    sampleGroup->setTitle(TukLocalizedString("STR_SAMPLE_TITLE"));
}

void DateTimePropertyView::initControls()
{
    // Both lists are in the order of the button ids, with id 1 at index 0; reordering them would
    // give a button a text that does not match its stored value.
    const char* sources[] = {TUK_KEY("LIST_DATETIME_NOW"), TUK_KEY("LIST_DATETIME_PRINT"), TUK_KEY("LIST_DATETIME_USER")};
    const char* contents[] = {TUK_KEY("LIST_DATETIME_DATEONRY"), TUK_KEY("LIST_DATETIME_TIMEONRY"),
        TUK_KEY("LIST_DATETIME_DATE_AND_TIME")};
    for (int tag = 1; tag <= 3; ++tag) {
        dateTimeRadioButton->button(tag)->setText(TukLocalizedString(sources[tag - 1]));
        formatRadioButton->button(tag)->setText(TukLocalizedString(contents[tag - 1]));
    }
    // Emptied first, so that a second call does not list the entries twice.
    dateFormPopup->clear();
    MenuTBL::fillPopup(dateFormPopup, DISPDATEFORMAT_MENU, sizeof(DISPDATEFORMAT_MENU), mNSBundle);
    drawDateTime();
    checkEditTextField();
}

int DateTimePropertyView::getNumberOfDaysYear(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        // The Gregorian leap rule: 2024 and 2000 give 29 days, 2023 and 1900 give 28.
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    // Covers the seven long months, and also any number that is not a month.
    default:
        return 31;
    }
}

void DateTimePropertyView::clearSelection(QButtonGroup* group)
{
    // A checked button of an exclusive group cannot be unchecked, so the group is made
    // non-exclusive for the loop and restored afterwards.
    group->setExclusive(false);
    for (QAbstractButton* cell : group->buttons())
        cell->setChecked(false);
    group->setExclusive(true);
}

// Copies a property into the page's members without touching the controls; setControlValue shows
// them afterwards. A null property leaves the members as they were.
void DateTimePropertyView::loadFrom(DateTimeProperty* property)
{
    if (property == nullptr)
        return;
    mSettingMode_ = property->getDateTimeSetting();
    mFormatType_ = property->getDateTimeFormat();
    mDateFormType_ = property->getDispDateFormat();
    // Modes 1 and 2 read the setting date and mode 3 the user date. Any other mode gives null, and
    // the five numbers keep their previous values.
    const DateTimeValue* value = mSettingMode_ == 1 || mSettingMode_ == 2 ? property->getSettingDateTimeRef()
        : mSettingMode_ == 3                                             ? property->getUserDateTimeRef()
                                                                         : nullptr;
    if (value != nullptr) {
        mYear_ = value->getYear();
        mMonth_ = value->getMonth();
        // mWantedDay starts equal to the day and remembers it when a shorter month forces mDay_
        // down.
        mDay_ = mWantedDay = value->getDay();
        mHour_ = value->getHour();
        mMinute_ = value->getMinute();
    }
}

// Loads the first date-time object fully and compares the rest with it. Ids without an object,
// objects of another type and missing properties are passed over.
void DateTimePropertyView::setControlValues(const QList<QByteArray>& uuids)
{
    TukLabelDocument* manager = TukLabelDocument::current();
    bool first = true;
    for (const QByteArray& id : uuids) {
        LabelObject* object = manager != nullptr ? manager->getObjectFromUUID(id) : nullptr;
        if (object == nullptr || object->getType() != OBJECTTYPE_DATETIME)
            continue;
        DateTimeProperty* property = static_cast<DateTimeLabelObject*>(object)->getProperty();
        if (property == nullptr)
            continue;
        if (first) {
            first = false;
            loadFrom(property);
            // Has to run before the next objects are compared: it checks the buttons and the popup
            // entry that a difference then clears.
            setControlValue();
            continue;
        }
        if (property->getDateTimeSetting() != mSettingMode_)
            clearSelection(dateTimeRadioButton);
        if (property->getDateTimeFormat() != mFormatType_)
            clearSelection(formatRadioButton);
        // kMixed is sticky: once set, later objects are no longer compared. It blanks the sample
        // in drawDateTime and keeps setDefaultProperty from writing a date order.
        if (mDateFormType_ != kMixed && property->getDispDateFormat() != mDateFormType_) {
            mDateFormType_ = kMixed;
            dateFormPopup->setCurrentIndex(-1);
        }
    }
    // No usable object was found, so the controls show whatever values the members hold.
    if (first)
        setControlValue();
    if (uuids.size() > 1) {
        // Dates are set one object at a time.
        mSeveral = true;
        // setControlValue may just have enabled the number fields for the first object, so they
        // are switched off here; mSeveral then stops settingDateTime from enabling them again.
        for (QWidget* w : {static_cast<QWidget*>(yearEText), static_cast<QWidget*>(monthEText),
                 static_cast<QWidget*>(dayEText), static_cast<QWidget*>(hourEText), static_cast<QWidget*>(minuteEText),
                 static_cast<QWidget*>(dateFormPopup), static_cast<QWidget*>(yearTitle), static_cast<QWidget*>(monthTitle),
                 static_cast<QWidget*>(dayTitle), static_cast<QWidget*>(timeTitle), static_cast<QWidget*>(dateFormTitle)})
            w->setEnabled(false);
        for (QAbstractButton* cell : dateTimeRadioButton->buttons() + formatRadioButton->buttons())
            cell->setEnabled(false);
        // The sample was drawn from the first object before mSeveral was set, so it has to be
        // cleared explicitly.
        mSampleView->clearDateTimeString();
    }
}

// Writes plain numbers without leading zeros, so minute 5 appears as 5, not 05.
void DateTimePropertyView::showNumbers()
{
    yearEText->setText(QString::number(mYear_));
    monthEText->setText(QString::number(mMonth_));
    dayEText->setText(QString::number(mDay_));
    hourEText->setText(QString::number(mHour_));
    minuteEText->setText(QString::number(mMinute_));
}

// Brings all controls in line with the members. settingDateTime can replace the five numbers with
// the current time, so the sample and the completeness check come after it.
void DateTimePropertyView::setControlValue()
{
    // Cleared first, so that a mode without a button leaves none checked instead of the previous
    // one.
    clearSelection(dateTimeRadioButton);
    if (QAbstractButton* cell = dateTimeRadioButton->button(mSettingMode_))
        cell->setChecked(true);
    showNumbers();
    clearSelection(formatRadioButton);
    if (QAbstractButton* cell = formatRadioButton->button(mFormatType_))
        cell->setChecked(true);
    // findData returns -1 for a value the popup does not hold, and that index deselects.
    dateFormPopup->setCurrentIndex(dateFormPopup->findData(mDateFormType_));
    settingDateTime();
    drawDateTime();
    checkEditTextField();
}

// All five numbers come from a single reading of the clock, so they belong to the same minute.
void DateTimePropertyView::getNowDateTime()
{
    TukDateRecord now;
    TukComFunc::getNowDate(&now);
    mYear_ = now.year;
    mMonth_ = now.month;
    mDay_ = mWantedDay = now.day;
    mHour_ = now.hour;
    mMinute_ = now.minute;
    showNumbers();
}

// Mode 1 overwrites the numbers with the current time; mode 2 keeps them but locks the fields.
// Going from mode 1 to mode 3 therefore unlocks the fields with the time just read as a starting
// point.
void DateTimePropertyView::settingDateTime()
{
    if (mSettingMode_ == 1)
        getNowDateTime();
    const bool typed = mSettingMode_ != 1 && mSettingMode_ != 2 && !mSeveral;
    for (QWidget* w : {static_cast<QWidget*>(yearEText), static_cast<QWidget*>(monthEText),
             static_cast<QWidget*>(dayEText), static_cast<QWidget*>(hourEText), static_cast<QWidget*>(minuteEText)})
        w->setEnabled(typed);
}

// Redraws the sample from the members, not from the fields, so a field that is empty for the
// moment still counts with its last accepted number.
void DateTimePropertyView::drawDateTime()
{
    if (mSeveral || mDateFormType_ == kMixed) {
        mSampleView->clearDateTimeString();
        return;
    }
    mSampleView->setDateTimeString(mFormatType_, mDateFormType_, mYear_, mMonth_, mDay_, mHour_, mMinute_);
}

bool DateTimePropertyView::isComplete() const
{
    // In these modes the user cannot type in the fields, so their content must not hold back the
    // OK button.
    if (mSettingMode_ == 1 || mSettingMode_ == 2)
        return true;
    // Only emptiness is tested; the ranges are enforced by the request slots.
    for (const uIntTextField* field : {yearEText, monthEText, dayEText, hourEText, minuteEText})
        if (field->text().isEmpty())
            return false;
    return true;
}

void DateTimePropertyView::checkEditTextField()
{
    emit okButtonDateTimeEnabled(isComplete());
}

void DateTimePropertyView::fitDayToMonth()
{
    // Starts from the wanted day, not the current one, so a short month does not lose it: 31
    // January becomes 28 in February 2023 and 31 again in March.
    const int day = std::min(mWantedDay, getNumberOfDaysYear(mYear_, mMonth_));
    if (day != mDay_) {
        mDay_ = day;
        dayEText->setText(QString::number(mDay_));
    }
}

// The mode must be stored first, since the three calls read it. settingDateTime comes before the
// drawing because it may change the numbers.
void DateTimePropertyView::requestDateTimeRadio(int tag)
{
    mSettingMode_ = tag;
    settingDateTime();
    drawDateTime();
    checkEditTextField();
}

void DateTimePropertyView::requestYearEText()
{
    long long v = 0;
    // When no number is taken, the previous year stays and nothing is redrawn, but the check below
    // still runs, so that an emptied field can disable OK.
    if (clampTypedNumber(yearEText, 1, 9999, &v)) {
        mYear_ = static_cast<int>(v);
        // A new year can change the length of February: 29 February 2024 turns into 28 for 2023
        // and back into 29 for 2024.
        fitDayToMonth();
        drawDateTime();
    }
    checkEditTextField();
}

void DateTimePropertyView::requestMonthEText()
{
    long long v = 0;
    if (clampTypedNumber(monthEText, 1, 12, &v)) {
        mMonth_ = static_cast<int>(v);
        // The day is fitted before drawing, so that the sample does not show a date such as 31
        // April.
        fitDayToMonth();
        drawDateTime();
    }
    checkEditTextField();
}

void DateTimePropertyView::requestDayEText()
{
    long long v = 0;
    // The upper limit depends on the month and year already entered, so 31 typed in April ends as
    // 30. That result also becomes the wanted day, and a change to May then keeps 30.
    if (clampTypedNumber(dayEText, 1, getNumberOfDaysYear(mYear_, mMonth_), &v)) {
        mDay_ = mWantedDay = static_cast<int>(v);
        drawDateTime();
    }
    checkEditTextField();
}

void DateTimePropertyView::requestHourEText()
{
    long long v = 0;
    // Hours run from 0 to 23 and do not affect the date, so no day has to be fitted.
    if (clampTypedNumber(hourEText, 0, 23, &v)) {
        mHour_ = static_cast<int>(v);
        drawDateTime();
    }
    checkEditTextField();
}

void DateTimePropertyView::requestMinuteEText()
{
    long long v = 0;
    if (clampTypedNumber(minuteEText, 0, 59, &v)) {
        mMinute_ = static_cast<int>(v);
        drawDateTime();
    }
    checkEditTextField();
}

// The choice changes what the sample shows, not which numbers are required, so OK needs no new
// check.
void DateTimePropertyView::requestFormatRadio(int tag)
{
    mFormatType_ = tag;
    drawDateTime();
}

void DateTimePropertyView::requestDateFormPopup(int index)
{
    // Takes the value attached to the entry, not its row, as setControlValue does with findData.
    // Choosing an entry also ends the kMixed state.
    mDateFormType_ = dateFormPopup->itemData(index).toInt();
    drawDateTime();
}

// Ignores the object type it is given. Without settings, or with a null property, the present
// values are simply shown again.
void DateTimePropertyView::setFactoryValue(int)
{
    if (AppSettingManager* s = appSettings())
        loadFrom(s->getDateTimePropertyFactory());
    setControlValue();
}

// Works like setFactoryValue but reads the user's own defaults, the property that
// setDefaultProperty writes.
void DateTimePropertyView::setDefaultValue(int)
{
    if (AppSettingManager* s = appSettings())
        loadFrom(s->getDateTimePropertyUserSetting());
    setControlValue();
}

void DateTimePropertyView::setDefaultProperty(int)
{
    AppSettingManager* s = appSettings();
    DateTimeProperty* property = s != nullptr ? s->getDateTimePropertyUserSetting() : nullptr;
    if (property == nullptr)
        return;
    property->setDateTimeSetting(static_cast<DATETIMESETTING>(mSettingMode_));
    property->setDateTimeFormat(static_cast<DATETIMEFORMAT>(mFormatType_));
    // A mixed date order is no real value, so the default keeps the one it had.
    if (mDateFormType_ != kMixed)
        property->setDispDateFormat(static_cast<DISPDATEFORMAT>(mDateFormType_));
    // Chooses the same target that loadFrom reads for modes 1 to 3, so a saved date comes back
    // under its mode. The date kept for the other choice is not touched.
    DateTimeValue* value = mSettingMode_ == 3 ? property->getUserDateTimeRef() : property->getSettingDateTimeRef();
    value->setDateTimeValue(static_cast<unsigned short>(mYear_), static_cast<unsigned short>(mMonth_),
        static_cast<unsigned short>(mDay_), static_cast<unsigned short>(mHour_), static_cast<unsigned short>(mMinute_));
}
