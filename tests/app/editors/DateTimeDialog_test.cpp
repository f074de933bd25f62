// The date-and-time page and dialog offscreen over real objects: days per month, typed numbers kept to real
// dates, OK only with a whole typed date, the sample text, one object's date written as one undo step, and
// several objects keeping their dates and their own styles.
#include "app/editors/PropertyDialogFixture.h"

#include "app/base/TukFontManager.h"
#include "app/base/controls/uIntTextField.h"
#include "app/editors/DateTimePropertyDLG.h"
#include "app/editors/DateTimePropertyView.h"
#include "app/editors/DateTimeView.h"
#include "app/editors/FormatPropertyView.h"
#include "core/label/DateTimeLabelObject.h"
#include "core/label/TukProperty.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>

#include <string>

namespace {

// Builds date-time label objects with stamp() and checks what the page or dialog makes of typed
// numbers. The page tests go through initControls, then setControlValues with the object's id,
// then retype, and read the fields, mDay or the sample back. The dialog tests hand run() a lambda
// that works the open window, and look at the objects' own properties only once run() has returned
// true. Neither lambda clicks OK, which is left to run().
class DateTimeDialogTest : public editortest::PropertyDialogFixture {
protected:
    // The setting decides which of the object's two dates is filled: 3 writes the user date, any
    // other value the setting date. The other date is not touched, so stamp(2, ...) says nothing
    // about the user date.
    LabelObject* stamp(int setting, int year, int month, int day, int hour = 5, int minute = 6)
    {
        LabelObject* object = addObject(OBJECTTYPE_DATETIME, 20, 20, 120, 30);
        DateTimeProperty* p = property(object);
        p->setDateTimeSetting(static_cast<DATETIMESETTING>(setting));
        DateTimeValue* value = setting == 3 ? p->getUserDateTimeRef() : p->getSettingDateTimeRef();
        value->setDateTimeValue(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
            static_cast<unsigned short>(day), static_cast<unsigned short>(hour), static_cast<unsigned short>(minute));
        // A string literal does not convert to char*, so the name goes through a local string
        // whose data() is writable.
        std::string family = "DejaVu Sans";
        char* name = family.data();
        p->setFontName(name);
        return object;
    }

    // The cast is unchecked, so the object must be a date-time one, as stamp() makes.
    static DateTimeProperty* property(LabelObject* o) { return static_cast<DateTimeLabelObject*>(o)->getProperty(); }

