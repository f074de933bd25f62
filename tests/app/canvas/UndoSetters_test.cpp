// The undoable property setters: every table setter restores the old value on undo and the new one on redo
// (one table over all of them), and the setters that do more than the pattern.
#include "CanvasFixture.h"

#include "app/base/TukComFunc.h"
#include "app/canvas/TUKAddressObjectView.h"
#include "app/canvas/TUKBarcodeObjectView.h"
#include "app/canvas/TUKDateTimeObjectView.h"
#include "app/canvas/TUKFrameObjectView.h"
#include "app/canvas/TUKIllustObjectView.h"
#include "app/canvas/TUKPictureObjectView.h"
#include "app/canvas/TUKTextObjectView.h"
#include "core/label/PictureLabelObject.h"
#include "core/label/TextLabelObject.h"
#include "core/label/TukProperty.h"

#include <functional>

namespace {

using canvastest::CanvasTest;

// One row of the setter table. The getter reads the property back as a QVariant, so a single loop
// can compare numbers and strings without knowing the type behind each row.
struct SetterCase {
    // Built from the macro arguments as they are spelled, so a failure prints the alias, for
    // example T::setUndoFontSize.
    const char* name;
    // Passed to viewOf to build the object. It has to fit the view class named in the same row,
    // because the lambdas downcast with an unchecked static_cast.
    int kind;
    std::function<void(TUKObjectView&)> set;
    std::function<QVariant(TUKObjectView&)> get;
    QVariant expected;
};

// Builds a row for a numeric property. Both the value read and the value expected are widened to
// qlonglong, so unsigned values such as 123456u and negative ones such as -4 compare by value and
// not by type. The lambdas capture nothing, so the value must be a constant or a variable at
// namespace scope.
#define NUM(View, Kind, Name, value)                                                                                \
    SetterCase{#View "::setUndo" #Name, Kind, [](TUKObjectView& v) { static_cast<View&>(v).setUndo##Name(value); }, \
        [](TUKObjectView& v) {                                                                                      \
            return QVariant(static_cast<qlonglong>(static_cast<View&>(v).typedProperty()->get##Name()));            \
        },                                                                                                          \
        QVariant(static_cast<qlonglong>(value))}

// Builds a row for a string property. The property hands out a C string, which is converted back
// to a QString before the comparison, so the row covers the encoding in both directions.
#define STR(View, Kind, Name, value)                                                                                \
    SetterCase{#View "::setUndo" #Name, Kind, [](TUKObjectView& v) { static_cast<View&>(v).setUndo##Name(value); }, \
        [](TUKObjectView& v) {                                                                                      \
            return QVariant(TukComFunc::getNSStringFromLPTSTR(static_cast<View&>(v).typedProperty()->get##Name())); \
        },                                                                                                          \
        QVariant(QString(value))}

// The first letter lies outside ASCII, so a setter or getter that loses the encoding fails the
// comparison. It stands at namespace scope, which lets the captureless lambdas of STR use it.
const QString kName = QStringLiteral("Überschrift");

// Lists the setters that follow the plain pattern of writing one value and recording the old one.
// Each value must differ from what a new object of that kind holds, or the test stops at that row.
// A new row also changes the count the test expects.
std::vector<SetterCase> allSetters()
{
    using T = TUKTextObjectView;
    using P = TUKPictureObjectView;
    using B = TUKBarcodeObjectView;
    using I = TUKIllustObjectView;
    using F = TUKFrameObjectView;
    using D = TUKDateTimeObjectView;
    using A = TUKAddressObjectView;
    // Each kind constant shares its letter with the view alias above it, so a row that mixes
    // letters, such as T with p, stands out.
    constexpr int t = OBJECTTYPE_TEXT, p = OBJECTTYPE_PICTURE, b = OBJECTTYPE_BARCODE, i = OBJECTTYPE_ILLUST,
                  f = OBJECTTYPE_FRAME, d = OBJECTTYPE_DATETIME, a = OBJECTTYPE_ADDRESS;
    // The rows by view are 25 text, 8 picture, 21 barcode, 3 illustration, 2 frame, 8 date and 6
    // address, which makes the 73 the test expects.
    return {
        STR(T, t, PostalCodeFieldID, kName), NUM(T, t, BarcodeCountry, 12), NUM(T, t, PostalBarcodePosition, 2),
        NUM(T, t, MailerID, 123456u), NUM(T, t, SerialNumber, 987654u), NUM(T, t, BarcodeIdentifier, 40),
        NUM(T, t, ServiceType, 708), NUM(T, t, Serialization, 2), STR(T, t, ReplaceString, kName),
        NUM(T, t, StartNumber, 4242u), NUM(T, t, Increment, 7u), NUM(T, t, CheckStartNumber, 3),
        NUM(T, t, DumpZero, 4), NUM(T, t, Digit, 9), NUM(T, t, TextOverflow, 0), STR(T, t, FontName, kName),
        NUM(T, t, FontStyle, 3), NUM(T, t, FontSize, 77), STR(T, t, FullFontName, kName), NUM(T, t, CharDeco, 3),
        NUM(T, t, Underline, 2), NUM(T, t, CancelLine, 2), NUM(T, t, PlacementH, 103), NUM(T, t, PlacementV, 203),
        NUM(T, t, Reversed, 5),
        NUM(P, p, Scale, 1), NUM(P, p, PictureFrame, 2), NUM(P, p, PictureSizeTruck, 6),
        NUM(P, p, OriginalBrightness, 7), NUM(P, p, Brightness, -4), NUM(P, p, OriginalContrast, 8),
        NUM(P, p, Contrast, -3), NUM(P, p, DitherType, 3),
        NUM(B, b, BarcodeType, 13), NUM(B, b, BarHeight, 321), STR(B, b, Text, kName), NUM(B, b, BarWidthRatio, 4),
        STR(B, b, AddFieldName, kName), NUM(B, b, ReadableText, 9), NUM(B, b, BarcodeMode, -2),
        NUM(B, b, BarcodeSecurity, 5), NUM(B, b, Serialization, 2), STR(B, b, ReplaceString, kName),
        NUM(B, b, StartNumber, 99u), NUM(B, b, Increment, 3u), NUM(B, b, CheckStartNumber, 2),
        NUM(B, b, DumpZero, 2), NUM(B, b, Digit, 6), STR(B, b, FontName, kName), NUM(B, b, FontStyle, 2),
        NUM(B, b, FontSize, 31), STR(B, b, FullFontName, kName), NUM(B, b, PlacementH, 103),
        NUM(B, b, PlacementV, 202),
        NUM(I, i, LineType, 4), NUM(I, i, LineBold, 9), NUM(I, i, FixAspectRatio, 2),
        STR(F, f, DecoFrameFile, kName), NUM(F, f, FixAspectRatio, 2),
        NUM(D, d, DateTimeFormat, 3), NUM(D, d, DispDateFormat, 3), STR(D, d, FontName, kName),
        NUM(D, d, FontStyle, 1), NUM(D, d, FontSize, 41), STR(D, d, FullFontName, kName), NUM(D, d, PlacementH, 102),
        NUM(D, d, PlacementV, 203),
        STR(A, a, FontName, kName), NUM(A, a, FontStyle, 2), NUM(A, a, FontSize, 51), STR(A, a, FullFontName, kName),
        NUM(A, a, PlacementH, 103), NUM(A, a, PlacementV, 202),
    };
}

#undef NUM
#undef STR

class UndoSettersTest : public CanvasTest {
protected:
    // Gives a fresh view of the wanted kind. The order matters: the object has to be in the root
    // before build() makes the views, and the view is fetched last.
    TUKObjectViewPtr viewOf(int kind)
    {
        // Leaves the new object as the only one, so that index 0 below means it.
        rootObject->removeAllLabelObject();
        addObject(kind, 10, 10, 40, 30, 2);
        build();
        return view(0);
    }
};

TEST_F(UndoSettersTest, EveryTableSetterIsUndoneAndRedone)
{
    // The size check catches a row dropped by accident, which the loop itself could not notice.
    const std::vector<SetterCase> cases = allSetters();
    EXPECT_EQ(cases.size(), 73u) << "every setter of the table";
    for (const SetterCase& c : cases) {
        // A new object for each row keeps one setter's value from becoming the starting value of
        // the next row.
        TUKObjectViewPtr v = viewOf(c.kind);
        // Makes the count of 1 below stand for this row's step alone.
        stack.clear();
        const QVariant old = c.get(*v);
        // If the two were equal, a setter that writes nothing would still pass every check below.
        ASSERT_NE(old, c.expected) << c.name << ": the test value must differ from the default";
        command([&] { c.set(*v); });
        EXPECT_EQ(c.get(*v), c.expected) << c.name;
        // Exactly one step is required: with none the undo would have nothing to revert, and with
        // two a single undo would go only half way.
        ASSERT_EQ(stack.count(), 1) << c.name;
        stack.undo();
        EXPECT_EQ(c.get(*v), old) << c.name << " undone";
        stack.redo();
        EXPECT_EQ(c.get(*v), c.expected) << c.name << " redone";
    }
}

TEST_F(UndoSettersTest, NullStringsStayNullThroughUndo)
{
    // The cast is unchecked and relies on viewOf having built the kind asked for.
    auto v = std::static_pointer_cast<TUKBarcodeObjectView>(viewOf(OBJECTTYPE_BARCODE));
    BarcodeProperty* property = v->typedProperty();
    command([&] { v->setUndoText(QStringLiteral("A")); });
    // A default QString is null, which is not the same as an empty one. The setter has to carry
    // that difference into the property.
    command([&] { v->setUndoText(QString()); });
    EXPECT_EQ(property->getText(), nullptr) << "nil writes a null string";
    stack.undo();
    EXPECT_STREQ(property->getText(), "A");
    stack.undo();
    // The values run null, "A", null, so the second undo has to restore a null pointer and not an
    // empty string.
    EXPECT_EQ(property->getText() == nullptr, true) << "the first old value was null and comes back null";
}

// Moving and turning are two commands, and the turn is made about the centre. The position set
// first therefore has to allow for the turn still to come, so that the corner ends on the
// requested point.
TEST_F(UndoSettersTest, PlacementBeforeRotationLandsTheCornerOnThePoint)
{
    // The field between is the position after the move and before the turn. In the third row the
    // turned box is 40 by 10 with its centre at (70, 65), so the 10 by 40 box standing there now
    // has its corner at (70 - 5, 65 - 20) = (65, 45).
    struct Case {
        int current;
        int next;
        QPointF between;
        const char* why;
    } cases[] = {
        {0, 90, {35, 75}, "a quarter turn to come: (50 + 5 - 20, 60 + 20 - 5)"},
        {90, 90, {50, 60}, "staying at 90: q = 180, unchanged"},
        {270, 0, {65, 45}, "q = 270 shifts too (the core size is 10 by 40 here)"},
        {90, 270, {50, 60}, "q = 0 does not"},
    };
    for (const Case& c : cases) {
        rootObject->removeAllLabelObject();
        addObject(OBJECTTYPE_TEXT, 100, 100, 40, 10);
        build();
        TUKObjectViewPtr v = view(0);
        // Brings the object to its starting rotation before the stack is cleared, so the two undos
        // at the end meet only the move and the turn.
        v->doRotate(c.current);
        stack.clear();
        command([&] { v->setUndoPositionX(50, 60, c.next); });
        // Reads the property at each call, so the same lambda serves before and after the turn.
        auto position = [&] {
            return QPointF(v->commonProperty()->getPositionX(1.0f), v->commonProperty()->getPositionY(1.0f));
        };
        EXPECT_EQ(position(), c.between) << c.why;
        command([&] { v->setUndoObjectRotate(c.next); });
        EXPECT_EQ(position(), QPointF(50, 60)) << c.why << ": after the turn the corner stands on the point";
        stack.undo();
        stack.undo();
        EXPECT_EQ(v->rotated(), c.current) << c.why;
    }
}

TEST_F(UndoSettersTest, AttributedTextAndReturnAddress)
{
    auto text = std::static_pointer_cast<TUKTextObjectView>(viewOf(OBJECTTYPE_TEXT));
    TUKString* t = text->typedObject()->getAttributeTextRef();
    TUKString hello;
    hello.initializeAtLength(5, const_cast<char*>("hello"), nullptr);
    // The length alone is kept, as the mark of the starting text for the check after both undos.
    const unsigned long before = t->getStringsLength();
    command([&] { text->setUndoAttributeText(&hello); });
    EXPECT_STREQ(t->getStrings(), "hello");
    command([&] { text->setUndoAttributeText(nullptr); });
    EXPECT_STREQ(t->getStrings(), "hello") << "nil leaves the text object's text as it is";
    stack.undo();
    stack.undo();
    EXPECT_EQ(t->getStringsLength(), before);

    // viewOf removes the text object from the root, so t and text are not used from here on.
    auto address = std::static_pointer_cast<TUKAddressObjectView>(viewOf(OBJECTTYPE_ADDRESS));
    ReturnAddress* r = address->typedProperty()->getReturnAddressRef();
    command([&] { address->setUndoReturnAddressText(&hello); });
    EXPECT_STREQ(r->getReturnAddressTextRef()->getStrings(), "hello");
    // Null means something else here than for the text object above: the return address is
    // emptied, and undo has to bring "hello" back.
    command([&] { address->setUndoReturnAddressText(nullptr); });
    EXPECT_EQ(r->getReturnAddressTextRef()->getStringsLength(), 0u) << "nil empties the return address";
    stack.undo();
    EXPECT_STREQ(r->getReturnAddressTextRef()->getStrings(), "hello");
    command([&] { address->setUndoReturnAddress(QStringLiteral("Home")); });
    EXPECT_STREQ(r->getReturnAddress(), "Home");
    stack.undo();
    // The name held before was not recorded, so the check is only that "Home" is gone.
    EXPECT_NE(TukComFunc::getNSStringFromLPTSTR(r->getReturnAddress()), QStringLiteral("Home"));
}

TEST_F(UndoSettersTest, DateTimeSettingWritesTheValueOfTheNewSetting)
{
    auto v = std::static_pointer_cast<TUKDateTimeObjectView>(viewOf(OBJECTTYPE_DATETIME));
    DateTimeProperty* property = v->typedProperty();
    // The user value is the active one at the start. The two stored dates get different years,
    // 2020 and 1999, so that a write to the wrong one shows.
    property->setDateTimeSetting(DATETIMESETTING_USER);
    property->getUserDateTimeRef()->setDateTimeValue(2020, 5, 6, 7, 8);
    property->getSettingDateTimeRef()->setDateTimeValue(1999, 1, 1, 0, 0);
    // Setting 1 selects the setting value, so the new date has to land there while the user value
    // keeps 2020. February 29 exists in 2024, a leap year.
    command([&] { v->setUndoDateTimeSettingAndDispDateFormat(1, 2024, 2, 29, 23, 59); });
    EXPECT_EQ(property->getDateTimeSetting(), 1);
    EXPECT_EQ(property->getSettingDateTimeRef()->getYear(), 2024);
    EXPECT_EQ(property->getUserDateTimeRef()->getYear(), 2020) << "the user value is left as it was";
    stack.undo();
    // Undo brings back the old setting number as well as the date, and 3 is the user setting
    // chosen at the start.
    EXPECT_EQ(property->getDateTimeSetting(), 3);
    EXPECT_EQ(property->getUserDateTimeRef()->getMinute(), 8);
    // The date passed is valid, so the unknown setting 9 is the only reason for nothing to change.
    command([&] { v->setUndoDateTimeSettingAndDispDateFormat(9, 2024, 2, 29, 23, 59); });
    EXPECT_EQ(property->getDateTimeSetting(), 3) << "an unknown setting writes nothing";
}

TEST_F(UndoSettersTest, SourceTypeKeepsPathOrPictureForUndo)
{
    auto v = std::static_pointer_cast<TUKPictureObjectView>(viewOf(OBJECTTYPE_PICTURE));
    PictureLabelObject* picture = v->typedObject();
    command([&] { v->setUndoSourceType(SOURCETYPE_CLIPART, QImage(), QStringLiteral("Star.png")); });
    EXPECT_STREQ(picture->getImagePath(), "Star.png");
    // QImage pads each row to a multiple of four bytes, so a row of three grey pixels takes four.
    // A copy that ignored the padding would shift the second row, and the odd pixel at its end
    // makes that visible.
    QImage grey(3, 2, QImage::Format_Grayscale8);
    grey.fill(100);
    grey.setPixel(2, 1, qRgb(7, 7, 7));
    command([&] { v->setUndoSourceType(SOURCETYPE_CLIPBOARD, grey, QString()); });
    EXPECT_EQ(picture->getProperty()->getSourceType(), SOURCETYPE_CLIPBOARD);
    EXPECT_EQ(picture->getImagePath(), nullptr) << "the core drops the path";
    EXPECT_EQ(TUKPictureObjectView::pictureImage(picture), grey);
    // Neither an image nor a path is given, so the pixels of the step before are what should
    // remain.
    command([&] { v->setUndoSourceType(SOURCETYPE_FILE, QImage(), QString()); });
    EXPECT_EQ(TUKPictureObjectView::pictureImage(picture), grey) << "a nil image keeps the old pixels";
    // Two undos pass back over the file and clipboard steps and stop at the clip art, which has a
    // path but no pixels.
    stack.undo();
    stack.undo();
    EXPECT_EQ(picture->getProperty()->getSourceType(), SOURCETYPE_CLIPART);
    EXPECT_STREQ(picture->getImagePath(), "Star.png");
    unsigned char* bytes = nullptr;
    unsigned int length = 0, width = 0, height = 0;
    EXPECT_NE(picture->getImageData(&bytes, length, width, height), TUK_OK) << "clip art keeps no pixels";
    // One redo runs the clipboard step again, so the undo must have kept the grey picture
    // somewhere while the clip art was showing.
    stack.redo();
    EXPECT_EQ(TUKPictureObjectView::pictureImage(picture), grey) << "redo puts the picture back";
}

TEST_F(UndoSettersTest, PicturePixelsRefuseAShortBuffer)
{
    auto v = std::static_pointer_cast<TUKPictureObjectView>(viewOf(OBJECTTYPE_PICTURE));
    PictureLabelObject* picture = v->typedObject();
    const unsigned char six[6] = {1, 2, 3, 4, 5, 6};
    // Three by two pixels at one byte each need exactly six bytes, so this is the smallest buffer
    // that is accepted.
    ASSERT_EQ(TUKPictureObjectView::setPicturePixels(picture, six, 6, 3, 2), TUK_OK);
    // In the second row 0x10000 x 0x10000 is 2^32, which wraps to 0 in 32 bits and would make six
    // bytes look like enough. In the third the product is just under 2^64, which would turn
    // negative in a signed 64-bit number.
    struct Case {
        qsizetype length;
        unsigned int width;
        unsigned int height;
        const char* why;
    } refused[] = {
        {5, 3, 2, "one byte short"},
        {6, 0x10000u, 0x10000u, "width x height overflows 32 bits"},
        {6, 0xFFFFFFFFu, 0xFFFFFFFFu, "and 64-bit products are checked too"},
        {6, 0, 2, "no width"},
        {-1, 1, 1, "a negative length"},
    };
    for (const Case& c : refused) {
        EXPECT_NE(TUKPictureObjectView::setPicturePixels(picture, six, c.length, c.width, c.height), TUK_OK) << c.why;
        // Fresh zeros for each row, so the 3 and the 6 below can only come from the picture
        // itself.
        unsigned char* bytes = nullptr;
        unsigned int length = 0, width = 0, height = 0;
        ASSERT_EQ(picture->getImageData(&bytes, length, width, height), TUK_OK) << c.why;
        EXPECT_EQ(width, 3u) << c.why << ": nothing changed";
        EXPECT_EQ(length, 6u) << c.why;
    }
}

} // namespace