    // Selecting everything first makes the keys replace the old number; without it the digits
    // would join those already in the field.
    static void retype(QWidget* page, const char* field, const QString& text)
    {
        auto* f = child<uIntTextField>(page, field);
        f->selectAll();
        typeKeys(f, text);
    }
};

TEST(DateTimePage, DaysOfTheMonth)
{
    // The rows cover each branch of the leap rule: 2012 divides by 4, 1900 also by 100 and so
    // loses the day, 2000 also by 400 and gets it back. Month 13 shows that a number outside 1 to
    // 12 gives 31.
    const struct {
        int year, month, days;
        const char* why;
    } cases[] = {
        {2012, 2, 29, "leap year"},
        {2013, 2, 28, "common year"},
        {2000, 2, 29, "divisible by 400"},
        {1900, 2, 28, "divisible by 100 only"},
        {2013, 4, 30, "April"},
        {2013, 12, 31, "December"},
        {2013, 13, 31, "any other month number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTimePropertyView::getNumberOfDaysYear(c.year, c.month), c.days) << c.why;
}

TEST_F(DateTimeDialogTest, TypedNumbersAreKeptToRealDates)
{
    // Each row changes one field of 2012-04-10 05:06, so the other numbers stay valid and only the
    // typed one can be corrected.
    const struct {
        const char* field;
        const char* typed;
        const char* shown;
        const char* why;
    } cases[] = {
        {"dayEText", "31", "30", "April has 30 days"},
        {"monthEText", "0", "1", "no month 0"},
        {"hourEText", "24", "23", "the last hour"},
        {"minuteEText", "75", "59", "the last minute"},
        {"yearEText", "10000", "9999", "four-digit years"},
    };
    for (const auto& c : cases) {
        rootObject->removeAllLabelObject();
        LabelObject* o = stamp(3, 2012, 4, 10);
        // A new page for each row keeps a corrected number from reaching the next one. The
        // controls must be set up before values are loaded into them.
        DateTimePropertyView page;
        page.initControls();
        page.setControlValues({idOf(o)});
        retype(&page, c.field, QString::fromLatin1(c.typed));
        // Reading the field's text shows that the correction is written back where the user sees
        // it, not just held by the page.
        EXPECT_EQ(child<uIntTextField>(&page, c.field)->text(), QString::fromLatin1(c.shown)) << c.why;
    }

    // Feb 29: a common year lowers the day, a leap year typed afterwards brings it back.
    LabelObject* leap = stamp(3, 2012, 2, 29);
    DateTimePropertyView page;
    page.initControls();
    page.setControlValues({idOf(leap)});
    auto* day = child<uIntTextField>(&page, "dayEText");
    retype(&page, "yearEText", QStringLiteral("2013"));
    EXPECT_EQ(page.mDay(), 28);
    EXPECT_EQ(day->text(), QStringLiteral("28"));
    // On the way to 2000 the field passes through 2 and 200, both common years. The day must still
    // end at 29, so the page has to remember the day wanted and not only the lowered one.
    retype(&page, "yearEText", QStringLiteral("2000"));
    EXPECT_EQ(page.mDay(), 29) << "typed digit by digit, 2000 keeps the 29th";
    retype(&page, "yearEText", QStringLiteral("1900"));
    EXPECT_EQ(page.mDay(), 28);
}

TEST_F(DateTimeDialogTest, TheSampleShowsTheNumbersAsTheyStand)
{
    LabelObject* o = stamp(3, 2012, 3, 4, 5, 6);
    // Both formats are set on the object before setControlValues, so the page loads them with the
    // date. The single digits 3, 4, 5 and 6 come out padded as 03/04 and 05:06.
    property(o)->setDateTimeFormat(DATETIMEFORMAT_DATETIME);
    property(o)->setDispDateFormat(static_cast<DISPDATEFORMAT>(2));
    DateTimePropertyView page;
    page.initControls();
    page.setControlValues({idOf(o)});
    EXPECT_EQ(page.sampleView()->mDrawString(), QStringLiteral("03/04/2012 05:06"));
    // The sample must follow the click alone: the date part goes and the time stays, with no field
    // typed again.
    child<QAbstractButton>(&page, "formatRadio2")->click();
    EXPECT_EQ(page.sampleView()->mDrawString(), QStringLiteral("05:06"));
}

TEST_F(DateTimeDialogTest, OneStampTakesItsTypedDateAsOneUndoStep)
{
    // Starting from setting 2 lets the last check see the undo, since the dialog moves the object
    // to 3.
    LabelObject* o = stamp(2, 2001, 1, 1, 0, 0);
    DateTimePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(o)}, [&](QDialog* w) {
        auto* ok = child<QPushButton>(w, "okButton");
        child<QAbstractButton>(w, "dateTimeRadio3")->click();
        EXPECT_TRUE(child<QWidget>(w, "yearEText")->isEnabled());
        // Emptying the field in code is not typing, and the empty key string adds no digit. The
        // page's year handler is therefore called directly to make it take in the empty field.
        child<uIntTextField>(w, "yearEText")->clear();
        typeKeys(child<QWidget>(w, "yearEText"), QString());
        child<DateTimePropertyView>(w, "dateTimeView")->requestYearEText();
        EXPECT_FALSE(ok->isEnabled()) << "a typed date needs every number";
        retype(w, "yearEText", QStringLiteral("2012"));
        EXPECT_TRUE(ok->isEnabled());
        // These numbers are all in range for December, so none is corrected and the object must
        // hold them exactly as typed.
        retype(w, "monthEText", QStringLiteral("12"));
        retype(w, "dayEText", QStringLiteral("24"));
        retype(w, "hourEText", QStringLiteral("18"));
        retype(w, "minuteEText", QStringLiteral("30"));
    }));
    EXPECT_EQ(property(o)->getDateTimeSetting(), 3);
    const DateTimeValue* user = property(o)->getUserDateTimeRef();
    EXPECT_EQ(user->getYear(), 2012);
    EXPECT_EQ(user->getMonth(), 12);
    EXPECT_EQ(user->getDay(), 24);
    EXPECT_EQ(user->getHour(), 18);
    EXPECT_EQ(user->getMinute(), 30);
    // The new setting and the five numbers count as one command, so a single undo takes the object
    // back to setting 2.
    EXPECT_EQ(stack.count(), 1);
    manager_->undo();
    EXPECT_EQ(property(o)->getDateTimeSetting(), 2);
}

TEST_F(DateTimeDialogTest, TwoStampsKeepTheirDatesAndTheirOwnStyles)
{
    // The two objects differ in year, date format and style, so a value copied from one to the
    // other would show up in the checks below.
    LabelObject* a = stamp(3, 2012, 3, 4);
    LabelObject* b = stamp(3, 1999, 9, 9);
    property(a)->setDispDateFormat(static_cast<DISPDATEFORMAT>(1));
    property(b)->setDispDateFormat(static_cast<DISPDATEFORMAT>(3));
    property(a)->setFontStyle(FONTSTYLE_BOLD);
    property(b)->setFontStyle(FONTSTYLE_ITALIC);
    DateTimePropertyDLG dialog;
    ASSERT_TRUE(run(dialog, {idOf(a), idOf(b)}, [&](QDialog* w) {
        // Both objects have setting 3, yet the date controls are disabled because two are
        // selected. With one object the same radio button enables the year field.
        for (const char* name : {"yearEText", "dayEText", "minuteEText", "dateFormPopup", "dateTimeRadio3", "formatRadio1"})
            EXPECT_FALSE(child<QWidget>(w, name)->isEnabled()) << name;
        // Formats 1 and 3 disagree, so the popup shows no choice at all.
        EXPECT_EQ(child<QComboBox>(w, "dateFormPopup")->currentIndex(), -1);
        EXPECT_TRUE(dialog.dateTimeView()->sampleView()->mDrawString().isEmpty());
        EXPECT_FALSE(child<QWidget>(w, "defaultButton")->isEnabled());
        // The size is the only thing changed. Matching exactly keeps a longer entry that merely
        // contains "20" from being picked, and first() needs the list to hold that size.
        auto* sizes = child<QListWidget>(w, "sizeList");
        sizes->setCurrentItem(sizes->findItems(QStringLiteral("20"), Qt::MatchExactly).first());
    }));
    // Only the new size may reach both objects; years, format and styles must read as they were
    // set above.
    EXPECT_EQ(property(a)->getUserDateTimeRef()->getYear(), 2012);
    EXPECT_EQ(property(b)->getUserDateTimeRef()->getYear(), 1999);
    EXPECT_EQ(property(b)->getDispDateFormat(), 3);
    EXPECT_EQ(property(a)->getFontSize(), 20);
    EXPECT_EQ(property(b)->getFontSize(), 20);
    EXPECT_EQ(property(a)->getFontStyle(), FONTSTYLE_BOLD);
    EXPECT_EQ(property(b)->getFontStyle(), FONTSTYLE_ITALIC);
    EXPECT_STREQ(property(a)->getFullFontName(), "DejaVuSans-Bold") << "the face follows each object's own style";
    // The oblique face is not installed everywhere, so its name is checked only where the font
    // manager knows it.
    if (TukFontManager::isValidateFontName(QStringLiteral("DejaVuSans-Oblique"))) {
        EXPECT_STREQ(property(b)->getFullFontName(), "DejaVuSans-Oblique");
    }
}

} // namespace
